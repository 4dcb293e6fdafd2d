#pragma once
// The caller's records (oprocedu_market, oprocedu_indicator) to and from the file records of
// runtime/formats. All inline: every step of a run converts records.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <expected>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/pstring.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/real6.hpp"
#include "runtime/formats/record_file.hpp"
#include "runtime/oprocedu/oprocedu.h"
#include "runtime/oprocedu/stamp.hpp"

namespace oprocedu {

static_assert(sizeof(oprocedu_market::timestamp) == formats::PString<12>::kSize);

inline Stamp stampOf(const oprocedu_market& market) {
    return Stamp::fromField(market.timestamp);
}

// The stamp of a quote record's bytes (formats::QuoteRecord::kSize of them).
inline Stamp stampOfRecord(const std::uint8_t* bytes) {
    return Stamp::fromField(bytes + formats::QuoteRecord::kTimestamp);
}

// Count and characters; the bytes past the count stay as they were.
inline void setStamp(oprocedu_market& market, const Stamp& stamp) {
    stamp.toField(market.timestamp);
}

// A field-wise copy: its loads match the stores of decodeMarket, so a record copied right
// after it was decoded does not wait for them.
inline void copyMarket(oprocedu_market& to, const oprocedu_market& from) {
    std::memcpy(to.timestamp, from.timestamp, sizeof to.timestamp);
    to.last = from.last;
    to.high = from.high;
    to.low = from.low;
    to.volume = from.volume;
}

// Whether any of the four values is +0, bit for bit. A raw record's values are written as the
// file's own bytes unless one is: a zero exponent may come with other bytes that are not zero,
// and only encoding writes them as zeros. Tested all four at once: one branch.
inline bool anyValueZero(const oprocedu_market& record) {
    const auto zero = [](double x) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits == 0;
    };
    return zero(record.last) | zero(record.high) | zero(record.low) | zero(record.volume);
}

// A market record as three 16-byte words, moved and compared whole in registers.
struct MarketWords {
    static_assert(sizeof(oprocedu_market) == 48);
    __m128i a, b, c;
    static MarketWords of(const oprocedu_market& record) {
        const auto* source = reinterpret_cast<const __m128i*>(&record);
        return {_mm_loadu_si128(source), _mm_loadu_si128(source + 1), _mm_loadu_si128(source + 2)};
    }
    void storeTo(oprocedu_market& record) const {
        auto* target = reinterpret_cast<__m128i*>(&record);
        _mm_storeu_si128(target, a);
        _mm_storeu_si128(target + 1, b);
        _mm_storeu_si128(target + 2, c);
    }
    bool sameAs(const oprocedu_market& record) const {
        const MarketWords other = of(record);
        const __m128i same =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, other.a), _mm_cmpeq_epi8(b, other.b)),
                          _mm_cmpeq_epi8(c, other.c));
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
};

// A whole-record copy in three 16-byte moves, for a record decoded well before (in a decoded
// run, as the steps take them): right after decodeMarket its wide loads would wait for the
// narrow stores, which costs a few cycles once in a while where a record just decoded is
// copied. The moves are spelled out: left to itself, the compiler makes some of these copies
// a string move (rep movs), which takes tens of cycles to start.
inline void copyDecodedMarket(oprocedu_market& to, const oprocedu_market& from) {
    MarketWords::of(from).storeTo(to);
}

// The same for a read of the record that a step has just copied to `to`: unless the
// chartable changed `to` in between, it holds the record already, and the stores are left
// out. Comparing costs less than writing the same bytes over again: measured over two
// million steps, most indicator chartables run 5 to 10 % faster for it.
inline void copyDecodedMarketIfChanged(oprocedu_market& to, const oprocedu_market& from) {
    const MarketWords words = MarketWords::of(from);
    if (!words.sameAs(to)) [[unlikely]] {
        words.storeTo(to);
    }
}

// bytes: formats::QuoteRecord::kSize of them.
// The values lie behind the timestamp field, so each is read with one load.
inline void decodeMarket(const std::uint8_t* bytes, oprocedu_market& market) {
    using formats::QuoteRecord;
    static_assert(QuoteRecord::kLast >= 2);
    std::memcpy(market.timestamp, bytes + QuoteRecord::kTimestamp, sizeof market.timestamp);
    market.last = formats::decodeReal6AfterTwo(bytes + QuoteRecord::kLast);
    market.high = formats::decodeReal6AfterTwo(bytes + QuoteRecord::kHigh);
    market.low = formats::decodeReal6AfterTwo(bytes + QuoteRecord::kLow);
    market.volume = formats::decodeReal6AfterTwo(bytes + QuoteRecord::kVolume);
}

// Sets the record's stamp (setStamp) and writes the formats::QuoteRecord::kSize bytes of the
// record at out. The timestamp field of a whole stamp comes from the stamp itself, not from
// the record's bytes just written (reading those back at once would stall).
inline std::expected<void, formats::Real6Error> encodeMarket(oprocedu_market& market,
                                                             const Stamp& stamp,
                                                             std::uint8_t* out) {
    setStamp(market, stamp);
    if (stamp.complete()) [[likely]] {
        stamp.toField(out + formats::QuoteRecord::kTimestamp);
        return formats::QuoteRecord::encodeValues(market, out);
    }
    return formats::QuoteRecord::encodeFields(market, out);
}

// bytes: formats::IndicatorRecord::kSize of them.
inline void decodeIndicator(const std::uint8_t* bytes, oprocedu_indicator& indicator) {
    const auto record = formats::IndicatorRecord::decode({bytes, formats::IndicatorRecord::kSize});
    indicator.data = record.data;
    indicator.color = record.color;
}

inline std::expected<void, formats::Real6Error> encodeIndicator(const oprocedu_indicator& indicator,
                                                                std::uint8_t* out) {
    return formats::IndicatorRecord{indicator.data, indicator.color}.encodeTo(out);
}

// The same at the append space of a record file (formats::RecordFile::appendSpace()), whose
// slack past the record it may write over.
inline std::expected<void, formats::Real6Error> encodeIndicatorAppended(
    const oprocedu_indicator& indicator, std::uint8_t* out) {
    static_assert(formats::RecordFile::kAppendSlack >= 8 - formats::IndicatorRecord::kSize);
    return formats::IndicatorRecord{indicator.data, indicator.color}.encodeWithSlackTo(out);
}

}  // namespace oprocedu
