#pragma once
// IndicatorRecord: the 7-byte record of indicator (*.05I ...) and profit (*.05P ...) chart
// data files.
//
//   0  6  data   Real6
//   6  1  color  index into the 16-colour palette; in a profit file the position

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "runtime/formats/real6.hpp"

namespace formats {

struct IndicatorRecord {
    static constexpr std::size_t kSize = 7;
    using Bytes = std::array<std::uint8_t, kSize>;

    double data = 0;
    std::uint8_t color = 0;

    // Inline: chartables convert one of these on every step.
    static IndicatorRecord decode(std::span<const std::uint8_t> bytes) {
        return IndicatorRecord{decodeReal6(bytes.data()), bytes[6]};
    }
    std::expected<Bytes, Real6Error> encode() const;
    // Writes the kSize bytes of the record at out.
    std::expected<void, Real6Error> encodeTo(std::uint8_t* out) const {
        out[6] = color;
        return encodeReal6(data, out);
    }

    friend bool operator==(const IndicatorRecord&, const IndicatorRecord&) = default;
};

static_assert(sizeof(Real6) + 1 == IndicatorRecord::kSize);

}  // namespace formats
