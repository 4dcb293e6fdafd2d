/*
 * Moves quote and indicator values between the caller's structs and the file records, going
 * through formats::QuoteRecord and formats::IndicatorRecord in both directions. Decoding fills the
 * caller's struct in place; encoding builds a temporary record and returns its bytes, or the
 * Real6Error that stopped it. No state is kept between calls.
 */
#include "runtime/oprocedu/records.hpp"

#include <cstring>

namespace oprocedu {

// The timestamp is copied whole, count byte included, so both layouts must have the same size.
static_assert(sizeof(oprocedu_market::timestamp) == formats::PString<12>::kSize);

Stamp stampOf(const oprocedu_market& market) {
    return Stamp::fromField(market.timestamp);
}

void setStamp(oprocedu_market& market, const Stamp& stamp) {
    const std::string_view text = stamp.view();
    // A twelve-character stamp stores 12 here and its characters in bytes 1 to 12.
    market.timestamp[0] = static_cast<unsigned char>(text.size());
    std::memcpy(market.timestamp + 1, text.data(), text.size());
}

void copyMarket(oprocedu_market& to, const oprocedu_market& from) {
    std::memcpy(to.timestamp, from.timestamp, sizeof to.timestamp);
    to.last = from.last;
    to.high = from.high;
    to.low = from.low;
    to.volume = from.volume;
}

void decodeMarket(std::span<const std::uint8_t> bytes, oprocedu_market& market) {
    const auto record = formats::QuoteRecord::decode(bytes);
    // Copies the raw field, so the count and the bytes behind a short stamp arrive unchanged.
    std::memcpy(market.timestamp, record.timestamp.raw().data(), sizeof market.timestamp);
    market.last = record.last;
    market.high = record.high;
    market.low = record.low;
    market.volume = record.volume;
}

std::expected<formats::QuoteRecord::Bytes, formats::Real6Error> encodeMarket(
    const oprocedu_market& market) {
    formats::QuoteRecord record;
    record.timestamp.readFrom(market.timestamp);
    record.last = market.last;
    record.high = market.high;
    record.low = market.low;
    record.volume = market.volume;
    return record.encode();
}

void decodeIndicator(std::span<const std::uint8_t> bytes, oprocedu_indicator& indicator) {
    const auto record = formats::IndicatorRecord::decode(bytes);
    indicator.data = record.data;
    indicator.color = record.color;
}

std::expected<formats::IndicatorRecord::Bytes, formats::Real6Error> encodeIndicator(
    const oprocedu_indicator& indicator) {
    return formats::IndicatorRecord{indicator.data, indicator.color}.encode();
}

}  // namespace oprocedu
