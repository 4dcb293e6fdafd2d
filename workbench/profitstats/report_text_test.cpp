/*
 * Pins the report's text down to the character. The number formats and the verdict's limit are
 * checked by themselves first, then whole rows for a pass with wins and losses, for one without
 * trades and for one without losses, where the small constants decide the result. The last test
 * checks how names, rows and verdict are joined into lines. kMixed is shared by the tests that
 * need a complete pass.
 */
#include "workbench/profitstats/report_text.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace workbench::profitstats {
namespace {

// The halves 0.125, -0.125 and 7.875 are exact in binary and go away from zero. 2.675 is not exact
// and lies just below the half, so it goes down to 2.67.
TEST(ReportText, NumbersHaveTwoDecimalsAndNoLeadingSpaces) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234.5, "1234.50"}, {-87.25, "-87.25"}, {0.5714, "0.57"},  {0, "0.00"},
        {3e6, "3000000.00"}, {0.125, "0.13"},    {-0.125, "-0.13"}, {2.675, "2.67"},
        {7.875, "7.88"},     {0.004, "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixedTwo(c.value), c.text) << c.value;
    }
    // 1.7e38 has 39 digits before the point; the other four characters are the minus sign, the
    // point and two decimals.
    EXPECT_EQ(fixedTwo(-1.7e38).size(), 39u + 4u);  // the largest Real6 fits
    EXPECT_EQ(roundedWhole(0.99997), "1");
    EXPECT_EQ(roundedWhole(2.5), "3");
    EXPECT_EQ(roundedWhole(40000), "40000");
}

TEST(ReportText, HalfIsNoWinner) {
    EXPECT_EQ(verdict(0.5), kLooser);
    // nextafter gives the smallest double above 0.5, so no tolerance can slip into the comparison
    // unnoticed.
    EXPECT_EQ(verdict(std::nextafter(0.5, 1.0)), kWinner);
    EXPECT_EQ(verdict(0), kLooser);
}

// NW, NL, SW, SL, LW, LL, PK, CPK, DD, CDD, TMAX, TSUM, NPK
const PassFigures kMixed{4, 3, 1234.5, 134, 1000, 87.25, 1100.5, 1100.5, -87.25, -87.25, 1, 4, 4};

TEST(ReportText, RowsForWinsAndLosses) {
    const std::vector<std::string> expected = {
        "$ GROSS PROFIT...............= 1100.50",
        "# Winning Trades.............= 4",
        "# Loosing Trades.............= 3",
        "% Percent Trades Profitable..= 0.57 << OVER 0.50 IS DESIREABLE",
        "$ Sum Winning Trades.........= 1234.50",
        "$ Sum Lossing Trades.........= 134.00",
        "$ Largest Winning Trade......= 1000.00",
        "$ Largest Losing Trade.......= 87.25",
        "$ Average Winning Trade......= 308.62",
        "$ Average Losing Trade.......= 44.67",
        "$ Average Profit Per Trade...= 157.21",
        "$ Average Profit/Loss........= 9.21 MADE FOR EVERY 1.00 LOST",
        "$ Largest Draw Down..........= -87.25 << TO DETERMINE \"PAIN\"",
        "$ Largest Closed Draw Down...= -87.25",
        "# Longest Time Drawing Down..= 1 TIME UNITS",
        "# Average Time Drawing Down..= 1 TIME UNITS",
        "% RELATIVE PROFIT FACTOR.....= 5.23 << OVER 0.50 IS PROFITABLE",
    };
    const auto rows = reportRows(kMixed);
    // Has to be an ASSERT: with more rows than expected lines the loop would read past the end of
    // expected.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].row, kFirstReportRow + static_cast<int>(i));
        EXPECT_EQ(rows[i].text, expected[i]);
    }
    EXPECT_EQ(verdictLine(kMixed), "     YOUR SYSTEM IS A WINNER!");
}

// With no trades the numerators are 0 as well, so the ratios print 0.00. The drawdown figures do
// not depend on trades: 2 steps over 3 peaks is 0.67, shown as 1.
TEST(ReportText, WithoutTradesEveryDivisionStaysDefined) {
    PassFigures longOnly;
    longOnly.drawdown = -15;
    longOnly.drawdownSteps = 2;
    longOnly.newPeaks = 3;
    longOnly.longestDrawdownSteps = 1;
    const auto rows = reportRows(longOnly);
    EXPECT_EQ(rows[0].text, "$ GROSS PROFIT...............= 0.00");
    EXPECT_EQ(rows[3].text, "% Percent Trades Profitable..= 0.00 << OVER 0.50 IS DESIREABLE");
    EXPECT_EQ(rows[11].text, "$ Average Profit/Loss........= 0.00 MADE FOR EVERY 1.00 LOST");
    EXPECT_EQ(rows[12].text, "$ Largest Draw Down..........= -15.00 << TO DETERMINE \"PAIN\"");
    EXPECT_EQ(rows[15].text, "# Average Time Drawing Down..= 1 TIME UNITS");
    EXPECT_EQ(rows[16].text, "% RELATIVE PROFIT FACTOR.....= 0.00 << OVER 0.50 IS PROFITABLE");
    EXPECT_EQ(verdictLine(longOnly), "     YOUR SYSTEM IS A LOOSER!");
}

TEST(ReportText, WithoutLossesTheRatioDividesByTheSmallConstant) {
    PassFigures noLoss;
    noLoss.winningTrades = 2;
    noLoss.sumWinning = 150;
    noLoss.drawdownSteps = 3;  // no new peak at all: 3 / 0.00005
    // 150 / 0.00005 = 3000000.
    EXPECT_EQ(reportRows(noLoss)[11].text,
              "$ Average Profit/Loss........= 3000000.00 MADE FOR EVERY 1.00 LOST");
    EXPECT_EQ(reportRows(noLoss)[15].text, "# Average Time Drawing Down..= 60000 TIME UNITS");
}

TEST(ReportText, LinesAsTheScreenWritesThem) {
    const auto lines = reportTextLines("MPROF--P.05P", "SP_M---P.05M", kMixed);
    // One line of names, seventeen rows, the probability line and the verdict make 20, so lines[1]
    // is row 3 and lines[17] is row 19.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "MPROF--P.05P" + std::string(56, ' ') + "SP_M---P.05M");
    EXPECT_EQ(lines[0].find("SP_M"), static_cast<std::size_t>(kMarketNameColumn - 1));
    EXPECT_EQ(lines[1], "$ GROSS PROFIT...............= 1100.50");
    EXPECT_EQ(lines[17], "% RELATIVE PROFIT FACTOR.....= 5.23 << OVER 0.50 IS PROFITABLE");
    EXPECT_EQ(lines[18], "THERE IS A 50 PERCENT PROBABILITY THAT");
    EXPECT_EQ(lines[19], "     YOUR SYSTEM IS A WINNER!");
    // Without a market list the name is not padded, so no trailing blanks appear.
    EXPECT_EQ(reportTextLines("MPROF--P.05P", "", kMixed)[0], "MPROF--P.05P");
}

}  // namespace
}  // namespace workbench::profitstats
