/*
 * Runs the add and delete screens against scripted key presses and checks both the screen and the
 * list file they leave. The fixture moves into a temporary directory, stores a list for level 2
 * there and keeps its raw bytes. Each test queues keys before it calls a screen, because the
 * screen reads them as it goes. Where the script ends in the middle of a screen, the console
 * throws ScriptExhausted, and the test then reads the display as it stood at that moment.
 */
#include "workbench/chartables/chart_list_screens.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/headless_workbench.hpp"
#include "tests/support/recording_notices.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/common/chart_list_file.hpp"

namespace workbench {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace console::keys;
using formats::ChartListRecord;

class ChartListScreensTest : public ::testing::Test {
  protected:
    // One indicator source and one market source are written, so the picker for either type has a
    // single file and a plain Enter takes it.
    void SetUp() override {
        session.level = 2;
        session.settings.chartablesPath = charts.prefix();
        session.settings.timeIncrement = "05";
        session.settings.description = "LEVEL TWO";
        for (const char* name : {"MACD---P.05I", "NEWM---P.05M"}) {
            charts.write(name, std::string("source"));
        }
        // The directory is still empty here, so this read has to yield a usable record without a
        // list file.
        ChartListRecord list = *readChartList(2, files);
        // Indicators fill entries from 1 upwards, while the market is kept at 19 and the profit at
        // 20. Entries from 3 on are left free for the insertion test.
        list.entry(1) = "STOCAS-P.05I";
        list.entry(2) = "EMV----P.05I";
        list.entry(19) = "SP_M---P.05M";
        list.entry(20) = "MPROF--P.05P";
        list.status() = formats::kStatusListOk;
        ASSERT_TRUE(writeChartList(2, list, files));
        // Raw bytes rather than a record: a comparison with them shows a change anywhere in the
        // file, the status word included.
        before = dir.read("OCHRTLST.SET");
    }
    void keys(std::initializer_list<console::Key> ks) {
        for (auto k : ks) {
            w.console.pushKey(k);
        }
    }

    // The order of these members matters: inDir takes its path from dir, so dir must be built
    // first and destroyed last.
    testsupport::TempDir dir;
    testsupport::WorkingDirectory inDir{dir.path()};
    testsupport::TempDir charts;
    testsupport::HeadlessWorkbench w;
    testsupport::RecordingNotices files;  // for making and reading back the list file
    Session session;
    std::vector<std::uint8_t> before;
};

// The highlight starts on position 1, so four Downs reach 5. Entries 1 and 2 are in use, and the
// new indicator must land in 3 without leaving a gap.
TEST_F(ChartListScreensTest, IndicatorInsertedBelowTheLastLandsRightAfterIt) {
    keys({Down, Down, Down, Down, Enter});  // position 5
    w.console.pushText("I");
    keys({Enter, Enter});  // the file MACD---P.05I, sure
    keys({Enter});         // the list again
    w.console.pushText("Q");
    ASSERT_TRUE(addChartables(w.devices, session));
    const auto list = *readChartList(2, files);
    EXPECT_EQ(list.entry(3), "MACD---P.05I");
    EXPECT_TRUE(list.entry(4).empty());
    EXPECT_EQ(list.status(), formats::kStatusListOk) << "editing leaves the status word";
    // The session holds its own copy of the list, which has to follow the file.
    EXPECT_EQ(session.chartList.entry(3), "MACD---P.05I");
}

// The highlight is left on indicator position 1, yet the new market goes to entry 19: for a market
// the type decides the place, not the position.
TEST_F(ChartListScreensTest, MarketIsReplacedAndNothingElseMoves) {
    keys({Enter});
    w.console.pushText("M");
    keys({Enter, Enter, Enter});
    w.console.pushText("Q");
    ASSERT_TRUE(addChartables(w.devices, session));
    const auto list = *readChartList(2, files);
    EXPECT_EQ(list.entry(19), "NEWM---P.05M");
    EXPECT_EQ(list.entry(1), "STOCAS-P.05I");
    EXPECT_EQ(list.entry(20), "MPROF--P.05P");
}

// A refusal must leave the file untouched, byte for byte, even though a position, a type and a
// file were already chosen.
TEST_F(ChartListScreensTest, UnconfirmedChoiceStoresNothing) {
    keys({Enter});
    w.console.pushText("I");
    keys({Enter});
    w.console.pushText("N");  // not sure: back to the type menu
    w.console.pushText("Q");
    ASSERT_TRUE(addChartables(w.devices, session));
    EXPECT_EQ(dir.read("OCHRTLST.SET"), before);
}

// No keys are queued, so the first wait throws and the screen stays as first drawn. Names take
// columns 49 to 60, which puts the highlight's frame in columns 48 and 61.
TEST_F(ChartListScreensTest, AddScreenLayout) {
    EXPECT_THROW((void)addChartables(w.devices, session), console::ScriptExhausted);
    const auto& screen = w.console.screen();
    EXPECT_EQ(screen.text(27, 3, 26), "SELECT CHARTABLES TO CHART");
    EXPECT_EQ(screen.text(49, 7, 12), "SP_M---P.05M");
    EXPECT_EQ(screen.text(49, 21, 12), "MPROF--P.05P");
    EXPECT_EQ(screen.cell(64, 7).ch, 17);
    EXPECT_EQ(screen.text(65, 7, 7), " MARKET");
    EXPECT_EQ(w.console.colorsAt(65, 7), (console::Colors{formats::BLUE, formats::BLACK}));
    EXPECT_EQ(screen.text(65, 13, 11), " INDICATORS");
    EXPECT_EQ(screen.text(65, 21, 7), " PROFIT");
    EXPECT_EQ(screen.text(49, 10, 12), "STOCAS-P.05I");
    EXPECT_EQ(screen.cell(48, 10).ch, 212) << "the highlight is framed";
    EXPECT_EQ(screen.cell(61, 10).ch, 190);
    EXPECT_EQ(w.console.colorsAt(49, 10), (console::Colors{formats::WHITE, formats::BLACK}));
    EXPECT_THAT(
        w.console.rowText(24),
        HasSubstr("POINT TO LOCATION TO INSERT NEW CHARTABLE AND PRESS ENTER TO CONTINUE."));
}

TEST_F(ChartListScreensTest, TypeMenuIsLightGrayWithTheHighlightWhite) {
    keys({Enter});
    EXPECT_THROW((void)addChartables(w.devices, session), console::ScriptExhausted);
    const std::string text = w.console.screenText();
    // The search starts at row 6, because the title on row 3 also contains "SELECT" and would be
    // found first.
    const std::size_t belowHeader = 5 * 81;  // rows of 80 characters and a line break
    for (const char* line : {"SELECT", "CHARTABLE TYPE", "Market", "Indicators", "Profit"}) {
        const auto at = text.find(line, belowHeader);
        ASSERT_NE(at, std::string::npos) << line;
        // With 81 characters to a row, offset 405 gives column 1 of row 6: 405 % 81 + 1 and 405 /
        // 81 + 1.
        const int col = static_cast<int>(at % 81) + 1;
        const int row = static_cast<int>(at / 81) + 1;
        const auto expected = std::string(line) == "Market"
                                  ? console::Colors{formats::WHITE, formats::BLACK}
                                  : console::Colors{formats::LIGHTGRAY, formats::BLACK};
        EXPECT_EQ(w.console.colorsAt(col, row), expected) << line;
    }
}

// Down moves to the second indicator, and the script ends at the question, so its text can be read
// from row 23.
TEST_F(ChartListScreensTest, RemoveAsksAndNoLeavesTheList) {
    keys({Down, Enter});
    EXPECT_THROW((void)deleteChartables(w.devices, session), console::ScriptExhausted);
    const std::string question = "You chose Chartable 2 ---( EMV----P.05I )--- ARE YOU SURE? ";
    EXPECT_EQ(w.console.screen().text(15, 23, static_cast<int>(question.size())), question);
    EXPECT_THAT(w.console.screenText(), Not(HasSubstr("SP_M---P.05M")))
        << "market and profit are not offered";

    // The first run was broken off by the exception, so the answer is tried on a fresh workbench
    // with an empty key queue.
    testsupport::HeadlessWorkbench again;
    again.console.pushKey(Down);
    again.console.pushKey(Enter);
    again.console.pushKey(Enter);  // the preset answer is no
    ASSERT_TRUE(deleteChartables(again.devices, session));
    EXPECT_EQ(dir.read("OCHRTLST.SET"), before);
}

// Taking out entry 1 moves entry 2 up and empties its old place. The shift stops short of the
// market, which stays at 19.
TEST_F(ChartListScreensTest, RemoveYesClosesTheGap) {
    keys({Enter});
    w.console.pushText("Y");
    ASSERT_TRUE(deleteChartables(w.devices, session));
    const auto list = *readChartList(2, files);
    EXPECT_EQ(list.entry(1), "EMV----P.05I");
    EXPECT_TRUE(list.entry(2).empty());
    EXPECT_EQ(list.entry(19), "SP_M---P.05M");
}

}  // namespace
}  // namespace workbench
