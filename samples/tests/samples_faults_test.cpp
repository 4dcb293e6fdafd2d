// The compiled market chartable, run as the chart build runs it, where something is wrong:
// a full disk at the year change, a damaged raw record, a market end time no clock reaches.
// A failure must never pass for a complete build, and a fault in the data must not cost the
// rest of it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "samples/tests/bar_slice.hpp"
#include "samples/tests/chart_workdir.hpp"
#include "samples/tests/sample_paths.hpp"
#include "tests/support/file_size_limit.hpp"

namespace samples_test {
namespace {

class MarketChartableFaults : public ::testing::Test {
  protected:
    void SetUp() override { bars = loadBars(barSlicePath()); }
    // Runs SP_M over the slice's sessions (December 2018 into January 2019).
    ChildResult build(ChartWorkdir& work, const std::vector<formats::QuoteRecord>& raw) {
        work.writeRaw("SP_M--", raw);
        work.setChartList({{19, kMarketList}});
        return work.run(builtProgram(kMarketList));
    }
    std::vector<formats::QuoteRecord> bars;
};

TEST_F(MarketChartableFaults, DiskFullAtTheYearChangeIsAFailedBuild) {
    ChartWorkdir work({.startDate = "20181220", .endDate = "20190103"});
    work.writeRaw("SP_M--", bars);
    work.setChartList({{19, kMarketList}});
    // The 2018 year file (some 20 kB) goes to disk when it is closed at the year change.
    ChildResult run;
    {
        const testsupport::FileSizeLimit diskFull(8192);
        run = work.run(builtProgram(kMarketList));
    }
    EXPECT_NE(run.exitCode, 4) << run.output;
    EXPECT_NE(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("SP_M--18.05M"), std::string::npos) << run.output;
}

TEST_F(MarketChartableFaults, DamagedRawRecordIsSkippedAndTheYearIsBuilt) {
    ChartWorkdir clean({.startDate = "20181220", .endDate = "20190103"});
    ASSERT_EQ(build(clean, bars).exitCode, 4);
    const std::size_t at = 100;  // a record of the 2018 file
    auto without = bars;
    without.erase(without.begin() + at);
    ChartWorkdir skipped({.startDate = "20181220", .endDate = "20190103"});
    ASSERT_EQ(build(skipped, without).exitCode, 4);

    // The year's last digit of that record flipped in the file: a stamp of 2019 in 2018's.
    ChartWorkdir work({.startDate = "20181220", .endDate = "20190103"});
    work.writeRaw("SP_M--", bars);
    std::string stamp = bars[at].timestamp.str();
    stamp[3] = '9';
    {
        std::fstream raw(work.prefix() + "SP_M--18.05R",
                         std::ios::in | std::ios::out | std::ios::binary);
        raw.seekp(static_cast<std::streamoff>(at * formats::QuoteRecord::kSize + 1 + 3));
        raw.put('9');
        ASSERT_TRUE(raw.good());
    }
    work.setChartList({{19, kMarketList}});
    const auto run = work.run(builtProgram(kMarketList));
    ASSERT_EQ(run.exitCode, 4) << run.output;
    EXPECT_NE(run.output.find("SKIPPED RECORD " + std::to_string(at) + " OF " + work.prefix() +
                              "SP_M--18.05R - BAD TIME STAMP -" + stamp + "-"),
              std::string::npos)
        << run.output;
    // As if the record were not there, and the months after it all built.
    EXPECT_EQ(work.market(2018), skipped.market(2018));
    EXPECT_EQ(work.market(2019), skipped.market(2019));
    EXPECT_EQ(work.market(2019).size(), clean.market(2019).size());
}

TEST_F(MarketChartableFaults, MarketEndTimeNoClockReachesStillEnds) {
    ChartWorkdir work({.startDate = "20181227", .endDate = "20181228", .marketEnd = "9999"});
    const auto run = build(work, bars);
    ASSERT_EQ(run.exitCode, 4) << run.output;
    const auto market = work.market(2018);
    ASSERT_FALSE(market.empty());
    EXPECT_EQ(market.back().timestamp.str().substr(0, 8), "20181228");
}

}  // namespace
}  // namespace samples_test
