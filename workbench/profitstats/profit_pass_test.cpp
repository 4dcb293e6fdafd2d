#include "workbench/profitstats/profit_pass.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/formats/names.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/profitstats/profit_file_bytes.hpp"

namespace workbench::profitstats {
namespace {

using formats::GREEN;
using formats::IndicatorRecord;
using formats::RED;
using formats::YELLOW;

// A level whose back test runs from the start year to the end year, with its profit year
// files in a temporary directory.
class ProfitPassTest : public ::testing::Test {
  protected:
    ProfitPassTest() {
        list.entry(formats::ChartListRecord::kMarketSlot) = "SP_M---P.05M";
        list.entry(formats::ChartListRecord::kProfitSlot) = "MPROF--P.05P";
        settings.rawDataDestinationPath = dir.prefix();
        window("19910612", "19910912");
    }
    void window(std::string_view start, std::string_view end) {
        settings.backTestDayStart = start;
        settings.backTestDayEnd = end;
    }
    // Writes the year's profit file (named as the workbench names it) and returns it for a
    // pass in memory.
    YearSeries yearFile(int year, std::vector<IndicatorRecord> records) {
        dir.write(formats::yearFileName("MPROF--P.05P", year), profitFileBytes(records));
        return {year, std::move(records)};
    }
    OrFatal<ProfitPass> run(PassObserver* observer = nullptr) {
        return runProfitPass(settings, list, observer, true);
    }
    void expectFatal(const OrFatal<ProfitPass>& pass, const std::string& line) {
        ASSERT_FALSE(pass);
        EXPECT_EQ(pass.error().exitCode, 2);
        EXPECT_EQ(pass.error().line, line);
    }

    testsupport::TempDir dir;
    formats::LevelSettings settings;
    formats::ChartListRecord list;
};

const std::vector<IndicatorRecord> kFirstYear = {{0, GREEN}, {100, GREEN}, {50, RED}};
const std::vector<IndicatorRecord> kLastYear = {{150, GREEN}, {120, GREEN}, {130, RED}};

TEST_F(ProfitPassTest, TwoYearsOfEqualCountsAreBothRead) {
    window("19910612", "19920131");
    const std::vector<YearSeries> years = {yearFile(1991, kFirstYear), yearFile(1992, kLastYear)};
    const auto pass = run();
    ASSERT_TRUE(pass) << pass.error().line;
    EXPECT_EQ(pass->result.records, 6);
    EXPECT_EQ(pass->result.figures, profitStatistics(years).figures);
    EXPECT_EQ(pass->result.figures.winningTrades, 2);  // at 50 and at 150
    EXPECT_EQ(pass->result.figures.losingTrades, 1);   // at 130
    EXPECT_EQ(pass->result.extended.lastStep, (RecordPosition{1992, 2}));
    EXPECT_EQ(pass->profitListName, "MPROF--P.05P");
    EXPECT_EQ(pass->marketListName, "SP_M---P.05M");
}

TEST_F(ProfitPassTest, AMissingMiddleYearIsSkippedAndTheRunsCarryOver) {
    window("19910612", "19930131");
    const std::vector<YearSeries> years = {yearFile(1991, kFirstYear), yearFile(1993, kLastYear)};
    const auto pass = run();
    ASSERT_TRUE(pass) << pass.error().line;
    EXPECT_EQ(pass->result.figures, profitStatistics(years).figures);
    // The trade open at the end of 1991 closes in 1993, from 50 to 150.
    ASSERT_EQ(pass->trades.size(), 3u);
    EXPECT_EQ(pass->trades[1].open, (RecordPosition{1991, 2}));
    EXPECT_EQ(pass->trades[1].close, (RecordPosition{1993, 0}));
    EXPECT_EQ(pass->trades[1].result(), 100);
    // Draw-down and peaks carried over: the peak 150 of 1993, 120 below it.
    EXPECT_EQ(pass->result.figures.peak, 150);
    EXPECT_EQ(pass->result.figures.drawdown, -50);

    // An empty file in the middle reads as no file.
    yearFile(1992, {});
    const auto again = run();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->result.figures, pass->result.figures);
}

TEST_F(ProfitPassTest, AFileEndingOutOfTheMarketClosesTheTradeBeforeTheNextYear) {
    window("19910612", "19920131");
    const std::vector<YearSeries> years = {yearFile(1991, {{0, GREEN}, {10, GREEN}, {30, YELLOW}}),
                                           yearFile(1992, {{40, GREEN}})};
    const auto pass = run();
    ASSERT_TRUE(pass);
    ASSERT_EQ(pass->trades.size(), 2u);
    EXPECT_EQ(pass->trades[0].close, (RecordPosition{1991, 2}));
    EXPECT_EQ(pass->trades[0].closeValue, 30);
    EXPECT_EQ(pass->result.figures, profitStatistics(years).figures);
}

TEST_F(ProfitPassTest, NoProfitDataEndsTheProgram) {
    const std::string noData(kNoProfitData);
    expectFatal(run(), noData);  // no year files

    yearFile(1991, {});
    expectFatal(run(), noData);  // only an empty one

    yearFile(1991, kFirstYear);
    list.entry(formats::ChartListRecord::kProfitSlot).clear();
    expectFatal(run(), noData);  // no profit chartable in the list

    list.entry(formats::ChartListRecord::kProfitSlot) = "MPROF--P.05P";
    window("19920101", "19911231");
    expectFatal(run(), noData);  // a window that starts after it ends has no years
}

TEST_F(ProfitPassTest, AWindowBeyondTheYearTableIsRefusedBeforeAnythingIsRead) {
    window("19000101", "20011231");  // 102 years
    expectFatal(run(), std::string(kWindowTooLong));
    window("19000101", "20001231");  // 101 years fit
    expectFatal(run(), std::string(kNoProfitData));
    window("X9910612", "19910912");
    expectFatal(run(), std::string(kBadWindowYears));
}

TEST_F(ProfitPassTest, ACountedFileGoneMissingIsNamed) {
    window("19910612", "19920131");
    yearFile(1991, kFirstYear);
    yearFile(1992, kLastYear);
    auto files = profitFiles(settings, list);
    ASSERT_TRUE(files);
    const YearTable table = countYearFiles(*files);
    EXPECT_EQ(table.counts, (std::vector<std::uint32_t>{3, 3}));
    EXPECT_EQ(table.total, 6);

    std::filesystem::remove(dir.file("MPROF-92.05P"));
    const auto result = readYearFiles(*files, table);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().exitCode, 2);
    EXPECT_EQ(result.error().line, "WHERE IS " + dir.prefix() + "MPROF-92.05P");
}

// Told of the total first, then how far the pass is, ending at the total.
class RecordingObserver : public PassObserver {
  public:
    void started(std::int64_t totalRecords) override { total = totalRecords; }
    void progress(std::int64_t records, std::int64_t steps) override {
        reports.push_back({records, steps});
    }
    std::int64_t total = -1;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
};

TEST_F(ProfitPassTest, AYearFileOfMoreThan65535RecordsIsReadWhole) {
    std::vector<IndicatorRecord> records(70000, {1, GREEN});
    records[69999] = {2, RED};
    yearFile(1991, records);
    RecordingObserver observer;
    const auto pass = run(&observer);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->result.records, 70000);
    EXPECT_EQ(pass->result.figures.winningTrades, 1);  // the last record's
    EXPECT_EQ(observer.total, 70000);
    ASSERT_GT(observer.reports.size(), 10u);  // every few thousand records
    EXPECT_EQ(observer.reports.back(), (std::pair<std::int64_t, std::int64_t>{70000, 70000}));
}

}  // namespace
}  // namespace workbench::profitstats
