#pragma once
// The raw view: one file of 37-byte records drawn alone in the market pane as bars, browsed
// with the cross-hairs until Esc, which gives the record number under them to the raw data
// editor. It runs no chartable and leaves the rebuild state alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "workbench/chart/chart_engine.hpp"

namespace chart {

inline constexpr std::string_view kNoRawData = "!!!!! WHERE IS THE \"RAW\" DATA !!!!!!!!";
inline constexpr std::string_view kRawViewPrompt =
    "PUT CROSS HAIRS ON DATA AND PRESS \"ESC\" TO EDIT";

enum class RawSource { RawData = 0, BuiltMarket = 1 };

// Shows the file (its name used as given, at most 12 characters) from the level's raw data
// source directory or, for a built market file, its destination directory. The number
// returned may lie outside the file; the caller brings it into range. An empty file has
// nothing to show: nothing is shown and the answer is empty. On return the screen is back in
// text mode; standard output is the caller's to route.
OrStop<std::optional<std::int32_t>> rawView(ChartEngine& engine, std::string_view fileName,
                                            RawSource source);

}  // namespace chart
