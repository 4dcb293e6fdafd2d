#include "runtime/formats/indicator_record.hpp"

#include "runtime/formats/byte_fields.hpp"

namespace formats {

IndicatorRecord IndicatorRecord::decode(std::span<const std::uint8_t> bytes) {
    return IndicatorRecord{readReal6(bytes, 0), bytes[6]};
}

std::expected<IndicatorRecord::Bytes, Real6Error> IndicatorRecord::encode() const {
    Bytes bytes{};
    if (auto ok = writeReal6(bytes, 0, data); !ok) {
        return std::unexpected(ok.error());
    }
    bytes[6] = color;
    return bytes;
}

}  // namespace formats
