/*
 * Builds a small working directory with settings, chart lists and two years of market and profit
 * files, runs the profit pass of level 2 over it, and checks the JSON, the report lines, the CSV
 * and the error messages. The fixture writes the files anew for each of its tests, so a test may
 * delete some to provoke an error. The number formatting is tested without files.
 */
#include "workbench/profitstats/backtest_output.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "runtime/formats/names.hpp"
#include "tests/support/recording_notices.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/profitstats/profit_file_bytes.hpp"
#include "workbench/profitstats/report_text.hpp"

namespace workbench::profitstats {
namespace {

using formats::GREEN;
using formats::IndicatorRecord;
using formats::RED;
using formats::YELLOW;

// Level 2 of a working directory: the back test over 1991 and 1992, the market and profit
// year files of a chart built for it.
class BacktestOutputTest : public ::testing::Test {
  protected:
    // The members are set up before this body runs, so the directory already exists when the files
    // are written. The back test dates span the turn of the year, which makes the pass cross from
    // one year file to the next.
    BacktestOutputTest() {
        formats::LevelSettings settings;
        settings.backTestDayStart = "19911201";
        settings.backTestDayEnd = "19920131";
        settings.rawDataDestinationPath = dir.prefix() + "DATA/";
        std::vector<std::uint8_t> bytes;
        // The settings file holds the records of six levels one after another; all six are the
        // same here.
        for (int level = 1; level <= 6; ++level) {
            const auto record = settings.encode();
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        dir.write("OSYSSET.SET", bytes);
        std::filesystem::create_directory(dir.path() / "DATA");

        formats::ChartListRecord list;
        list.entry(formats::ChartListRecord::kMarketSlot) = "SP_M---P.05M";
        list.entry(formats::ChartListRecord::kProfitSlot) = "MPROF--P.05P";
        testsupport::RecordingNotices files;  // the new list file says so
        // Only level 2 gets the market and profit names; the other levels get an empty list.
        for (int level = 1; level <= 6; ++level) {
            EXPECT_TRUE(
                writeChartList(level, level == 2 ? list : formats::ChartListRecord{}, files));
        }

        chart(1991, {"199112300630", "199112300635", "199112300640", "199112300645"},
              {{0, GREEN}, {100, GREEN}, {50, RED}, {30.5, YELLOW}});
        chart(1992, {"199201020630", "199201020635"}, {{150, GREEN}, {120.25, GREEN}});
    }

    // Stamps and profit records belong together by index: the third of 1991, value 50 and red, is
    // at 06:40. A profit record without a stamp at its index could not be given a time.
    void chart(int year, const std::vector<std::string>& stamps,
               const std::vector<IndicatorRecord>& profit) {
        std::vector<std::uint8_t> market;
        for (const auto& stamp : stamps) {
            formats::QuoteRecord quote;
            quote.timestamp = stamp;
            quote.last = 300;
            const auto encoded = quote.encode();
            market.insert(market.end(), encoded->begin(), encoded->end());
        }
        dir.write("DATA/" + formats::yearFileName("SP_M---P.05M", year), market);
        dir.write("DATA/" + formats::yearFileName("MPROF--P.05P", year), profitFileBytes(profit));
    }

    ProfitPass pass() {
        auto pass = runLevelProfitPass(2, notices);
        // The message is evaluated only when the check fails, so error() is not called on a good
        // pass. The empty pass returned then lets the test go on without reading a missing value.
        EXPECT_TRUE(pass) << pass.error().line;
        return pass ? *pass : ProfitPass{};
    }

    testsupport::TempDir dir;
    // Must stay below dir, because members are initialised in the order declared and this one
    // needs its path.
    testsupport::WorkingDirectory inDir{dir.path()};
    testsupport::RecordingNotices notices;
};

TEST_F(BacktestOutputTest, TheFiguresAsOneJsonObject) {
    const ProfitPass p = pass();
    MarketTimes times(p);
    const auto steps = stepTimes(p.result, times);
    ASSERT_TRUE(steps) << steps.error().line;
    // Trades: 0 -> 50 (long), 50 -> 30.50 out of the market at the year's end (short),
    // 30.50 -> 150 into 1992 (held by yellow).
    const std::string expected = R"({
  "gross_profit": 150.00,
  "winning_trades": 2,
  "losing_trades": 1,
  "percent_profitable": 0.67,
  "sum_winning": 169.50,
  "sum_losing": 19.50,
  "largest_win": 119.50,
  "largest_loss": 19.50,
  "average_win": 84.75,
  "average_loss": 19.50,
  "average_trade": 50.00,
  "win_loss_ratio": 8.69,
  "largest_drawdown": -69.50,
  "largest_closed_drawdown": -19.50,
  "longest_drawdown_steps": 2,
  "average_drawdown_steps": 2,
  "relative_profit_factor": 5.69,
  "verdict": "WINNER!",
  "extended": {
    "trades": 3,
    "long_trades": 1,
    "short_trades": 1,
    "profit_factor": 8.69,
    "expectancy": 50.00,
    "max_consecutive_wins": 1,
    "max_consecutive_losses": 1,
    "exposure_percent": 83.33,
    "average_trade_steps": 1.33,
    "longest_trade_steps": 2,
    "sqn": 1.25,
    "first_step": "1991-12-30 06:30",
    "last_step": "1992-01-02 06:35"
  }
})";
    // The results 50, -19.5 and 119.5 give 169.50 won, 19.50 lost and 169.5 / 19.5 = 8.69. The
    // largest drawdown is the fall from 100 to 30.5, while the closed one counts only 50 to 30.5.
    // For sqn the mean is 50 and the sample deviation 69.5, so 50 / 69.5 times the root of 3 is
    // 1.25. The trade held by yellow counts in "trades" but as neither long nor short.
    EXPECT_EQ(backtestJson(p.result, *steps), expected);
}

TEST_F(BacktestOutputTest, TheReportLinesOfTheSamePass) {
    const ProfitPass p = pass();
    const auto lines = reportTextLines(p.profitListName, p.marketListName, p.result.figures);
    // An assertion that stops the test, since the lines below index up to 19.
    ASSERT_EQ(lines.size(), 20u);
    // Two names of 12 characters and 56 blanks fill 80 columns.
    EXPECT_EQ(lines[0], "MPROF--P.05P" + std::string(56, ' ') + "SP_M---P.05M");
    EXPECT_EQ(lines[1], "$ GROSS PROFIT...............= 150.00");
    EXPECT_EQ(lines[19], "     YOUR SYSTEM IS A WINNER!");
}

TEST_F(BacktestOutputTest, TheTradeListWithTheMarketTimeStamps) {
    const ProfitPass p = pass();
    MarketTimes times(p);
    std::ostringstream csv;
    // The third trade opens in 1991 and closes in 1992, so its two lookups use different year
    // files.
    ASSERT_TRUE(writeTradeList(csv, p.trades, times));
    EXPECT_EQ(csv.str(),
              "open_time,close_time,side,open_value,close_value,result,steps\n"
              "1991-12-30 06:30,1991-12-30 06:40,long,0,50,50,2\n"
              "1991-12-30 06:40,1991-12-30 06:45,short,50,30.5,-19.5,1\n"
              "1991-12-30 06:45,1992-01-02 06:30,other,30.5,150,119.5,1\n");

    // The gross profit is the sum of the results, as the list writes them.
    double sum = 0;
    std::istringstream lines(csv.str());
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // The result is the column before the last, so it lies between the last two commas: "50"
        // in the first row.
        const auto end = line.rfind(',');
        const auto start = line.rfind(',', end - 1) + 1;
        sum += std::strtod(line.substr(start, end - start).c_str(), nullptr);
    }
    const auto& f = p.result.figures;
    // Compared as text with two decimals, so tiny differences from adding doubles do not matter;
    // both sides are 150.00.
    EXPECT_EQ(fixedTwo(sum), fixedTwo(f.sumWinning - f.sumLosing));

    const std::string path = dir.file("trades.csv");
    ASSERT_TRUE(writeTradeListFile(path, p.trades, times));
    const auto written = dir.read("trades.csv");
    EXPECT_EQ(std::string(written.begin(), written.end()), csv.str());
}

TEST_F(BacktestOutputTest, AMissingMarketFileIsNamedAndNoListIsWritten) {
    const ProfitPass p = pass();
    // Removed after the pass, so only the time lookup can fail. The first two trades lie in 1991
    // and are found; the third closes in 1992 and fails, by which time two rows are ready in
    // memory, yet no file may appear.
    std::filesystem::remove(dir.path() / "DATA" / "SP_M--92.05M");
    MarketTimes times(p);
    const auto written = writeTradeListFile(dir.file("trades.csv"), p.trades, times);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().exitCode, 2);
    EXPECT_EQ(written.error().line, "WHERE IS " + dir.prefix() + "DATA/SP_M--92.05M");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "trades.csv"));

    MarketTimes noMarket(dir.prefix() + "DATA/", "");
    EXPECT_EQ(noMarket.at({1991, 0}).error().line, kNoMarketChartable);
    MarketTimes shortMarket(dir.prefix() + "DATA/", "SP_M---P.05M");
    // The 1991 market file has four records, so index 9 is past its end.
    EXPECT_EQ(shortMarket.at({1991, 9}).error().line,
              dir.prefix() + "DATA/SP_M--91.05M HAS NO RECORD 9");
}

TEST_F(BacktestOutputTest, ALevelWithoutProfitDataSaysSo) {
    // The settings and the chart list stay in place, so the error comes from the missing year
    // files.
    std::filesystem::remove_all(dir.path() / "DATA");
    const auto p = runLevelProfitPass(2, notices);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().exitCode, 2);
    EXPECT_EQ(p.error().line, kNoProfitData);
}

TEST(PlainNumber, TheDigitsAReal6Holds) {
    EXPECT_EQ(plainNumber(250.37), "250.37");
    // 250.37 has no exact binary form and a Real6 holds fewer bits than a double, so the decoded
    // value is slightly off until it is rounded to twelve digits.
    EXPECT_EQ(plainNumber(formats::decodeReal6(*formats::encodeReal6(250.37))), "250.37");
    EXPECT_EQ(plainNumber(-1.5), "-1.5");
    EXPECT_EQ(plainNumber(0.00001), "0.00001");
    EXPECT_EQ(plainNumber(-0.0), "0");
    EXPECT_EQ(plainNumber(1e15), "1000000000000000");
}

}  // namespace
}  // namespace workbench::profitstats
