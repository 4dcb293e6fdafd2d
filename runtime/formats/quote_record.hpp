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
#include <expected>
#include <span>

#include "runtime/formats/pstring.hpp"
#include "runtime/formats/real6.hpp"

namespace formats {

struct QuoteRecord {
    static constexpr std::size_t kSize = 37;
    using Bytes = std::array<std::uint8_t, kSize>;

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
};

static_assert(PString<12>::kSize + 4 * sizeof(Real6) == QuoteRecord::kSize);

}  // namespace formats
