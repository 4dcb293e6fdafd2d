#pragma once
// Where the driver finds the OPROCEDU unit and the library it links (oprocedu.ppu,
// oprocedu.o, liboprocedu.a), first match wins:
//   1. the directory in the environment variable OPROCEDU_UNITS;
//   2. the directory "OPROCEDU" beside the driver's own program file (an installed driver);
//   3. the build tree it was built in.

#include <expected>
#include <string>
#include <vector>

namespace tpc {

inline constexpr const char* kUnitsVariable = "OPROCEDU_UNITS";
inline constexpr const char* kInstalledUnitsDir = "OPROCEDU";

// The candidates in search order; an empty environment value is skipped.
std::vector<std::string> unitCandidates(const char* environmentValue,
                                        const std::string& programDirectory,
                                        const std::string& buildTreeDirectory);

bool holdsUnit(const std::string& directory);

// The first candidate that holds the unit, or a message that lists every place looked at.
std::expected<std::string, std::string> findUnitDirectory(
    const std::vector<std::string>& candidates);

}  // namespace tpc
