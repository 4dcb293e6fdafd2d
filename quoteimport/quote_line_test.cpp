/*
 * Pins down how converted lines become quotes, first for single lines given as text, then for
 * whole files read through the cursor. The file tests write small files into a temporary directory
 * and collect the stamps with readAll, which drives the cursor through its passes. Their expected
 * lists therefore show both which lines survive and where a year begins.
 */
#include "quoteimport/quote_line.hpp"

#include <gtest/gtest.h>

#include "quoteimport/converted_quotes.hpp"
#include "tests/support/temp_dir.hpp"

namespace quoteimport {
namespace {

TEST(ConvertedLine, TokensBecomeAQuote) {
    const auto q = parseConvertedLine("SP_M,12/31/91,15:55,380.5,381.25,379,123456");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->record.timestamp.view(), "199112311555");
    EXPECT_EQ(q->record.last, 380.5);
    EXPECT_EQ(q->record.high, 381.25);
    EXPECT_EQ(q->record.low, 379);
    EXPECT_EQ(q->record.volume, 123456);
    EXPECT_EQ(q->yearDigits, "91");
    EXPECT_EQ(q->year, 1991);
}

// Year 5, month 1, day 2 and time 9:5 are each padded, giving 19 05 01 02 09 05; unpadded, the
// stamp would be too short and sort wrongly as text.
TEST(ConvertedLine, OneCharacterTokensGetALeadingZero) {
    const auto q = parseConvertedLine("X,1/2/5,9:5,1,2,3,4");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->record.timestamp.view(), "190501020905");
    EXPECT_EQ(q->yearDigits, "05");
}

// Years such as 00 and 18 are included because a rule that moves low years into the 2000s would
// pass with 91 alone.
TEST(ConvertedLine, TheCenturyIsAlways19) {
    for (auto [token, stamp, year] :
         {std::tuple{"79", "197901020930", 1979}, std::tuple{"80", "198001020930", 1980},
          std::tuple{"00", "190001020930", 1900}, std::tuple{"18", "191801020930", 1918},
          std::tuple{"99", "199901020930", 1999}}) {
        const auto q = parseConvertedLine(std::string("X,01/02/") + token + ",09:30,1,1,1,1");
        ASSERT_TRUE(q) << token;
        EXPECT_EQ(q->record.timestamp.view(), stamp);
        EXPECT_EQ(q->year, year);
    }
}

// The year tokens are in turn empty, three digits long, ending in a letter and starting with a
// blank. The last two lines have no separators, so their fourth token is empty.
TEST(ConvertedLine, LineWithoutAProperYearIsNoQuote) {
    for (const char* line :
         {"X,01/02/,09:30,1,1,1,1", "X,01/02/191,09:30,1,1,1,1", "X,01/02/9a,09:30,1,1,1,1",
          "X,01/02/ 9,09:30,1,1,1,1", "TOTAL 2 QUOTES", ""}) {
        EXPECT_FALSE(parseConvertedLine(line)) << line;
    }
}

// The blanks around 12.5 are trimmed, and the comma at the end leaves an empty volume token.
TEST(ConvertedLine, NumbersThatAreNotDecimalCountAsZero) {
    const auto q = parseConvertedLine("X,01/02/91,09:30,abc, 12.5 ,1e99,");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->record.last, 0);
    EXPECT_EQ(q->record.high, 12.5);
    EXPECT_EQ(q->record.low, 0);  // beyond what a Real6 holds
    EXPECT_EQ(q->record.volume, 0);
}

// The new-year flag is taken before beginPass clears it, so each entry tells what reading that
// quote set. A file that cannot be opened gives an empty list, the same as a file without quotes.
std::vector<std::string> readAll(const std::string& path, std::vector<bool>* newYears = nullptr) {
    auto quotes = ConvertedQuotes::open(path);
    std::vector<std::string> out;
    while (quotes && !quotes->exhausted()) {
        out.emplace_back(stampOf(quotes->current()));
        if (newYears != nullptr) {
            newYears->push_back(quotes->startsNewYear());
        }
        quotes->beginPass();
        quotes->next();
    }
    return out;
}

TEST(ConvertedQuotes, LastLineNeverBecomesAQuote) {
    testsupport::TempDir dir;
    dir.write("A.05T", std::string("X,1/2/91,9:30,1,1,1,1\nX,1/2/91,9:35,1,1,1,1\n"));
    // The 9:35 line is the last one, so only 9:30 remains.
    EXPECT_EQ(readAll(dir.file("A.05T")), std::vector<std::string>{"199101020930"});
    // Nothing but the end-of-file mark may follow; without a final line break likewise.
    dir.write("B.05T", std::string("X,1/2/91,9:30,1,1,1,1\nX,1/2/91,9:35,1,1,1,1\n\x1A"));
    // If the end-of-file mark counted as a line of its own, 9:35 would become a quote and the size
    // would be 2.
    EXPECT_EQ(readAll(dir.file("B.05T")).size(), 1u);
    dir.write("C.05T", std::string("X,1/2/91,9:30,1,1,1,1\r\nX,1/2/91,9:35,1,1,1,1"));
    EXPECT_EQ(readAll(dir.file("C.05T")), std::vector<std::string>{"199101020930"});
    dir.write("D.05T", std::string(""));
    auto empty = ConvertedQuotes::open(dir.file("D.05T"));
    ASSERT_TRUE(empty);
    // An empty file opens and reports empty(), while a missing one gives no cursor at all.
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(ConvertedQuotes::open(dir.file("MISSING.05T")));
}

TEST(ConvertedQuotes, BadYearLinesArePassedOverAndYearChangesAreMarked) {
    testsupport::TempDir dir;
    dir.write("A.05T", std::string("X,12/31/91,15:55,1,1,1,1\n"
                                   "X,12/31/9x,16:00,1,1,1,1\n"
                                   "X,1/2/92,9:30,1,1,1,1\n"
                                   "X,1/2/92,9:35,1,1,1,1\n"
                                   "END\n"));
    std::vector<bool> newYears;
    EXPECT_EQ(readAll(dir.file("A.05T"), &newYears),
              (std::vector<std::string>{"199112311555", "199201020930", "199201020935"}));
    // The first quote counts as a year change too, as no year comes before it; 1992 then sets the
    // flag once, and its second quote leaves it clear. The skipped 9x line causes no change.
    EXPECT_EQ(newYears, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace quoteimport
