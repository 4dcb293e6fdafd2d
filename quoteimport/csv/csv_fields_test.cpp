/*
 * Checks the field parsers and the calendar arithmetic on literal texts, with near misses next to
 * the accepted forms. The tests share no state and can run in any order.
 */
#include "quoteimport/csv/csv_fields.hpp"

#include <gtest/gtest.h>

namespace csvimport {
namespace {

TEST(CsvFields, DatesInEveryLayout) {
    struct Case {
        const char* text;
        DateFormat format;
        int y, m, d;  // 0: not a date
    };
    for (const Case& c : {
             // The same text 1/2/2019 stands for two dates, depending on the format passed in. The
             // refused cases cover a missing leap day, a month out of range, trailing text, a
             // short year and the wrong layout.
             Case{"2019-01-02", DateFormat::IsoDashes, 2019, 1, 2},
             Case{"20190102", DateFormat::Compact, 2019, 1, 2},
             Case{"2019/1/2", DateFormat::IsoSlashes, 2019, 1, 2},
             Case{"1/2/2019", DateFormat::MonthFirst, 2019, 1, 2},
             Case{"1/2/2019", DateFormat::DayFirst, 2019, 2, 1},
             Case{"2020-02-29", DateFormat::IsoDashes, 2020, 2, 29},
             Case{"2019-02-29", DateFormat::IsoDashes, 0, 0, 0},
             Case{"2019-13-01", DateFormat::IsoDashes, 0, 0, 0},
             Case{"2019-1-2x", DateFormat::IsoDashes, 0, 0, 0},
             Case{"19-01-02", DateFormat::IsoDashes, 0, 0, 0},
             Case{"2019-01-02", DateFormat::Compact, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.text);
        const auto date = parseDate(c.text, c.format);
        // Must be an ASSERT: it ends the test on a mismatch, before the fields of a wrongly
        // accepted date are compared.
        ASSERT_EQ(date.has_value(), c.y != 0);
        if (date) {
            EXPECT_EQ(date->year, c.y);
            EXPECT_EQ(date->month, c.m);
            EXPECT_EQ(date->day, c.d);
        }
    }
}

TEST(CsvFields, DetectsTheDateLayout) {
    EXPECT_EQ(detectDateFormat("2019-01-02"), DateFormat::IsoDashes);
    EXPECT_EQ(detectDateFormat("20190102"), DateFormat::Compact);
    EXPECT_EQ(detectDateFormat("2019/01/02"), DateFormat::IsoSlashes);
    EXPECT_EQ(detectDateFormat("01/02/2019"), DateFormat::MonthFirst);
    EXPECT_FALSE(detectDateFormat("Jan 2, 2019"));
}

TEST(CsvFields, TimesOfDay) {
    EXPECT_EQ(parseTime("09:30:00"), 570);
    EXPECT_EQ(parseTime("9:30"), 570);
    EXPECT_EQ(parseTime("0930"), 570);
    EXPECT_EQ(parseTime("235959"), 23 * 60 + 59);
    // "9:5" fails because minutes need two digits, "930" because a time without colons must have
    // four or six digits.
    for (const char* bad : {"24:00", "09:60", "9:5", "09:30:61", "930", "", "09.30"}) {
        EXPECT_FALSE(parseTime(bad)) << bad;
    }
    const auto split = splitDateTime("2019-01-02T09:30:00");
    EXPECT_EQ(split.date, "2019-01-02");
    EXPECT_EQ(split.time, "09:30:00");
}

TEST(CsvFields, CalendarDaysRoundTripOverYearEnds) {
    const long d = daysFromCivil({2018, 12, 31});
    const CivilDate next = civilFromDays(d + 1);
    // Crossing from December to January exercises the year correction in both directions.
    EXPECT_EQ(next.year, 2019);
    EXPECT_EQ(next.month, 1);
    EXPECT_EQ(next.day, 1);
    EXPECT_EQ(daysFromCivil({1970, 1, 1}), 0);
    // 2020 is a leap year, so 29 February lies between the two dates.
    EXPECT_EQ(daysFromCivil({2020, 3, 1}) - daysFromCivil({2020, 2, 28}), 2);
}

TEST(CsvFields, Numbers) {
    EXPECT_EQ(parseNumber("267.47"), 267.47);
    EXPECT_EQ(parseNumber("+5"), 5);
    EXPECT_EQ(parseNumber("-1.5"), -1.5);
    // "1.5x" and "1,5" start with a valid number and fail only because the whole text must be used
    // up; "inf" and "nan" fail the finite test.
    for (const char* bad : {"", "abc", "1,5", "1.5x", "inf", "nan"}) {
        EXPECT_FALSE(parseNumber(bad)) << bad;
    }
}

}  // namespace
}  // namespace csvimport
