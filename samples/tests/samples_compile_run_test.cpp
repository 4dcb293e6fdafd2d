// Every sample chartable compiles with the chartable compiler as the workbench starts it
// (" /E <chartables path> <source path>") and, run as a child program over nine real
// sessions that cross a year change, completes with exit code 4 and writes one year file
// per year, with one record for every market record of that year.

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/formats/names.hpp"
#include "samples/tests/bar_slice.hpp"
#include "samples/tests/chart_workdir.hpp"
#include "samples/tests/sample_list.hpp"

namespace samples_test {
namespace {

namespace fs = std::filesystem;

TEST(SampleChartables, EachCompilesAndBuildsOneRecordPerMarketRecordInEveryYear) {
    ChartWorkdir work({.startDate = "20181220", .endDate = "20190103"});
    work.writeRaw("SP_M--", loadBars(barSlicePath()));
    auto slots = sampleIndicatorSlots();
    slots[19] = kMarketList;
    work.setChartList(slots);
    const fs::path chartables = work.dir() / "CHARTS";
    fs::create_directory(chartables);

    for (const auto& name : kSampleChartables) {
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
