#pragma once
// ORLESET.SET (the current level, one byte) and OSYSSET.SET (six LevelSettings records, level k
// at index k-1) in the working directory. Missing files are re-created with defaults and a
// message; files that exist but cannot be read end the program.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/formats/level_settings.hpp"
#include "workbench/common/fatal.hpp"
#include "workbench/common/notices.hpp"

namespace workbench {

inline constexpr std::string_view kLevelFileName = "ORLESET.SET";
inline constexpr std::string_view kSettingsFileName = "OSYSSET.SET";

inline constexpr std::string_view kRemakeLevelFile =
    "CAN'T OPEN FILE  -ORLESET.SET-  SO I WILL MAKE A NEW ONE.";
inline constexpr std::string_view kRemakeSettingsFile =
    "CAN'T OPEN FILE  - OSYSSET.SET,  SO I WILL MAKE A NEW ONE.";
inline constexpr std::string_view kBadLevelFile = "BAD BACKSETUP FILE --- DELETE \"ORLESET.SET\"";
inline constexpr std::string_view kBadSettingsFile =
    "BAD SYSTEM SETUP FILE... DELETE \"OSYSSET.SET\"";

// The record a new settings file holds for level k, for a working directory given without
// its closing "/".
formats::LevelSettings defaultLevelSettings(int k, std::string_view currentDirectory);

OrFatal<std::uint8_t> readCurrentLevel(Notices& notices);
OrFatal<void> writeCurrentLevel(std::uint8_t level, Notices& notices);

// Creating a missing settings file also marks the given level's chart list for rebuild.
OrFatal<formats::LevelSettings> readLevelSettings(int level, Notices& notices);
// Writes the level's record, then marks the level's chart list for rebuild.
OrFatal<void> writeLevelSettings(int level, const formats::LevelSettings& settings,
                                 Notices& notices);

// Sets the level's chart list status word to "REDOLIST": its next chart rebuilds everything.
OrFatal<void> markChartListForRebuild(int level, Notices& notices);

}  // namespace workbench
