/*
 * Turns up to three possible sources into an ordered list of directories, leaving out those with
 * no path, then tests them in that order against the file system until one holds the complete
 * unit.
 */
#include "tools/tpc/unit_search.hpp"

#include <filesystem>

namespace tpc {

std::vector<std::string> unitCandidates(const char* environmentValue,
                                        const std::string& programDirectory,
                                        const std::string& buildTreeDirectory) {
    std::vector<std::string> candidates;
    if (environmentValue != nullptr && *environmentValue != '\0') {
        candidates.emplace_back(environmentValue);
    }
    if (!programDirectory.empty()) {
        candidates.push_back(
            (std::filesystem::path(programDirectory) / kInstalledUnitsDir).string());
    }
    if (!buildTreeDirectory.empty()) {
        candidates.push_back(buildTreeDirectory);
    }
    return candidates;
}

bool holdsUnit(const std::string& directory) {
    // With an error_code a missing directory or an unreadable path counts as "not here" instead of
    // throwing, so the search goes on to the next candidate.
    std::error_code error;
    const std::filesystem::path dir(directory);
    for (const char* file : {"oprocedu.ppu", "oprocedu.o", "liboprocedu.a"}) {
        if (!std::filesystem::is_regular_file(dir / file, error)) {
            return false;
        }
    }
    return true;
}

std::expected<std::string, std::string> findUnitDirectory(
    const std::vector<std::string>& candidates) {
    // Each rejected directory gets a line of its own, used only when no candidate fits; with no
    // candidates at all the message ends after "Looked in:".
    std::string looked;
    for (const auto& dir : candidates) {
        if (holdsUnit(dir)) {
            return dir;
        }
        looked += "\n  " + dir;
    }
    return std::unexpected(
        "cannot find the OPROCEDU unit (oprocedu.ppu, oprocedu.o, liboprocedu.a); "
        "set " +
        std::string(kUnitsVariable) + " to its directory. Looked in:" + looked);
}

}  // namespace tpc
