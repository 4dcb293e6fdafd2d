#pragma once
// What a stock's raw data files cover: the first and last day, the earliest and latest time
// of day, and how many records there are. A working directory's levels are set up from it,
// so that their date and time windows follow the data.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace workdir {

struct RawSpan {
    std::string firstDay;  // YYYYMMDD
    std::string lastDay;
    std::string earliestTime;  // HHMM
    std::string latestTime;
    std::int64_t records = 0;
};

// Reads every raw data file of the stock at the increment in the directory (a path ending
// in "/"). An error when there are none, they hold no records, or one cannot be read.
std::expected<RawSpan, std::string> rawSpan(std::string_view directory, std::string_view stock,
                                            std::string_view increment);

}  // namespace workdir
