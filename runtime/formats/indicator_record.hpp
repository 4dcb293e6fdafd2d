#pragma once
// IndicatorRecord: the 7-byte record of indicator (*.05I ...) and profit (*.05P ...) chart
// data files.
//
//   0  6  data   Real6
//   6  1  color  index into the 16-colour palette; in a profit file the position

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // The same, where the byte after the record may be written over too (the record is
    // followed by space that its writer fills later or never writes out): one 8-byte store
    // for the usual value, which costs less than three narrow ones.
    std::expected<void, Real6Error> encodeWithSlackTo(std::uint8_t* out) const {
        if (std::uint64_t image; encodeReal6Usual(data, image)) [[likely]] {
            image |= std::uint64_t{color} << 48;
            std::memcpy(out, &image, sizeof image);
            return {};
        }
        return encodeTo(out);
    }

    friend bool operator==(const IndicatorRecord&, const IndicatorRecord&) = default;
};

static_assert(sizeof(Real6) + 1 == IndicatorRecord::kSize);

}  // namespace formats
