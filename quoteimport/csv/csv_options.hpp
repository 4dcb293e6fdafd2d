#pragma once
// The command line of csvimport.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "quoteimport/csv/csv_columns.hpp"
#include "quoteimport/csv/csv_fields.hpp"
#include "quoteimport/merge_engine.hpp"

namespace csvimport {

struct Options {
    bool help = false;
    std::string csvPath;
    std::string stock;               // upper case, 1-6 characters
    std::string increment;           // "05", "15", "30", "60" or "CL"
    std::string directory;           // prefix ending in "/", or empty for the current one
    quoteimport::TimeWindow window;  // everything unless --window
    bool stampedAtStart = true;
    bool volumeIsRunning = false;
    std::optional<ColumnMap> columns;
    DateFormat dateFormat = DateFormat::Detect;
};

extern const char* const kHelp;

// Parses the arguments after the program name; the error says what is wrong.
std::expected<Options, std::string> parseOptions(const std::vector<std::string>& args);

// Minutes per bar of an increment code ("CL": 0).
int incrementMinutes(const std::string& increment);

}  // namespace csvimport
