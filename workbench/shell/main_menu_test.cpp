/*
 * Runs the whole workbench without a terminal, from the start-up through the menu and its picks,
 * and then inspects the files, the screens and the session it leaves behind. A test prepares its
 * files first, then queues keys in the order they will be read, and only then calls run(), because
 * the start-up reads the files at once. The text console and the chart window have separate key
 * queues. Scripts that should end well finish with Q, as Quit is the menu's only normal end; two
 * tests end through an error instead. The last test checks the menu tables without running
 * anything.
 */
#include "workbench/shell/main_menu.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/record_file.hpp"
#include "tests/support/headless_workbench.hpp"
#include "tests/support/recording_notices.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/chart/chart_build.hpp"
#include "workbench/chart/chart_console.hpp"
#include "workbench/common/chart_list_file.hpp"

namespace workbench {
namespace {

using ::testing::HasSubstr;

class MainMenuTest : public ::testing::Test {
  protected:
    // Goes through the start-up too, so files and devices have to be set up before this call.
    OrFatal<int> run() { return runWorkbench(w.devices, session); }

    testsupport::TempDir dir;
    testsupport::WorkingDirectory inDir{dir.path()};
    testsupport::HeadlessWorkbench w;
    // Separate from the notices of w, so that preparing and reading back lists adds nothing to the
    // beeps and output counted there.
    testsupport::RecordingNotices files;  // for making and reading back the list file
    // Kept by the fixture, so its level, menu position and chart list can be read after the run.
    Session session;
};

TEST_F(MainMenuTest, FirstStartCreatesTheFilesAndQuitEndsWithCodeZero) {
    w.console.pushText("Q");
    auto result = run();
    // The streamed text is evaluated only when the assertion fails, so error() is never asked of a
    // good result.
    ASSERT_TRUE(result) << result.error().line;
    EXPECT_EQ(*result, 0);
    // The level file is a single byte, the level number, and a first start begins at level 1.
    EXPECT_EQ(dir.read("ORLESET.SET"), std::vector<std::uint8_t>{1});
    EXPECT_EQ(dir.read("OSYSSET.SET").size(), 1380u);
    EXPECT_EQ(dir.read("OCHRTLST.SET").size(), 1716u);
    EXPECT_EQ(w.standardOutput.str(), "REWRITING OCHRTLST.SET\n");
    EXPECT_EQ(readChartList(1, files)->status(), formats::kStatusRedoList);
    EXPECT_EQ(w.warningBeeps(), 1) << "Quit beeps";
    EXPECT_EQ(w.console.bellCount(), 1) << "and rings the terminal's bell with it";
    EXPECT_THAT(w.console.rowText(12), HasSubstr("Version 1.0"));
    // text takes column, row and length, so this is column 11 of row 12, for the 11 characters of
    // the banner.
    EXPECT_EQ(w.console.screen().text(11, 12, 11), "Version 1.0");
    EXPECT_EQ(w.console.colorsAt(11, 12), (console::Colors{formats::GREEN, formats::BLACK}));
}

TEST_F(MainMenuTest, AFirstStartWaitsForNoKey) {
    // What it said about the files it made stays on the screen until the menu's screen comes;
    // the first key typed is the menu's.
    w.console.pushText("Q");
    auto result = run();
    ASSERT_TRUE(result) << result.error().line;
    EXPECT_EQ(*result, 0);
    // Had the start-up taken a key, Q would have been gone and the menu would have found no input
    // left.
    EXPECT_EQ(w.console.pendingInput(), 0u);
    EXPECT_EQ(w.warningBeeps(), 1) << "one Quit";
    EXPECT_EQ(dir.read("OSYSSET.SET").size(), 1380u) << "the files were made";
}

TEST_F(MainMenuTest, MenuBarStatusLineAndLevel) {
    dir.write("ORLESET.SET", std::vector<std::uint8_t>{3});
    // A clock that moves on a second each time it is read, from 2:05:00 p.m.
    std::tm moment{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. The weekday is
    // set by hand, with 2 for Tuesday, because nothing here computes it.
    moment.tm_year = 126;
    moment.tm_mon = 11;
    moment.tm_mday = 22;
    moment.tm_wday = 2;
    moment.tm_hour = 14;
    moment.tm_min = 5;
    int reads = 0;
    w.devices.clock = [&] {
        std::tm now = moment;
        // The first read gives second 0, the next second 1, so the seconds on the screen tell
        // which read was drawn last.
        now.tm_sec = reads++;
        return now;
    };
    w.console.pushIdleSecond();
    w.console.pushIdleSecond();
    w.console.pushIdleSecond();
    w.console.pushText("Q");
    ASSERT_TRUE(run());
    const std::string bar = w.console.rowText(2);
    EXPECT_THAT(bar, HasSubstr("   System    "));
    EXPECT_THAT(bar, HasSubstr("  Items to chart       "));
    EXPECT_THAT(bar, HasSubstr("  Edit chartables   "));
    EXPECT_THAT(bar, HasSubstr("   Chart    "));
    const std::string status = w.console.rowText(25);
    EXPECT_EQ(status.substr(0, 20), "ESC = EXIT NO CHANGE");
    EXPECT_EQ(w.console.screen().text(37, 25, 7), "LEVEL=3");
    // The hook ran on entering the wait and once for every idle second.
    EXPECT_GE(reads, 4);
    // The last read showed second reads - 1. After four reads that is "2:05:03 p.m. ", 13
    // characters from index 67, which is column 68. The fixed 0 before the digit holds for up to
    // ten reads.
    EXPECT_EQ(status.substr(67, 13), "2:05:0" + std::to_string(reads - 1) + " p.m. ");
    EXPECT_EQ(w.console.colorsAt(70, 25), (console::Colors{formats::BLACK, formats::LIGHTGRAY}));
    // The date has 25 characters, so centering it in 80 columns leaves 27 blanks before it and
    // starts it at column 28.
    EXPECT_EQ(w.console.screen().text(28, 1, 25), "Tuesday December 22, 2026");
    EXPECT_EQ(dir.read("ORLESET.SET"), std::vector<std::uint8_t>{3}) << "Quit stores the level";
}

TEST_F(MainMenuTest, EscDoesNothingAndAPickReopensOnItself) {
    w.console.pushKey(console::keys::Esc);
    w.console.pushText("H");  // Help & info
    w.console.pushKey(console::keys::Esc);
    w.console.pushKey(console::keys::Enter);  // the menu opened on Help & info again
    w.console.pushText("Q");
    auto result = run();
    ASSERT_TRUE(result);
    // One start comes from H and one from Enter. Enter alone could pick Help & info only because
    // the position was kept and the Esc before it changed nothing.
    ASSERT_EQ(w.programs.starts.size(), 2u);
    for (const auto& start : w.programs.starts) {
        EXPECT_EQ(start.program, "./OEDIT.EDI");
        EXPECT_EQ(start.arguments, std::vector<std::string>{"OHELP.HLP"});
    }
    // Heading 1, pick 5 is Quit: the position is stored for the last pick as well.
    EXPECT_EQ(session.menu, (kit::MenuPosition{1, 5}));
}

TEST_F(MainMenuTest, QuitStoresALevelChangedInTheSetupForm) {
    w.console.pushKey(console::keys::Enter);  // System, Setup
    w.console.pushKey(console::keys::F3);
    w.console.pushKey(console::keys::Esc);
    w.console.pushText("Q");
    auto result = run();
    ASSERT_TRUE(result) << result.error().line;
    EXPECT_EQ(session.level, 3);
    // Shows that the settings were loaded for the new level and not only its number changed.
    EXPECT_EQ(session.settings.description, "DESCRIPTION FOR 3");
    EXPECT_EQ(w.console.screen().text(37, 25, 7), "LEVEL=3");
    EXPECT_EQ(dir.read("ORLESET.SET"), std::vector<std::uint8_t>{3});
}

TEST_F(MainMenuTest, ChartListEntriesWithoutTheirFileAreDroppedAtStart) {
    auto list = *readChartList(1, files);
    list.entry(1) = "GONE---P.05I";
    list.entry(2) = "KEPT---P.05I";
    list.entry(19) = "SP_M---P.05M";
    // Stored before the run, because the start-up is what reads the list and drops entries.
    ASSERT_TRUE(writeChartList(1, list, files));
    dir.write("KEPT---P.05I", std::string("program"));
    w.console.pushText("Q");
    ASSERT_TRUE(run());
    // Entry 1 had no file and was dropped, and the entry after it moved up, so no gap is left and
    // entry 2 is now empty.
    EXPECT_EQ(session.chartList.entry(1), "KEPT---P.05I");
    EXPECT_TRUE(session.chartList.entry(2).empty());
    EXPECT_TRUE(session.chartList.entry(19).empty());
    // The shortened list was written back too, not just corrected in memory.
    EXPECT_EQ(readChartList(1, files)->entry(1), "KEPT---P.05I");
}

TEST_F(MainMenuTest, NoMouseIsSaidOnTheGraphicsScreenWithTheBeep) {
    // Has to come before run(), as the missing mouse is reported during the start-up.
    w.graphics.mouse().setInstalled(false);
    w.console.pushText("Q");
    ASSERT_TRUE(run());
    ASSERT_FALSE(w.graphics.textLog().empty());
    EXPECT_EQ(w.graphics.textLog()[0].text, "Mouse not installed");
    EXPECT_EQ(w.graphics.textLog()[0].x, 10);
    EXPECT_EQ(w.graphics.textLog()[0].y, 10);
    EXPECT_FALSE(w.graphics.inGraphics()) << "back in text mode";
    // One beep for the missing mouse and one for Quit.
    EXPECT_EQ(w.warningBeeps(), 2);
}

TEST_F(MainMenuTest, BadLevelFileEndsTheStart) {
    // An empty file is not treated like a missing one: a missing file starts the workbench at
    // level 1, this one stops it.
    dir.write("ORLESET.SET", std::vector<std::uint8_t>{});
    auto result = run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().exitCode, 2);
    EXPECT_EQ(result.error().line, "BAD BACKSETUP FILE --- DELETE \"ORLESET.SET\"");
    // The file is still empty, so the failed start did not replace it with a default.
    EXPECT_EQ(dir.read("ORLESET.SET").size(), 0u);
}

// Chart, Do chart from the menu as it opens at start-up.
void pickDoChart(console::HeadlessConsole& console) {
    // Three steps right lead from System past the two middle headings to Chart, where Enter takes
    // its first pick. This relies on the menu standing on System, as it does at start-up.
    for (int i = 0; i < 3; ++i) {
        console.pushKey(console::keys::Right);
    }
    console.pushKey(console::keys::Enter);
}

TEST_F(MainMenuTest, DoChartDrawsTheLevelsChartUntilEscAndTheMenuComesBack) {
    // Level 1 as the start-up makes it (its settings saved: "REDOLIST"), with a market and
    // a profit whose sources and programs are in the chartables directory (the working
    // directory) and whose year files of 1991 are there already.
    auto list = *readChartList(1, files);
    list.entry(19) = "SP_M---P.05M";
    list.entry(20) = "MPROF--P.05P";
    ASSERT_TRUE(writeChartList(1, list, files));
    // Each series needs two files: the P name is the one in the list, which the start-up would
    // drop without its file, and the C name is the program that Do chart starts.
    for (const char* name : {"SP_M---P.05M", "SP_M---C.05M", "MPROF--P.05P", "MPROF--C.05P"}) {
        dir.write(name, std::string("program"));
    }
    auto market =
        formats::RecordFile::create(dir.file("SP_M--91.05M"), formats::QuoteRecord::kSize);
    auto profit =
        formats::RecordFile::create(dir.file("MPROF-91.05P"), formats::IndicatorRecord::kSize);
    // Ten bars and ten profit points are appended in step, so record i of one file belongs to
    // record i of the other; each bar spans from 1 below its last price to 2 above it.
    for (int i = 0; i < 10; ++i) {
        formats::QuoteRecord bar;
        bar.timestamp = "199106120935";
        bar.last = 100 + i;
        bar.high = 102 + i;
        bar.low = 99 + i;
        ASSERT_TRUE(market->append(*bar.encode()));
        formats::IndicatorRecord point;
        point.data = i;
        point.color = formats::GREEN;
        ASSERT_TRUE(profit->append(*point.encode()));
    }
    // Closed before the run, so that the workbench opens finished files.
    ASSERT_TRUE(market->close());
    ASSERT_TRUE(profit->close());
    // One outcome for each of the two programs, both reporting a complete build.
    w.programs.outcomes.assign(2, {0, chart::kBuildComplete, 0});

    pickDoChart(w.console);
    w.graphics.pushKeys({'x', 27});  // a key that does nothing, then Esc, in the chart window
    // The menu comes back on Chart, so three steps left are needed to reach System, where Q picks
    // Quit.
    for (int i = 0; i < 3; ++i) {
        w.console.pushKey(console::keys::Left);
    }
    w.console.pushText("Q");
    auto result = run();
    ASSERT_TRUE(result) << result.error().line;
    EXPECT_EQ(*result, 0);
    ASSERT_EQ(w.programs.starts.size(), 2u);
    EXPECT_EQ(w.programs.starts[0].program, dir.prefix() + "SP_M---C.05M");
    EXPECT_EQ(w.programs.starts[1].program, dir.prefix() + "MPROF--C.05P");
    EXPECT_EQ(session.chartList.status(), formats::kStatusListOk) << "the list in memory too";
    EXPECT_EQ(readChartList(1, files)->status(), formats::kStatusListOk);
    EXPECT_FALSE(w.graphics.inGraphics()) << "the chart window is gone";
    // The frames were drawn, and each series in turn (as the chartables have not written
    // their styles, with the defaults of a new rebuild state file).
    EXPECT_EQ(w.graphics.canvas().getPixel(0, 200), 7);
    std::vector<std::string> drawing;
    // The log holds other text as well, so only the "DRAWING - " lines in color 10 are gathered;
    // they must come in list order, entry 19 before entry 20.
    for (const auto& text : w.graphics.textLog()) {
        if (text.color == 10 && text.text.starts_with("DRAWING - ")) {
            drawing.push_back(text.text);
        }
    }
    EXPECT_EQ(drawing,
              (std::vector<std::string>{"DRAWING - SP_M---P.05M", "DRAWING - MPROF--P.05P"}));
    EXPECT_EQ(w.console.rowText(2).find("   System    ") != std::string::npos, true)
        << "the menu again";
}

TEST_F(MainMenuTest, DoChartWithNoMarketEndsTheWorkbenchWithCode8AfterEnter) {
    pickDoChart(w.console);
    w.console.pushKey(console::keys::Enter);  // for the prompt
    auto result = run();
    ASSERT_FALSE(result);
    // No list was prepared, so the list made by the start-up names no market and the chart cannot
    // be drawn.
    EXPECT_EQ(result.error().exitCode, 8);
    EXPECT_EQ(result.error().line, "") << "its lines are on the screens already";
    bool drawn = false;
    // The whole log is searched, so the test does not depend on where among the other texts the
    // message was written.
    for (const auto& text : w.graphics.textLog()) {
        drawn |= text.text == chart::kNoMarketFile;
    }
    EXPECT_TRUE(drawn);
    EXPECT_THAT(w.console.screenText(), HasSubstr(std::string(chart::kPressEnter)));
    // The one Enter queued after the pick was used up by the prompt, so the workbench waited for
    // it before ending.
    EXPECT_EQ(w.console.pendingInput(), 0u);
    EXPECT_FALSE(w.graphics.inGraphics());
    // This way out does not pass through Quit, so the 1 in the file was written by the start-up.
    EXPECT_EQ(dir.read("ORLESET.SET"), std::vector<std::uint8_t>{1});
}

TEST(MainMenuPicks, DefinitionAndDispatchTable) {
    const auto& d = mainMenuDefinition();
    EXPECT_EQ(d[0], "\\   System    ");
    // The fifth and last pick under System, which must agree with {1, 5} giving Quit below.
    EXPECT_EQ(d[5], "Quit         ");
    EXPECT_EQ(d[14], "\\\\");
    EXPECT_EQ(menuPickAt({1, 1}), MenuPick::Setup);
    EXPECT_EQ(menuPickAt({1, 5}), MenuPick::Quit);
    EXPECT_EQ(menuPickAt({2, 2}), MenuPick::DeleteChartables);
    EXPECT_EQ(menuPickAt({3, 2}), MenuPick::RawData);
    EXPECT_EQ(menuPickAt({4, 1}), MenuPick::DoChart);
    EXPECT_FALSE(mainMenuStyle().escCloses);
}

}  // namespace
}  // namespace workbench
