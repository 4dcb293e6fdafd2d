#include "workbench/setup/setup_checks.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.hpp"

namespace workbench::setup {
namespace {

namespace fs = std::filesystem;

TEST(DirectorySearch, FindsWhatADosSearchForPathAndStarDotStarFinds) {
    testsupport::TempDir dir;
    testsupport::WorkingDirectory inDir{dir.path()};
    fs::create_directory(dir.path() / "data");
    dir.write("data/QUOTES.05R", std::string("x"));
    fs::create_directory(dir.path() / "empty");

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
    EXPECT_TRUE(failedChecks(s).empty()) << "equal starts and ends pass";

    s.chartablesPath = "nope/";
    s.rawDataSourcePath = "nodata";
    s.rawDataDestinationPath = "gone/";
    s.indicatorTimeEnd = "1316";
    EXPECT_EQ(failedChecks(s), (std::vector<std::string>{
                                   "ERROR - PATH TO CHARTABLES DOES NOT EXIST - nope/",
                                   "ERROR - PATH TO RAW SOURCE DOES NOT EXIST - nodata",
                                   "ERROR - PATH TO RAW SOURCE DESTINATION DOES NOT EXIST - gone/",
                                   "ERROR - PATH DOES NOT END WITH \"/\"",
                                   "ERROR - START > END OR MARKET < INDICATOR ,,  DATA NOT "
                                   "SAVED, HIT ENTER",
                               }));
}

}  // namespace
}  // namespace workbench::setup
