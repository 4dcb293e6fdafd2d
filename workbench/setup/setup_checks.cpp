#include "workbench/setup/setup_checks.hpp"

#include <filesystem>

#include "platform/dos/file_search.hpp"

namespace workbench::setup {

namespace {

constexpr std::string_view kEveryName = "*.*";

bool endsWithSlash(std::string_view path) {
    return !path.empty() && path.back() == '/';
}

}  // namespace

bool directorySearchFinds(std::string_view path) {
    const std::string pattern = std::string(path) + std::string(kEveryName);
    const std::size_t slash = pattern.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (!dos::findFiles(directory, mask, dos::Attributes::Any).empty()) {
        return true;
    }
    // A DOS search lists a directory's own "." entry, which "*.*" matches, so an existing
    // directory is found even when nothing is in it yet. Our file search never lists ".".
    std::error_code ignored;
    return mask == kEveryName &&
           std::filesystem::is_directory(directory.empty() ? "." : directory, ignored);
}

std::vector<std::string> failedChecks(const formats::LevelSettings& s) {
    std::vector<std::string> failed;
    const std::string_view chartables = s.chartablesPath.view();
    const std::string_view source = s.rawDataSourcePath.view();
    const std::string_view destination = s.rawDataDestinationPath.view();
    if (!directorySearchFinds(chartables)) {
        failed.push_back(std::string(kNoChartablesPath) + std::string(chartables));
    }
    if (!directorySearchFinds(source)) {
        failed.push_back(std::string(kNoRawSourcePath) + std::string(source));
    }
    if (!directorySearchFinds(destination)) {
        failed.push_back(std::string(kNoRawDestinationPath) + std::string(destination));
    }
    if (!endsWithSlash(chartables) || !endsWithSlash(source) || !endsWithSlash(destination)) {
        failed.push_back(std::string(kPathWithoutSlash));
    }
    // Dates and times hold all their digits, so text order is time order.
    if (s.backTestDayStart.view() > s.backTestDayEnd.view() ||
        s.marketTimeStart.view() > s.marketTimeEnd.view() ||
        s.indicatorTimeStart.view() > s.indicatorTimeEnd.view() ||
        s.marketTimeStart.view() > s.indicatorTimeStart.view() ||
        s.marketTimeEnd.view() < s.indicatorTimeEnd.view()) {
        failed.push_back(std::string(kWindowsOutOfOrder));
    }
    return failed;
}

}  // namespace workbench::setup
