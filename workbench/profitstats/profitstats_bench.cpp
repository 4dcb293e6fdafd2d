// The statistics over profit records held in memory, and the whole report pass over year
// files in the page cache, with the clicks and the progress line the report screen has.
//   build/default/workbench/profitstats/profitstats_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/console/headless_console.hpp"
#include "platform/speaker/headless_speaker.hpp"
#include "runtime/formats/names.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/profitstats/pass_feedback.hpp"
#include "workbench/profitstats/profit_file_bytes.hpp"
#include "workbench/profitstats/profit_pass.hpp"

namespace {

using formats::IndicatorRecord;
using workbench::profitstats::ProfitStatistics;

// A profit series as a system writes it: a running profit that walks in cents, a position
// that changes every twenty steps or so, and now and then a stretch out of the market.
std::vector<IndicatorRecord> profitSeries(std::size_t n) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> move(-1.0, 1.0);
    std::uniform_int_distribution<int> change(0, 19);
    std::vector<IndicatorRecord> records(n);
    double value = 0;
    std::uint8_t color = formats::GREEN;
    for (auto& r : records) {
        value += std::round(move(random) * 100) / 100;
        if (change(random) == 0) {
            const int pick = change(random) % 5;
            color = pick == 0   ? formats::YELLOW
                    : pick == 1 ? formats::RED
                    : pick == 2 ? formats::LIGHTRED
                    : pick == 3 ? formats::LIGHTGREEN
                                : formats::GREEN;
        }
        r = {formats::decodeReal6(*formats::encodeReal6(value)), color};
    }
    return records;
}

void StatisticsOverRecords(benchmark::State& state) {
    const auto records = profitSeries(1 << 20);
    for (auto _ : state) {
        ProfitStatistics statistics;
        statistics.beginFile(1991);
        for (const auto& r : records) {
            statistics.add(r.data, r.color);
        }
        statistics.endFile();
        auto result = statistics.result();
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(StatisticsOverRecords);

// Five year files of a million records each (35 MB), written once; reading them again and
// again keeps them in the page cache.
struct YearFiles {
    static constexpr int kYears = 5;
    static constexpr std::size_t kPerYear = 1'000'000;

    YearFiles() {
        const auto records = profitSeries(kPerYear);
        const auto bytes = workbench::profitstats::profitFileBytes(records);
        for (int y = 0; y < kYears; ++y) {
            dir.write(formats::yearFileName("MPROF--P.05P", 1991 + y), bytes);
        }
        settings.backTestDayStart = "19910101";
        settings.backTestDayEnd = "19951231";
        settings.rawDataDestinationPath = dir.prefix();
        list.entry(formats::ChartListRecord::kProfitSlot) = "MPROF--P.05P";
    }

    testsupport::TempDir dir;
    formats::LevelSettings settings;
    formats::ChartListRecord list;
};

void ReportPassOverYearFiles(benchmark::State& state) {
    static const YearFiles files;
    console::HeadlessConsole console;
    speaker::HeadlessSpeaker speaker;
    for (auto _ : state) {
        workbench::profitstats::PassFeedback feedback(console, speaker,
                                                      std::chrono::steady_clock::now);
        auto pass = workbench::profitstats::runProfitPass(files.settings, files.list, &feedback);
        if (!pass) {
            state.SkipWithError(pass.error().line.c_str());
            return;
        }
        benchmark::DoNotOptimize(pass->result);
        speaker.clear();
    }
    state.SetItemsProcessed(state.iterations() * YearFiles::kYears *
                            static_cast<std::int64_t>(YearFiles::kPerYear));
}
BENCHMARK(ReportPassOverYearFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
