#pragma once
// csvimport as a whole: read and check the CSV, then merge it year by year.

#include <ostream>

#include "quoteimport/csv/csv_options.hpp"

namespace csvimport {

// 0 when every file was written, 1 when the data or a file failed (nothing of the failing
// year is changed).
int runImport(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace csvimport
