/*
 * Checks the parameter table, the window arithmetic, the column parser and the name check on
 * literal text, without reading a file. The list tests get their increment from
 * incrementFromParameter, so a fault in its table shows up in their window ends as well.
 */
#include "quoteimport/stock_list.hpp"

#include <gtest/gtest.h>

namespace quoteimport {
namespace {

TEST(Increment, PeriodCodesAndWindowExtensions) {
    struct Case {
        const char* parameter;
        const char* code;
        const char* period;
        const char* end;  // of 1300
    };
    // Starting from 1300 leaves the extension readable in the last two digits, as 18 for "30". The
    // last two rows cover lower case and text after the second character.
    for (const Case& c : {Case{"05", "05", " 5", "1303"}, Case{"15", "15", " 2", "1309"},
                          Case{"30", "30", " 7", "1318"}, Case{"60", "60", " 3", "1336"},
                          Case{"CL", "CL", " 1", "1300"}, Case{"cl", "CL", " 1", "1300"},
                          Case{"05M", "05", " 5", "1303"}}) {
        SCOPED_TRACE(c.parameter);
        const auto increment = incrementFromParameter(c.parameter);
        ASSERT_TRUE(increment);
        EXPECT_EQ(increment->code, c.code);
        EXPECT_EQ(increment->periodCode, c.period);
        EXPECT_EQ(extendEnd("1300", increment->endExtension), c.end);
        EXPECT_EQ(increment->closeOnly, std::string(c.code) == "CL");
    }
    // "10" has the right length but no row; "5" is not padded to "05".
    EXPECT_FALSE(incrementFromParameter("10"));
    EXPECT_FALSE(incrementFromParameter("5"));
}

TEST(Increment, EndExtensionCarriesIntoTheHour) {
    EXPECT_EQ(extendEnd("1258", 3), "1301");
    // 599 + 36 = 635 minutes, which is 10 hours and 35 minutes.
    EXPECT_EQ(extendEnd("0959", 36), "1035");
    EXPECT_EQ(extendEnd("0600", 9), "0609");
}

TEST(StockList, FixedColumnsBlankLinesAndEndMark) {
    const auto increment = *incrementFromParameter("05");
    // The first line ends in CR LF, and an empty and a blank line follow. The escape \x1A ends
    // only because "G" is no hex digit; a text starting with A to F would become part of it.
    const auto list = parseStockList(
        "SP_M-- 0630 1300 anything after\r\n\n   \nib-m-- 0700 1255\n\x1AGARBAGE 0000 0000\n",
        increment);
    // Two entries mean that the blank lines and the text behind the mark were both dropped.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "SP_M--");
    EXPECT_EQ(list[0].stripped, "SP_M");
    EXPECT_EQ(list[0].start, "0630");
    EXPECT_EQ(list[0].end, "1303");
    EXPECT_EQ(list[1].name, "IB-M--");
    EXPECT_EQ(list[1].stripped, "IBM");
    EXPECT_EQ(list[1].end, "1258");
}

TEST(StockList, LastLineWithoutLineBreakAndShortLine) {
    const auto list = parseStockList("X----- 0630 1300\nAB", *incrementFromParameter("CL"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].stripped, "X");
    EXPECT_EQ(list[1].name, "AB");
    // The start is copied and so stays empty; the end is computed and would be "0000" here.
    EXPECT_EQ(list[1].start, "");
}

TEST(StockList, OnlyNamesThatStayInTheWorkingDirectoryAreSafe) {
    for (const char* name : {"SP_M--", "X-----", "X", "IB-M", "A1_2-3", "sp_m--"}) {
        EXPECT_TRUE(isSafeStockName(name)) << name;
    }
    // "------" consists of allowed characters and fails only for being all dashes; "TOOLONG" fails
    // by its seventh letter.
    for (const char* name : {"../X--", "SUB/X-", "..----", "/ETC--", "SP M--", "------", "",
                             "SP_M\t-", "TOOLONG", "SP.M--", "C:X---"}) {
        EXPECT_FALSE(isSafeStockName(name)) << name;
    }
}

TEST(StockList, EntriesKnowTheirLine) {
    const auto list =
        parseStockList("SP_M-- 0630 1300\n\nIBM--- 0700 1255\n", *incrementFromParameter("05"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].line, 1u);
    // The blank second line is no entry but still counts.
    EXPECT_EQ(list[1].line, 3u);
}

}  // namespace
}  // namespace quoteimport
