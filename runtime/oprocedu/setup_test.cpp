// Howtochart: the settings it reads, the slot it finds, the rebuild-state bytes it writes and
// the failures it reports.

#include <gtest/gtest.h>

#include "runtime/oprocedu/test_fixture.hpp"

namespace oprocedu {
namespace {

using testing::Level;
using testing::Workdir;

// Gives each test a Workdir with a full set of input files and a Runtime that has not yet run
// howtochart. The list holds one name twice, in slots 4 and 9. Tests that loop over cases make a
// new Runtime for each, so no state carries over.
class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        work.writeSettings(Level{});
        work.writeList({{19, "SP_M---P.05M"},
                        {4, "MACD---P.05I"},
                        {9, "MACD---P.05I"},
                        {5, "STOCAS-P.05I"},
                        {20, "MPROF--P.05P"}});
        work.writeMarket("SP_M--91.05M", testing::dayOfQuotes("19910102", 935, 945));
    }
    // Reads the file anew on each call, so it shows what howtochart has just written. Slots count
    // from 1 and a record is 20 bytes: slot 19 lies at bytes 360 to 379. With slot 0 the unsigned
    // offset would wrap round.
    formats::RebuildRecord rebuildRecord(int slot) {
        const auto bytes = work.dir().read(work.rebuildFile());
        return formats::RebuildRecord::decode(
            std::span(bytes).subspan(std::size_t(slot - 1) * 20, 20));
    }
    Workdir work;
    Runtime runtime;
};

TEST_F(SetupTest, MarketStartsAtTheStartDateAndMarketStartTime) {
    ASSERT_FALSE(runtime.howtochart(1, 4, "SP_M---P.05M"));
    EXPECT_EQ(runtime.listSlot(), 19);
    EXPECT_EQ(runtime.chartType(), ChartType::Market);
    EXPECT_EQ(runtime.currentStamp(), "199101020930");
    EXPECT_FALSE(runtime.alldone());
    // A program that ends here (the unit flushes at every end) leaves one empty record in the
    // year file, whatever the file held before.
    runtime.flushAll();
    EXPECT_EQ(work.dir().read("chart/SP_M--91.05M"), std::vector<std::uint8_t>(37, 0));
}

TEST_F(SetupTest, HighestMatchingSlotWins) {
    ASSERT_FALSE(runtime.howtochart(3, 4, "MACD---P.05I"));
    EXPECT_EQ(runtime.listSlot(), 9);
    // 3 is the style passed in; 9 is what slot 4 held beforehand, so writing to both matches would
    // turn it into 3.
    EXPECT_EQ(rebuildRecord(9).chartStyle, 3);
    EXPECT_EQ(rebuildRecord(4).chartStyle, 9);  // the lower match is left alone
}

// A market chart keeps style 1 or 2 and takes 1 for 7, while the indicator and profit charts here
// store 3 whatever was passed.
TEST_F(SetupTest, ChartStyleAndChartAdjustBytes) {
    struct Case {
        const char* name;
        int style;
        int slot;
        int storedStyle;
    } cases[] = {
        {"SP_M---P.05M", 2, 19, 2}, {"SP_M---P.05M", 1, 19, 1}, {"SP_M---P.05M", 7, 19, 1},
        {"STOCAS-P.05I", 1, 5, 3},  {"MPROF--P.05P", 2, 20, 3},
    };
    for (const auto& c : cases) {
        Runtime r;
        ASSERT_FALSE(r.howtochart(c.style, 2, c.name)) << c.name;
        const auto record = rebuildRecord(c.slot);
        EXPECT_EQ(record.chartStyle, c.storedStyle) << c.name << " style " << c.style;
        EXPECT_EQ(record.chartAdjust, 2) << c.name;
        // The chart engine's bytes stay as they were.
        EXPECT_EQ(record.name, c.name);
        // The value differs by slot, so a record written to the wrong place would show: slot 19
        // expects 0x1326394C, slot 5 expects 0x050A0F14.
        EXPECT_EQ(record.programTime, 0x01020304u * std::uint32_t(c.slot));
        EXPECT_EQ(record.rebuildFlag, 1);
    }
}

// 255 lies outside 0..4 yet is accepted, unlike 7 and 12 in the failure test.
TEST_F(SetupTest, ChartAdjust255LeavesTheRebuildFileAlone) {
    const auto before = work.dir().read(work.rebuildFile());
    ASSERT_FALSE(runtime.howtochart(1, 255, "SP_M---P.05M"));
    EXPECT_EQ(work.dir().read(work.rebuildFile()), before);
    EXPECT_EQ(runtime.currentStamp(), "199101020930");
}

TEST_F(SetupTest, IndicatorStartsOnTheFirstMarketRecord) {
    ASSERT_FALSE(runtime.howtochart(3, 4, "STOCAS-P.05I"));
    EXPECT_EQ(runtime.chartType(), ChartType::Indicator);
    // The start is the time of the first quote, 0935, not the 0930 a market chart starts with.
    // That quote is already loaded: its last is 20000 plus the minutes after midnight, 20000 + 575
    // = 20575.
    EXPECT_EQ(runtime.currentStamp(), "199101020935");
    EXPECT_EQ(runtime.marketdata().last, 20000 + 9 * 60 + 35);
    EXPECT_EQ(runtime.currentdate(), "19910102");
    runtime.flushAll();
    // The year replaces the seventh and eighth characters of the list's name: STOCAS-P.05I with
    // 1991 becomes STOCAS91.05I.
    const auto records = work.readIndicator("STOCAS91.05I");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (formats::IndicatorRecord{0, 14}));
}

TEST_F(SetupTest, ProfitFileStartsEmpty) {
    ASSERT_FALSE(runtime.howtochart(3, 4, "MPROF--P.05P"));
    EXPECT_EQ(runtime.chartType(), ChartType::Profit);
    EXPECT_TRUE(work.dir().read("chart/MPROF-91.05P").empty());
}

// The expected values are half of one less than the increment, rounded down: (15 - 1) / 2 = 7 and
// (30 - 1) / 2 = 14. CL is no number and gives 0.
TEST_F(SetupTest, ToleranceFollowsTheIncrement) {
    for (auto [increment, tolerance] : {std::pair{"05", 2}, std::pair{"15", 7}, std::pair{"30", 14},
                                        std::pair{"60", 29}, std::pair{"CL", 0}}) {
        Level level;
        level.increment = increment;
        work.writeSettings(level);
        work.writeList({{19, std::string("SP_M---P.") + increment + "M"}});
        Runtime r;
        ASSERT_FALSE(r.howtochart(1, 4, std::string("SP_M---P.") + increment + "M"));
        EXPECT_EQ(r.tolerance(), tolerance) << increment;
    }
}

TEST_F(SetupTest, FailuresEndWithExitCode2AndTheirMessage) {
    struct Case {
        const char* removed;  // a file taken away first, or nothing
        int chartadjust;
        const char* name;
        std::string message;
    } cases[] = {
        {"ORLESET.SET", 4, "SP_M---P.05M", "Can't find file 0-ORLESET.SET-"},
        {"OSYSSET.SET", 4, "SP_M---P.05M", "Can't find file 3-OSYSSET.SET-."},
        {"OCHRTLST.SET", 4, "SP_M---P.05M", "Can't find file 2-OCHRTLST.SET-."},
        {"OCHRTRE1.SET", 4, "SP_M---P.05M", "Can't open file 1-OCHRTRE1.SET-"},
        {"", 4, "SP_X---P.05M",
         "CANT FIND HOWTOCHART-SP_X---P.05M- \"programname=\" WRONG IN CHARTABLE."},
        {"", 7, "SP_M---P.05M", "chartadjust S/B 0..4 NOT -7"},
        {"", 12, "SP_M---P.05M", "chartadjust S/B 0..4 NOT -12"},
    };
    for (const auto& c : cases) {
        SetUp();
        if (*c.removed) {
            // The name is relative and resolves against the process's current directory, which
            // must be the Workdir for the right file to go.
            std::filesystem::remove(c.removed);
        }
        const auto before = work.dir().read(work.rebuildFile());
        Runtime r;
        const auto halt = r.howtochart(1, c.chartadjust, c.name);
        ASSERT_TRUE(halt) << c.message;
        EXPECT_EQ(halt->exitCode, 2);
        EXPECT_EQ(halt->message, c.message);
        EXPECT_EQ(work.dir().read(work.rebuildFile()), before) << c.message;
    }
}

// Year files carry two digits of the year, so a window may touch at most 100 different years. 2018
// to 2117 uses 18 to 99 and 00 to 17; one day more reaches 2118, which would need 18 again. Dates
// that are not eight digits get another message, with the escape byte spelled out.
TEST_F(SetupTest, DateWindowsTheClockCannotStepAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* start;
        const char* end;
        std::string message;  // empty: the window is accepted
    } cases[] = {
        {"20180101", "21171231", ""},  // a hundred years: 18..17, every name its own
        {"20180101", "21180101", "BACK TEST WINDOW S/B 100 YEARS OR LESS NOT -20180101-21180101"},
        {"20180101", "21191231", "BACK TEST WINDOW S/B 100 YEARS OR LESS NOT -20180101-21191231"},
        {"19910612", "99991231", "BACK TEST WINDOW S/B 100 YEARS OR LESS NOT -19910612-99991231"},
        {"1991E612", "19910912", "BACK TEST DAYS S/B YYYYMMDD NOT -1991E612-19910912"},
        {"19910612", "1991091", "BACK TEST DAYS S/B YYYYMMDD NOT -19910612-1991091"},
        {"19910612", "1991\x1b[2J", "BACK TEST DAYS S/B YYYYMMDD NOT -19910612-1991\\x1B[2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        Level level;
        level.start = c.start;
        level.end = c.end;
        work.writeSettings(level);
        work.writeList({{19, "SP_M---P.05M"}});
        // Empties the chart directory, so that a file found there after a refusal must come from
        // this run.
        std::filesystem::remove_all(work.dir().path() / "chart");
        std::filesystem::create_directory(work.dir().path() / "chart");
        const auto before = work.dir().read(work.rebuildFile());
        Runtime r;
        const auto halt = r.howtochart(1, 4, "SP_M---P.05M");
        if (c.message.empty()) {
            // The message is streamed only when the expectation fails, so halt is dereferenced
            // only when it holds something.
            EXPECT_FALSE(halt) << halt->message;
            continue;
        }
        ASSERT_TRUE(halt);
        EXPECT_EQ(halt->exitCode, 2);
        EXPECT_EQ(halt->message, c.message);
        EXPECT_EQ(work.dir().read(work.rebuildFile()), before);
        EXPECT_TRUE(std::filesystem::is_empty(work.dir().path() / "chart"));
    }
}

TEST_F(SetupTest, FailureTextIsTheBannerThenTheMessage) {
    EXPECT_EQ(failureText("chartadjust S/B 0..4 NOT -7"),
              "\n BAD BUILD - HALT=2\n\nchartadjust S/B 0..4 NOT -7\n");
}

// A settings file that is present but too short is a read error, whereas a missing one exits with
// 2.
TEST_F(SetupTest, UnreadableSettingsEndWithARunTimeError) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"ORLESET.SET", {}},                                 // no level byte
        {"ORLESET.SET", {7}},                                // a level with no settings
        {"OSYSSET.SET", std::vector<std::uint8_t>(100, 0)},  // no whole settings record
    };
    for (const auto& c : cases) {
        SetUp();
        work.dir().write(c.file, c.bytes);
        Runtime r;
        const auto halt = r.howtochart(1, 4, "SP_M---P.05M");
        ASSERT_TRUE(halt) << c.file;
        // kReadError itself must differ from 2 and 4, which the equality alone would not show.
        EXPECT_NE(halt->exitCode, 2);
        EXPECT_NE(halt->exitCode, 4);
        EXPECT_EQ(halt->exitCode, kReadError);
    }
}

TEST_F(SetupTest, TruncatedFilesEndWithARunTimeErrorAndWriteNothing) {
    // Each file at 0 and 1 bytes, a byte short of one record and a byte short of all of
    // them; level 6 and the profit chartable (slot 20) need the last record of each.
    struct Case {
        const char* file;
        std::size_t bytes;
    } cases[] = {
        {"ORLESET.SET", 0},     {"OSYSSET.SET", 0},  {"OSYSSET.SET", 1},  {"OSYSSET.SET", 229},
        {"OSYSSET.SET", 1379},  {"OCHRTLST.SET", 0}, {"OCHRTLST.SET", 1}, {"OCHRTLST.SET", 285},
        {"OCHRTLST.SET", 1715}, {"OCHRTRE6.SET", 0}, {"OCHRTRE6.SET", 1}, {"OCHRTRE6.SET", 19},
        {"OCHRTRE6.SET", 399},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(c.bytes) + " bytes");
        Level level;
        // Level 6 reads the sixth settings record and picks OCHRTRE6.SET. The largest cuts are one
        // byte short of six records of 230 bytes (1380), six of 286 (1716) and twenty of 20 (400).
        level.number = 6;
        work.writeSettings(level);
        work.writeList({{19, "SP_M---P.05M"}, {20, "MPROF--P.05P"}});
        const auto whole = work.dir().read(c.file);
        // Proves that the writers above restored a file cut in an earlier round, and keeps the
        // iterator below in range.
        ASSERT_GT(whole.size(), c.bytes);
        work.dir().write(c.file, std::vector<std::uint8_t>(whole.begin(), whole.begin() + c.bytes));
        // Read after the cut, since the rebuild file may be the very file that was shortened.
        const auto rebuildBefore = work.dir().read("OCHRTRE6.SET");
        Runtime r;
        const auto halt = r.howtochart(3, 4, "MPROF--P.05P");
        ASSERT_TRUE(halt);
        EXPECT_EQ(halt->exitCode, kReadError) << halt->message;
        EXPECT_NE(halt->message.find(c.file), std::string::npos) << halt->message;
        EXPECT_EQ(work.dir().read("OCHRTRE6.SET"), rebuildBefore);
        EXPECT_FALSE(work.exists("chart/MPROF-91.05P"));
    }
}

TEST_F(SetupTest, CountBytesOf255ReadAsTheCapacityAndAPathWithNulsNamesNoFile) {
    // Every count byte of level 1's record 255: dates and times still read as they are (they
    // fill their fields), the paths take in the zeros past their text and name no file.
    auto settings = work.dir().read("OSYSSET.SET");
    // The fields lie back to back, so the gap to the next offset is a count byte plus the
    // capacity: 21 to 30 leaves 8 characters, 39 to 44 leaves 4.
    for (const std::size_t at : {0, 21, 30, 39, 44, 49, 54, 59, 101, 143, 185, 188}) {
        settings[at] = 255;
    }
    work.dir().write("OSYSSET.SET", settings);
    const auto market = work.dir().read("chart/SP_M--91.05M");
    const auto halt = runtime.howtochart(1, 4, "SP_M---P.05M");
    ASSERT_TRUE(halt);
    // A write error, not a read error: the settings were accepted and the run stopped at the chart
    // path.
    EXPECT_EQ(halt->exitCode, kWriteError) << halt->message;
    EXPECT_NE(halt->message.find(work.chartPath() + "\\x00\\x00"), std::string::npos)
        << halt->message;
    EXPECT_EQ(work.dir().read("chart/SP_M--91.05M"), market);
    EXPECT_FALSE(work.exists("chart/SP_M--91.05M.TMP"));
}

// No howtochart has run, so there is no chart type yet. The first refusal does not change the
// answer to the second call.
TEST_F(SetupTest, OutputBeforeHowtochartIsTheWrongFileType) {
    const auto write = runtime.writechartdatafile();
    ASSERT_TRUE(write);
    EXPECT_EQ(write->exitCode, 2);
    EXPECT_EQ(write->message, "OOPS WRONG FILE TYPE-");
    const auto next = runtime.nexttime();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->message, "OOPS WRONG FILE TYPE-");
}

}  // namespace
}  // namespace oprocedu
