// The merge of the import programs, and csvimport on the whole SPY file of the shared data.
//   build/<dir>/bench/quoteimport_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "quoteimport/converted_quotes.hpp"
#include "quoteimport/csv/csv_import.hpp"
#include "quoteimport/raw_pass.hpp"
#include "runtime/formats/record_file.hpp"

namespace {

namespace fs = std::filesystem;
using quoteimport::RecordBytes;

constexpr std::int64_t kRecords = 1'000'000;

// Text order is what the merge compares; a counter of fixed width keeps it.
RecordBytes record(std::int64_t n, double price) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "19%010lld", static_cast<long long>(n));
    return formats::QuoteRecord{formats::PString<12>(stamp), price, price + 1, price - 1,
                                static_cast<double>(n)}
        .encode()
        .value();
}

struct BenchDir {
    BenchDir() : path(fs::temp_directory_path() / "quoteimport_bench") {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~BenchDir() { fs::remove_all(path); }
    std::string prefix() const { return path.string() + "/"; }
    fs::path path;
};

// A raw file of a million records (odd counters) and a million quotes between them.
void writeRawFile(const quoteimport::PassFiles& files) {
    auto raw = formats::RecordFile::create(files.raw, formats::QuoteRecord::kSize);
    for (std::int64_t k = 0; k < kRecords; ++k) {
        (void)raw->append(record(2 * k + 1, 300.25));
    }
    (void)raw->close();
}

void MergeMillionQuotesIntoMillionRecords(benchmark::State& state) {
    BenchDir dir;
    const auto files = quoteimport::passFiles(dir.prefix(), "SPY", 2019, "05");
    writeRawFile(files);
    std::vector<RecordBytes> quotes;
    quotes.reserve(kRecords);
    for (std::int64_t k = 0; k < kRecords; ++k) {
        quotes.push_back(record(2 * k, 301.5));
    }
    for (auto _ : state) {
        quoteimport::VectorCursor cursor(quotes);
        auto pass = quoteimport::mergeToTemporary(files, cursor, {});
        if (!pass || pass->quotesWritten != kRecords || pass->rawWritten != kRecords) {
            state.SkipWithError("merge failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kRecords);
}
BENCHMARK(MergeMillionQuotesIntoMillionRecords)->Unit(benchmark::kMillisecond);

// quoteimport's route: a million converted quote lines, parsed one by one, after the million
// records of the raw file.
void MergeMillionConvertedLines(benchmark::State& state) {
    BenchDir dir;
    const auto files = quoteimport::passFiles(dir.prefix(), "SPY", 1991, "05");
    writeRawFile(files);
    const std::string text = (dir.path / "SPY.05T").string();
    {
        std::ofstream out(text);
        for (std::int64_t k = 0; k < kRecords; ++k) {
            const std::int64_t minute = k % (24 * 60);
            const std::int64_t day = k / (24 * 60);
            out << "S," << 1 + day / 28 << "/" << 1 + day % 28 << "/91," << minute / 60 << ":"
                << minute % 60 << ",301.5,302.25,301," << k << "\n";
        }
        out << "END\n";
    }
    for (auto _ : state) {
        auto quotes = quoteimport::ConvertedQuotes::open(text);
        quotes->beginPass();
        auto pass = quoteimport::mergeToTemporary(files, *quotes, {});
        if (!pass || pass->quotesWritten != kRecords || pass->rawWritten != kRecords) {
            state.SkipWithError("merge failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kRecords);
}
BENCHMARK(MergeMillionConvertedLines)->Unit(benchmark::kMillisecond);

// csvimport of SPY_5min_2018-2020.csv (58,020 bars) into three new raw files, each put in
// place with its backup and synced to disk.
void CsvImportWholeSpyFile(benchmark::State& state) {
    const std::string spy = "/work/shared/data/SPY_5min_2018-2020.csv";
    if (!fs::exists(spy)) {
        state.SkipWithError("SPY_5min_2018-2020.csv is not there");
        return;
    }
    BenchDir dir;
    const auto options = csvimport::parseOptions(
        {"--stock", "SPY", "--increment", "05", "--dir", dir.prefix(), spy});
    for (auto _ : state) {
        state.PauseTiming();  // every run creates its files anew
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        std::ostringstream out, err;
        state.ResumeTiming();
        if (csvimport::runImport(*options, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 58020);
}
BENCHMARK(CsvImportWholeSpyFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
