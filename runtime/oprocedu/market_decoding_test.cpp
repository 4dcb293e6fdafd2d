#include "runtime/oprocedu/market_decoding.hpp"

#include <gtest/gtest.h>

#include <cstring>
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

}  // namespace
}  // namespace oprocedu
