/*
 * Runs the level and settings functions on real files in a temporary directory, made the working
 * directory for each test because the file names are relative. Some tests start with no files and
 * check the bytes and notices that result; others save one level and compare the rest, or plant a
 * damaged file and expect a fatal error. A settings record takes 230 bytes, so level k starts at
 * byte (k - 1) * 230 and six levels make 1380.
 */
#include "workbench/shell/settings_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "runtime/formats/chart_list_record.hpp"
#include "tests/support/recording_notices.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/chartables/chart_list_file.hpp"

namespace workbench {
namespace {

using formats::LevelSettings;

// The order of the members matters: the directory must exist before it is entered, and cwd must be
// read after that. Destruction runs in reverse, so inDir ends before dir does.
class SettingsFilesTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    testsupport::WorkingDirectory inDir{dir.path()};
    testsupport::RecordingNotices notices;
    std::string cwd = std::filesystem::current_path().string();
};

TEST_F(SettingsFilesTest, MissingLevelFileIsMadeHoldingLevelOne) {
    auto level = readCurrentLevel(notices);
    ASSERT_TRUE(level);
    EXPECT_EQ(*level, 1);
    EXPECT_EQ(dir.read("ORLESET.SET"), std::vector<std::uint8_t>{1});
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].row, 24);
    EXPECT_EQ(notices.messages[0].text,
              "CAN'T OPEN FILE  -ORLESET.SET-  SO I WILL MAKE A NEW ONE.");
    EXPECT_EQ(notices.messages[0].foreground, formats::CYAN);
    EXPECT_EQ(notices.messages[0].background, formats::RED);
}

TEST_F(SettingsFilesTest, LevelIsWrittenAndReadBack) {
    ASSERT_TRUE(writeCurrentLevel(5, notices));
    // The write found no level file and announced making one. With that notice cleared, an empty
    // list afterwards shows that the read opened the existing file.
    notices.messages.clear();
    EXPECT_EQ(readCurrentLevel(notices).value(), 5);
    EXPECT_TRUE(notices.messages.empty());
    EXPECT_EQ(dir.read("ORLESET.SET"), std::vector<std::uint8_t>{5});
}

TEST_F(SettingsFilesTest, MissingSettingsFileGetsSixDefaultRecordsAndMarksTheLevel) {
    ::testing::internal::CaptureStdout();
    // Asking for level 3 is what creates the file, so level 3 is the one whose chart list should
    // carry the mark.
    auto settings = readLevelSettings(3, notices);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->description, "DESCRIPTION FOR 3");
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].text,
              "CAN'T OPEN FILE  - OSYSSET.SET,  SO I WILL MAKE A NEW ONE.");

    const auto bytes = dir.read("OSYSSET.SET");
    ASSERT_EQ(bytes.size(), 1380u);
    for (int k = 1; k <= 6; ++k) {
        // For k = 3 this takes bytes 460 to 689.
        const auto s = LevelSettings::decode(std::span(bytes).subspan((k - 1) * 230, 230));
        EXPECT_EQ(s.description, "DESCRIPTION FOR " + std::to_string(k));
        EXPECT_EQ(s.backTestDayStart, "19910612");
        EXPECT_EQ(s.backTestDayEnd, "19910912");
        EXPECT_EQ(s.marketTimeStart, "0630");
        EXPECT_EQ(s.marketTimeEnd, "1315");
        EXPECT_EQ(s.indicatorTimeStart, "0630");
        EXPECT_EQ(s.indicatorTimeEnd, "1300");
        // A path field holds at most 41 characters, so the expected value is cut the same way in
        // case the temporary directory's path is longer.
        EXPECT_EQ(s.rawDataSourcePath, (cwd + "/").substr(0, 41));
        EXPECT_EQ(s.rawDataDestinationPath, (cwd + "/").substr(0, 41));
        EXPECT_EQ(s.chartablesPath, (cwd + "/").substr(0, 41));
        EXPECT_EQ(s.timeIncrement, "05");
        EXPECT_EQ(s.compilerName, (cwd + "/TPC.EXE").substr(0, 41));
    }
    // Bytes past each field's count are zero in a new file.
    EXPECT_EQ(bytes[0], 17);
    // Byte 0 is the length of "DESCRIPTION FOR 1", its text fills bytes 1 to 17, and 18 is the
    // first unused one. The next field starts at 21 with its own count, 8 for "19910612", and its
    // first digit follows at 22.
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[21], 8);
    EXPECT_EQ(bytes[22], '1');

    ::testing::internal::CaptureStdout();
    auto list3 = readChartList(3);
    auto list2 = readChartList(2);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(list3->status(), formats::kStatusRedoList);
    EXPECT_TRUE(list2->status().empty()) << "only the current level is marked";
}

TEST_F(SettingsFilesTest, DefaultsAtTheRootDirectoryHaveOneSlash) {
    const auto s = defaultLevelSettings(1, "/");
    EXPECT_EQ(s.chartablesPath, "/");
    EXPECT_EQ(s.compilerName, "/TPC.EXE");
}

TEST_F(SettingsFilesTest, SavingALevelRewritesOnlyItsRecordAndMarksOnlyIt) {
    ::testing::internal::CaptureStdout();
    // This call creates the settings file and so marks level 1. Unless that mark is cleared, the
    // last check couldn't tell it from one wrongly set by saving level 4.
    ASSERT_TRUE(readLevelSettings(1, notices));
    ASSERT_TRUE(writeChartList(1, formats::ChartListRecord{}));  // clear level 1's mark
    const auto before = dir.read("OSYSSET.SET");

    auto settings = *readLevelSettings(4, notices);
    settings.description = "MY LEVEL FOUR";
    ASSERT_TRUE(writeLevelSettings(4, settings, notices));
    ::testing::internal::GetCapturedStdout();

    const auto after = dir.read("OSYSSET.SET");
    ASSERT_EQ(after.size(), 1380u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Level 4 owns bytes 690 to 919; every byte outside that range must be unchanged.
        if (i < 3 * 230 || i >= 4 * 230) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(readLevelSettings(4, notices)->description, "MY LEVEL FOUR");
    EXPECT_EQ(readChartList(4)->status(), formats::kStatusRedoList);
    EXPECT_TRUE(readChartList(1)->status().empty());
}

// One damaged file and the message it should produce. The level is used only for the settings
// file, as reading the level file takes none.
struct BadFile {
    const char* name;
    std::size_t bytes;
    int level;
    const char* line;
    std::uint8_t fill = 0;  // every byte of the file
};

class BadSettingsFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSettingsFiles, EndTheProgramWithTheirLineAndCodeTwo) {
    const auto& bad = GetParam();
    testsupport::TempDir dir;
    testsupport::WorkingDirectory inDir(dir.path());
    testsupport::RecordingNotices notices;
    // The planted file exists, so even an empty one must be reported as bad and not replaced with
    // defaults.
    dir.write(bad.name, std::vector<std::uint8_t>(bad.bytes, bad.fill));
    std::optional<Fatal> failure;
    // The file name decides which reader is tried; either way the error is kept for the shared
    // checks below.
    if (std::string(bad.name) == "ORLESET.SET") {
        if (auto level = readCurrentLevel(notices); !level) {
            failure = level.error();
        }
    } else if (auto settings = readLevelSettings(bad.level, notices); !settings) {
        failure = settings.error();
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->exitCode, 2);
    EXPECT_EQ(failure->line, bad.line);
    EXPECT_EQ(dir.read(bad.name).size(), bad.bytes) << "the bad file is left alone";
}

// The level file is either empty or holds a value outside 1 to 6. The settings files are mostly
// too short for the level asked for: 1379 bytes leave level 6 one byte short, and 690 bytes end
// after level 3 when level 5 is wanted. The last one is full size, but level 0 would need record
// -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettingsFiles,
    ::testing::Values(
        BadFile{"ORLESET.SET", 0, 1, "BAD BACKSETUP FILE --- DELETE \"ORLESET.SET\""},
        // A level the system never writes: deleting the settings would not mend it.
        BadFile{"ORLESET.SET", 1, 1, "BAD BACKSETUP FILE --- DELETE \"ORLESET.SET\"", 0},
        BadFile{"ORLESET.SET", 1, 1, "BAD BACKSETUP FILE --- DELETE \"ORLESET.SET\"", 7},
        BadFile{"ORLESET.SET", 1, 1, "BAD BACKSETUP FILE --- DELETE \"ORLESET.SET\"", 255},
        BadFile{"OSYSSET.SET", 6 * 230 - 1, 6, "BAD SYSTEM SETUP FILE... DELETE \"OSYSSET.SET\""},
        BadFile{"OSYSSET.SET", 0, 1, "BAD SYSTEM SETUP FILE... DELETE \"OSYSSET.SET\""},
        BadFile{"OSYSSET.SET", 1, 1, "BAD SYSTEM SETUP FILE... DELETE \"OSYSSET.SET\""},
        BadFile{"OSYSSET.SET", 229, 1, "BAD SYSTEM SETUP FILE... DELETE \"OSYSSET.SET\""},
        BadFile{"OSYSSET.SET", 3 * 230, 5, "BAD SYSTEM SETUP FILE... DELETE \"OSYSSET.SET\""},
        BadFile{"OSYSSET.SET", 6 * 230, 0, "BAD SYSTEM SETUP FILE... DELETE \"OSYSSET.SET\""}));

}  // namespace
}  // namespace workbench
