#pragma once
// The rules of the raw data editor that need no screen: the stock name a user may type, the
// first record of a new file, the time stamp of a record appended after the last one, the
// record number a chart pick lands on, and which built files the viewer refuses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/quote_record.hpp"

namespace workbench::rawdata {

inline constexpr int kStockNameLength = 6;

// The name as it goes into the file name: upper-cased, one to six letters, digits or "_".
// Anything else (a blank, a dot, a slash) is refused, so no name reaches outside the raw data
// directory.
std::optional<std::string> stockName(std::string_view typed);

// The whole number of the first four characters of a date (0 when they are not digits).
int yearOf(std::string_view date);

// The record a new file starts with: the year, the month and day of the level's day start
// and its market start time, all values zero.
formats::QuoteRecord firstRecord(int year, const formats::LevelSettings& settings);

struct AppendedTime {
    std::string timestamp;
    bool restarted = false;  // past the market end: the market start time of the same date
};

// The time stamp of the record appended after one stamped `previous`: one increment later on
// the same date, or the market start time when that is past the market end. With the closing
// values increment ("CL"), or one that is not a number of minutes, the time stays as it was
// and the user types the new date.
AppendedTime appendedTimestamp(std::string_view previous, const formats::LevelSettings& settings);

// A record number brought into a file of `count` records (0 for an empty file).
std::int32_t clampToFile(std::int64_t number, std::int64_t count);

// Chartable sources and compiled chartables (a '-' where a year file has its first year
// digit, the seventh character of a twelve-character name) are not built market files.
bool isNotAYearFile(std::string_view pickedName);

}  // namespace workbench::rawdata
