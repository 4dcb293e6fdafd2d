/*
 * Converts a chart list record to and from its byte image, entry by entry at a fixed stride.
 */
#include "runtime/formats/chart_list_record.hpp"

namespace formats {

ChartListRecord ChartListRecord::decode(std::span<const std::uint8_t> bytes) {
    ChartListRecord r;
    // The length is not checked: bytes must hold at least kSize bytes.
    for (std::size_t i = 0; i < kEntries; ++i) {
        r.entries[i].readFrom(bytes.subspan(i * ListName::kSize));
    }
    return r;
}

ChartListRecord::Bytes ChartListRecord::encode() const {
    Bytes bytes{};
    for (std::size_t i = 0; i < kEntries; ++i) {
        entries[i].writeTo(std::span(bytes).subspan(i * ListName::kSize));
    }
    return bytes;
}

}  // namespace formats
