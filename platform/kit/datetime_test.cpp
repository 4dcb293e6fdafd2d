/*
 * Checks the date and time texts against fixed moments built by a helper, so the results don't
 * depend on the clock or time zone of the machine.
 */
#include "platform/kit/datetime.hpp"

#include <gtest/gtest.h>

namespace kit {
namespace {

// timegm works out the weekday in UTC, so no daylight saving rule can shift the day. It may
// rewrite the other fields too, hence the copy: only tm_wday is taken back.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    std::tm copy = t;
    timegm(&copy);  // fills in the weekday
    t.tm_wday = copy.tm_wday;
    return t;
}

TEST(DateTime, DateReadsWeekdayMonthDayCommaYear) {
    EXPECT_EQ(dateText(at(1991, 6, 12, 0, 0, 0)), "Wednesday June 12, 1991");
    EXPECT_EQ(dateText(at(2026, 12, 22, 0, 0, 0)), "Tuesday December 22, 2026");
}

TEST(DateTime, TimeUsesTheTwelveHourClock) {
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    // Midnight, noon and the hours either side of them are where the 12-hour clock can go wrong.
    for (const Case& c : {Case{0, 0, 0, "12:00:00 a.m."}, Case{9, 5, 7, "9:05:07 a.m."},
                          Case{12, 0, 1, "12:00:01 p.m."}, Case{13, 15, 0, "1:15:00 p.m."},
                          Case{23, 59, 59, "11:59:59 p.m."}}) {
        EXPECT_EQ(timeText(at(1991, 6, 12, c.hour, c.minute, c.second)), c.text);
    }
}

}  // namespace
}  // namespace kit
