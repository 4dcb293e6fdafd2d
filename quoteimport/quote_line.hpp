#pragma once
// One line of the data service's converted quote file:
//   field, month/day/year, hour:minute, last, high, low, volume
// split into tokens at every ',', '/' and ':', tokens taken exactly as they stand.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/formats/quote_record.hpp"

namespace quoteimport {

struct ConvertedQuote {
    formats::QuoteRecord record;
    std::string yearDigits;  // the two-digit year of the file names
    int year = 0;            // four digits
};

// A converted quote's two-digit year is of the 1900s: the quotes' century is always 19.
int fullYear(int twoDigitYear);

// A line whose year token is not one or two decimal digits is no quote. Price and volume
// tokens that are not decimal numbers, or do not fit a Real6, count as 0.
std::optional<ConvertedQuote> parseConvertedLine(std::string_view line);

}  // namespace quoteimport
