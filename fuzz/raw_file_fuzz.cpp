// The market chartable's run over any raw data file, with market hours and increments of
// all kinds (a market end no clock reaches among them), and an indicator run over what it
// built: every run ends, with exit code 4, within the steps a year can have; the market file
// holds steps in strictly ascending time, all of the year; the indicator file holds one
// record per market record.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/broken.hpp"
#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "runtime/oprocedu/runtime.hpp"

namespace {

namespace fs = std::filesystem;

// More steps than a year of five-minute steps round the clock can have.
constexpr int kMostSteps = 366 * 24 * 12 + 10;

void writeFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

template <typename Bytes>
void writeRecords(const fs::path& path, const std::vector<Bytes>& records) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& r : records) {
        out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
    }
}

// The working directory of every run, made once and removed at the end.
const fs::path& workdir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "rawfuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            fuzzing::broken("no temporary directory");
        }
        fs::current_path(pattern);
        // Kept apart from the path object, which is gone when the handler runs.
        static char made[256];
        std::snprintf(made, sizeof made, "%s", pattern.c_str());
        std::atexit([] {
            std::error_code ignored;
            fs::current_path(fs::temp_directory_path(), ignored);
            fs::remove_all(made, ignored);
        });
        const std::uint8_t level = 1;
        writeFile("ORLESET.SET", &level, 1);
        formats::ChartListRecord list{};
        list.entry(1) = "MOVEAV-P.05I";
        list.entry(19) = "SP_M---P.05M";
        writeRecords("OCHRTLST.SET", std::vector{list.encode()});
        return fs::path(pattern);
    }();
    return dir;
}

void writeSettings(std::string increment, std::string start, std::string end) {
    formats::LevelSettings s;
    s.backTestDayStart = "19910101";
    s.backTestDayEnd = "19911231";
    s.marketTimeStart = start;
    s.marketTimeEnd = end;
    s.indicatorTimeStart = start;
    s.indicatorTimeEnd = end;
    s.rawDataSourcePath = workdir().string() + "/";
    s.rawDataDestinationPath = workdir().string() + "/";
    s.timeIncrement = increment;
    writeRecords("OSYSSET.SET", std::vector{s.encode()});
    writeRecords("OCHRTRE1.SET", std::vector<formats::RebuildRecord::Bytes>(20));
    formats::ChartListRecord list{};
    list.entry(1) = "MOVEAV-P." + increment + "I";
    list.entry(19) = "SP_M---P." + increment + "M";
    writeRecords("OCHRTLST.SET", std::vector{list.encode()});
}

// The loop of a chartable: the exit code it ended with, or -1 when it did not end within
// kMostSteps.
template <typename Read>
int run(oprocedu::Runtime& runtime, Read read) {
    for (int step = 0; step < kMostSteps; ++step) {
        if (auto halt = read()) {
            return halt->exitCode;
        }
        if (auto halt = runtime.writechartdatafile()) {
            return halt->exitCode;
        }
        if (auto halt = runtime.nexttime()) {
            return halt->exitCode;
        }
        if (runtime.alldone()) {
            return runtime.done().exitCode;
        }
    }
    return -1;
}

std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    static const char* const kIncrements[] = {"05", "15", "30", "60", "CL"};
    static const char* const kStarts[] = {"0930", "0000", "2359", "1600"};
    static const char* const kEnds[] = {"1600", "2359", "9999", "EEEE", "0930", "2400", "12"};
    const std::string increment = kIncrements[data[0] % 5];
    const std::string start = kStarts[(data[0] / 5) % 4];
    const std::string end = kEnds[data[1] % 7];
    (void)workdir();
    writeSettings(increment, start, end);
    writeFile("SP_M--91." + increment + "R", data + 2, size - 2);

    oprocedu::Runtime market;
    market.setWarnings([](std::string_view) {});
    if (market.howtochart(1, 4, "SP_M---P." + increment + "M") ||
        market.openrawstockfile(1, "SP_M--")) {
        fuzzing::broken("the market run could not start");
    }
    // A run ends, and only in one of three ways: complete; a read error, when the file holds
    // no whole record for the first step; "file not open", when the run is over inside the
    // first read (no raw data in the window) and the chartable still writes its step.
    const int marketEnd = run(market, [&] { return market.readrawstockfile(1); });
    market.flushAll();  // as the program's end does
    if (marketEnd != oprocedu::kExitComplete &&
        !(marketEnd == oprocedu::kReadError && size - 2 < formats::QuoteRecord::kSize) &&
        marketEnd != oprocedu::kFileNotOpen) {
        std::fprintf(stderr, "exit code %d (-1: never ended)\n", marketEnd);
        fuzzing::broken("the market run failed in an unforeseen way or never ended");
    }
    // Whatever the end, the year file holds whole records: steps in strictly ascending time
    // of the year, or the one empty record of a file no step was written to.
    const auto bytes = readAll("SP_M--91." + increment + "M");
    if (bytes.empty() || bytes.size() % formats::QuoteRecord::kSize != 0) {
        fuzzing::broken("the market file is empty or not whole records");
    }
    const std::size_t records = bytes.size() / formats::QuoteRecord::kSize;
    std::string before;
    for (std::size_t k = 0; k < records && records > 1; ++k) {
        const auto record = formats::QuoteRecord::decode(
            std::span(bytes).subspan(k * formats::QuoteRecord::kSize, formats::QuoteRecord::kSize));
        const std::string stamp = record.timestamp.str();
        if (stamp.size() != 12 || stamp.substr(0, 4) != "1991" || !(before < stamp)) {
            fuzzing::broken("a market step out of time order or outside the year");
        }
        before = stamp;
    }
    if (marketEnd != oprocedu::kExitComplete) {
        return 0;
    }

    oprocedu::Runtime indicator;
    if (indicator.howtochart(3, 4, "MOVEAV-P." + increment + "I")) {
        fuzzing::broken("the indicator run could not start");
    }
    if (run(indicator, [&] {
            auto halt = indicator.readmarketfile();
            indicator.indicatordata().data = indicator.marketdata().last;
            return halt;
        }) != oprocedu::kExitComplete) {
        fuzzing::broken("the indicator run failed or never ended");
    }
    const auto series = readAll("MOVEAV91." + increment + "I");
    if (series.size() != records * 7) {
        fuzzing::broken("the indicator file has not one record per market record");
    }
    return 0;
}
