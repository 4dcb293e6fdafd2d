#include "runtime/oprocedu/market_decoding.hpp"

#include <cpuid.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "runtime/formats/quote_record.hpp"
#include "runtime/oprocedu/records.hpp"

namespace oprocedu {
namespace {

using formats::QuoteRecord;

// Random bytes with the cases that matter planted: zero exponents (with other bytes set),
// both signs, the largest exponent, and stamps of every length including the damaged.
std::vector<std::uint8_t> messyRecords(std::size_t n) {
    std::mt19937 random(20261224);
    std::vector<std::uint8_t> bytes(n * QuoteRecord::kSize);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* record = bytes.data() + i * QuoteRecord::kSize;
        record[0] = static_cast<std::uint8_t>(i % 3 == 0 ? 12 : i % 15);
        for (std::size_t offset : {QuoteRecord::kLast, QuoteRecord::kHigh, QuoteRecord::kLow,
                                   QuoteRecord::kVolume}) {
            if (random() % 5 == 0) {
                record[offset] = 0;
            } else if (random() % 7 == 0) {
                record[offset] = 0xFF;
            }
        }
    }
    return bytes;
}

std::vector<DecodedMarket> oneByOne(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    std::vector<DecodedMarket> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        decodeMarket(bytes.data() + i * QuoteRecord::kSize, out[i].market);
        out[i].stamp = stampOfRecord(bytes.data() + i * QuoteRecord::kSize);
    }
    return out;
}

void expectSame(const std::vector<DecodedMarket>& got, const std::vector<DecodedMarket>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, std::memcmp(got[i].market.timestamp, want[i].market.timestamp,
                                 sizeof got[i].market.timestamp));
        for (auto field : {&oprocedu_market::last, &oprocedu_market::high, &oprocedu_market::low,
                           &oprocedu_market::volume}) {
            EXPECT_EQ(0, std::memcmp(&(got[i].market.*field), &(want[i].market.*field), 8));
        }
        EXPECT_EQ(got[i].stamp, want[i].stamp);
    }
}

TEST(MarketDecoding, EveryWayDecodesARunAsRecordByRecord) {
    for (std::size_t n : {1u, 2u, 3u, 1771u}) {
        SCOPED_TRACE(n);
        const auto bytes = messyRecords(n);
        const auto want = oneByOne(bytes, n);
        std::vector<DecodedMarket> got(n);
        decodeMarketRunPortable(bytes.data(), n, DecodedRun::of(got.data()));
        expectSame(got, want);
        decodeMarketRun(bytes.data(), n, DecodedRun::of(got.data()));
        expectSame(got, want);
        if (hasAvx2()) {
            std::vector<DecodedMarket> wide(n);
            decodeMarketRunAvx2(bytes.data(), n, DecodedRun::of(wide.data()));
            expectSame(wide, want);
        }
    }
}

// The span of a run's times, over whole stamps and damaged ones (whose missing characters
// count as 0), with the earliest or the latest in any place, the last record's included.
TEST(MarketDecoding, EveryWayFindsTheSpanOfTheTimes) {
    using Way = void (*)(const std::uint8_t*, std::size_t, DecodedRun) noexcept;
    std::vector<Way> ways = {decodeMarketRunPortable, decodeMarketRun};
    if (hasAvx2()) {
        ways.push_back(decodeMarketRunAvx2);
    }
    const auto timed = [](std::size_t n, std::size_t early, std::size_t late, int damaged) {
        std::vector<std::uint8_t> bytes(n * QuoteRecord::kSize + 8, 0x86);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t* field = bytes.data() + i * QuoteRecord::kSize;
            const char* time = i == early ? "0001" : i == late ? "2359" : "1200";
            field[0] = 12;
            std::memcpy(field + 1, "19990104", 8);
            std::memcpy(field + 9, time, 4);
        }
        if (damaged >= 0) {
            bytes[static_cast<std::size_t>(damaged) * QuoteRecord::kSize] = 10;  // "1999010412"
        }
        return bytes;
    };
    const std::uint32_t key0001 = Stamp("199901040001").timeKey(),
                        key1200 = Stamp("199901041200").timeKey(),
                        key2359 = Stamp("199901042359").timeKey(),
                        keyCut = Stamp("1999010412").timeKey();
    struct Case {
        std::size_t n, early, late;
        int damaged;
        std::uint32_t earliest, latest;
    };
    const Case cases[] = {
        {1, 9, 9, -1, key1200, key1200},  // one record, the last
        {5, 0, 4, -1, key0001, key2359},  // at both ends
        {5, 2, 3, -1, key0001, key2359},  // inside
        {5, 9, 9, -1, key1200, key1200},  // all alike
        {5, 9, 1, 3, keyCut, key2359},    // a damaged stamp is the earliest
        {5, 9, 9, 4, keyCut, key1200},    // damaged, the last record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.n << " " << c.early << " " << c.late << " " << c.damaged);
        const auto bytes = timed(c.n, c.early, c.late, c.damaged);
        for (std::size_t way = 0; way < ways.size(); ++way) {
            SCOPED_TRACE(way);
            std::vector<DecodedMarket> got(c.n);
            TimeSpan span;
            ways[way](bytes.data(), c.n, DecodedRun::of(got.data(), &span));
            EXPECT_EQ(span.earliest, c.earliest);
            EXPECT_EQ(span.latest, c.latest);
            expectSame(got, oneByOne(bytes, c.n));
        }
    }
}

// Whether the upper halves of the wide registers hold anything (the processor's record of
// the state in use), or nothing if the processor does not tell.
std::optional<bool> wideRegistersInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(0xD, 1, &a, &b, &c, &d) == 0 || (a & (1u << 2)) == 0) {
        return std::nullopt;
    }
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & (1u << 2)) != 0;  // bit 2: the upper halves of the AVX registers
}

// Code after the pass that uses the older SSE encoding (a chartable's) runs many times slower
// while the upper halves are in use.
TEST(MarketDecoding, TheWidePassLeavesTheUpperHalvesClear) {
    if (!hasAvx2() || !wideRegistersInUse()) {
        GTEST_SKIP() << "no AVX2, or the processor does not tell what state is in use";
    }
    const auto bytes = messyRecords(64);
    std::vector<DecodedMarket> got(64);
    for (bool times : {false, true}) {
        TimeSpan span;
        decodeMarketRunAvx2(bytes.data(), got.size(),
                            DecodedRun::of(got.data(), times ? &span : nullptr));
        EXPECT_EQ(wideRegistersInUse(), false) << times;
    }
}

}  // namespace
}  // namespace oprocedu
