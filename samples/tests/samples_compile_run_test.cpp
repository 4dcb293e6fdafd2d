// Every sample chartable compiles with the chartable compiler as the workbench starts it
// (" /E <chartables path> <source path>") and, run as a child program over nine real
// sessions that cross a year change, completes with exit code 4 and writes one year file
// per year, with one record for every market record of that year. Each one records its
// chart style and chart scaling in its rebuild-state record.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/formats/names.hpp"
#include "samples/tests/bar_slice.hpp"
#include "samples/tests/chart_workdir.hpp"
#include "samples/tests/sample_paths.hpp"

namespace samples_test {
namespace {

namespace fs = std::filesystem;

struct SampleCase {
    std::string listName;  // also the source file's name
    std::uint8_t chartStyle;
    std::uint8_t chartAdjust;
};

// In the order a chart build runs them: the market, the indicators, the profit rules.
const std::vector<SampleCase> kSamples = {
    {"SP_M---P.05M", 1, 4}, {"STOCAS-P.05I", 3, 3}, {"VOLITL-P.05I", 3, 2}, {"EMV----P.05I", 3, 1},
    {"MACD---P.05I", 3, 1}, {"MOMETM-P.05I", 3, 4}, {"MOVEAV-P.05I", 3, 2}, {"MPROF--P.05P", 3, 4},
    {"MOPROF-P.05P", 3, 4}, {"MVPROF-P.05P", 3, 4}, {"VPROF--P.05P", 3, 4}, {"STPROF-P.05P", 3, 4},
    {"TPROF--P.05P", 3, 4}, {"PROFIT-P.05P", 3, 4}};

int slotOf(const std::map<int, std::string>& slots, const std::string& name) {
    for (const auto& [slot, entry] : slots) {
        if (entry == name) {
            return slot;
        }
    }
    return 0;
}

TEST(SampleChartables, EachCompilesAndBuildsOneRecordPerMarketRecordInEveryYear) {
    ChartWorkdir work({.startDate = "20181220", .endDate = "20190103"});
    work.writeRaw("SP_M--", loadBars(barSlicePath()));
    auto slots = sampleIndicatorSlots();
    slots[19] = kMarketList;
    work.setChartList(slots);
    const fs::path chartables = work.dir() / "CHARTS";
    fs::create_directory(chartables);

    for (const auto& [name, chartStyle, chartAdjust] : kSamples) {
        SCOPED_TRACE(name);
        if (typeLetter(name) == formats::kProfitType) {
            slots[20] = name;  // one profit chartable per chart
            work.setChartList(slots);
        }
        const fs::path source = chartables / name;
        fs::copy_file(sampleSource(name), source);

        const auto compiled = runChild(
            WB_CHARTABLE_COMPILER, {"/E", chartables.string() + "/", source.string()}, work.dir());
        ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
        const fs::path program = chartables / (name.substr(0, name.size() - 4) + ".EXE");
        ASSERT_TRUE(fs::exists(program)) << compiled.output;

        const auto run = work.run(program.string());
        ASSERT_EQ(run.exitCode, 4) << run.output;
        const auto rebuild = work.rebuildRecord(slotOf(slots, name));
        EXPECT_EQ(rebuild.chartStyle, chartStyle);
        EXPECT_EQ(rebuild.chartAdjust, chartAdjust);

        for (int year : {2018, 2019}) {
            SCOPED_TRACE(year);
            ASSERT_TRUE(work.hasYearFile(name, year));
            const auto marketRecords = work.market(year).size();
            if (typeLetter(name) == formats::kMarketType) {
                EXPECT_GE(marketRecords, 2 * 78u);  // every bar of two sessions, or more
            } else {
                EXPECT_EQ(work.series(name, year).size(), marketRecords);
            }
        }
    }
}

}  // namespace
}  // namespace samples_test
