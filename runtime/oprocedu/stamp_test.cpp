/*
 * Pins down how stamps are laid out, read from record fields, compared and moved through time.
 * Most tests run a table of texts through one operation and compare the resulting view, naming the
 * failing input. Layout and equality get checks of their own, because view() stops at the length
 * and would hide stray bytes behind it. The digit tests also guard the precondition under which
 * the unchecked minute reading may replace the checked one.
 */
#include "runtime/oprocedu/stamp.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace oprocedu {
namespace {

// The C interface hands the clock's stamp out as it lies in memory (oprocedu_bind_clock):
// twelve characters, 0 past the length, the length, three bytes 0.
TEST(StampTest, LiesInMemoryAsItsCharactersThenItsLength) {
    // The length sits at byte 12 even for a short stamp, so the date-only case has four zeros
    // before its 8. Initialisers left out are zero, which covers the last three bytes. The
    // withTimeKey case turns 960 minutes into "1600" and must keep the length 12.
    const struct Case {
        Stamp stamp;
        std::array<unsigned char, 16> bytes;
    } cases[] = {
        {Stamp("199106120635"), {'1', '9', '9', '1', '0', '6', '1', '2', '0', '6', '3', '5', 12}},
        {Stamp("19910612"), {'1', '9', '9', '1', '0', '6', '1', '2', 0, 0, 0, 0, 8}},
        {Stamp(""), {}},
        {Stamp("199106120635").withTimeKey(timeKeyOf(16 * 60)),
         {'1', '9', '9', '1', '0', '6', '1', '2', '1', '6', '0', '0', 12}},
    };
    for (const auto& c : cases) {
        std::array<unsigned char, 16> bytes;
        std::memcpy(bytes.data(), &c.stamp, bytes.size());
        EXPECT_EQ(bytes, c.bytes) << c.stamp.view();
    }
}

// In the roll-over case 2358 is 1438 minutes; adding 5 gives 1443, written as hour 24, minute 3.
TEST(StampTest, AddingMinutesKeepsTheDate) {
    struct Case {
        const char* from;
        int minutes;
        const char* to;
    } cases[] = {
        {"199101020930", 5, "199101020935"},
        {"199101020955", 5, "199101021000"},
        {"199101021555", 5, "199101021600"},
        {"199101022358", 5, "199101022403"},  // no roll-over: the hour stays 24
        {"199101020930", -2, "199101020928"},
        {"199101020000", -2, "199101020000"},  // held at midnight of the same date
        {"199101021600", 0, "199101021600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addMinutes(Stamp(c.from), c.minutes).view(), c.to) << c.from;
    }
}

// February 28 leads to March 1 in 1991 but to the 29th in 1992, which divides by four. The old
// 1600 must give way to the 0930 passed in.
TEST(StampTest, NextDayRollsMonthsAndYearsWithLeapYearsEveryFourth) {
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {
        {"199101021600", "199101030930"}, {"199101311600", "199102010930"},
        {"199102281600", "199103010930"}, {"199202281600", "199202290930"},
        {"199202291600", "199203010930"}, {"199104301600", "199105010930"},
        {"199112311600", "199201010930"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextDay(Stamp(c.from), "0930").view(), c.to) << c.from;
    }
}

// Count 200 exceeds the capacity and is read as 12. Count 5 must keep "19910" and clear the seven
// characters after it.
TEST(StampTest, FromFieldTakesTheCountedCharactersOnly) {
    struct Case {
        std::uint8_t count;
        const char* text;
    } cases[] = {{12, "199101020935"}, {0, ""}, {5, "19910"}, {8, "19910102"}, {10, "1991010209"},
                 {200, "199101020935"}};
    for (const auto& c : cases) {
        unsigned char field[13];
        std::memcpy(field + 1, "199101020935", 12);  // characters past the count too
        field[0] = c.count;
        const Stamp stamp = Stamp::fromField(field);
        EXPECT_EQ(stamp.view(), c.text) << int(c.count);
        // Equality compares both words whole, so it catches leftover characters past the count
        // that the view check above cannot see.
        EXPECT_EQ(stamp, Stamp(c.text)) << int(c.count);
        EXPECT_EQ(stamp <=> Stamp(c.text), std::strong_ordering::equal);
    }
    // Missing characters compare as 0, below the digit '0', so a date alone sorts before the same
    // date at 0000.
    EXPECT_LT(Stamp("1991"), Stamp("19910102"));
    EXPECT_LT(Stamp("19910102"), Stamp("199101020000"));
}

TEST(StampTest, CompleteDigitsWantsTwelveDigitsAndNothingElse) {
    EXPECT_TRUE(Stamp("199101020935").completeDigits());
    EXPECT_TRUE(Stamp("000000000000").completeDigits());
    EXPECT_TRUE(Stamp("999999999999").completeDigits());
    EXPECT_FALSE(Stamp("19910102093").completeDigits());
    EXPECT_FALSE(Stamp("").completeDigits());
    // Every place, with the bytes just outside the digits and far from them.
    for (std::size_t at = 0; at < 12; ++at) {
        // The edges of the bit test: 0x39 + 0x46 is 0x7F and leaves bit 7 clear, while 0x3A + 0x46
        // is 0x80 and sets it.
        for (const int bad : {0x00, 0x2F, 0x3A, 0x7F, 0x80, 0xB9, 0xBA, 0xFF, int{' '}, int{'O'}}) {
            std::string text = "199101020935";
            // A zero byte still counts towards the string's size, so the stamp stays twelve long
            // and the digit test has to reject it.
            text[at] = static_cast<char>(bad);
            EXPECT_FALSE(Stamp(text).completeDigits()) << at << " " << bad;
        }
    }
}

TEST(StampTest, PartsAndTextOrder) {
    const Stamp s("199101020935");
    EXPECT_EQ(s.date(), "19910102");
    EXPECT_EQ(s.timeOfDay(), "0935");
    EXPECT_EQ(s.year(), "1991");
    EXPECT_LT(Stamp("199101021600"), Stamp("199101030930"));
    EXPECT_EQ(Stamp("").date(), "");
    EXPECT_EQ(makeStamp("19910102", "0930").view(), "199101020930");
    // This 0 is what makes howtochart choose one step per day for "CL".
    EXPECT_EQ(numberAt("CL", 0, 2), 0);
    EXPECT_EQ(numberAt("05", 0, 2), 5);
}

TEST(StampTest, MinutesOfDigitsAgreesWithTheCheckedReading) {
    for (const char* text : {"202401020000", "202401020935", "202401021600", "202401020975",
                             "202401029999", "202401022400"}) {
        SCOPED_TRACE(text);
        const Stamp stamp(text);
        // minutesOfDigits makes no checks itself, so the test stops here if a text breaks its
        // precondition.
        ASSERT_TRUE(stamp.completeDigits());
        EXPECT_EQ(minutesOfDigits(stamp), minutesOf(stamp));
    }
    // Agreement alone would pass if both readings shared a mistake, so one value is fixed: minute
    // 75 is not capped, giving 615.
    EXPECT_EQ(minutesOfDigits(Stamp("202401020975")), 9 * 60 + 75);
}

}  // namespace
}  // namespace oprocedu
