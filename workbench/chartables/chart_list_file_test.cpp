/*
 * Checks the chart list file byte by byte as well as through the functions that read and edit it.
 * Each test works in a temporary directory of its own, so the file starts out missing and the
 * first read creates it. That read prints a line, which the tests capture to check it or to keep
 * it out of the output. A record takes 286 bytes and the file 6 x 286 = 1716.
 */
#include "workbench/chartables/chart_list_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/recording_notices.hpp"
#include "tests/support/temp_dir.hpp"

namespace workbench {
namespace {

using formats::ChartListRecord;

class ChartListFileTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    // Built from dir, so it must be declared after it; members are destroyed in reverse order, so
    // this one also goes before the directory does.
    testsupport::WorkingDirectory inDir{dir.path()};
    testsupport::RecordingNotices notices;
};

TEST_F(ChartListFileTest, MissingFileIsRewrittenWithSixEmptyRecords) {
    ::testing::internal::CaptureStdout();
    auto list = readChartList(3);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "REWRITING OCHRTLST.SET\n");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->entry(ChartListRecord::kMarketSlot).empty());
    // An empty record is all zero bytes, so the new file is 1716 zeros.
    EXPECT_EQ(dir.read("OCHRTLST.SET"), std::vector<std::uint8_t>(1716, 0));
}

TEST_F(ChartListFileTest, ARecordThatCannotBeReadEndsTheProgram) {
    // Two records for level 3; a file cut at 0 and 1 bytes, inside the first record and one
    // byte short of all six, for the level whose record is cut.
    for (const auto& [bytes, level] : {std::pair{2 * 286, 3}, std::pair{0, 1}, std::pair{1, 1},
                                       std::pair{285, 1}, std::pair{1715, 6}}) {
        SCOPED_TRACE(bytes);
        dir.write("OCHRTLST.SET", std::vector<std::uint8_t>(std::size_t(bytes), 0));
        auto list = readChartList(level);
        ASSERT_FALSE(list);
        EXPECT_EQ(list.error().exitCode, 2);
        EXPECT_EQ(list.error().line, "BAD LISTFILE -- DELETE \"OCHRTLST.SET\"");
        EXPECT_EQ(dir.read("OCHRTLST.SET").size(), std::size_t(bytes))
            << "the bad file is left as it was";
    }
}

TEST_F(ChartListFileTest, EditsWriteOnlyTheirLevelsRecord) {
    ::testing::internal::CaptureStdout();
    auto record = readChartList(4);
    ::testing::internal::GetCapturedStdout();
    ChartList list(4, *record, notices);
    ASSERT_TRUE(list.insertIndicator("MACD---P.05I", 1));
    ASSERT_TRUE(list.setMarket("SP_M---P.05M"));
    // There is one market slot, so the second name replaces the first.
    ASSERT_TRUE(list.setMarket("OTHER--P.05M"));
    ASSERT_TRUE(list.setProfit("MPROF--P.05P"));

    const auto bytes = dir.read("OCHRTLST.SET");
    // Has to hold before the loop, which compares against offsets within the full file.
    ASSERT_EQ(bytes.size(), 1716u);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Level 4 is the record at index 3, bytes 858 to 1143; anything outside that range must
        // still be zero.
        if (i < 3 * 286 || i >= 4 * 286) {
            ASSERT_EQ(bytes[i], 0) << "byte " << i << " lies outside level 4's record";
        }
    }
    // Read from the file again rather than from the list in memory, which shows that the edits
    // were stored.
    auto back = readChartList(4);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->entry(1), "MACD---P.05I");
    EXPECT_EQ(back->entry(ChartListRecord::kMarketSlot), "OTHER--P.05M");
    EXPECT_EQ(back->entry(ChartListRecord::kProfitSlot), "MPROF--P.05P");
}

TEST_F(ChartListFileTest, DuplicateIndicatorBeeps) {
    ::testing::internal::CaptureStdout();
    ChartList list(1, *readChartList(1), notices);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(list.insertIndicator("MACD---P.05I", 1));
    // A duplicate is not a failure: the call succeeds, beeps once and leaves slot 2 empty.
    ASSERT_TRUE(list.insertIndicator("MACD---P.05I", 2));
    EXPECT_EQ(notices.beeps, 1);
    EXPECT_TRUE(list.record().entry(2).empty());
}

TEST_F(ChartListFileTest, MissingChartablesAreDroppedEvenWhenNeighbours) {
    testsupport::TempDir chartables;
    for (const char* name : {"A-----P.05I", "D-----P.05I", "SP_M---P.05M"}) {
        // Only the presence of the file matters to the check, not its text.
        chartables.write(name, std::string("program x; begin end."));
    }
    ::testing::internal::CaptureStdout();
    ChartListRecord record = *readChartList(1);
    ::testing::internal::GetCapturedStdout();
    record.entry(1) = "A-----P.05I";
    record.entry(2) = "B-----P.05I";  // missing
    record.entry(3) = "C-----P.05I";  // missing, next to B
    record.entry(4) = "D-----P.05I";
    record.entry(19) = "SP_M---P.05M";
    record.entry(20) = "GONE---P.05P";  // missing
    // The names set above are in memory only; they reach the file because each removal writes the
    // whole record.
    ChartList list(1, record, notices);
    // A stays in slot 1. B is removed from slot 2 and C moves up into it, so slot 2 is looked at
    // again; C goes too and D moves up and stays. The market in 19 is found, and the missing
    // profit in 20 is cleared without moving anything.
    ASSERT_TRUE(list.removeMissingChartables(chartables.prefix()));

    auto back = readChartList(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->entry(1), "A-----P.05I");
    EXPECT_EQ(back->entry(2), "D-----P.05I");
    EXPECT_TRUE(back->entry(3).empty());
    EXPECT_EQ(back->entry(19), "SP_M---P.05M");
    EXPECT_TRUE(back->entry(20).empty());
}

TEST_F(ChartListFileTest, ChartablesDirectoryThatCannotBeReadDropsNothing) {
    testsupport::TempDir chartables;
    std::filesystem::create_directory(chartables.path() / "locked");
    std::filesystem::permissions(chartables.path() / "locked", std::filesystem::perms::none);
    // The superuser can read a directory despite its permissions. The locked one would then count
    // as readable and the entries would be dropped, so that path is left out below.
    const bool rootReadsAnyway = ::access((chartables.file("locked")).c_str(), R_OK) == 0;
    ::testing::internal::CaptureStdout();
    ChartListRecord record = *readChartList(1);
    ::testing::internal::GetCapturedStdout();
    record.entry(1) = "A-----P.05I";
    record.entry(19) = "SP_M---P.05M";
    record.entry(20) = "MPROF--P.05P";
    // Stored first, so that the file can be compared with the same record after each attempt.
    ASSERT_TRUE(writeChartList(1, record));
    std::vector<std::string> paths = {chartables.prefix() + "unmounted/", "/no/such/disk/"};
    if (!rootReadsAnyway) {
        paths.push_back(chartables.prefix() + "locked/");
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Emptied for each path, so that the count of one below belongs to this path alone.
        notices.messages.clear();
        ChartList list(1, record, notices);
        ASSERT_TRUE(list.removeMissingChartables(path));
        // Comparing the encoded bytes covers the whole record, not just the three names set here.
        EXPECT_EQ(list.record().encode(), record.encode());
        EXPECT_EQ(readChartList(1)->encode(), record.encode());
        ASSERT_EQ(notices.messages.size(), 1u);
        EXPECT_EQ(notices.messages[0].row, 24);
        EXPECT_EQ(notices.messages[0].text, "CAN'T READ CHARTABLES DIRECTORY - " + path);
    }
    // A directory without permissions cannot be listed, which a recursive removal needs, so they
    // are given back before the test ends.
    std::filesystem::permissions(chartables.path() / "locked", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace workbench
