#pragma once
// Reads a whole CSV file of bars, checking every line before anything is done with them.

#include <cstddef>
#include <expected>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "quoteimport/csv/csv_columns.hpp"
#include "quoteimport/csv/csv_fields.hpp"

namespace csvimport {

struct Bar {
    CivilDate date;
    int minutes = 0;  // of the day, as the file stamps the bar
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;  // per bar, or the day's running total (BarFile::runningVolume)
    std::size_t line = 0;
};

struct BarFile {
    std::vector<Bar> bars;  // strictly ascending in time
    bool runningVolume = false;
};

struct ReadOptions {
    std::optional<ColumnMap> columns;  // instead of the header line
    DateFormat dateFormat = DateFormat::Detect;
    bool dateOnlyAllowed = false;  // closing values may carry no time
    bool volumeIsRunning = false;  // the "volume" column already holds running totals
};

struct CsvError {
    std::size_t line = 0;
    int column = 0;  // 1-based; 0 when the line as a whole is at fault
    std::string columnName;
    std::string message;

    // "line 17, column 3 (high): ..." or "line 17: ..."
    std::string describe() const;
};

std::expected<BarFile, CsvError> readBars(std::istream& in, const ReadOptions& options);

}  // namespace csvimport
