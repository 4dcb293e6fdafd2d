#pragma once
// How the raw data editor writes records as text: a row of its list, and the values in the
// number fields of its form, read back from what the user typed.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/formats/quote_record.hpp"

namespace workbench::rawdata {

// Where a row of the list puts the values, and their decimals.
inline constexpr int kLastCol = 33, kHighCol = 43, kLowCol = 53, kVolumeCol = 63;
inline constexpr int kPriceDecimals = 2, kVolumeDecimals = 0;

// The 80 characters of a list row: YYYY/MM/DD from column 1, HH:MM from column 18, last,
// high and low from columns 33, 43 and 53 with two decimals, the volume from column 63 with
// none. A value too long for its ten columns runs on under the next one, which overwrites it.
std::string listRow(const formats::QuoteRecord& record);

// A value as a number field of `width` places shows it: with at least `decimals` decimals and
// as many more as it takes to show the stored value exactly, where the field has room; a
// value too large for the field in that form shows in exponent form.
std::string fieldText(double value, int decimals, int width);

// The number a field holds: digits with a sign, a point and an exponent, blanks around it;
// nothing when the text is not such a number or does not fit a stored value.
std::optional<double> fieldNumber(std::string_view text);

}  // namespace workbench::rawdata
