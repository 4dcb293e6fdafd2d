/*
 * Tests a level's settings against the rules for saving and collects one message for each rule
 * broken. The paths are looked up on disk, while dates and times are judged as text first and
 * turned into numbers only once they are known to be digits. No check stops the later ones. The
 * setup form saves only when the list is empty and writes the messages over each other on one row,
 * so the order here decides which one stays in view.
 */
#include "workbench/setup/setup_checks.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/dos/file_search.hpp"

namespace workbench::setup {

namespace {

constexpr std::string_view kEveryName = "*.*";

// An empty path counts as having no slash, which also keeps back() from being called on it.
bool endsWithSlash(std::string_view path) {
    return !path.empty() && path.back() == '/';
}

bool allDigits(std::string_view text, std::size_t length) {
    return text.size() == length &&
           std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Works for digits only and does not check them, so callers run allDigits first. "1991" builds up
// as 1, 19, 199, 1991.
int numberOf(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// HHMM from 0000 to 2359.
bool isClockTime(std::string_view time) {
    // The length and digit test must come first: it makes the substr positions valid and the text
    // fit for numberOf. "1360" passes the hour with 13 and fails on 60 minutes.
    return allDigits(time, 4) && numberOf(time.substr(0, 2)) <= 23 &&
           numberOf(time.substr(2, 2)) <= 59;
}

}  // namespace

bool directorySearchFinds(std::string_view path) {
    const std::string pattern = std::string(path) + std::string(kEveryName);
    const std::size_t slash = pattern.rfind('/');
    // The slash stays with the directory, so "/data" lists "/" with the mask "data*.*". Without a
    // slash the directory is empty and the whole pattern is the mask.
    const std::string directory = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (!dos::findFiles(directory, mask, dos::Attributes::Any).empty()) {
        return true;
    }
    // A DOS search lists a directory's own "." entry, which "*.*" matches, so an existing
    // directory is found even when nothing is in it yet. Our file search never lists ".".
    std::error_code ignored;
    // Only a path that is empty or ends in a slash leaves the bare mask. Without that condition
    // "nodata" would pass, because the working directory it is searched in exists. The error_code
    // form returns false on a failed lookup instead of throwing.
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
    // Separate from the searches above: "data" can be found and still fail here. Several paths
    // without a slash give one message.
    if (!endsWithSlash(chartables) || !endsWithSlash(source) || !endsWithSlash(destination)) {
        failed.push_back(std::string(kPathWithoutSlash));
    }
    // Dates and times hold all their digits, so text order is time order.
    if (s.backTestDayStart.view() > s.backTestDayEnd.view() ||
        s.marketTimeStart.view() > s.marketTimeEnd.view() ||
        s.indicatorTimeStart.view() > s.indicatorTimeEnd.view() ||
        s.marketTimeStart.view() > s.indicatorTimeStart.view() ||
        s.marketTimeEnd.view() < s.indicatorTimeEnd.view()) {
        // Equal ends pass, and the indicator window must lie within the market window: an
        // indicator end of 1316 fails against a market end of 1315.
        failed.push_back(std::string(kWindowsOutOfOrder));
    }
    const std::string_view start = s.backTestDayStart.view(), end = s.backTestDayEnd.view();
    if (!allDigits(start, 8) || !allDigits(end, 8)) {
        failed.push_back(std::string(kDaysNotDigits));
    } else if (numberOf(end.substr(0, 4)) - numberOf(start.substr(0, 4)) >= kLongestWindowYears) {
        // Only the years are subtracted: 2018 to 2117 gives 99 and passes, 2018 to 2118 gives 100
        // and is refused, whatever the month and day.
        failed.push_back(std::string(kWindowTooLong));
    }
    if (!isClockTime(s.marketTimeStart.view()) || !isClockTime(s.marketTimeEnd.view()) ||
        !isClockTime(s.indicatorTimeStart.view()) || !isClockTime(s.indicatorTimeEnd.view())) {
        failed.push_back(std::string(kNotClockTime));
    }
    return failed;
}

}  // namespace workbench::setup
