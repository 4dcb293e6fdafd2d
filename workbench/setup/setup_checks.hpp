#pragma once
// The checks a level's settings pass before the setup form saves them: the three
// directories exist and end in "/", and the date and time windows are in order.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/formats/level_settings.hpp"

namespace workbench::setup {

inline constexpr std::string_view kNoChartablesPath =
    "ERROR - PATH TO CHARTABLES DOES NOT EXIST - ";
inline constexpr std::string_view kNoRawSourcePath = "ERROR - PATH TO RAW SOURCE DOES NOT EXIST - ";
inline constexpr std::string_view kNoRawDestinationPath =
    "ERROR - PATH TO RAW SOURCE DESTINATION DOES NOT EXIST - ";
inline constexpr std::string_view kPathWithoutSlash = "ERROR - PATH DOES NOT END WITH \"/\"";
inline constexpr std::string_view kWindowsOutOfOrder =
    "ERROR - START > END OR MARKET < INDICATOR ,,  DATA NOT SAVED, HIT ENTER";

// Whether a directory search for path + "*.*" (every kind of entry) finds anything. The
// pattern is split at its last "/" into the directory listed and the name mask, so a path
// "/data" finds the directory data itself, and "/nope/" finds nothing when there is no such
// directory.
bool directorySearchFinds(std::string_view path);

// The messages of the failed checks, in the order the checks run (none: all passed).
std::vector<std::string> failedChecks(const formats::LevelSettings& settings);

}  // namespace workbench::setup
