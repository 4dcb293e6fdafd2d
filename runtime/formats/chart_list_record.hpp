#pragma once
// ChartListRecord: one 286-byte record of OCHRTLST.SET (six of them, level k at index k-1):
// 22 entries of 13 bytes, each a length-prefixed string of capacity 12, entry n at
// offset (n-1)*13.
//
//   1..18  indicator chartables in chart order, filled from 1 without gaps
//   19     market chartable     20  profit chartable
//   21     work slot (no meaning in the file)     22  status word "REDOLIST", "LISTOK" or empty

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/formats/pstring.hpp"

namespace formats {

using ListName = PString<12>;

struct ChartListRecord {
    static constexpr std::size_t kEntries = 22;
    static constexpr std::size_t kSize = kEntries * ListName::kSize;
    using Bytes = std::array<std::uint8_t, kSize>;

    static constexpr int kIndicatorSlots = 18;
    static constexpr int kMarketSlot = 19;
    static constexpr int kProfitSlot = 20;
    static constexpr int kWorkSlot = 21;
    static constexpr int kStatusSlot = 22;

    std::array<ListName, kEntries> entries;

    // Entry n, counted from 1 as the list slots are.
    ListName& entry(int n) { return entries.at(static_cast<std::size_t>(n - 1)); }
    const ListName& entry(int n) const { return entries.at(static_cast<std::size_t>(n - 1)); }
    ListName& status() { return entry(kStatusSlot); }
    const ListName& status() const { return entry(kStatusSlot); }

    static ChartListRecord decode(std::span<const std::uint8_t> bytes);
    Bytes encode() const;
};

static_assert(ChartListRecord::kSize == 286);

inline constexpr std::string_view kStatusRedoList = "REDOLIST";
inline constexpr std::string_view kStatusListOk = "LISTOK";

}  // namespace formats
