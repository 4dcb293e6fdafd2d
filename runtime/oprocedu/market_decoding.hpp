#pragma once
// Market records decoded a run at a time: the values and the stamp of each, as a step hands
// them to the chartable. One pass over many records lets the processor's vector unit decode
// a record's four values at once, where a step decoding one record does them one by one.

#include <cstddef>
#include <cstdint>

#include "runtime/oprocedu/oprocedu.h"
#include "runtime/oprocedu/stamp.hpp"

namespace oprocedu {

// One to a cache line: a record that straddles two makes every step's copy of it, and the
// pass's wide stores into it, touch both. Left to the heap, where the records fell depended
// on what was allocated before them (down to the length of the data path), and an indicator
// run of two million steps took up to 15 % longer when they fell off the line.
struct alignas(64) DecodedMarket {
    oprocedu_market market;
    Stamp stamp;
};
static_assert(sizeof(DecodedMarket) == 64);

// The earliest and the latest time of day (Stamp::timeKey) among the stamps of a run, which
// the pass keeps as it goes: a caller that steps only within some times learns whether the
// whole run lies within them without going over the decoded stamps once more.
struct TimeSpan {
    std::uint32_t earliest = ~std::uint32_t{0}, latest = 0;

    void add(std::uint32_t key) { join(key, key); }
    // Widened to take in a span from `from` to `to`.
    void join(std::uint32_t from, std::uint32_t to) {
        earliest = from < earliest ? from : earliest;
        latest = to > latest ? to : latest;
    }
};

// Where a run's records go: the first record and the first stamp, and how far apart in
// bytes the records (and the stamps) of the run lie, so that they can be members of the
// caller's own structures; and where the span of the run's times goes, if the caller wants
// it (nullptr: nowhere; a run of no records leaves it as it was).
struct DecodedRun {
    oprocedu_market* market;
    Stamp* stamp;
    std::size_t stride;
    TimeSpan* times = nullptr;

    static DecodedRun of(DecodedMarket* out, TimeSpan* times = nullptr) {
        return {&out->market, &out->stamp, sizeof(DecodedMarket), times};
    }
};

// Decodes n consecutive records (formats::QuoteRecord::kSize bytes each) into out, with the
// fastest way this processor has. Every way gives the same bytes as decodeMarket() and
// stampOfRecord().
void decodeMarketRun(const std::uint8_t* bytes, std::size_t n, DecodedRun out) noexcept;

// The ways themselves, for tests: one for every x86-64 processor, one for those with AVX2
// (only to be called when hasAvx2() says so).
void decodeMarketRunPortable(const std::uint8_t* bytes, std::size_t n, DecodedRun out) noexcept;
void decodeMarketRunAvx2(const std::uint8_t* bytes, std::size_t n, DecodedRun out) noexcept;
bool hasAvx2() noexcept;

}  // namespace oprocedu
