/*
 * Takes stamps apart into numbers, does minute and calendar arithmetic on them and writes them
 * back as fixed-width digits. addMinutesToPart and nextDay read through numberAt and write through
 * compose, so even a short stamp comes out with twelve digits. makeStamp only joins characters and
 * checks none of them.
 */
#include "runtime/oprocedu/stamp.hpp"

#include <algorithm>

namespace oprocedu {

namespace {

// Fills the field from its last digit and moves out past it, so calls in a row append. Digits
// beyond the width are lost, hence the clamps in compose: year 10000 becomes 9999, not 0000.
void putDigits(char*& out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += width;
}

Stamp compose(int year, int month, int day, int hour, int minute) {
    std::array<char, Stamp::kLength> text;
    char* out = text.data();
    putDigits(out, std::clamp(year, 0, 9999), 4);
    putDigits(out, std::clamp(month, 0, 99), 2);
    putDigits(out, std::clamp(day, 0, 99), 2);
    putDigits(out, std::clamp(hour, 0, 99), 2);
    putDigits(out, std::clamp(minute, 0, 99), 2);
    return Stamp(std::string_view(text.data(), text.size()));
}

bool isLeapYear(int year) {
    return year % 4 == 0;
}

int daysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A short stamp gives month 0; the check keeps the table index in range.
    if (month < 1 || month > 12) {
        return 31;
    }
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

int numberAt(std::string_view text, std::size_t first, std::size_t count) {
    if (first + count > text.size()) {
        return 0;
    }
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

int minutesOfPart(const Stamp& stamp) {
    const std::string_view s = stamp.view();
    return numberAt(s, 8, 2) * 60 + numberAt(s, 10, 2);
}

Stamp addMinutesToPart(const Stamp& stamp, int minutes) {
    const std::string_view s = stamp.view();
    // No roll-over into the next day: the hour may pass 23.
    const int total = std::clamp(minutesOf(stamp) + minutes, 0, kLatestMinute);
    return compose(numberAt(s, 0, 4), numberAt(s, 4, 2), numberAt(s, 6, 2), total / 60, total % 60);
}

Stamp nextDay(const Stamp& stamp, std::string_view timeOfDay) {
    const std::string_view s = stamp.view();
    int year = numberAt(s, 0, 4);
    int month = numberAt(s, 4, 2);
    int day = numberAt(s, 6, 2) + 1;
    // From 19911231 the day becomes 32, the month 13, and the result is 19920101.
    if (day > daysInMonth(month, year)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return compose(year, month, day, numberAt(timeOfDay, 0, 2), numberAt(timeOfDay, 2, 2));
}

Stamp makeStamp(std::string_view date, std::string_view timeOfDay) {
    std::array<char, Stamp::kLength> text{};
    const std::size_t d = std::min<std::size_t>(date.size(), Stamp::kLength);
    const std::size_t t = std::min<std::size_t>(timeOfDay.size(), Stamp::kLength - d);
    std::copy_n(date.data(), d, text.data());
    std::copy_n(timeOfDay.data(), t, text.data() + d);
    return Stamp(std::string_view(text.data(), d + t));
}

}  // namespace oprocedu
