#pragma once
// Bars as raw data records: each stamped with the time its last price applies, carrying the
// day's running volume, kept only inside the daily window, combined into bars of the
// increment when the file's bars are shorter, and gathered per calendar year.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "quoteimport/csv/csv_reader.hpp"
#include "quoteimport/merge_engine.hpp"

namespace csvimport {

struct RecordOptions {
    int barMinutes = 5;                 // length of the file's bars
    int incrementMinutes = 5;           // of the raw data files; 0 for closing values
    bool stampedAtStart = true;         // the file stamps a bar by its first minute
    quoteimport::TimeWindow window;     // on the bars' end stamps
    std::string dateOnlyTime = "1600";  // time of day given to a bar without one
};

// The shortest time between two bars of one day, if some day has two.
std::optional<int> detectBarMinutes(const BarFile& file);

struct YearRecords {
    int year = 0;
    std::vector<quoteimport::RecordBytes> records;  // ascending
};

// Fails only when a value does not fit a raw data record; the message names the line.
std::expected<std::vector<YearRecords>, std::string> toYearRecords(const BarFile& file,
                                                                   const RecordOptions& options);

}  // namespace csvimport
