/*
 * Drives runSetupForm with scripted keys on a headless console and checks the screen, the beeps,
 * the session and the files it leaves. The form returns on Esc or on a fatal error, so the other
 * tests let the key script run dry, which stops the form where it waits, and then read the screen.
 * Every test works in its own temporary directory holding six settings records and six chart
 * lists, whose bytes are kept for comparison. A run has a fixed order: freshRun first, as it
 * replaces the console, then the keys, then the form, then the checks.
 */
#include "workbench/setup/setup_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console/headless_console.hpp"
#include "tests/support/box_as_ascii.hpp"
#include "tests/support/headless_workbench.hpp"
#include "tests/support/recording_notices.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/status_line.hpp"
#include "workbench/setup/setup_checks.hpp"

namespace workbench {
namespace {

namespace fs = std::filesystem;
namespace keys = console::keys;
using console::Colors;
using formats::LevelSettings;

// The tests repeat the colours instead of taking them from setupFormStyle, so a changed colour
// there fails here. Labels and inactive fields share one pair, which is why kLabel also stands for
// a field that is not being edited.
constexpr Colors kLabel{formats::LIGHTGRAY, formats::BLACK};
constexpr Colors kActive{formats::WHITE, formats::RED};
constexpr Colors kMessage{formats::YELLOW, formats::RED};

// These values must pass all the form's checks, because the failure cases change only a few fields
// and expect no message from the rest. Starts lie before ends, the indicator window 0630 to 1300
// lies within the market window 0630 to 1315, and the three directories end in a slash. Dates and
// times are stored as bare digits; the form adds the separators, so 19910612 shows as 1991/06/12.
// The level number in the description tells the six records apart.
LevelSettings storedSettings(int level) {
    LevelSettings s;
    s.description = "LEVEL " + std::to_string(level) + " STORED";
    s.backTestDayStart = "19910612";
    s.backTestDayEnd = "19910912";
    s.marketTimeStart = "0630";
    s.marketTimeEnd = "1315";
    s.indicatorTimeStart = "0630";
    s.indicatorTimeEnd = "1300";
    s.rawDataSourcePath = "src/";
    s.rawDataDestinationPath = "dst/";
    s.chartablesPath = "charts/";
    s.timeIncrement = "05";
    s.compilerName = "tools/tpc";
    return s;
}

// Field edits in field order: the field number and the text that replaces its value.
using Edits = std::vector<std::pair<int, std::string>>;

// The form in a working directory whose six levels hold storedSettings() and whose chart
// lists are all "LISTOK". Each run gets fresh devices and runs until Esc or until the
// scripted keys run out (the screen then shows where the form waited).
class SetupFormTest : public ::testing::Test {
  protected:
    // The directories must exist under the names in storedSettings, or F10 would report missing
    // paths. The compiler file tools/tpc is not created, yet the tests that reach the save
    // question succeed: a missing compiler does not stop a save.
    void SetUp() override {
        for (const char* sub : {"src", "dst", "charts", "tools"}) {
            fs::create_directory(dir.path() / sub);
        }
        std::vector<std::uint8_t> settings;
        // Records are appended in level order, so level n starts at (n - 1) times the record size.
        // The save test relies on this to find level 4 at index 3.
        for (int level = 1; level <= 6; ++level) {
            const auto bytes = storedSettings(level).encode();
            settings.insert(settings.end(), bytes.begin(), bytes.end());
            formats::ChartListRecord list;
            list.status() = formats::kStatusListOk;
            ASSERT_TRUE(writeChartList(level, list, files));
        }
        dir.write("OSYSSET.SET", settings);
        // Both snapshots are taken after the setup has written its last byte, so a later
        // difference can come only from the form or from the test itself.
        settingsBefore = dir.read("OSYSSET.SET");
        listsBefore = dir.read("OCHRTLST.SET");
    }

    // Types the edits from field 1, moving on with Down.
    void type(const Edits& edits) {
        // The variable at follows the active field, starting from 1, so the form must be freshly
        // started. Only the Down keys move it: a field filled to its end must not move on by
        // itself, or the later edits would land in the wrong place.
        int at = 1;
        for (const auto& [field, text] : edits) {
            // The step wraps as the form does, from 12 to 1. For edits of fields 8 and 10 it sends
            // seven Downs, then two. A field number outside 1..12 would never be reached and the
            // loop would not end.
            for (; at != field; at = at % 12 + 1) {
                wb->console.pushKey(keys::Down);
            }
            // Home and 40 Dels empty the field before the new text is typed. The longest fields,
            // the paths, are 40 wide; in shorter ones the surplus Dels have nothing left to
            // remove.
            wb->console.pushKey(keys::Home);
            for (int i = 0; i < 40; ++i) {
                wb->console.pushKey(keys::Del);
            }
            wb->console.pushText(text);
        }
    }

    // A new console drops the old screen, unread keys, idle hook and beep count, so nothing
    // carries over between runs in one test. The pointer wb is null before the first call, and
    // keys pushed before a call are lost with the old console.
    void freshRun(std::uint8_t level = 1) {
        wb = std::make_unique<testsupport::HeadlessWorkbench>();
        session = Session{};
        session.level = level;
    }
    // The console throws when the form asks for a key and the script has none left. The screen
    // then stays as the form drew it before waiting. A form that returns by itself fails the
    // expectation.
    void runUntilKeysRunOut() {
        EXPECT_THROW((void)runSetupForm(wb->devices, session), console::ScriptExhausted);
    }
    // The row number counts from 1, but the string's index from 0: column 14 of the screen is
    // index 13 here.
    std::string row(int r) const { return wb->console.rowText(r); }
    // The screen of a form just (re)started on the stored values of the level.
    std::string storedScreen(std::uint8_t level) {
        // This replaces the shared console and session, so a test has to take its reference screen
        // before it starts the run it wants to examine.
        freshRun(level);
        runUntilKeysRunOut();
        return wb->console.screenText();
    }
    // Compares whole files byte by byte, so even a rewrite of one level or one list status is
    // noticed.
    void expectFilesUnchanged() const {
        EXPECT_EQ(dir.read("OSYSSET.SET"), settingsBefore);
        EXPECT_EQ(dir.read("OCHRTLST.SET"), listsBefore);
        EXPECT_FALSE(fs::exists(dir.path() / "ORLESET.SET"));
    }

    testsupport::TempDir dir;
    // The working directory is built from dir, so dir must be declared first. The relative paths
    // in the settings and the bare file names resolve against it.
    testsupport::WorkingDirectory inDir{dir.path()};
    std::vector<std::uint8_t> settingsBefore, listsBefore;
    testsupport::RecordingNotices files;  // for making and reading back the list file
    std::unique_ptr<testsupport::HeadlessWorkbench> wb;
    Session session;
};

using testsupport::boxAsAscii;

// A row of text with another text written centred over it (cut at the screen's edges).
std::string centredOver(std::string line, std::string_view text) {
    // Columns count from 1 and string positions from 0, hence col - 1. A text wider than the row
    // starts left of column 1, so the characters that fall outside 1..80 are skipped; a message
    // with a long temporary path can need this.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int col = console::centredColumn(text.size()) + static_cast<int>(i);
        if (col >= 1 && col <= 80) {
            line[static_cast<std::size_t>(col - 1)] = text[i];
        }
    }
    return line;
}

// Row 23 as the failed checks leave it: each message centred over the one before.
std::string messageRow(const std::vector<std::string>& messages) {
    // Index 22 is column 23, where the level key line of 35 characters starts. The row is not
    // cleared between messages, so a short message leaves the ends of longer text beneath it
    // visible, and the expected row must be built up in the same order.
    std::string line(80, ' ');
    line.replace(22, 35, "PRESS \"F1\" .. \"F6\" TO CHANGE LEVELS");
    for (const std::string& m : messages) {
        line = centredOver(line, m);
    }
    return line;
}

TEST_F(SetupFormTest, ScreenShowsTheStoredLevelWithItsLabelsAndColours) {
    const std::string screen = storedScreen(1);
    const std::string golden =
        "+==============================================================================+\n"
        "|                                                                              |\n"
        "|            LEVEL #1 DESCRIPTION...... LEVEL 1 STORED                         |\n"
        "|                                                                              |\n"
        "|            Back Test from DAY START.. 1991/06/12                             |\n"
        "|                        to DAY END.... 1991/09/12                             |\n"
        "|                                                                              |\n"
        "|               Market from Time START. 06:30                                  |\n"
        "|                        to Time END... 13:15                                  |\n"
        "|                                                                              |\n"
        "|           Indicators from Time START. 06:30                                  |\n"
        "|                        to Time END... 13:00                                  |\n"
        "|                                                                              |\n"
        "|       PATH To RAW DATA SOURCE... src/                                        |\n"
        "|           RAW DATA DESTINATION.. dst/                                        |\n"
        "|           CHARTABLES FILES...... charts/                                     |\n"
        "|                                                                              |\n"
        "|       RAW Data TIME INCREMENT..  05                                          |\n"
        "|       COMPILER NAME............  tools/tpc                                   |\n"
        "+==============================================================================+\n"
        "                                                                                \n"
        "                Enter a description for this level of charting.                 \n"
        "                      PRESS \"F1\" .. \"F6\" TO CHANGE LEVELS                       \n"
        "                     \"F10\" TO SAVE CHANGES & REBUILD CHARTS                     \n";
    // Each row is 80 characters and a line break, 81 in all, so this compares rows 1..24 and
    // leaves out row 25.
    EXPECT_EQ(boxAsAscii(screen.substr(0, 24 * 81)), golden);

    const struct {
        int col, row;
        std::string text;
        Colors colors;
    } places[] = {
        {1, 1, "\xC9\xCD", kLabel},
        {80, 20, "\xBC", kLabel},
        {22, 24, "\"F10\" TO SAVE CHANGES & REBUILD CHARTS", kLabel},
        {23, 23, "PRESS \"F1\" .. \"F6\" TO CHANGE LEVELS", {formats::LIGHTGRAY, formats::RED}},
        {14, 3, "LEVEL #1 DESCRIPTION......", kLabel},
        {13, 5, " Back Test from DAY START..", kLabel},
        {13, 12, "             to Time END...", kLabel},
        {9, 14, "PATH To RAW DATA SOURCE...", kLabel},
        {9, 19, "COMPILER NAME............", kLabel},
        {41, 3, "LEVEL 1 STORED      ", kActive},
        {41, 5, "1991/06/12", kLabel},
        {36, 19, "tools/tpc", kLabel},
        {17, 22, "Enter a description", kMessage},
    };
    // The text is compared in full but the colours only at its first cell. The description is
    // listed with its trailing blanks to show that the field is padded to its full width of 20.
    for (const auto& p : places) {
        EXPECT_EQ(wb->console.screen().text(p.col, p.row, static_cast<int>(p.text.size())), p.text)
            << p.col << "," << p.row;
        EXPECT_EQ(wb->console.colorsAt(p.col, p.row), p.colors) << p.col << "," << p.row;
    }
    // The form needs a visible cursor while it waits for input; the Esc test checks that a hidden
    // cursor is hidden again afterwards.
    EXPECT_TRUE(wb->console.screen().cursorVisible());
}

TEST_F(SetupFormTest, FieldsSitInTheirPlacesWithTheirHelpLinesAndNeighbours) {
    const struct {
        int col, row;
        std::string shown, help;
    } fields[] = {
        {41, 3, "LEVEL 1 STORED", "Enter a description for this level of charting."},
        {41, 5, "1991/06/12", "Enter the day you want to start the charting from."},
        {41, 6, "1991/09/12", "Enter the day you want to end the charting to."},
        {41, 8, "06:30", "Enter stockmarket START hour & minute in 24 hour time."},
        {41, 9, "13:15", "Enter stockmarket END hour & minute in 24 hour time."},
        {41, 11, "06:30", "Enter indicator test START hour & minute in 24 hour time."},
        {41, 12, "13:00", "Enter indicator test END hour & minute in 24 hour time."},
        {36, 14, "src/", "DATA HERE IS FROM YOUR RAW DATA SOURCE."},
        {36, 15, "dst/", "DATA HERE IS DATA BUILT FROM THE SOURCE DATA."},
        {36, 16, "charts/",
         "CHARTABLES ARE YOUR PROGRAMS TO CONVERT SOURCE DATA TO DESTINATION DATA."},
        {36, 18, "05", "Raw Data increment time: 05,15,30,60, or CL."},
        {36, 19, "tools/tpc", "Write path & name to the compiler ie. \"C:/TPC.EXE\"."},
    };
    // Down from field 1 visits the fields in order; Down on field 12 wraps to field 1.
    for (int downs = 0; downs <= 12; ++downs) {
        // The index is the field number less one. Twelve Downs give index 0 again, which proves
        // the wrap from field 12 to field 1. Each count starts on a new console, so one wrong link
        // shows up in that round and the later ones.
        const auto& f = fields[downs % 12];
        freshRun();
        for (int i = 0; i < downs; ++i) {
            wb->console.pushKey(keys::Down);
        }
        runUntilKeysRunOut();
        const auto& screen = wb->console.screen();
        EXPECT_EQ(screen.text(f.col, f.row, static_cast<int>(f.shown.size())), f.shown);
        EXPECT_EQ(wb->console.colorsAt(f.col, f.row), kActive) << "after " << downs << " downs";
        // The whole row is compared, not just the help text, so leftovers of a longer help line
        // from the previous field would fail.
        EXPECT_EQ(row(22), centredOver(std::string(80, ' '), f.help));
        EXPECT_EQ(wb->console.colorsAt(console::centredColumn(f.help.size()), 22), kMessage);
    }
    // Up and Left from field 4 go back to 3; Up on field 1 stays there.
    freshRun();
    // Three Downs lead from field 1 to 4. Up, Up and Left then go to 3, 2 and 1, and the last Up
    // must leave field 1 active. If Up wrapped to field 12, the description would no longer have
    // the active colours.
    wb->console.pushKey(keys::Down);
    wb->console.pushKey(keys::Down);
    wb->console.pushKey(keys::Down);
    wb->console.pushKey(keys::Up);
    wb->console.pushKey(keys::Up);
    wb->console.pushKey(keys::Left);
    wb->console.pushKey(keys::Up);
    runUntilKeysRunOut();
    EXPECT_EQ(wb->console.colorsAt(41, 3), kActive);
    EXPECT_EQ(wb->console.colorsAt(41, 5), kLabel);
}

// Every case is run twice from the same edits: once to see the messages while the form waits, and
// once with a further key to see what follows the wait.
TEST_F(SetupFormTest, FailedChecksShowTheirMessagesBeepWaitAndRestartFromTheStoredValues) {
    using namespace setup;
    const std::string slash(kPathWithoutSlash);
    const std::string order(kWindowsOutOfOrder);
    // An absolute path with no closing slash that does not exist, so it breaks two rules at once
    // and must give both messages, the missing directory first.
    const std::string noData = dir.prefix() + "nodata";
    // Each case lists the messages in the order they must appear. Unchanged fields keep their
    // stored values: with the indicator start set to 0600, the stored market start 0630 is too
    // late. An empty chartables path gives the slash message but none about a missing directory.
    // The last case fixes the order of the groups: chartables, raw source, slash, then windows.
    const struct {
        const char* name;
        Edits edits;
        std::vector<std::string> messages;
    } cases[] = {
        {"missing chartables path", {{10, "nope/"}}, {std::string(kNoChartablesPath) + "nope/"}},
        {"existing directory without slash", {{8, "src"}}, {slash}},
        {"missing directory without slash",
         {{8, noData}},
         {std::string(kNoRawSourcePath) + noData, slash}},
        {"missing destination", {{9, "gone/"}}, {std::string(kNoRawDestinationPath) + "gone/"}},
        {"empty chartables path", {{10, ""}}, {slash}},
        {"day start after day end", {{2, "19910912"}, {3, "19910612"}}, {order}},
        {"market start after indicator start", {{6, "0600"}}, {order}},
        {"market end before indicator end", {{5, "1300"}, {7, "1315"}}, {order}},
        {"indicator start after its end", {{6, "1300"}, {7, "0700"}}, {order}},
        {"market start after its end", {{4, "1400"}, {5, "1300"}, {6, "1400"}}, {order}},
        {"everything at once",
         {{2, "19920101"}, {8, "nodata"}, {10, "nope/"}},
         {std::string(kNoChartablesPath) + "nope/", std::string(kNoRawSourcePath) + "nodata", slash,
          order}},
    };
    // Taken once before the loop, because storedScreen replaces the console and each case below
    // needs its own.
    const std::string stored = storedScreen(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stopped in the wait for a key after the messages.
        freshRun();
        type(c.edits);
        wb->console.pushKey(keys::F10);
        runUntilKeysRunOut();
        EXPECT_EQ(row(23), messageRow(c.messages));
        EXPECT_EQ(wb->console.colorsAt(console::centredColumn(c.messages.back().size()), 23),
                  kMessage);
        // One beep per failed F10, however many messages were written; the last case has four.
        EXPECT_EQ(wb->warningBeeps(), 1);

        // A key goes on, the keys typed ahead are dropped, and the edits are gone.
        freshRun();
        // The same edits again, now with two more inputs. The x ends the wait after the messages;
        // the z is waiting in the type-ahead and must be thrown away. If it survived, it would be
        // typed into the description and the screen would differ from the stored one.
        type(c.edits);
        wb->console.pushKey(keys::F10);
        wb->console.pushText("x");
        wb->console.pushTypeAhead(console::Key::character('z'));
        runUntilKeysRunOut();
        // The full screen must match, so row 23 has to show the level key line again with no trace
        // of the messages.
        EXPECT_EQ(wb->console.screenText(), stored);
        EXPECT_EQ(wb->warningBeeps(), 1);
        expectFilesUnchanged();
    }
}

// First stops at the question to see its text and colours, then answers it with n. Refusing drops
// the edits as a failed check does, but without a beep.
TEST_F(SetupFormTest, ValidFormAnsweredNoSavesNothing) {
    const std::string stored = storedScreen(2);
    freshRun(2);
    type({{1, "changed"}});
    wb->console.pushKey(keys::F10);
    runUntilKeysRunOut();
    const std::string question =
        "SAVING WILL CAUSE  CHART TO \"REBUILD\" ARE YOU SURE YOU WANT TO SAVE ? ";
    // Index 2 is column 3, where the question starts. The character after it is the answer
    // offered, N, so the form proposes not saving.
    EXPECT_EQ(row(22).substr(2, question.size() + 1), question + "N");
    EXPECT_EQ(wb->console.colorsAt(3, 22), kMessage);

    freshRun(2);
    type({{1, "changed"}});
    wb->console.pushKey(keys::F10);
    wb->console.pushText("n");
    runUntilKeysRunOut();
    EXPECT_EQ(wb->console.screenText(), stored);
    EXPECT_EQ(wb->warningBeeps(), 0);
    expectFilesUnchanged();
}

TEST_F(SetupFormTest, SavingWritesOnlyThatLevelAndMarksOnlyItsChartList) {
    // The mixed-case directory must exist exactly as typed. On a case-sensitive file system a path
    // folded to capitals would fail the check and never reach the save.
    fs::create_directory(dir.path() / "MyData");
    freshRun(4);
    // Equal starts and ends pass; paths and the compiler keep the case typed.
    type({{1, "my level"},
          {2, "19910701"},
          {3, "19910701"},
          {4, "0700"},
          {5, "1200"},
          {6, "0700"},
          {7, "1200"},
          {8, "MyData/"},
          {9, dir.prefix() + "dst/"},
          {11, "cl"},
          {12, "tools/Tpc.exe"}});
    // Field 10 was not edited, so the chartables path must come through the save with its stored
    // value.
    wb->console.pushKey(keys::F10);
    wb->console.pushText("y");
    runUntilKeysRunOut();

    const auto settings = dir.read("OSYSSET.SET");
    ASSERT_EQ(settings.size(), 6 * LevelSettings::kSize);
    // Level 4 is the record at index 3, so with 230 bytes a record it occupies bytes 690 to 919.
    const auto saved = LevelSettings::decode(std::span(settings).subspan(3 * 230, 230));
    // Typed in lower case: the description and the increment are stored in capitals, while the
    // paths and the compiler name below stay as typed.
    EXPECT_EQ(saved.description, "MY LEVEL");
    EXPECT_EQ(saved.backTestDayStart, "19910701");
    EXPECT_EQ(saved.backTestDayEnd, "19910701");
    EXPECT_EQ(saved.marketTimeStart, "0700");
    EXPECT_EQ(saved.marketTimeEnd, "1200");
    EXPECT_EQ(saved.indicatorTimeStart, "0700");
    EXPECT_EQ(saved.indicatorTimeEnd, "1200");
    EXPECT_EQ(saved.rawDataSourcePath, "MyData/");
    EXPECT_EQ(saved.rawDataDestinationPath, dir.prefix() + "dst/");
    EXPECT_EQ(saved.chartablesPath, "charts/");
    EXPECT_EQ(saved.timeIncrement, "CL");
    EXPECT_EQ(saved.compilerName, "tools/Tpc.exe");
    // The expected file is the old one with only the saved record laid over it. Bytes 0 to 689 and
    // 920 to 1379 must therefore be the same as before the save.
    auto expected = settingsBefore;
    const auto record = saved.encode();
    std::copy(record.begin(), record.end(), expected.begin() + 3 * 230);
    EXPECT_EQ(settings, expected) << "only record index 3 changes";

    for (int level = 1; level <= 6; ++level) {
        // Read back from disk through the list functions, so the mark must have reached the file.
        // The other five lists must keep their status.
        EXPECT_EQ(readChartList(level, files)->status(),
                  level == 4 ? formats::kStatusRedoList : formats::kStatusListOk)
            << "level " << level;
    }
    // The form is back, on the values just saved.
    EXPECT_EQ(wb->console.screen().text(41, 3, 8), "MY LEVEL");
    EXPECT_EQ(wb->console.screen().text(36, 14, 7), "MyData/");
    EXPECT_EQ(wb->console.screen().text(36, 18, 2), "CL");
    EXPECT_EQ(wb->console.colorsAt(41, 3), kActive);
    EXPECT_EQ(session.level, 4);
}

TEST_F(SetupFormTest, LevelKeyShowsThatLevelsStoredValuesAndDropsTheEdits) {
    const std::string level3 = storedScreen(3);
    freshRun(1);
    // The hook runs while the form waits and reads session.level each time, so row 25 shows
    // whether the form updated the session itself. It belongs to this console and must be set
    // after freshRun.
    wb->console.setIdleHook(
        [this] { drawStatus(wb->console.screen(), session.level, wb->devices.clock()); });
    type({{1, "unsaved"}, {10, "nope/"}});
    wb->console.pushKey(keys::F3);
    runUntilKeysRunOut();
    EXPECT_EQ(session.level, 3);
    EXPECT_EQ(row(3).substr(13, 26), "LEVEL #3 DESCRIPTION......");
    // Rows 2..24 as a fresh start on level 3 shows them (row 1 has the date of the status hook).
    EXPECT_EQ(wb->console.screenText().substr(81, 23 * 81), level3.substr(81, 23 * 81));
    EXPECT_EQ(row(25).substr(36, 7), "LEVEL=3");
    // The edits included a chartables path that does not exist. No beep means that changing level
    // runs no checks.
    EXPECT_EQ(wb->warningBeeps(), 0);
    expectFilesUnchanged();
}

TEST_F(SetupFormTest, EscLeavesWithoutSavingOnAClearedScreen) {
    freshRun(1);
    // Hidden beforehand, so that the last cursor check can tell whether the form puts back the
    // state it found.
    wb->console.screen().setCursorVisible(false);
    type({{1, "unsaved"}, {2, "19990101"}});
    // Changing level before leaving shows that the new level stays in the session although nothing
    // is saved.
    wb->console.pushKey(keys::F5);
    wb->console.pushKey(keys::Esc);
    wb->console.pushTypeAhead(console::Key::character('z'));
    // This run must return by itself; running out of keys would throw and fail the test.
    ASSERT_TRUE(runSetupForm(wb->devices, session));
    EXPECT_EQ(session.level, 5);
    EXPECT_EQ(wb->console.pendingInput(), 0u) << "the type-ahead is flushed";
    // All 25 rows are expected blank, including the bottom row that drawSetupScreen does not
    // clear.
    std::string blank;
    for (int r = 0; r < 25; ++r) {
        blank += std::string(80, ' ') + "\n";
    }
    EXPECT_EQ(wb->console.screenText(), blank);
    EXPECT_EQ(wb->console.colorsAt(1, 1).bg, formats::BLACK);
    EXPECT_EQ(wb->console.colorsAt(80, 25).bg, formats::BLACK);
    EXPECT_FALSE(wb->console.screen().cursorVisible());
    expectFilesUnchanged();
}

TEST_F(SetupFormTest, UnreadableLevelRecordEndsTheProgram) {
    // Three records remain, so level 1 still opens but F5 asks for the record at index 4, beyond
    // the end of the file. The snapshot itself is shortened, so the final comparison is with the
    // damaged file.
    settingsBefore.resize(3 * LevelSettings::kSize);
    dir.write("OSYSSET.SET", settingsBefore);
    freshRun(1);
    wb->console.pushKey(keys::F5);
    // No Esc is scripted: the failed read alone must end the form and hand the error to the
    // caller.
    const auto result = runSetupForm(wb->devices, session);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().line, "BAD SYSTEM SETUP FILE... DELETE \"OSYSSET.SET\"");
    EXPECT_EQ(result.error().exitCode, 2);
    expectFilesUnchanged();
}

}  // namespace
}  // namespace workbench
