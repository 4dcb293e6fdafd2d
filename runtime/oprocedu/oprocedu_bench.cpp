// Chartable runs in-process over years of 5-minute data: the market chartable building its
// files from raw data, and an indicator walking the market files.
//   build/<dir>/bench/oprocedu_bench
// Argument: years of data; 1 is one year (~20,600 steps), 50 about a million steps.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "runtime/formats/typed_file.hpp"
#include "runtime/oprocedu/runtime.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// The benchmarks time complete chartable runs through oprocedu::Runtime. A Fixture lays out
// settings, a chart list and raw year files in a temporary working directory, runMarket turns the
// raw files into market files, and runIndicator reads those market files back. The indicator
// therefore depends on an earlier market run in the same fixture. Both run functions return the
// number of steps, or -1 on any halt, which the benchmarks report as an error.
constexpr int kFirstYear = 1950;

// A working directory with the settings of a level from 1 January of the first year to the
// end of the last, raw files of every weekday 0930..1555 and, once the market chartable has
// run, its market files.
class Fixture {
  public:
    explicit Fixture(int years) : years_(years), cwd_(dir_.path()) {
        formats::LevelSettings s;
        s.backTestDayStart = std::to_string(kFirstYear) + "0101";
        // The range is inclusive of the last year: 1 year ends on 19501231, 50 years on 19991231.
        s.backTestDayEnd = std::to_string(kFirstYear + years - 1) + "1231";
        s.marketTimeStart = "0930";
        s.marketTimeEnd = "1600";
        s.indicatorTimeStart = "0930";
        s.indicatorTimeEnd = "1600";
        s.rawDataSourcePath = dir_.prefix();
        s.rawDataDestinationPath = dir_.prefix();
        s.timeIncrement = "05";
        const auto settings = s.encode();
        dir_.write("ORLESET.SET", std::vector<std::uint8_t>{1});
        dir_.write("OSYSSET.SET", std::vector<std::uint8_t>(settings.begin(), settings.end()));
        formats::ChartListRecord list{};
        // runMarket and runIndicator pass these same two names to howtochart, so a rename has to
        // be made there as well.
        list.entry(1) = "MOVEAV-P.05I";
        list.entry(19) = "SP_M---P.05M";
        const auto listBytes = list.encode();
        dir_.write("OCHRTLST.SET", std::vector<std::uint8_t>(listBytes.begin(), listBytes.end()));
        dir_.write("OCHRTRE1.SET", std::vector<std::uint8_t>(20 * 20, 0));
        writeRawFiles();
    }

    std::int64_t rawRecords() const { return rawRecords_; }

  private:
    void writeRawFiles() {
        int weekday = 0;  // 1 January 1950 was a Sunday: 0 Sunday .. 6 Saturday
        for (int year = kFirstYear; year < kFirstYear + years_; ++year) {
            auto file = *formats::TypedFile<formats::QuoteRecord>::create(dir_.file(rawName(year)));
            const int days = year % 4 == 0 ? 366 : 365;
            for (int day = 0; day < days; ++day, weekday = (weekday + 1) % 7) {
                // 1950 has 260 weekdays, and with 78 records a day from 0930 to 1555 its raw file
                // gets 20,280 records.
                if (weekday == 0 || weekday == 6 || day == 0) {  // New Year's Day is no trading day
                    continue;
                }
                for (int t = 9 * 60 + 30; t <= 15 * 60 + 55; t += 5) {
                    formats::QuoteRecord q;
                    // The stamp comes out as 12 digits, YYYYMMDDHHMM: day 1 of 1950 at t = 570
                    // gives 195001020930.
                    char stamp[40];
                    std::snprintf(stamp, sizeof stamp, "%04d%04d%02d%02d", year,
                                  monthDay(year, day), t / 60, t % 60);
                    q.timestamp = stamp;
                    // The price depends on the time of day alone and stays within 300 to 309: at
                    // 0930, 570 % 37 is 15, giving 303.75. Quarter steps are exact in binary, so
                    // no rounding enters the data.
                    q.last = 300 + (t % 37) * 0.25;
                    q.high = q.last + 0.5;
                    q.low = q.last - 0.5;
                    q.volume = t * 100;
                    (void)file.append(q);
                    ++rawRecords_;
                }
            }
            (void)file.close();
        }
    }
    static std::string rawName(int year) {
        // Two digits of the year go into the name, 1950 giving SP_M--50.05R, so a span of more
        // than 100 years would write two years to one name.
        return "SP_M--" + std::to_string(year).substr(2) + ".05R";
    }
    // MMDD of the day-th day (from 0) of a year.
    static int monthDay(int year, int day) {
        const int lengths[] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int month = 0;
        // Whole months are taken off until the rest falls inside one. Day 59 leaves 28 after
        // January, which is 1 March (301) in 1950 but 29 February (229) in 1952. The day must be
        // below the length of the year, or the loop would run past December.
        while (day >= lengths[month]) {
            day -= lengths[month++];
        }
        return (month + 1) * 100 + day + 1;
    }

    int years_;
    // Declared before cwd_, which is built from its path; destruction runs the other way, so cwd_
    // goes first.
    testsupport::TempDir dir_;
    testsupport::WorkingDirectory cwd_;
    std::int64_t rawRecords_ = 0;
};

std::int64_t runMarket() {
    oprocedu::Runtime rt;
    std::int64_t steps = 0;
    // An Outcome is true when it holds a halt, so the chain stops at the first call that fails.
    if (rt.howtochart(1, 4, "SP_M---P.05M") || rt.openrawstockfile(1, "SP_M--")) {
        return -1;
    }
    do {
        if (rt.readrawstockfile(1) || rt.writechartdatafile() || rt.nexttime()) {
            return -1;
        }
        ++steps;
    } while (!rt.alldone());
    // done() returns a Halt even on success. Closing the output can still fail on buffered
    // records, so the exit code decides whether the steps count.
    return rt.done().exitCode == oprocedu::kExitComplete ? steps : -1;
}

// MOVEAV's computation: an exponential average of the price, green unless falling.
std::int64_t runIndicator() {
    oprocedu::Runtime rt;
    std::int64_t steps = 0;
    // This read only supplies the starting average. The loop reads the same step again, since
    // nexttime has not been called.
    if (rt.howtochart(3, 2, "MOVEAV-P.05I") || rt.readmarketfile()) {
        return -1;
    }
    double average = rt.marketdata().last;
    double previous = average;
    do {
        if (rt.readmarketfile()) {
            return -1;
        }
        // With an average of 303.75 and a price of 305 the result is 303.8125, a rise, so the
        // colour below is 2; an unchanged average also gets 2.
        average = 0.05 * rt.marketdata().last + 0.95 * average;
        rt.indicatordata().data = average;
        rt.indicatordata().color = average < previous ? 4 : 2;
        if (rt.writechartdatafile()) {
            return -1;
        }
        previous = average;
        if (rt.nexttime()) {
            return -1;
        }
        ++steps;
    } while (!rt.alldone());
    return rt.done().exitCode == oprocedu::kExitComplete ? steps : -1;
}

void MarketFromRaw(benchmark::State& state) {
    // Built before the timed loop, so generating the raw files is not measured.
    Fixture fixture(static_cast<int>(state.range(0)));
    std::int64_t steps = 0;
    for (auto _ : state) {
        steps = runMarket();
        if (steps < 0) {
            state.SkipWithError("market run failed");
            return;
        }
    }
    state.counters["steps"] = static_cast<double>(steps);
    // The step count is that of the last iteration; the input does not change between iterations,
    // so it stands for each of them.
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(MarketFromRaw)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void IndicatorOverMarket(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    // One untimed market run leaves the market files that runIndicator reads.
    if (runMarket() < 0) {
        state.SkipWithError("market run failed");
        return;
    }
    std::int64_t steps = 0;
    for (auto _ : state) {
        steps = runIndicator();
        if (steps < 0) {
            state.SkipWithError("indicator run failed");
            return;
        }
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(IndicatorOverMarket)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
