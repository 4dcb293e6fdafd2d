#pragma once
// RebuildRecord: one 20-byte record of a rebuild state file OCHRTRE<level>.SET (20 records,
// record k-1 for chart list entry k).
//
//    0  13  name          length-prefixed, capacity 12: copy of the chart list entry
//   13   4  program time  32-bit little-endian fingerprint of the compiled program
//   17   1  rebuild flag  1 = must run before its chart is drawn
//   18   1  chart style   1 candlestick, 2 bars (market), 3 line
//   19   1  chart adjust  0..4, how the series is scaled

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/formats/pstring.hpp"

namespace formats {

struct RebuildRecord {
    static constexpr std::size_t kSize = 20;
    static constexpr std::size_t kRecords = 20;
    using Bytes = std::array<std::uint8_t, kSize>;

    PString<12> name;
    std::uint32_t programTime = 0;
    std::uint8_t rebuildFlag = 0;
    std::uint8_t chartStyle = 0;
    std::uint8_t chartAdjust = 0;

    static RebuildRecord decode(std::span<const std::uint8_t> bytes);
    Bytes encode() const;
};

static_assert(PString<12>::kSize + 4 + 3 == RebuildRecord::kSize);

}  // namespace formats
