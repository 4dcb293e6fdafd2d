#pragma once
// The checks a level's settings pass before the setup form saves them: the three
// directories exist and end in "/", the date and time windows are in order, the days are
// digits at most a hundred years apart and the times are clock times.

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
// A chartable can build none of these: it refuses dates it cannot step and windows whose
// year files would share names, and a time no clock shows never ends a market day.
inline constexpr std::string_view kDaysNotDigits =
    "ERROR - DAYS MUST BE ALL DIGITS YYYY/MM/DD ,,  DATA NOT SAVED, HIT ENTER";
inline constexpr std::string_view kWindowTooLong =
    "ERROR - DAY START TO DAY END OVER 100 YEARS ,,  DATA NOT SAVED, HIT ENTER";
inline constexpr std::string_view kNotClockTime =
    "ERROR - TIMES MUST BE HH:MM FROM 00:00 TO 23:59 ,,  DATA NOT SAVED, HIT ENTER";

// The longest back-test window in years: year files are told apart by two digits.
inline constexpr int kLongestWindowYears = 100;

// Whether a directory search for path + "*.*" (every kind of entry) finds anything. The
// pattern is split at its last "/" into the directory listed and the name mask, so a path
// "/data" finds the directory data itself, and "/nope/" finds nothing when there is no such
// directory.
bool directorySearchFinds(std::string_view path);

// The messages of the failed checks, in the order the checks run (none: all passed).
std::vector<std::string> failedChecks(const formats::LevelSettings& settings);

}  // namespace workbench::setup
