/*
 * Runs the report screen on a headless console with scripted keys, a temporary directory for the
 * profit file and a recording speaker, then checks text, colours, clicks and errors. A run that
 * completes blanks the screen, so the tests that look at a waiting screen queue too few keys and
 * let the run stop at the next key wait. The verdict's boundary is tested by drawing the report
 * directly from made-up figures, without a pass.
 */
#include "workbench/profitstats/profit_stats_screen.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/console/headless_console.hpp"
#include "tests/support/box_as_ascii.hpp"
#include "tests/support/headless_workbench.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/profitstats/profit_file_bytes.hpp"
#include "workbench/profitstats/profit_pass.hpp"
#include "workbench/profitstats/report_text.hpp"

namespace workbench {
namespace {

namespace keys = console::keys;
using console::Colors;
using formats::GREEN;
using formats::IndicatorRecord;
using formats::RED;

using testsupport::boxAsAscii;

// Four wins and three losses: the figures of the row formats.
const std::vector<IndicatorRecord> kMixed = {
    {0, GREEN},       {1000, RED},    {912.75, GREEN}, {1012.75, RED},
    {1000.25, GREEN}, {1100.25, RED}, {1066, GREEN},   {1100.5, RED},
};

// A session with a window inside 1991, so that one year file is enough for the pass. No profit
// file exists until a test writes one, and a test that reads without it gets the missing data
// error.
class ProfitStatsScreenTest : public ::testing::Test {
  protected:
    ProfitStatsScreenTest() {
        session.settings.backTestDayStart = "19910612";
        session.settings.backTestDayEnd = "19910912";
        session.settings.rawDataDestinationPath = dir.prefix();
        session.chartList.entry(formats::ChartListRecord::kMarketSlot) = "SP_M---P.05M";
        session.chartList.entry(formats::ChartListRecord::kProfitSlot) = "MPROF--P.05P";
    }
    // The year file's name is the profit slot's name with the year in it: MPROF--P.05P becomes
    // MPROF-91.05P for 1991. The name must match the slot and the window set in the constructor,
    // or the pass finds no data.
    void profitFile(const std::vector<IndicatorRecord>& records) {
        dir.write("MPROF-91.05P", profitstats::profitFileBytes(records));
    }
    // Runs the report until the keys run out; the screen then shows where it waited.
    void runUntilKeysRunOut() {
        // A key wait with nothing queued throws, and that leaves the screen as the user would see
        // it while the program waits. With no keys the run stops at the question, with Enter
        // queued it stops under the report.
        EXPECT_THROW((void)runProfitStats(wb.devices, session), console::ScriptExhausted);
    }
    std::string screenRows() const {
        // Each of the 24 rows is 80 characters and a line break, so 81 to a row.
        return boxAsAscii(wb.console.screenText().substr(0, 24 * 81));
    }
    Colors at(int col, int row) const { return wb.console.colorsAt(col, row); }
    int clicks() const {
        int n = 0;
        for (const auto& tone : wb.speaker.tones()) {
            // Both fields of the tone have to match, so other sounds are not counted.
            n += tone == speaker::Tone{profitstats::kClickHertz, 0} ? 1 : 0;
        }
        return n;
    }

    testsupport::TempDir dir;
    testsupport::HeadlessWorkbench wb;
    Session session;
};

// Nothing is queued, so the run stops at the question with the preset answer still showing.
TEST_F(ProfitStatsScreenTest, TheConfirmationAsksAboutTheChartAndTheColours) {
    runUntilKeysRunOut();
    const std::string golden =
        "+==============================================================================+\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "|                   1) DID YOU FIRST \"CHART\" IT ?                              |\n"
        "|                                                                              |\n"
        "|                   2) DO YOUR \"PROFIT\" COLORS MEAN THE FOLLOWING ? :          |\n"
        "|                                                                              |\n"
        "|                              BUY  = GREEN or LIGHTGREEN                      |\n"
        "|                              SELL = RED or LIGHTRED                          |\n"
        "|                              OUT  = YELLOW or CYAN                           |\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "|                                                                              |\n"
        "+==============================================================================+\n"
        "                                                                                \n"
        "                      IS THE ANSWER \"YES\" TO BOTH QUESTIONS ? Y                 \n"
        "                                                                                \n"
        "                                                                                \n";
    EXPECT_EQ(screenRows(), golden);

    const Colors white{formats::WHITE, formats::BLACK};
    EXPECT_EQ(at(1, 1), white);
    EXPECT_EQ(at(80, 20), white);
    EXPECT_EQ(at(40, 15), white);
    // Row 24 lies below the box and is white on black because the whole screen is cleared before
    // the box is drawn.
    EXPECT_EQ(at(1, 24), white);
    EXPECT_EQ(at(21, 5), (Colors{formats::LIGHTCYAN, formats::BLACK}));
    // The last character of the question: 49 characters from column 21 end in column 69.
    EXPECT_EQ(at(69, 7), (Colors{formats::LIGHTCYAN, formats::BLACK}));
    EXPECT_EQ(at(32, 9), (Colors{formats::LIGHTGREEN, formats::BLACK}));
    EXPECT_EQ(at(32, 10), (Colors{formats::LIGHTRED, formats::BLACK}));
    EXPECT_EQ(at(52, 11), (Colors{formats::YELLOW, formats::BLACK}));
    EXPECT_EQ(at(23, 22), (Colors{formats::YELLOW, formats::RED}));
    // The question's 40 characters start in column 23, so the answer stands in column 63.
    EXPECT_EQ(at(63, 22), (Colors{formats::WHITE, formats::RED}));  // the preset answer
}

TEST_F(ProfitStatsScreenTest, NoReturnsToTheMenuWithoutReadingAnything) {
    // No profit file at all: reading would end the program.
    wb.console.pushText("N");
    const auto result = runProfitStats(wb.devices, session);
    // Answering no is a success, not an error, and the N is taken without an Enter after it.
    ASSERT_TRUE(result);
    EXPECT_EQ(wb.console.pendingInput(), 0u);
    EXPECT_EQ(wb.console.screenText().find("READING DATA"), std::string::npos);
    EXPECT_EQ(clicks(), 0);
}

// Every record of kMixed changes colour, so its eight records make seven trades: +1000, -87.25,
// +100, -12.50, +100, -34.25 and +34.50. The wins sum to 1234.50 and the losses to 134.00, which
// gives 1100.50 gross, 4/7 = 0.57 profitable and 1234.50/134 = 9.21 on row 14. As each step also
// closes a trade, the open and the closed draw-down are the same: 1000 down to 912.75 is -87.25.
TEST_F(ProfitStatsScreenTest, TheReportShowsEveryRowAndTheVerdict) {
    profitFile(kMixed);
    wb.console.pushKey(keys::Enter);  // yes, as preset
    runUntilKeysRunOut();             // at the key wait under the report
    const std::string golden =
        "MPROF--P.05P========================================================SP_M---P.05M\n"
        "|                                                                              |\n"
        "| $ GROSS PROFIT...............= 1100.50                                       |\n"
        "| # Winning Trades.............= 4                                             |\n"
        "| # Loosing Trades.............= 3                                             |\n"
        "| % Percent Trades Profitable..= 0.57 << OVER 0.50 IS DESIREABLE               |\n"
        "| $ Sum Winning Trades.........= 1234.50                                       |\n"
        "| $ Sum Lossing Trades.........= 134.00                                        |\n"
        "| $ Largest Winning Trade......= 1000.00                                       |\n"
        "| $ Largest Losing Trade.......= 87.25                                         |\n"
        "| $ Average Winning Trade......= 308.62                                        |\n"
        "| $ Average Losing Trade.......= 44.67                                         |\n"
        "| $ Average Profit Per Trade...= 157.21                                        |\n"
        "| $ Average Profit/Loss........= 9.21 MADE FOR EVERY 1.00 LOST                 |\n"
        "| $ Largest Draw Down..........= -87.25 << TO DETERMINE \"PAIN\"                 |\n"
        "| $ Largest Closed Draw Down...= -87.25                                        |\n"
        "| # Longest Time Drawing Down..= 1 TIME UNITS                                  |\n"
        "| # Average Time Drawing Down..= 1 TIME UNITS                                  |\n"
        "| % RELATIVE PROFIT FACTOR.....= 5.23 << OVER 0.50 IS PROFITABLE               |\n"
        "+==============================================================================+\n"
        "                                                                                \n"
        "                    THERE IS A 50 PERCENT PROBABILITY THAT                      \n"
        "                           YOUR SYSTEM IS A WINNER!                             \n"
        "                                                                                \n";
    EXPECT_EQ(screenRows(), golden);

    const Colors names{formats::LIGHTGREEN, formats::BLACK};
    const Colors normal{formats::LIGHTGRAY, formats::BLACK};
    const Colors verdict{formats::YELLOW, formats::BLACK};
    EXPECT_EQ(at(1, 1), names);
    // The market list's name ends in the last column of the screen.
    EXPECT_EQ(at(80, 1), names);
    EXPECT_EQ(at(3, 3), normal);
    EXPECT_EQ(at(40, 19), normal);
    EXPECT_EQ(at(21, 22), verdict);
    EXPECT_EQ(at(50, 23), verdict);
    EXPECT_GE(clicks(), 1);  // eight steps close together: one click
}

// Enter answers the question and x ends the wait under the report. This run completes, so the
// screen must be blank afterwards.
TEST_F(ProfitStatsScreenTest, AKeyEndsTheReport) {
    profitFile(kMixed);
    wb.console.pushKey(keys::Enter);
    wb.console.pushText("x");
    ASSERT_TRUE(runProfitStats(wb.devices, session));
    EXPECT_EQ(wb.console.screenText().find_first_not_of(" \n"), std::string::npos);
}

// The error returns before the report is drawn or the screen blanked, so the reading message must
// still be there.
TEST_F(ProfitStatsScreenTest, NoProfitDataEndsTheProgramWhileReading) {
    wb.console.pushKey(keys::Enter);
    const auto result = runProfitStats(wb.devices, session);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().exitCode, 2);
    EXPECT_EQ(result.error().line, "!!!!! WHERE IS THE \"PROFIT\" DATA !!!!!!!!");
    EXPECT_EQ(wb.console.screen().text(5, 10, 32), "READING DATA ---- YES IT'S NOISY");
    EXPECT_EQ(at(5, 10), (Colors{formats::YELLOW, formats::BLACK}));
    // The questions are gone, the box stays.
    EXPECT_EQ(wb.console.rowText(22).find("IS THE ANSWER"), std::string::npos);
    // Row 5 belongs to the upper of the two cleared areas, row 22 to the lower one.
    EXPECT_EQ(wb.console.rowText(5).find("DID YOU"), std::string::npos);
}

TEST_F(ProfitStatsScreenTest, WithoutLossesRow14DividesByTheSmallConstant) {
    // The trades close at 50 and 150, so two wins of 50 and 100 sum to 150 with no loss to divide
    // by. Row 14 then shows 150 / 0.00005 = 3000000.00. The fall from 100 to 50 is the draw-down
    // of -50.00.
    profitFile({{0, GREEN}, {100, GREEN}, {50, RED}, {150, GREEN}});
    wb.console.pushKey(keys::Enter);
    runUntilKeysRunOut();
    // Compares only as many characters as the text has. The space at the end of the last two texts
    // makes sure that the row stops there.
    const auto rowFrom3 = [&](int row, std::string_view text) {
        return wb.console.screen().text(3, row, static_cast<int>(text.size())) == text;
    };
    EXPECT_TRUE(rowFrom3(14, "$ Average Profit/Loss........= 3000000.00 MADE FOR EVERY 1.00 LOST"));
    EXPECT_TRUE(rowFrom3(15, "$ Largest Draw Down..........= -50.00 << TO DETERMINE \"PAIN\" "));
    EXPECT_TRUE(rowFrom3(18, "# Average Time Drawing Down..= 1 TIME UNITS "));
}

// The verdict needs a factor strictly above 0.50, as the wording of row 19 says. The sums are
// picked so that the factor comes out as exactly 0.5 in a double, which the assertion checks
// before the screen is drawn.
TEST_F(ProfitStatsScreenTest, ARelativeProfitFactorOfExactlyHalfIsALooser) {
    profitstats::PassFigures half;
    half.winningTrades = 1;
    half.losingTrades = 1;
    half.sumWinning = 1.025;
    half.sumLosing = 0.95;
    ASSERT_EQ(profitstats::reportFigures(half).relativeProfitFactor, 0.5);
    drawProfitReport(wb.console.screen(), "MPROF--P.05P", "SP_M---P.05M", half);
    EXPECT_EQ(wb.console.screen().text(3, 19, 62),
              "% RELATIVE PROFIT FACTOR.....= 0.50 << OVER 0.50 IS PROFITABLE");
    EXPECT_EQ(wb.console.screen().text(23, 23, 29), "     YOUR SYSTEM IS A LOOSER!");

    // The next double above 1.025 is enough to turn the verdict, though the change is far too
    // small for the two decimals on row 19. The verdict therefore has to use the unrounded factor.
    half.sumWinning = std::nextafter(1.025, 2.0);
    drawProfitReport(wb.console.screen(), "MPROF--P.05P", "SP_M---P.05M", half);
    EXPECT_EQ(wb.console.screen().text(23, 23, 29), "     YOUR SYSTEM IS A WINNER!");
}

// The window now runs from 1800 to 1991, 192 calendar years. There is no profit file here either,
// so getting this line and not the one about missing data shows that the window is checked first.
TEST_F(ProfitStatsScreenTest, AWindowBeyondTheYearTableEndsTheProgramWithItsLine) {
    session.settings.backTestDayStart = "18000101";
    wb.console.pushKey(keys::Enter);
    const auto result = runProfitStats(wb.devices, session);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().exitCode, 2);
    EXPECT_EQ(result.error().line, profitstats::kWindowTooLong);
}

}  // namespace
}  // namespace workbench
