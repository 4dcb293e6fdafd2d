#pragma once
// One pass on disk: the raw data file of one stock, year and increment is read, merged with
// the quotes into a temporary file beside it, and the temporary file then takes the raw data
// file's place, the previous version kept as the ".OLD" backup.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "quoteimport/merge_engine.hpp"

namespace quoteimport {

// The names of one pass; the directory is a prefix ending in "/" (or empty).
struct PassFiles {
    std::string raw;     // N + YY + "." + c + "R"
    std::string temp;    // N + YY + ".TMP"
    std::string backup;  // N + YY + ".OLD"
};

PassFiles passFiles(std::string_view directory, std::string_view stockName, int year,
                    std::string_view increment);

// Merges the cursor's quotes of one year into a fresh temporary file. A missing raw data file
// is first created holding the placeholder record. The raw data file itself is not changed.
// Quotes out of time order fail the pass (the message names where), leaving no temporary file.
std::expected<PassResult, std::string> mergeToTemporary(const PassFiles& files, QuoteCursor& quotes,
                                                        const TimeWindow& window,
                                                        MergeTrace* trace = nullptr);

// Puts the complete temporary file in the raw data file's place. The raw data file's name is
// never without a file: the backup is made as a second name of the current file, and the
// temporary file, on disk in full, replaces it in one rename. A run that replaces the same
// file twice (its quotes come back to a year) says so with backupMade: the backup it made
// the first time, the file as it was before the run, is kept.
std::expected<void, std::string> replaceKeepingBackup(const PassFiles& files,
                                                      bool backupMade = false);

}  // namespace quoteimport
