/*
 * Turns a broken-down std::tm into the date and time texts, with English names from fixed tables
 * rather than the locale. The text functions only read the fields they are given, so the weekday
 * must already be filled in.
 */
#include "platform/kit/datetime.hpp"

#include <array>
#include <cstdio>

namespace kit {

namespace {
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
}  // namespace

std::string dateText(const std::tm& when) {
    // std::tm counts weekdays from Sunday as 0, months from January as 0 and years from 1900, so a
    // tm_year of 126 reads 2026.
    return std::string(kWeekdays[static_cast<std::size_t>(when.tm_wday % 7)]) + " " +
           kMonths[static_cast<std::size_t>(when.tm_mon % 12)] + " " +
           std::to_string(when.tm_mday) + ", " + std::to_string(when.tm_year + 1900);
}

std::string timeText(const std::tm& when) {
    int hour = when.tm_hour % 12;
    // Hours 0 and 12 both leave 0 here and read as 12; 13 leaves 1.
    if (hour == 0) {
        hour = 12;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour, when.tm_min, when.tm_sec,
                  when.tm_hour < 12 ? "a.m." : "p.m.");
    return text;
}

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, where plain localtime would return shared storage.
    localtime_r(&now, &local);
    return local;
}

}  // namespace kit
