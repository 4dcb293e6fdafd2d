#pragma once
// Bars as raw data records: each stamped with the time its last price applies, carrying the
// day's running volume, kept only inside the daily window, and gathered per calendar year.

#include <expected>
#include <string>
#include <vector>

#include "quoteimport/csv/csv_reader.hpp"
#include "quoteimport/merge_engine.hpp"

namespace csvimport {

struct RecordOptions {
    int barMinutes = 5;                 // the increment; 0 for closing values
    bool stampedAtStart = true;         // the file stamps a bar by its first minute
    quoteimport::TimeWindow window;     // on the records' own stamps
    std::string dateOnlyTime = "1600";  // time of day given to a bar without one
};

struct YearRecords {
    int year = 0;
    std::vector<quoteimport::RecordBytes> records;  // ascending
};

// Fails only when a value does not fit a raw data record; the message names the line.
std::expected<std::vector<YearRecords>, std::string> toYearRecords(const BarFile& file,
                                                                   const RecordOptions& options);

}  // namespace csvimport
