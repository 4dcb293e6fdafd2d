#pragma once
// QuoteRecord: the 37-byte record of raw data files (*.05R ...) and market chart data files
// (*.05M ...).
//
//   0  13  timestamp  length-prefixed, capacity 12: YYYYMMDDHHMM
//  13   6  last       Real6
//  19   6  high       Real6
//  25   6  low        Real6
//  31   6  volume     Real6, the day's running volume in quote data

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <span>
#include <string_view>

#include "runtime/formats/pstring.hpp"
#include "runtime/formats/real6.hpp"

namespace formats {

// The stamp of the placeholder record that an importer writes as the only record of a raw
// data file it creates: a year before any a level can name, so readers step over it.
inline constexpr std::string_view kPlaceholderStamp = "190001010001";

struct QuoteRecord {
    static constexpr std::size_t kSize = 37;
    using Bytes = std::array<std::uint8_t, kSize>;
    // Byte offsets of the fields.
    static constexpr std::size_t kTimestamp = 0, kLast = 13, kHigh = 19, kLow = 25, kVolume = 31;

    PString<12> timestamp;
    double last = 0;
    double high = 0;
    double low = 0;
    double volume = 0;

    static QuoteRecord decode(std::span<const std::uint8_t> bytes);
    std::expected<Bytes, Real6Error> encode() const;
    // Writes the kSize bytes of the record at out.
    std::expected<void, Real6Error> encodeTo(std::uint8_t* out) const;

    friend bool operator==(const QuoteRecord&, const QuoteRecord&) = default;

    // The same conversions for any record of the same fields, with the timestamp as its raw
    // 13-byte field (a C mirror of the record): no QuoteRecord in between, all inline, for
    // loops over every record of a file.
    template <typename Fields>
    [[gnu::always_inline]] static void decodeFields(const std::uint8_t* bytes, Fields& out) {
        static_assert(sizeof out.timestamp == PString<12>::kSize);
        std::memcpy(&out.timestamp, bytes + kTimestamp, PString<12>::kSize);
        out.last = decodeReal6(bytes + kLast);
        out.high = decodeReal6(bytes + kHigh);
        out.low = decodeReal6(bytes + kLow);
        out.volume = decodeReal6(bytes + kVolume);
    }
    template <typename Fields>
    [[gnu::always_inline]] static std::expected<void, Real6Error> encodeFields(const Fields& in,
                                                                               std::uint8_t* out) {
        static_assert(sizeof in.timestamp == PString<12>::kSize);
        std::memcpy(out + kTimestamp, &in.timestamp, PString<12>::kSize);
        return encodeValues(in, out);
    }
    // The four values only: the caller writes the timestamp field (at kTimestamp).
    template <typename Fields>
    [[gnu::always_inline]] static std::expected<void, Real6Error> encodeValues(const Fields& in,
                                                                               std::uint8_t* out) {
        // All four are written before looking at the results: no branch per field.
        const auto a = encodeReal6(in.last, out + kLast);
        const auto b = encodeReal6(in.high, out + kHigh);
        const auto c = encodeReal6(in.low, out + kLow);
        const auto d = encodeReal6(in.volume, out + kVolume);
        if (a && b && c && d) [[likely]] {
            return {};
        }
        return std::unexpected(!a ? a.error() : !b ? b.error() : !c ? c.error() : d.error());
    }
};

static_assert(PString<12>::kSize + 4 * sizeof(Real6) == QuoteRecord::kSize);

}  // namespace formats
