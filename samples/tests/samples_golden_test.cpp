// Every file the fourteen samples write over three years of real SPY quotes, and everything
// they print, is exactly what it was when testdata/spy_golden_outputs.txt was recorded: a
// change to the runtime, the unit, the compiler options or a sample that moves a single byte
// of any output shows here, record by record.
//
// The list holds each file's size and a 64-bit FNV-1a digest of its bytes (enough to see any
// accidental change). To record it anew from the current build, after checking that the
// change of output is meant, run the test with WB_RECORD_GOLDEN naming the file to write:
//   WB_RECORD_GOLDEN=$PWD/samples/tests/testdata/spy_golden_outputs.txt
//   build/default/samples/samples_golden_test

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/formats/names.hpp"
#include "samples/tests/bar_slice.hpp"
#include "samples/tests/chart_workdir.hpp"
#include "samples/tests/sample_paths.hpp"

namespace samples_test {
namespace {

namespace fs = std::filesystem;

const std::string kSpyData = "/work/shared/data/SPY_5min_2018-2020.csv";

const std::vector<std::string> kProfits = {"MPROF--P.05P", "MOPROF-P.05P", "MVPROF-P.05P",
                                           "VPROF--P.05P", "STPROF-P.05P", "TPROF--P.05P",
                                           "PROFIT-P.05P"};

std::string digest(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : bytes) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Chart {
    std::string label;
    LevelWindow window;
};

// The whole data over the market hours; and a window that starts and ends inside a year with
// a narrower indicator window, so that indicators repeat records and every input changes year.
const std::vector<Chart> kCharts = {
    {"whole", {.startDate = "20180101", .endDate = "20201231"}},
    {"narrow",
     {.startDate = "20180615",
      .endDate = "20190315",
      .indicatorStart = "1000",
      .indicatorEnd = "1500"}},
};

// Builds the chart's market, its six indicators and each profit sample in turn, and lists
// what each program printed and each of its year files.
std::vector<std::string> outputsOf(const Chart& chart,
                                   const std::vector<formats::QuoteRecord>& bars) {
    ChartWorkdir work(chart.window);
    work.writeRaw("SP_M--", bars);
    auto slots = sampleIndicatorSlots();
    slots[19] = kMarketList;
    std::vector<std::string> programs = {kMarketList};
    for (const auto& [slot, name] : sampleIndicatorSlots()) {
        programs.push_back(name);
    }
    programs.insert(programs.end(), kProfits.begin(), kProfits.end());

    std::vector<std::string> lines;
    for (const auto& name : programs) {
        if (typeLetter(name) == 'P') {
            slots[20] = name;
        }
        work.setChartList(slots);
        const auto run = work.run(builtProgram(name));
        lines.push_back(chart.label + " " + name + " exit " + std::to_string(run.exitCode) +
                        " printed " + std::to_string(run.output.size()) + " " + digest(run.output));
        for (int year = 2018; year <= 2020; ++year) {
            const std::string file = formats::yearFileName(name, year);
            const std::string path = (work.dir() / file).string();
            if (fs::exists(path)) {
                const std::string bytes = readAll(path);
                lines.push_back(chart.label + " " + file + " " + std::to_string(bytes.size()) +
                                " " + digest(bytes));
            }
        }
    }
    // Without MACD in the list, the profits that read it fail with the runtime's message.
    slots.erase(4);
    for (const char* name : {"MPROF--P.05P", "TPROF--P.05P"}) {
        slots[20] = name;
        work.setChartList(slots);
        const auto run = work.run(builtProgram(name));
        lines.push_back(chart.label + " " + name + " without MACD exit " +
                        std::to_string(run.exitCode) + " printed " +
                        std::to_string(run.output.size()) + " " + digest(run.output));
    }
    return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(SampleChartablesOnThreeYearsOfSpy, WriteAndPrintExactlyWhatTheyDidWhenRecorded) {
    if (!fs::exists(kSpyData)) {
        GTEST_SKIP() << kSpyData << " is not there";
    }
    const auto bars = loadBars(kSpyData);
    std::vector<std::string> lines;
    for (const auto& chart : kCharts) {
        const auto chartLines = outputsOf(chart, bars);
        lines.insert(lines.end(), chartLines.begin(), chartLines.end());
    }

    if (const char* record = std::getenv("WB_RECORD_GOLDEN")) {
        std::ofstream out(record);
        for (const auto& line : lines) {
            out << line << '\n';
        }
        GTEST_SKIP() << "recorded " << lines.size() << " lines in " << record;
    }
    const std::string golden = sampleSource("tests/testdata/spy_golden_outputs.txt");
    ASSERT_TRUE(fs::exists(golden)) << golden;
    const auto expected = linesOf(readAll(golden));
    // Every program ran and every year file exists: 14 programs and 3 + 2 years a chart, and
    // two failing runs.
    ASSERT_EQ(lines.size(), 14u * 4 + 14u * 3 + 2 * 2);
    for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        EXPECT_EQ(i < lines.size() ? lines[i] : "(none)",
                  i < expected.size() ? expected[i] : "(none)")
            << "line " << i + 1;
    }
}

}  // namespace
}  // namespace samples_test
