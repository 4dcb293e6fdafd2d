#pragma once
// What ends a chart early. Most often the fatal chart error: its more specific lines are
// already on the screen, and the error-code line, the path and the Enter prompt follow from
// the chart state (the path handled last, the last error code). An input/output failure of
// the rebuild state file ends the program with its own line instead.

#include <expected>
#include <optional>

#include "workbench/common/fatal.hpp"

namespace chart {

struct ChartStop {
    // Set for an input/output failure; empty for the fatal chart error.
    std::optional<workbench::Fatal> ioError;
};

template <typename T>
using OrStop = std::expected<T, ChartStop>;

inline std::unexpected<ChartStop> fatalChartError() { return std::unexpected(ChartStop{}); }

}  // namespace chart
