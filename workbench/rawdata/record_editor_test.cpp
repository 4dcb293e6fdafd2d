/*
 * Runs the record editor from start to finish on scripted keys and checks what it leaves on the
 * screen and in the raw file. The keys are queued before the editor is called, because the call
 * does not come back between keys. A script that leads to F10 or Esc being obeyed lets the call
 * return with the screen cleared; a script that runs out first throws out of the editor and leaves
 * the screen as it stood while waiting. Runs within one test share one console, so beep counts add
 * up over them.
 */
#include "workbench/rawdata/record_editor.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "workbench/rawdata/raw_test_fixture.hpp"
#include "workbench/rawdata/record_text.hpp"

namespace workbench::rawdata {
namespace {

using namespace testing;
using console::Colors;

constexpr const char* kName = "SP_M--91.05R";
constexpr Colors kActive{formats::WHITE, formats::RED};
constexpr Colors kInactive{formats::LIGHTGRAY, formats::BROWN};
constexpr Colors kHelp{formats::YELLOW, formats::RED};

class RecordEditorTest : public RawFixture {
  protected:
    std::optional<std::string> edit(std::int32_t current, bool append = false) {
        // The settings are taken from the session at each call, so a test can change them first,
        // as the closing-values test does with its time increment.
        return editRecords(w.devices, session.settings, {kName, raw.file(kName)}, current, append);
    }
    // Runs until the scripted keys run out: the screen shows where the editor waited.
    void editUntilKeysRunOut(std::int32_t current, bool append = false) {
        // The throw also proves that the editor was still waiting for a key: had it ended by
        // itself, the call would have returned and this expectation would fail.
        EXPECT_THROW((void)edit(current, append), console::ScriptExhausted);
    }
    // The list row of record i of the numbered fixture.
    static std::string listed(int i) { return listRow(numbered(i)); }
    static std::string blank() { return std::string(80, ' '); }
};

// Record i belongs on row 13 + (i - current). With record 0 current, records 1 and 2 fall on rows
// 14 and 15, and rows 4 to 12 have no record to show.
TEST_F(RecordEditorTest, ListScreenOfTheFirstRecordWithTheFormOverItsRow) {
    writeNumbered(kName, 3);
    editUntilKeysRunOut(0);
    EXPECT_EQ(row(2), "SP_M--91.05R 0" + std::string(66, ' '));
    EXPECT_EQ(row(3).substr(0, kColumnTitles.size()), kColumnTitles);
    // Index 28 is column 29, so this slice pins LAST to column 33 and HIGH to column 43, where the
    // values below them start.
    EXPECT_EQ(row(3).substr(28, 16), "    LAST      HI");
    for (int r = 4; r <= 12; ++r) {
        EXPECT_EQ(row(r), blank()) << "row " << r << " is before the first record";
    }
    // The form draws dashes between date and time where a list row has blanks, so this row cannot
    // be compared with listed(0).
    EXPECT_EQ(row(13).substr(0, 22), "1991/06/12-------09:10");
    EXPECT_EQ(row(13).substr(32, 41), "100.00    101.00    99.00     0          ");
    EXPECT_EQ(row(14), listed(1));
    EXPECT_EQ(row(15), listed(2));
    for (int r = 16; r <= 21; ++r) {
        EXPECT_EQ(row(r), blank()) << "row " << r << " is past the last record";
    }
    EXPECT_EQ(row(22), centred(kMoveHelp));
    EXPECT_EQ(row(23), centred(kSaveAndExit));
    EXPECT_EQ(row(24), centred("Enter the YEAR/MONTH/DAY    HOUR:MINUTE in 24 hour time."));

    EXPECT_EQ(colorsAt(console::centredColumn(kMoveHelp.size()), 22),
              (Colors{formats::BLUE, formats::CYAN}));
    EXPECT_EQ(colorsAt(console::centredColumn(kSaveAndExit.size()), 23),
              (Colors{formats::LIGHTGRAY, formats::BLACK}));
    EXPECT_EQ(colorsAt(20, 24), kHelp);
    // Only the cells of the centred help text get the help colours; the rest of row 24 stays
    // black.
    EXPECT_EQ(colorsAt(1, 24), (Colors{formats::WHITE, formats::BLACK}));
    EXPECT_EQ(colorsAt(1, 13), kActive);
    EXPECT_EQ(colorsAt(22, 13), kActive);
    // Columns 42 and 43 are the last cell of LAST and the first of HIGH: the fields adjoin without
    // a gap. VOLUME is one cell wider than the ten of a price field and ends at column 73.
    for (int col : {33, 42, 43, 53, 63, 73}) {
        EXPECT_EQ(colorsAt(col, 13), kInactive) << "column " << col;
    }
    EXPECT_EQ(colorsAt(74, 13), (Colors{formats::LIGHTGRAY, formats::BLACK}));
    EXPECT_TRUE(w.console.screen().cursorVisible());
    EXPECT_EQ(w.console.screen().cursorCol(), 1);
    EXPECT_EQ(w.console.screen().cursorRow(), 13);
}

TEST_F(RecordEditorTest, LastRecordHasBlankRowsBelowAndNumbersBeyondTheFileComeBack) {
    writeNumbered(kName, 12);
    // The last of 12 records has number 11, so 11 is taken as it is while 12 and 5000 are brought
    // back to it. Row 4 then shows record 11 - 9 = 2.
    for (std::int32_t asked : {11, 12, 5000}) {
        w.console.flushTypeAhead();
        editUntilKeysRunOut(asked);
        EXPECT_EQ(row(2).substr(0, 16), "SP_M--91.05R 11 ") << asked;
        EXPECT_EQ(row(4), listed(2));
        EXPECT_EQ(row(12), listed(10));
        EXPECT_EQ(row(13).substr(0, 22), "1991/06/12-------09:21");
        for (int r = 14; r <= 21; ++r) {
            EXPECT_EQ(row(r), blank()) << "row " << r;
        }
    }
    // A number below the range is brought up to record 0.
    editUntilKeysRunOut(-7);
    EXPECT_EQ(row(2).substr(0, 15), "SP_M--91.05R 0 ");
}

TEST_F(RecordEditorTest, FieldsWrapWithTheirHelpLines) {
    writeNumbered(kName, 1);
    const struct {
        int col;
        const char* help;
    } fields[] = {{1, "Enter the YEAR/MONTH/DAY    HOUR:MINUTE in 24 hour time."},
                  {33, "Enter LAST."},
                  {43, "Enter HIGH."},
                  {53, "Enter LOW."},
                  {63, "Enter VOLUME."}};
    // Each run opens on the first field, so the count of Downs alone decides where it ends. The
    // fifth Down gives 5 % 5 = 0, the wrap from VOLUME back to the date.
    for (int downs = 0; downs <= 5; ++downs) {
        w.console.flushTypeAhead();
        for (int i = 0; i < downs; ++i) {
            keys({keys::Down});
        }
        editUntilKeysRunOut(0);
        const auto& f = fields[downs % 5];
        EXPECT_EQ(colorsAt(f.col, 13), kActive) << downs << " downs";
        EXPECT_EQ(row(24), centred(f.help));
    }
    keys({keys::Up});
    editUntilKeysRunOut(0);
    EXPECT_EQ(colorsAt(63, 13), kActive) << "Up on the first field goes to the last";
    EXPECT_EQ(colorsAt(1, 13), kInactive);
}

TEST_F(RecordEditorTest, F10WritesTheRecordAndEndsOnAClearedScreen) {
    writeNumbered(kName, 3);
    // Fields count from 1 in screen order: time stamp, last, high, low, volume. The negative low
    // shows that a leading sign is accepted.
    typeFields({{1, "199107041000"}, {2, "385.25"}, {3, "386"}, {4, "-1.5"}, {5, "1234567"}});
    keys({keys::F10});
    EXPECT_EQ(edit(1), std::nullopt);
    const auto records = readRaw(kName);
    ASSERT_EQ(records.size(), 3u);
    // The records on both sides must be untouched, which catches a write at the wrong place or of
    // the wrong length.
    EXPECT_EQ(records[0], numbered(0));
    EXPECT_EQ(records[1], quote("199107041000", 385.25, 386, -1.5, 1234567));
    EXPECT_EQ(records[2], numbered(2));
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(row(r), blank()) << "row " << r;
    }
    EXPECT_EQ(colorsAt(40, 13), (Colors{formats::WHITE, formats::BLACK}));
}

TEST_F(RecordEditorTest, EscLeavesTheRecordOnTheScreenUnwritten) {
    writeNumbered(kName, 3);
    const auto before = raw.read(kName);
    typeFields({{1, "200001010000"}, {2, "1"}});
    keys({keys::Esc});
    EXPECT_EQ(edit(2), std::nullopt);
    // The whole file is compared byte for byte, so even a rewrite that changed only the stored
    // form of an equal value would show.
    EXPECT_EQ(raw.read(kName), before);
    EXPECT_EQ(row(13), blank());
}

TEST_F(RecordEditorTest, PagingWritesTheRecordAndMovesWithinTheFile) {
    const struct {
        const char* name;
        std::int32_t start;
        console::Key key;
        int writtenAt;
        int shownAfter;
    } cases[] = {
        {"PgDn in the middle", 1, keys::PgDn, 1, 2},
        {"PgUp in the middle", 1, keys::PgUp, 1, 0},
        {"PgDn on the last record stays on it", 2, keys::PgDn, 2, 2},
        {"PgUp on record 0 stays on it", 0, keys::PgUp, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is made anew for each case, since the case before has written 555.5 into one of
        // its records.
        writeNumbered(kName, 3);
        w.console.flushTypeAhead();
        typeFields({{2, "555.5"}});
        keys({c.key});
        editUntilKeysRunOut(c.start);
        const auto records = readRaw(kName);
        ASSERT_EQ(records.size(), 3u) << "nothing is appended outside append mode";
        for (int i = 0; i < 3; ++i) {
            auto expected = numbered(i);
            if (i == c.writtenAt) {
                expected.last = 555.5;
            }
            EXPECT_EQ(records[static_cast<std::size_t>(i)], expected) << "record " << i;
        }
        EXPECT_EQ(row(2).substr(0, 15), "SP_M--91.05R " + std::to_string(c.shownAfter) + " ");
        // Where paging could not move, the form must show the value just written; where it moved,
        // the neighbour's own value, not the text typed before.
        EXPECT_EQ(row(13).substr(32, 10),
                  c.shownAfter == c.writtenAt ? "555.50    " : listed(c.shownAfter).substr(32, 10));
        EXPECT_EQ(colorsAt(1, 13), kActive) << "the form is back on the first field";
    }
}

TEST_F(RecordEditorTest, ValuesLeftAsTheyWereAreWrittenBackExactly) {
    // Eighths and thirds are stored with more than the two decimals of the list.
    const auto odd = quote("199106121000", 384.125, 1.0 / 3, 2.0 / 3, 1234.5);
    // The form shows 384.125 in full, but a third only as 0.33333333, the closest text that fits
    // ten columns. Parsing that text again would not give the stored value.
    writeRaw(kName, {odd, numbered(1)});
    const auto before = raw.read(kName);
    // PgDn writes record 0 and moves on, the first PgUp writes record 1 and moves back, and the
    // second writes record 0 and stays. All three writes must leave the bytes alone.
    keys({keys::PgDn, keys::PgUp, keys::PgUp});
    // Changed, stored on the way to the next field, then put back as it was shown.
    typeFields({{1, "200001010000"}, {2, "1"}, {3, "2"}});
    // Two Ups lead from the third field back to the first, so that the original texts can be typed
    // over the changed ones.
    keys({keys::Up, keys::Up});
    // Typing the text that was first shown must bring back the exact stored value, not the number
    // the text stands for; otherwise the third would come out changed.
    typeFields({{1, "199106121000"}, {2, "384.125"}, {3, "0.33333333"}});
    keys({keys::F10});
    EXPECT_EQ(edit(0), std::nullopt);
    EXPECT_EQ(raw.read(kName), before);
}

TEST_F(RecordEditorTest, AFieldThatIsNotANumberIsRefusedAndNothingIsWritten) {
    writeNumbered(kName, 2);
    const auto before = raw.read(kName);
    // Each of these characters may occur in a number, but parsing stops at the inner minus and
    // leaves "-3" over, so fieldNumber gives nothing.
    typeFields({{3, "12-3"}});
    keys({keys::F10});
    editUntilKeysRunOut(0);
    EXPECT_EQ(raw.read(kName), before);
    EXPECT_EQ(w.warningBeeps(), 1);
    EXPECT_EQ(row(23), centred("\"HIGH\" IS NOT A NUMBER - NOTHING WRITTEN"));
    EXPECT_EQ(colorsAt(40, 23), kHelp);

    // PgDn and PgUp are refused too; the next key brings the F10 line back, and a correction
    // is written.
    w.console.flushTypeAhead();
    // An empty field is refused like a malformed one; it does not count as zero.
    typeFields({{5, ""}});
    keys({keys::PgDn, keys::PgUp, keys::Left});
    editUntilKeysRunOut(0);
    EXPECT_EQ(raw.read(kName), before);
    // One beep from the first run plus one each for PgDn and PgUp here; Left adds none.
    EXPECT_EQ(w.warningBeeps(), 3);
    EXPECT_EQ(row(23), centred(kSaveAndExit));

    w.console.flushTypeAhead();
    typeFields({{3, "12-3"}});
    // The refused F10 leaves the form on HIGH, so Home and four Dels empty that field before 123
    // is typed.
    keys({keys::F10, keys::Home, keys::Del, keys::Del, keys::Del, keys::Del});
    text("123");
    keys({keys::F10});
    EXPECT_EQ(edit(0), std::nullopt);
    auto expected = numbered(0);
    expected.high = 123;
    EXPECT_EQ(readRaw(kName)[0], expected);
}

TEST_F(RecordEditorTest, AppendModeAddsTheNextIntervalAndRestartsAtTheMarketStart) {
    writeRaw(kName, {quote("199106121305", 385, 386, 384, 5000)});
    typeFields({{2, "390"}});
    keys({keys::PgDn});  // 13:10, still in the market
    keys({keys::PgUp});  // does nothing in append mode
    typeFields({{4, "389"}});
    keys({keys::PgDn});  // 13:15 is the market end itself
    keys({keys::PgDn});  // 13:20 is past it: 06:30 on the same date
    editUntilKeysRunOut(0, true);
    const auto records = readRaw(kName);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], quote("199106121305", 390, 386, 384, 5000));
    // The new record took last, high and volume from the one before it; only low was typed. The
    // 390 shows that the copy is made from the edited values, not from those first read.
    EXPECT_EQ(records[1], quote("199106121310", 390, 386, 389, 5000));
    EXPECT_EQ(records[2], quote("199106121315", 390, 386, 389, 5000));
    // Only the time goes back to the start; the date stays 12 June for the user to change.
    EXPECT_EQ(records[3], quote("199106120630", 390, 386, 389, 5000));
    EXPECT_EQ(w.warningBeeps(), 2);
    EXPECT_EQ(row(2).substr(0, 15), "SP_M--91.05R 3 ");
    EXPECT_EQ(row(13).substr(0, 22), "1991/06/12-------06:30");
    EXPECT_EQ(row(12), listRow(records[2]));
    EXPECT_EQ(row(14), blank());

    // The appended record stays when the user leaves with Esc.
    w.console.flushTypeAhead();
    // PgDn has the new record on disk before Esc is read, so Esc drops only later edits and the
    // four records become five.
    keys({keys::PgDn, keys::Esc});
    EXPECT_EQ(edit(3, true), std::nullopt);
    EXPECT_EQ(readRaw(kName).size(), 5u);
}

TEST_F(RecordEditorTest, ClosingValuesAppendWithThePreviousTimeForTheUserToRedate) {
    session.settings.timeIncrement = "CL";
    writeRaw(kName, {quote("199106121315", 385, 386, 384, 5000)});
    keys({keys::PgDn});
    // Only the time stamp is typed, so the prices and volume expected below must come from the
    // previous record.
    typeFields({{1, "199106131315"}});
    keys({keys::F10});
    EXPECT_EQ(edit(0, true), std::nullopt);
    const auto records = readRaw(kName);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], quote("199106131315", 385, 386, 384, 5000));
    EXPECT_EQ(w.warningBeeps(), 0);
}

TEST_F(RecordEditorTest, AFileWithNoRecordsOrNotWritableIsLeftAlone) {
    raw.write(kName, std::vector<std::uint8_t>{});
    // Append mode needs a first record too, as a new one is built from the record before it. No
    // keys are queued, so the editor must return before it waits for one.
    EXPECT_EQ(edit(0, true), noRecordsLine(kName));
    EXPECT_EQ(raw.read(kName).size(), 0u);
    EXPECT_EQ(edit(0), noRecordsLine(kName));

    std::filesystem::remove(raw.file(kName));
    EXPECT_EQ(edit(0), cannotWriteLine(kName));
    EXPECT_FALSE(std::filesystem::exists(raw.file(kName))) << "no file is made";
    // A directory under the file's name exists but cannot be opened as a file, unlike the missing
    // file above.
    std::filesystem::create_directory(raw.file(kName));  // cannot be opened for writing
    EXPECT_EQ(edit(0), cannotWriteLine(kName));
    EXPECT_EQ(w.console.pendingInput(), 0u);
}

}  // namespace
}  // namespace workbench::rawdata
