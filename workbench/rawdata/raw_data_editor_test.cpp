/*
 * Drives the whole editor with scripted keys and checks the screen, the beeps, the chart's drawing
 * and the bytes left on disk. A script either runs through to Quit, with no key left over, or
 * stops short on purpose so that the screen can be inspected in the middle of a dialogue. Several
 * tests do both in turn: first a look at the screen, then a fresh run with a complete script.
 * Files are set up in the fixture's raw and built folders.
 */
#include "workbench/rawdata/raw_data_editor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/kit/prompts.hpp"
#include "workbench/chart/chart_console.hpp"
#include "workbench/chart/raw_view.hpp"
#include "workbench/rawdata/raw_screen.hpp"
#include "workbench/rawdata/raw_test_fixture.hpp"
#include "workbench/rawdata/record_editor.hpp"
#include "workbench/rawdata/record_text.hpp"

namespace workbench {
namespace {

namespace fs = std::filesystem;
using namespace rawdata::testing;
using console::Colors;

constexpr Colors kHeader{formats::BLACK, formats::LIGHTGRAY};
constexpr Colors kPrompt{formats::YELLOW, formats::RED};
// The name a new file gets for stock sp_m and year 1991: the stock in capitals, filled up with
// dashes to six characters, then the year's last two digits.
constexpr const char* kName = "SP_M--91.05R";

// Adds the two ways of running the editor and small searches in the text screen and the graphics
// log.
class RawDataEditorTest : public RawFixture {
  protected:
    OrFatal<void> run() { return runRawDataEditor(w.devices, session); }
    // The console throws when it is asked for a key beyond the script. The editor is abandoned
    // there and the screen stays as it was while waiting.
    void runUntilKeysRunOut() { EXPECT_THROW((void)run(), console::ScriptExhausted); }
    // Leftover keys count as a failure: they would mean the editor left earlier than the script
    // assumes, for example by skipping a prompt.
    void runToQuit() {
        const auto done = run();
        ASSERT_TRUE(done) << done.error().line;
        EXPECT_EQ(w.console.pendingInput(), 0u) << "keys were left over";
    }
    // The first record a new file of the fixture's level gets, and its bytes.
    static std::vector<std::uint8_t> firstRecordBytes(const char* timestamp) {
        const auto bytes = *quote(timestamp, 0, 0, 0, 0).encode();
        return {bytes.begin(), bytes.end()};
    }
    bool rowHolds(int r, std::string_view text) const {
        return row(r).find(text) != std::string::npos;
    }
    // Compares the beginning of each logged text only, so a changing remainder does not matter.
    bool graphicsDrew(std::string_view text) const {
        for (const auto& t : w.graphics.textLog()) {
            if (t.text.starts_with(text)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(RawDataEditorTest, HeaderAndMenuThenEscQuits) {
    runUntilKeysRunOut();
    // The title row is centred text with a border character in its first and last columns.
    EXPECT_EQ(row(3), centred(rawdata::kTitle).replace(0, 1, "\xBA").replace(79, 1, "\xBA"));
    EXPECT_EQ(row(4).substr(console::centredColumn(8) - 1, 8), "MY LEVEL");
    EXPECT_EQ(colorsAt(40, 3), kHeader);
    EXPECT_EQ(colorsAt(40, 4), kHeader);
    EXPECT_EQ(row(25).substr(0, 20), "ESC = EXIT NO CHANGE");
    EXPECT_FALSE(w.console.screen().cursorVisible());
    // Looks for the two titles and five items anywhere in rows 6 to 22, with a blank on both
    // sides, so the test does not depend on where the menu stands.
    int found = 0;
    for (int r = 6; r <= 22; ++r) {
        for (const char* text :
             {"SELECT", "RAW DATA EDIT", "Create NEW data file", "View built market file",
              "Edit existing data file", "Add data to end of file", "Quit"}) {
            found += row(r).find(std::string(" ") + text + " ") != std::string::npos;
        }
    }
    EXPECT_EQ(found, 7);

    // This starts a second, separate run; the first one ended in the exception.
    keys({keys::Esc});
    runToQuit();
    // The header row is blank because quitting clears the whole screen.
    EXPECT_EQ(row(3), std::string(80, ' '));
    EXPECT_EQ(w.warningBeeps(), 0);
}

TEST_F(RawDataEditorTest, CreateMakesTheFirstRecordFromTheYearDayStartAndMarketStart) {
    // Stopped at the name: the year taken and said.
    keys({console::Key::character('c'), keys::Enter});
    runUntilKeysRunOut();
    EXPECT_EQ(row(23), centred("YEAR IS \"1991\", NOW CHOOSE A NAME FOR YOUR RAW FILE."));
    EXPECT_EQ(colorsAt(40, 23), (Colors{formats::LIGHTGRAY, formats::BLACK}));
    EXPECT_EQ(row(24).substr(22, 29), "ENTER NEW RAW DATA FILE NAME ");
    EXPECT_EQ(colorsAt(23, 24), kPrompt);

    // Then the picker of "Add data to end of file", left with Esc.
    w.console.flushTypeAhead();
    text("c");
    keys({keys::Enter});
    text("sp_m");
    // The first Enter ends the name and Esc leaves the picker that follows. The file already
    // exists by then, so it stays.
    keys({keys::Enter, keys::Esc});
    text("q");
    runToQuit();
    // The timestamp is year, month, day, hour and minute: 1991 from the prompt, 0612 from the back
    // test's start and 0630 from the market's opening, with all quotes zero.
    EXPECT_EQ(raw.read(kName), firstRecordBytes("199106120630"));
    EXPECT_EQ(w.warningBeeps(), 0);
}

TEST_F(RawDataEditorTest, YearOutsideTheLevelIsRefusedByTheNumberInput) {
    text("c1989");
    keys({keys::Enter});
    runUntilKeysRunOut();
    EXPECT_EQ(row(23).substr(22, 32), "ENTER NEW RAW YEAR ie.\"1991\" >> ");
    // The lower limit is 1990 although the level starts in 1991, as one year before the start is
    // allowed.
    EXPECT_EQ(row(24), centred(kit::rangeMessage(1990, 1991)));

    w.console.flushTypeAhead();
    text("c1989");
    keys({keys::Enter});
    // Typed straight after the refused year: the prompt is still open and takes a new number.
    text("1990");
    keys({keys::Enter});
    text("x");
    keys({keys::Enter, keys::Esc});
    text("q");
    runToQuit();
    // A one-letter stock gets five dashes, and the year in the name is the one typed, not the one
    // offered.
    EXPECT_EQ(raw.read("X-----90.05R"), firstRecordBytes("199006120630"));
}

// All six names must end the same way: one beep, back to the menu, and nothing changed on disk.
TEST_F(RawDataEditorTest, ExistingEmptyOrStrayNamesBeepAndWriteNothing) {
    writeNumbered(kName, 2);
    const auto before = raw.read(kName);
    const struct {
        const char* name;
        const char* typed;
    } cases[] = {{"an existing file", "SP_M"}, {"an empty name", ""},
                 {"a path", "../x"},           {"a dot", "a.b"},
                 {"a blank", "a b"},           {"a wildcard", "a?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The beeps are counted per case, so those of the case before have to go.
        w.speaker.clear();
        text("c");
        keys({keys::Enter});
        text(c.typed);
        keys({keys::Enter});
        text("q");  // back in the menu at once: no picker
        runToQuit();
        EXPECT_EQ(w.warningBeeps(), 1);
    }
    EXPECT_EQ(raw.read(kName), before);
    // The raw folder still holds just the file written above and the work folder stays empty, so
    // no name slipped through as a new file.
    EXPECT_EQ(std::distance(fs::directory_iterator(raw.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 0);
}

TEST_F(RawDataEditorTest, CreateThenTypeThreeRecords) {
    text("c");
    keys({keys::Enter});
    text("sp_m");
    // The three Enters end the name, pick the file and confirm the question.
    keys({keys::Enter, keys::Enter, keys::Enter});  // the new file picked and confirmed
    typeFields({{2, "385.25"}, {3, "386"}, {4, "384.5"}, {5, "1200"}});
    keys({keys::PgDn});
    // Field 4 is left out on purpose: a record added with PgDn starts with the values of the one
    // before, so 384.5 has to show up again in records[1]. Its time moves on by five minutes, from
    // 0630 to 0635.
    typeFields({{2, "386.5"}, {3, "387"}, {5, "2500"}});
    keys({keys::PgDn});
    // Here the proposed time is overwritten with 0645, and 387 is carried over because field 3 is
    // not typed.
    typeFields({{1, "199106120645"}, {2, "386"}, {4, "385.75"}, {5, "3100"}});
    keys({keys::F10});
    text("q");
    runToQuit();
    const auto records = readRaw(kName);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], quote("199106120630", 385.25, 386, 384.5, 1200));
    EXPECT_EQ(records[1], quote("199106120635", 386.5, 387, 384.5, 2500));
    EXPECT_EQ(records[2], quote("199106120645", 386, 387, 385.75, 3100));
}

// Three records put the editor on number 2. PgDn from there adds a record with the same values and
// the next time, and it is still in the file after leaving with Esc.
TEST_F(RawDataEditorTest, AddDataStartsOnTheLastRecordInAppendMode) {
    writeNumbered(kName, 3);
    text("a");
    keys({keys::Enter, keys::Enter});
    runUntilKeysRunOut();
    EXPECT_EQ(row(2).substr(0, 15), "SP_M--91.05R 2 ");

    w.console.flushTypeAhead();
    text("a");
    keys({keys::Enter, keys::Enter, keys::PgDn, keys::Esc});
    text("q");
    runToQuit();
    const auto records = readRaw(kName);
    ASSERT_EQ(records.size(), 4u);
    auto appended = numbered(2);
    appended.timestamp = "199106120917";
    EXPECT_EQ(records[3], appended);
}

TEST_F(RawDataEditorTest, ViewBuiltMarketFileRefusesChartablesAndShowsYearFiles) {
    // A name without a year, which the picker has to refuse with a beep while staying open.
    writeRecords(built, "SP_M---P.05M", {numbered(0)});  // a chartable source, say
    std::vector<QuoteRecord> bars;
    for (int i = 0; i < 700; ++i) {
        bars.push_back(numbered(i));
    }
    writeRecords(built, "SP_M--91.05M", bars);
    text("v");
    keys({keys::Enter, keys::Enter});               // SP_M---P.05M: refused
    // The picker is still open after the refusal, so Right moves to the second file; the two
    // Enters pick and confirm it.
    keys({keys::Right, keys::Enter, keys::Enter});  // SP_M--91.05M
    // The chart reads its keys from the graphics device, not from the console's script, so its Esc
    // is queued there.
    w.graphics.pushKeys({27});
    text("q");
    runToQuit();
    EXPECT_EQ(w.warningBeeps(), 1);
    EXPECT_TRUE(graphicsDrew(chart::kRawViewPrompt));
    EXPECT_TRUE(graphicsDrew("MARKET    = SP_M--91.05M "));
    EXPECT_FALSE(w.graphics.inGraphics());
    EXPECT_TRUE(w.graphics.scriptEmpty());
}

// The mouse position decides the record. On a full screen x = 10 gives record 9; with 300 records
// the same x lies left of the first bar and becomes 0, and a position past the end becomes 299,
// the last one.
TEST_F(RawDataEditorTest, EditLandsOnTheRecordTheRawViewReturnsClampedToTheFile) {
    const struct {
        const char* name;
        int records;
        std::vector<int> keysBefore;
        int x;
        int expected;
    } cases[] = {
        {"a full screen: the column counted from the left", 5000, {}, 10, 9},
        {"a short file far left: below 0", 300, {}, 10, 0},
        {"a short file paged past its end", 300, {0, 73, 0, 73}, 600, 299},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeNumbered(kName, c.records);
        // The run before ended in the exception, so the next case starts from an empty key queue.
        w.console.flushTypeAhead();
        text("e");
        keys({keys::Enter, keys::Enter});
        for (int k : c.keysBefore) {
            w.graphics.pushKeys({k});
        }
        w.graphics.pushMouse(c.x, 100, 0);
        w.graphics.pushKeys({27});
        runUntilKeysRunOut();
        // The compared length is the 12 characters of the name, two blanks and the digits of the
        // number.
        EXPECT_EQ(row(2).substr(0, 14 + std::to_string(c.expected).size()),
                  kName + (" " + std::to_string(c.expected) + " "));
        // Row 13 of the screen holds the current record in the list; comparing part of it shows
        // that the contents belong to the number as well.
        EXPECT_EQ(row(13).substr(32, 10), rawdata::listRow(numbered(c.expected)).substr(32, 10));
        EXPECT_FALSE(w.graphics.inGraphics());
    }
}

TEST_F(RawDataEditorTest, EmptyFileGetsItsLineWithTheMenuAndNothingWritten) {
    raw.write(kName, std::vector<std::uint8_t>{});
    text("e");
    keys({keys::Enter, keys::Enter});
    runUntilKeysRunOut();
    EXPECT_EQ(row(24), centred(rawdata::noRecordsLine(kName)));
    EXPECT_EQ(colorsAt(40, 24), kPrompt);
    EXPECT_EQ(w.warningBeeps(), 1);
    // The chart drew no text at all for the empty file.
    EXPECT_TRUE(w.graphics.textLog().empty());

    w.console.flushTypeAhead();
    text("a");
    keys({keys::Enter, keys::Enter});
    text("q");
    runToQuit();
    // Append mode must not add a first record to an empty file either; the q typed next already
    // reaches the menu.
    EXPECT_EQ(raw.read(kName).size(), 0u);
}

TEST_F(RawDataEditorTest, EscInThePickerOrNoToTheQuestionPicksNothing) {
    writeNumbered(kName, 3);
    const auto before = raw.read(kName);
    text("e");
    keys({keys::Esc});
    text("a");
    keys({keys::Enter});
    // Answering no returns to the picker and not to the menu, hence the extra Esc.
    text("n");  // the picker comes again
    keys({keys::Esc});
    text("v");
    keys({keys::Esc});
    text("q");
    runToQuit();
    EXPECT_EQ(raw.read(kName), before);
    EXPECT_TRUE(w.graphics.textLog().empty());
}

// The file is there when it is picked and gone when the chart opens it, which is the one way to
// reach this error through the menu's own picker.
TEST_F(RawDataEditorTest, AFileGoneBeforeTheRawViewIsTheChartsFatalErrorWithExitCode8) {
    writeNumbered(kName, 3);
    // The file goes while the question is asked.
    w.console.setIdleHook([&] {
        if (rowHolds(23, "ARE YOU SURE?")) {
            fs::remove(raw.file(kName));
        }
    });
    text("e");
    keys({keys::Enter});
    // Gives the idle hook a turn between the question appearing and the Enter that answers it;
    // without it the file would still exist.
    w.console.pushIdleSecond();
    keys({keys::Enter});
    keys({keys::Enter});  // to the fatal error's prompt
    const auto done = run();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().exitCode, 8);
    // The line is empty so that the caller does not print the message a second time.
    EXPECT_EQ(done.error().line, "") << "its lines are on the screen already";
    EXPECT_TRUE(graphicsDrew(chart::kNoRawData));
    // The line the fatal error writes in white from (100, 30), drawn piece by piece.
    const auto& texts = w.graphics.textLog();
    // Finds the first white piece at (100, 30). If there is none, the loop below does not run and
    // the comparison fails on an empty text.
    const auto from = std::find_if(texts.begin(), texts.end(), [](const auto& t) {
        return t.x == 100 && t.y == 30 && t.color == 15;
    });
    std::string fileLine;
    for (auto t = from; t != texts.end(); ++t) {
        fileLine += t->color == 15 ? t->text : "";
    }
    EXPECT_EQ(fileLine, "FILE NOT FOUND FOR " + raw.file(kName) + ",");
    // The row of the prompt is left open; it only has to be somewhere on the text screen.
    bool prompt = false;
    for (int r = 1; r <= 25; ++r) {
        prompt |= rowHolds(r, chart::kPressEnter);
    }
    EXPECT_TRUE(prompt);
    EXPECT_EQ(w.console.pendingInput(), 0u) << "Enter was read";
    EXPECT_FALSE(w.graphics.inGraphics());
    // Stopping leaves this one-byte file in the work folder.
    EXPECT_EQ(work.read("ORLESET.SET"), std::vector<std::uint8_t>{1});
}

}  // namespace
}  // namespace workbench
