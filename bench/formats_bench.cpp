// Real6 conversions and a front-to-back walk of a quote file.
//   build/default/bench/formats_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/real6.hpp"
#include "runtime/formats/typed_file.hpp"

namespace {

// The generator's seed is fixed, so every call with the same n returns the same values; the encode
// and decode benchmarks therefore work on identical prices from run to run.
std::vector<double> samplePrices(std::size_t n) {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> price(200.0, 400.0);
    std::vector<double> values(n);
    for (auto& v : values) {
        v = price(random);
    }
    return values;
}

void Real6Encode(benchmark::State& state) {
    const auto values = samplePrices(4096);
    // Sized before the timed loop, so the loop measures conversions and no allocation.
    std::vector<formats::Real6> out(values.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            (void)formats::encodeReal6(values[i], out[i].data());
        }
        // Nothing reads the encoded bytes, so without this pair the optimizer could drop the
        // stores and the conversions with them.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts single conversions, not passes: 10 iterations report 40,960 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(Real6Encode);

void Real6Decode(benchmark::State& state) {
    const auto values = samplePrices(4096);
    // Encoded ahead of the timed loop, so that only decoding is measured.
    std::vector<formats::Real6> encoded;
    for (double v : values) {
        encoded.push_back(*formats::encodeReal6(v));
    }
    std::vector<double> out(values.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < encoded.size(); ++i) {
            out[i] = formats::decodeReal6(encoded[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(Real6Decode);

// A million quotes, about four years of 5-minute bars; the file stays in the page cache.
void QuoteFileWalk(benchmark::State& state) {
    const auto path = (std::filesystem::temp_directory_path() / "quote_walk_bench.05R").string();
    // The inner block ends the writer's life before the timed loop opens the same path for
    // reading.
    constexpr std::int64_t kRecords = 1'000'000;
    {
        auto file = formats::TypedFile<formats::QuoteRecord>::create(path);
        const auto prices = samplePrices(1024);
        for (std::int64_t k = 0; k < kRecords; ++k) {
            // The prices repeat every 1024 records: record 1024 takes prices[0] again.
            const double p = prices[static_cast<std::size_t>(k) % prices.size()];
            (void)file->append({formats::PString<12>("201901020935"), p, p + 1, p - 1, 1e6});
        }
        (void)file->close();
    }
    for (auto _ : state) {
        // Opening is inside the timed loop, so each iteration pays for one open as well as a
        // million reads.
        auto file = formats::TypedFile<formats::QuoteRecord>::open(
            path, formats::RecordFile::Mode::ReadOnly);
        double sum = 0;
        for (std::int64_t k = 0; k < file->count(); ++k) {
            sum += file->read(k)->last;
        }
        // Keeps the sum, and so the reads that feed it, from being optimized away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::filesystem::remove(path);
}
BENCHMARK(QuoteFileWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
