#include "runtime/formats/indicator_record.hpp"

#include "runtime/formats/byte_fields.hpp"

namespace formats {

IndicatorRecord IndicatorRecord::decode(std::span<const std::uint8_t> bytes) {
    return IndicatorRecord{readReal6(bytes, 0), bytes[6]};
}

std::expected<void, Real6Error> IndicatorRecord::encodeTo(std::uint8_t* out) const {
    out[6] = color;
    return encodeReal6(data, out);
}

std::expected<IndicatorRecord::Bytes, Real6Error> IndicatorRecord::encode() const {
    Bytes bytes;
    if (auto ok = encodeTo(bytes.data()); !ok) {
        return std::unexpected(ok.error());
    }
    return bytes;
}

}  // namespace formats
