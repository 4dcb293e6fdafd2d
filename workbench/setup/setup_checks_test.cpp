/*
 * Checks the directory search and the settings rules against real directories made in a temporary
 * directory, which is also the working directory so that relative paths can be tried. The settings
 * tests start from values that pass and then break chosen rules, comparing the whole list of
 * messages, so a missing, extra or misplaced message fails.
 */
#include "workbench/setup/setup_checks.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.hpp"

namespace workbench::setup {
namespace {

namespace fs = std::filesystem;

TEST(DirectorySearch, FindsWhatADosSearchForPathAndStarDotStarFinds) {
    testsupport::TempDir dir;
    // Declared after dir and therefore destroyed before it, so the working directory object is
    // gone by the time the temporary directory is.
    testsupport::WorkingDirectory inDir{dir.path()};
    fs::create_directory(dir.path() / "data");
    dir.write("data/QUOTES.05R", std::string("x"));
    fs::create_directory(dir.path() / "empty");

    // Relative and prefixed paths take different branches of the split at the last slash.
    // "data/QUOTES" with the prefix passes because its mask "QUOTES*.*" matches the file, so a
    // found path need not be a directory.
    const struct {
        std::string path;
        bool found;
    } cases[] = {
        {"data", true},    // the directory itself matches "data*.*"
        {"data/", true},   // its files
        {"empty/", true},  // a directory with nothing in it still has its "." entry
        {"nope/", false},
        {"nodata", false},
        {"", true},  // the working directory holds data and empty
        {dir.prefix() + "data", true},
        {dir.prefix() + "nope/", false},
        {dir.prefix() + "data/QUOTES", true},
        {dir.prefix() + "data/QUOTES.05R/", false},  // a file is no directory
    };
    for (const auto& c : cases) {
        // The quotes around the path make the empty one visible in a failure message.
        EXPECT_EQ(directorySearchFinds(c.path), c.found) << '"' << c.path << '"';
    }
}

TEST(SettingsChecks, EveryFailedCheckGivesItsMessageInOrder) {
    testsupport::TempDir dir;
    testsupport::WorkingDirectory inDir{dir.path()};
    fs::create_directory(dir.path() / "data");

    formats::LevelSettings s;
    s.backTestDayStart = "19910612";
    s.backTestDayEnd = "19910612";
    s.marketTimeStart = "0630";
    s.marketTimeEnd = "1315";
    s.indicatorTimeStart = "0630";
    s.indicatorTimeEnd = "1315";
    s.rawDataSourcePath = "data/";
    s.rawDataDestinationPath = "data/";
    s.chartablesPath = "data/";
    // Both days are equal, and the indicator window is the same as the market window, so this pins
    // that the comparisons are strict.
    EXPECT_TRUE(failedChecks(s).empty()) << "equal starts and ends pass";

    s.chartablesPath = "nope/";
    // Breaks two rules at once: the name is not found and has no closing slash, so it accounts for
    // two of the five messages.
    s.rawDataSourcePath = "nodata";
    s.rawDataDestinationPath = "gone/";
    s.indicatorTimeEnd = "1316";
    // The texts are spelled out instead of using the constants, so a change of wording fails here.
    // The days and times are still well formed, hence no message about digits or the clock.
    EXPECT_EQ(failedChecks(s), (std::vector<std::string>{
                                   "ERROR - PATH TO CHARTABLES DOES NOT EXIST - nope/",
                                   "ERROR - PATH TO RAW SOURCE DOES NOT EXIST - nodata",
                                   "ERROR - PATH TO RAW SOURCE DESTINATION DOES NOT EXIST - gone/",
                                   "ERROR - PATH DOES NOT END WITH \"/\"",
                                   "ERROR - START > END OR MARKET < INDICATOR ,,  DATA NOT "
                                   "SAVED, HIT ENTER",
                               }));
}

TEST(SettingsChecks, DaysTheChartablesCannotStepAndTimesNoClockShowsAreRefused) {
    testsupport::TempDir dir;
    testsupport::WorkingDirectory inDir{dir.path()};
    fs::create_directory(dir.path() / "data");
    // The given time ends both windows and both start at 0000, so the windows stay in order for
    // each time in the table and a bad time brings up the clock message alone.
    const auto settings = [](std::string start, std::string end, std::string time) {
        formats::LevelSettings s;
        s.backTestDayStart = start;
        s.backTestDayEnd = end;
        s.marketTimeStart = "0000";
        s.indicatorTimeStart = "0000";
        s.indicatorTimeEnd = time;
        s.marketTimeEnd = time;
        s.rawDataSourcePath = s.rawDataDestinationPath = s.chartablesPath = "data/";
        return s;
    };
    const std::string days(kDaysNotDigits), window(kWindowTooLong), clock(kNotClockTime),
        order(kWindowsOutOfOrder);
    // The first two rows stand on either side of the limit: 2117 - 2018 = 99 passes and 2118 -
    // 2018 = 100 does not. In "1991E612" the letter makes the start sort after the end, which adds
    // the order message, while the window length is not worked out for days that are not digits.
    const struct {
        const char* start;
        const char* end;
        const char* time;
        std::vector<std::string> refused;
    } cases[] = {
        {"20180101", "21171231", "2359", {}},  // a hundred years, the last minute of the day
        {"20180101", "21180101", "2359", {window}},
        {"20180101", "21191231", "1315", {window}},
        {"19910612", "99991231", "1315", {window}},
        {"1991E612", "19910912", "1315", {order, days}},  // "E" sorts after the digits
        {"19910612", "1991091", "1315", {days}},
        {"19910612", "19910912", "2400", {clock}},
        {"19910612", "19910912", "1360", {clock}},
        {"19910612", "19910912", "9999", {clock}},
        {"19910612", "19910912", "EEEE", {clock}},
        {"19910612", "19910912", "13.5", {clock}},
        {"19910612", "19910912", "131", {clock}},
        {"1991E612", "19910912", "EEEE", {order, days, clock}},
    };
    // A fresh settings object is built for each row, so no row depends on the one before.
    for (const auto& c : cases) {
        EXPECT_EQ(failedChecks(settings(c.start, c.end, c.time)), c.refused)
            << c.start << " " << c.end << " " << c.time;
    }
}

}  // namespace
}  // namespace workbench::setup
