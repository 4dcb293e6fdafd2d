/*
 * Lays out one level's files in a temporary directory and drives a Runtime over them from C++.
 * Tests call writeSettings first, because it stores the level number that writeList and
 * rebuildFile then use; until then the number is 1. Quotes and indicator records are encoded to
 * bytes on the way to raw/ or chart/, and the read methods decode the chart files again for
 * comparison. The free functions produce quotes, pull out their stamps, and run the step loop
 * until the runtime halts.
 */
#pragma once
// A working directory for runtime tests: the settings, chart list and rebuild-state files of
// one level, raw data files in raw/, chart data files in chart/; and the loops of the three
// kinds of chartable, run through the C++ interface.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "runtime/oprocedu/runtime.hpp"
#include "tests/support/temp_dir.hpp"

namespace oprocedu::testing {

// number picks one of the six settings records, so it must lie in 1..6; outside that range no
// record would get this level's increment.
struct Level {
    int number = 1;
    std::string start = "19910102";
    std::string end = "19910131";
    std::string marketStart = "0930";
    std::string marketEnd = "1600";
    std::string indicatorStart = "0930";
    std::string indicatorEnd = "1600";
    std::string increment = "05";
};

// stamp is the date followed by HHMM, for example 199101020935, as dayOfQuotes builds it.
struct Quote {
    std::string stamp;
    double last = 0;
    double high = 0;
    double low = 0;
    double volume = 0;
};

// The quotes of one day every `step` minutes from `first` to `last` (HHMM), priced by their
// minute of the day so every record is told apart by its price.
inline std::vector<Quote> dayOfQuotes(const std::string& date, int first, int last, int step = 5) {
    std::vector<Quote> quotes;
    // HHMM is turned into minutes of the day so that adding the step carries over the hour: 0930
    // is 570 and 1600 is 960, which gives 79 quotes at a step of 5. The end is included when a
    // step lands on it. step must be positive or the loop would not end.
    for (int t = first / 100 * 60 + first % 100; t <= last / 100 * 60 + last % 100; t += step) {
        char hhmm[16];
        std::snprintf(hhmm, sizeof hhmm, "%02d%02d", t / 60, t % 60);
        // The day of the month is scaled past the largest minute of a day, so days cannot overlap:
        // 19910102 at 0935 gives 2 * 10000 + 575 = 20575. The month is not part of the price, so
        // the 2nd of two different months gives equal prices.
        const double price = std::stod(date.substr(6, 2)) * 10000 + t;
        quotes.push_back({date + hhmm, price, price + 0.5, price - 0.5, double(t)});
    }
    return quotes;
}

// Joins days into one file's worth of quotes. Nothing is sorted, so the earlier day must stand on
// the left. Lookup finds this operator through Quote's namespace, even from tests outside it.
inline std::vector<Quote> operator+(std::vector<Quote> a, const std::vector<Quote>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Workdir {
  public:
    Workdir() : cwd_(dir_.path()) {
        std::filesystem::create_directory(dir_.path() / "raw");
        std::filesystem::create_directory(dir_.path() / "chart");
    }

    std::string rawPath() const { return dir_.prefix() + "raw/"; }
    std::string chartPath() const { return dir_.prefix() + "chart/"; }
    const testsupport::TempDir& dir() const { return dir_; }

    // ORLESET.SET, OSYSSET.SET (six records, the level's at its place) and an empty list.
    void writeSettings(const Level& level) {
        dir_.write("ORLESET.SET", std::vector<std::uint8_t>{std::uint8_t(level.number)});
        std::vector<std::uint8_t> all;
        for (int k = 1; k <= 6; ++k) {
            formats::LevelSettings s;
            s.description = "DESCRIPTION FOR " + std::to_string(k);
            s.backTestDayStart = level.start;
            s.backTestDayEnd = level.end;
            s.marketTimeStart = level.marketStart;
            s.marketTimeEnd = level.marketEnd;
            s.indicatorTimeStart = level.indicatorStart;
            s.indicatorTimeEnd = level.indicatorEnd;
            s.rawDataSourcePath = rawPath();
            s.rawDataDestinationPath = chartPath();
            s.chartablesPath = dir_.prefix();
            // The other five records get an increment of 60, so a runtime that reads the wrong
            // record steps differently and the test shows it, provided the level's own increment
            // is not 60.
            s.timeIncrement = k == level.number ? level.increment : "60";
            s.compilerName = dir_.prefix() + "TPC.EXE";
            const auto bytes = s.encode();
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        dir_.write("OSYSSET.SET", all);
        // Kept for writeList and rebuildFile, which must address the same level as the settings
        // just written.
        level_ = level.number;
    }

    // OCHRTLST.SET with the given entries (slot -> list name) at the level's record, and the
    // level's rebuild-state file with every record filled with recognisable bytes.
    void writeList(const std::map<int, std::string>& entries) {
        std::vector<std::uint8_t> all;
        for (int k = 1; k <= 6; ++k) {
            formats::ChartListRecord list{};
            // The other five records stay as constructed, so the entries can be found at this
            // level's position alone.
            if (k == level_) {
                for (const auto& [slot, name] : entries) {
                    list.entry(slot) = name;
                }
            }
            const auto bytes = list.encode();
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        dir_.write("OCHRTLST.SET", all);
        std::vector<std::uint8_t> rebuild;
        for (int n = 1; n <= 20; ++n) {
            formats::RebuildRecord r;
            // The lookup is guarded because at() throws for a slot that has no entry; such a slot
            // gets an empty name.
            r.name = entries.contains(n) ? entries.at(n) : "";
            // The multiplier differs per slot and no byte carries into the next up to slot 20:
            // slot 2 holds 0x02040608, slot 20 holds 0x14283C50. A record that was moved, or a
            // value with its bytes swapped, is therefore noticeable.
            r.programTime = 0x01020304u * std::uint32_t(n);
            r.rebuildFlag = 1;
            r.chartStyle = 9;
            r.chartAdjust = 9;
            const auto bytes = r.encode();
            rebuild.insert(rebuild.end(), bytes.begin(), bytes.end());
        }
        dir_.write(rebuildFile(), rebuild);
    }

    std::string rebuildFile() const { return "OCHRTRE" + std::to_string(level_) + ".SET"; }

    void writeRaw(const std::string& fileName, const std::vector<Quote>& quotes) const {
        writeQuotes("raw/" + fileName, quotes);
    }
    void writeMarket(const std::string& fileName, const std::vector<Quote>& quotes) const {
        writeQuotes("chart/" + fileName, quotes);
    }
    void writeIndicator(const std::string& fileName,
                        const std::vector<formats::IndicatorRecord>& records) const {
        std::vector<std::uint8_t> bytes;
        for (const auto& r : records) {
            const auto b = *r.encode();
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        dir_.write("chart/" + fileName, bytes);
    }

    std::vector<formats::QuoteRecord> readMarket(const std::string& fileName) const {
        return readRecords<formats::QuoteRecord>("chart/" + fileName);
    }
    std::vector<formats::IndicatorRecord> readIndicator(const std::string& fileName) const {
        return readRecords<formats::IndicatorRecord>("chart/" + fileName);
    }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(dir_.path() / relative);
    }

  private:
    // Raw and market files share one record layout, so both writers come here and differ just in
    // the directory they put before the name.
    void writeQuotes(const std::string& relative, const std::vector<Quote>& quotes) const {
        std::vector<std::uint8_t> bytes;
        for (const auto& q : quotes) {
            formats::QuoteRecord r;
            r.timestamp = q.stamp;
            r.last = q.last;
            r.high = q.high;
            r.low = q.low;
            r.volume = q.volume;
            const auto b = *r.encode();
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        dir_.write(relative, bytes);
    }

    template <typename Record>
    std::vector<Record> readRecords(const std::string& relative) const {
        const auto bytes = dir_.read(relative);
        // This expectation does not stop the test. A leftover part of a record is reported as a
        // failure, and the whole records before it are still returned.
        EXPECT_EQ(bytes.size() % Record::kSize, 0u) << relative;
        std::vector<Record> records;
        // Testing the end of the record, not its start, keeps subspan inside the buffer when the
        // size is not a multiple of kSize.
        for (std::size_t at = 0; at + Record::kSize <= bytes.size(); at += Record::kSize) {
            records.push_back(Record::decode(std::span(bytes).subspan(at, Record::kSize)));
        }
        return records;
    }

    // Must stay declared before cwd_: members are constructed in this order, and cwd_ is built
    // from this directory's path. Destruction runs the other way round, so cwd_ goes first.
    testsupport::TempDir dir_;
    testsupport::WorkingDirectory cwd_;
    int level_ = 1;
};

inline std::vector<std::string> stampsOf(const std::vector<formats::QuoteRecord>& records) {
    std::vector<std::string> stamps;
    for (const auto& r : records) {
        stamps.push_back(r.timestamp.str());
    }
    return stamps;
}

// The loop every chartable runs: per step `step` (the reads and the computation), then
// Writechartdatafile and Nexttime, until Alldone; then Done. The Halt that ended it.
inline Halt runLoop(Runtime& runtime, const std::function<Outcome(Runtime&)>& step) {
    // The body runs once before alldone is first asked. The record is written before nexttime
    // moves on, so it belongs to the step just computed. A halt from any of the three calls ends
    // the loop at once, without done().
    do {
        if (auto halt = step(runtime)) {
            return *halt;
        }
        if (auto halt = runtime.writechartdatafile()) {
            return *halt;
        }
        if (auto halt = runtime.nexttime()) {
            return *halt;
        }
    } while (!runtime.alldone());
    return runtime.done();
}

// The market sample: one raw input, copied step by step.
inline Halt runMarketChartable(Runtime& runtime, const std::string& listName = "SP_M---P.05M",
                               const std::string& stock = "SP_M--") {
    if (auto halt = runtime.howtochart(1, 4, listName)) {
        return *halt;
    }
    if (auto halt = runtime.openrawstockfile(1, stock)) {
        return *halt;
    }
    // The input number must match the one given to openrawstockfile above.
    return runLoop(runtime, [](Runtime& r) { return r.readrawstockfile(1); });
}

}  // namespace oprocedu::testing
