/*
 * Maps a rebuild state record to a struct and back, with the same offsets both ways. Flag, style
 * and adjust pass through as stored, without a range check.
 */
#include "runtime/formats/rebuild_record.hpp"

#include "runtime/formats/byte_fields.hpp"

namespace formats {

namespace {
// The name takes bytes 0 to 12, and the four bytes of the program time end just before the flag.
constexpr std::size_t kProgramTime = 13, kRebuildFlag = 17, kChartStyle = 18, kChartAdjust = 19;
}

RebuildRecord RebuildRecord::decode(std::span<const std::uint8_t> bytes) {
    RebuildRecord r;
    r.name.readFrom(bytes);
    r.programTime = readU32le(bytes, kProgramTime);
    r.rebuildFlag = bytes[kRebuildFlag];
    r.chartStyle = bytes[kChartStyle];
    r.chartAdjust = bytes[kChartAdjust];
    return r;
}

RebuildRecord::Bytes RebuildRecord::encode() const {
    Bytes bytes{};
    name.writeTo(bytes);
    writeU32le(bytes, kProgramTime, programTime);
    bytes[kRebuildFlag] = rebuildFlag;
    bytes[kChartStyle] = chartStyle;
    bytes[kChartAdjust] = chartAdjust;
    return bytes;
}

}  // namespace formats
