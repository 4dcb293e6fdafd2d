// The calls of every step do the usual case in place and leave every other to their general
// paths: on raw data full of the unusual (gaps, records off the time grid, twice the same
// stamp, damaged stamps, days and a year without data), a run through the usual calls writes
// the same files and passes through the same steps as a run through the general paths alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>

#include "runtime/oprocedu/test_fixture.hpp"

namespace oprocedu {
namespace {

using testing::Level;
using testing::Quote;
using testing::Workdir;

// Raw quotes from 20 December 1991 to 10 January 1993 (1992 left out when `skipYear`), about
// every `step` minutes of the market day, with the odd record out of place.
std::map<int, std::vector<Quote>> unusualRawData(std::uint32_t seed, int step, bool skipYear) {
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    std::map<int, std::vector<Quote>> byYear;
    double price = 300;
    for (int year = 1991; year <= 1993; ++year) {
        if (skipYear && year == 1992) {
            continue;
        }
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 28; ++day) {
                if ((year == 1991 && (month < 12 || day < 20)) ||
                    (year == 1993 && (month > 1 || day > 10)) || chance(25)) {
                    continue;  // outside the data, or a day without any
                }
                double volume = 0;
                const int first = 9 * 60 + 30 + int(random() % 3) * step;
                const int last = chance(15) ? 12 * 60 : 16 * 60;
                for (int t = first; t <= last; t += step) {
                    if (chance(8)) {
                        continue;  // a gap
                    }
                    const int minute = chance(5) ? t + 1 + int(random() % 3) : t;  // off the grid
                    char stamp[48];
                    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", year, month, day,
                                  minute / 60, minute % 60);
                    std::string text = stamp;
                    if (chance(1)) {
                        text[10] = 'X';  // damaged
                    }
                    price += (int(random() % 21) - 10) * 0.05;
                    volume += 100 + random() % 900;
                    Quote quote{text, price, price + 0.25, price - 0.25, volume};
                    byYear[year].push_back(quote);
                    if (chance(2)) {
                        byYear[year].push_back(quote);  // the same stamp twice
                    }
                }
            }
        }
    }
    return byYear;
}

struct Chart {
    std::uint32_t seed = 1;
    std::string increment = "05";
    std::string indicatorStart = "0930";
    std::string indicatorEnd = "1600";
    bool skipYear = false;
    int profitAdjust = 4;
    bool secondStock = false;  // the market walks a second raw input, the indicator the first
    // The market chartable changes values of some records it read before it writes them, and
    // some raw volumes are zeros with other bytes than zero behind the exponent.
    bool marketEdits = false;
};

// What a run leaves: every chart data file, and every step's stamp and record.
struct Trace {
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> steps;
    std::vector<int> exits;
};

// The usual calls of the interface, or their general paths alone.
struct Calls {
    bool inFull = false;
    Outcome readraw(Runtime& r, int n) const {
        return inFull ? r.readrawstockfileInFull(n) : r.readrawstockfile(n);
    }
    Outcome readmarket(Runtime& r) const {
        return inFull ? r.readmarketfileInFull() : r.readmarketfile();
    }
    Outcome readindicator(Runtime& r, int n) const {
        return inFull ? r.readindicatorfileInFull(n) : r.readindicatorfile(n);
    }
    Outcome write(Runtime& r) const {
        return inFull ? r.writechartdatafileInFull() : r.writechartdatafile();
    }
    Outcome next(Runtime& r) const { return inFull ? r.nexttimeInFull() : r.nexttime(); }
};

void noteStep(Trace& trace, Runtime& r) {
    const auto& m = r.marketdata();
    trace.steps.push_back(std::string(r.currentStamp()) + " " +
                          std::string(reinterpret_cast<const char*>(m.timestamp + 1),
                                      m.timestamp[0] <= 12 ? m.timestamp[0] : 12) +
                          " " + std::to_string(m.last) + " " +
                          std::to_string(r.indicatordata().data) + "/" +
                          std::to_string(int(r.indicatordata().color)));
}

// One chartable of each kind: the market from its raw data, an indicator that also reads the
// date, a profit on that indicator.
Trace build(const Chart& chart, const Calls& calls) {
    Workdir work;
    Level level;
    level.start = "19911220";
    level.end = "19930108";
    level.increment = chart.increment;
    level.indicatorStart = chart.indicatorStart;
    level.indicatorEnd = chart.indicatorEnd;
    work.writeSettings(level);
    const std::string inc = chart.increment;
    work.writeList({{1, "MOVEAV-P." + inc + "I"},
                    {19, "SP_M---P." + inc + "M"},
                    {20, "MPROF--P." + inc + "P"}});
    for (const auto& [year, quotes] :
         unusualRawData(chart.seed, inc == "15" ? 15 : 5, chart.skipYear)) {
        work.writeRaw("SP_M--" + std::to_string(year).substr(2) + "." + inc + "R", quotes);
    }
    if (chart.marketEdits) {
        for (const auto& entry : std::filesystem::directory_iterator(work.dir().path() / "raw")) {
            const std::string name = "raw/" + entry.path().filename().string();
            auto bytes = work.dir().read(name);
            const std::size_t size = formats::QuoteRecord::kSize;
            for (std::size_t at = 5 * size; at + size <= bytes.size(); at += 13 * size) {
                const std::uint8_t zero[] = {0, 0x11, 0x22, 0x33, 0x44, 0x85};
                std::copy(std::begin(zero), std::end(zero),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + formats::QuoteRecord::kVolume));
            }
            work.dir().write(name, bytes);
        }
    }
    if (chart.secondStock) {
        for (const auto& [year, quotes] : unusualRawData(chart.seed + 100, 5, false)) {
            work.writeRaw("SP_N--" + std::to_string(year).substr(2) + "." + inc + "R", quotes);
        }
    }
    Trace trace;
    const auto loop = [&](Runtime& r, const std::function<Outcome()>& step) {
        do {
            if (auto halt = step()) {
                return halt->exitCode;
            }
            if (auto halt = calls.write(r)) {
                return halt->exitCode;
            }
            if (auto halt = calls.next(r)) {
                return halt->exitCode;
            }
            noteStep(trace, r);
        } while (!r.alldone());
        return r.done().exitCode;
    };
    {
        Runtime r;
        r.setWarnings([](std::string_view) {});
        EXPECT_FALSE(r.howtochart(1, 4, "SP_M---P." + inc + "M"));
        EXPECT_FALSE(r.openrawstockfile(1, "SP_M--"));
        if (chart.secondStock) {
            EXPECT_FALSE(r.openrawstockfile(2, "SP_N--"));
        }
        int steps = 0;
        trace.exits.push_back(loop(r, [&]() -> Outcome {
            if (auto halt = calls.readraw(r, 1)) {
                return halt;
            }
            if (chart.marketEdits) {
                ++steps;
                if (steps % 7 == 0) {
                    r.marketdata().high += 0.25;
                }
                if (steps % 11 == 0) {
                    r.marketdata().volume = -0.0;
                }
            }
            return std::nullopt;
        }));
    }
    {
        Runtime r;
        r.setWarnings([](std::string_view) {});
        EXPECT_FALSE(r.howtochart(3, 2, "MOVEAV-P." + inc + "I"));
        if (chart.secondStock) {
            // Its first raw read, before the loop, starts the clock: the alignment's would
            // do so in the middle of a step.
            EXPECT_FALSE(r.openrawstockfile(1, "SP_M--"));
            EXPECT_FALSE(calls.readraw(r, 1));
        }
        double average = r.marketdata().last;
        std::string day;
        trace.exits.push_back(loop(r, [&]() -> Outcome {
            if (auto halt = calls.readmarket(r)) {
                return halt;
            }
            average += 0.05 * (r.marketdata().last - average);
            const bool newDay = std::string(r.currentdate()) != day;
            day = r.currentdate();
            r.indicatordata().data = average;
            r.indicatordata().color = newDay ? 14 : average < r.marketdata().last ? 2 : 4;
            return std::nullopt;
        }));
    }
    {
        Runtime r;
        EXPECT_FALSE(r.howtochart(3, chart.profitAdjust, "MPROF--P." + inc + "P"));
        EXPECT_FALSE(r.openindicatorfile(1, "MOVEAV"));
        double total = 0;
        trace.exits.push_back(loop(r, [&]() -> Outcome {
            if (auto halt = calls.readmarket(r)) {
                return halt;
            }
            const double price = r.marketdata().last;
            if (auto halt = calls.readindicator(r, 1)) {
                return halt;
            }
            total += r.indicatordata().color == 2 ? price / 1000 : -price / 1000;
            r.indicatordata().data = total;
            return std::nullopt;
        }));
    }
    for (const auto& entry : std::filesystem::directory_iterator(work.dir().path() / "chart")) {
        trace.files[entry.path().filename().string()] =
            work.dir().read("chart/" + entry.path().filename().string());
    }
    return trace;
}

TEST(InPlaceCalls, DecideEveryStepAsTheGeneralPathsDo) {
    const std::vector<Chart> charts = {
        {.seed = 1},
        {.seed = 2, .indicatorStart = "1000", .indicatorEnd = "1500"},
        {.seed = 3, .skipYear = true},
        {.seed = 4, .increment = "15"},
        {.seed = 5, .profitAdjust = 255},
        {.seed = 6, .increment = "CL"},
        {.seed = 7, .secondStock = true},
        {.seed = 8, .marketEdits = true},
    };
    for (const auto& chart : charts) {
        SCOPED_TRACE("seed " + std::to_string(chart.seed));
        const Trace usual = build(chart, {.inFull = false});
        const Trace full = build(chart, {.inFull = true});
        EXPECT_EQ(usual.exits, (std::vector<int>{4, 4, 4}));
        EXPECT_EQ(usual.exits, full.exits);
        ASSERT_EQ(usual.steps.size(), full.steps.size());
        EXPECT_GT(usual.steps.size(), 300u);
        for (std::size_t k = 0; k < usual.steps.size(); ++k) {
            ASSERT_EQ(usual.steps[k], full.steps[k]) << "step " << k;
        }
        EXPECT_GE(usual.files.size(), 6u);
        EXPECT_TRUE(usual.files == full.files);
    }
}

}  // namespace
}  // namespace oprocedu
