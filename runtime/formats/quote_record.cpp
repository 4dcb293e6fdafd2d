#include "runtime/formats/quote_record.hpp"

#include "runtime/formats/byte_fields.hpp"

namespace formats {

namespace {
constexpr std::size_t kLast = 13, kHigh = 19, kLow = 25, kVolume = 31;
}

QuoteRecord QuoteRecord::decode(std::span<const std::uint8_t> bytes) {
    QuoteRecord r;
    r.timestamp.readFrom(bytes);
    r.last = readReal6(bytes, kLast);
    r.high = readReal6(bytes, kHigh);
    r.low = readReal6(bytes, kLow);
    r.volume = readReal6(bytes, kVolume);
    return r;
}

std::expected<QuoteRecord::Bytes, Real6Error> QuoteRecord::encode() const {
    Bytes bytes{};
    timestamp.writeTo(bytes);
    for (auto [offset, value] : {std::pair{kLast, last}, std::pair{kHigh, high},
                                 std::pair{kLow, low}, std::pair{kVolume, volume}}) {
        if (auto ok = writeReal6(bytes, offset, value); !ok) {
            return std::unexpected(ok.error());
        }
    }
    return bytes;
}

}  // namespace formats
