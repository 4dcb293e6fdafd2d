#pragma once
// Raw quote records from a file of real 5-minute bars (datetime,open,high,low,close,volume,
// day_cum_volume,...). The file stamps each bar with its start; a raw record carries the
// moment its last price applies, so each record is stamped with the bar's end (09:35 for the
// 09:30 bar), which puts the day's bars on the steps 0935..1600 of a 0930-1600 market.
// Prices and volume come back as a raw file holds them, rounded to Real6.

#include <string>
#include <vector>

#include "runtime/formats/quote_record.hpp"

namespace samples_test {

// Throws std::runtime_error naming the file and line when the file is missing or malformed.
std::vector<formats::QuoteRecord> loadBars(const std::string& csvPath);

}  // namespace samples_test
