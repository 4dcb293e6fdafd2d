#pragma once
// Edit chartables, Raw data: creating a raw data file for a stock and year, typing quotes
// into it interval by interval, correcting the records picked on a chart of the file, and
// looking at a built market file as a chart.

#include "workbench/common/fatal.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench {

// Runs until Quit or Esc in its menu; the screen is then cleared and the type-ahead flushed.
// Ends early only with what ends the program: a file the raw view cannot find is the chart's
// fatal error (its lines and the Enter prompt are behind when it returns, exit code 8).
OrFatal<void> runRawDataEditor(Devices& devices, const Session& session);

}  // namespace workbench
