#pragma once
// The caller's records (oprocedu_market, oprocedu_indicator) to and from the file records of
// runtime/formats.

#include <cstdint>
#include <expected>
#include <span>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/real6.hpp"
#include "runtime/oprocedu/oprocedu.h"
#include "runtime/oprocedu/stamp.hpp"

namespace oprocedu {

Stamp stampOf(const oprocedu_market& market);
void setStamp(oprocedu_market& market, const Stamp& stamp);

// A field-wise copy: its loads match the stores of decodeMarket, so a record copied right
// after it was decoded does not wait for them.
void copyMarket(oprocedu_market& to, const oprocedu_market& from);

void decodeMarket(std::span<const std::uint8_t> bytes, oprocedu_market& market);
std::expected<formats::QuoteRecord::Bytes, formats::Real6Error> encodeMarket(
    const oprocedu_market& market);

void decodeIndicator(std::span<const std::uint8_t> bytes, oprocedu_indicator& indicator);
std::expected<formats::IndicatorRecord::Bytes, formats::Real6Error> encodeIndicator(
    const oprocedu_indicator& indicator);

}  // namespace oprocedu
