/*
 * Converts a quote record between its 37 bytes and a struct of doubles, at the offsets named in
 * the header. The timestamp travels as its whole raw field, so the bytes past its count survive a
 * round trip.
 */
#include "runtime/formats/quote_record.hpp"

#include <cstring>

#include "runtime/formats/byte_fields.hpp"

namespace formats {

QuoteRecord QuoteRecord::decode(std::span<const std::uint8_t> bytes) {
    QuoteRecord r;
    r.timestamp.readFrom(bytes);
    r.last = readReal6(bytes, kLast);
    r.high = readReal6(bytes, kHigh);
    r.low = readReal6(bytes, kLow);
    r.volume = readReal6(bytes, kVolume);
    return r;
}

std::expected<void, Real6Error> QuoteRecord::encodeTo(std::uint8_t* out) const {
    std::memcpy(out, timestamp.raw().data(), PString<12>::kSize);
    // All four are written before looking at the results: no branch per field.
    const auto a = encodeReal6(last, out + kLast);
    const auto b = encodeReal6(high, out + kHigh);
    const auto c = encodeReal6(low, out + kLow);
    const auto d = encodeReal6(volume, out + kVolume);
    if (a && b && c && d) [[likely]] {
        return {};
    }
    // The first failing field in record order decides the error. The timestamp and the fields that
    // did fit are already in out by then, so after an error the caller must not use the record.
    return std::unexpected(!a ? a.error() : !b ? b.error() : !c ? c.error() : d.error());
}

std::expected<QuoteRecord::Bytes, Real6Error> QuoteRecord::encode() const {
    Bytes bytes;
    if (auto ok = encodeTo(bytes.data()); !ok) {
        return std::unexpected(ok.error());
    }
    return bytes;
}

}  // namespace formats
