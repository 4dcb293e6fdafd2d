/*
 * Encodes into a local array through encodeTo and passes a Real6 error on unchanged.
 */
#include "runtime/formats/indicator_record.hpp"

namespace formats {

std::expected<IndicatorRecord::Bytes, Real6Error> IndicatorRecord::encode() const {
    Bytes bytes;
    if (auto ok = encodeTo(bytes.data()); !ok) {
        return std::unexpected(ok.error());
    }
    return bytes;
}

}  // namespace formats
