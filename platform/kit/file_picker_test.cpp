/*
 * Runs the picker over a temporary directory with known files. Most tests queue keys or clicks on
 * a headless console, call pickFile and look at the screen through the idle hook while the picker
 * waits; one drives FilePicker directly through handle and draw. Positions follow from the default
 * style: borders on rows 7 and 21, names from row 8 and messages on row 14.
 */
#include "platform/kit/file_picker.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console/headless_console.hpp"
#include "tests/support/temp_dir.hpp"

namespace kit {
namespace {

using console::Key;
namespace keys = console::keys;

// Each "?" needs exactly one character, so "SP_M--P.05M", one short, fails; "*" also takes an
// empty run, as the empty name shows.
TEST(FileMask, MatchesCaseBlindWithWildcards) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    for (const Case& c :
         {Case{"???????P.05M", "SP_M---P.05M", true}, Case{"???????P.05M", "sp_m---p.05m", true},
          Case{"???????P.05M", "SP_M---C.05M", false}, Case{"???????P.05M", "SP_M--P.05M", false},
          Case{"????????.05R", "SP_M--91.05R", true}, Case{"*.*", "ANY.TXT", true},
          Case{"*", "", true}, Case{"*.05?", "X.05I", true}, Case{"*.05?", "X.15I", false}}) {
        EXPECT_EQ(maskMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

class FilePickerTest : public ::testing::Test {
  protected:
    // With mask() the listing is ../, OLD/, MOVEAV-P.05M and SP_M---P.05M, four entries that just
    // fill row 8. The tests count their key presses on this order.
    void SetUp() override {
        dir.write("SP_M---P.05M", std::string(1234, 'x'));
        dir.write("MOVEAV-P.05M", "");
        dir.write("SP_M---C.05M", "");  // compiled: does not match
        dir.write("NOTES.TXT", "");
        std::filesystem::create_directory(dir.path() / "OLD");
        dir.write("OLD/STOCAS-P.05M", "");
    }
    std::string mask() const { return dir.prefix() + "???????P.05M"; }

    testsupport::TempDir dir;
    console::HeadlessConsole console;
};

TEST_F(FilePickerTest, ListsParentSubdirectoriesAndMatchingFilesInOrder) {
    // End goes to the last entry, SP_M---P.05M, and Enter takes it.
    console.pushKey(keys::End);
    console.pushKey(keys::Enter);
    std::string row;
    // The hook overwrites row at each wait, so it holds the listing as last seen before the pick;
    // after pickFile returns the box is gone.
    console.setIdleHook([&] { row = console.rowText(8); });
    EXPECT_EQ(pickFile(console, mask()), dir.prefix() + "SP_M---P.05M");
    EXPECT_NE(row.find("../"), std::string::npos);
    EXPECT_LT(row.find("OLD/"), row.find("MOVEAV-P.05M"));
    EXPECT_LT(row.find("MOVEAV-P.05M"), row.find("SP_M---P.05M"));
    EXPECT_EQ(row.find("SP_M---C.05M"), std::string::npos);
    EXPECT_EQ(row.find("NOTES.TXT"), std::string::npos);
}

TEST_F(FilePickerTest, EnterOnADirectoryMovesIntoItAndEscLeavesWithNothing) {
    console.pushKey(keys::Right);  // OLD/
    console.pushKey(keys::Enter);
    // A new listing starts with the highlight on its first entry, so one Right is needed again.
    console.pushKey(keys::Right);  // past ../
    console.pushKey(keys::Enter);
    // The path grows by the directory entered, behind the prefix as it was typed.
    EXPECT_EQ(pickFile(console, mask()), dir.prefix() + "OLD/STOCAS-P.05M");
    // The highlight starts on ../, so Enter alone goes up; Esc then has to end the picker from the
    // new listing.
    console.pushKey(keys::Enter);  // ../ from OLD goes back up
    console.pushKey(keys::Esc);
    EXPECT_EQ(pickFile(console, dir.prefix() + "OLD/*.05M"), std::nullopt);
}

TEST_F(FilePickerTest, SpaceShowsSizeDateAndTimeUntilAKey) {
    console.pushKey(keys::End);
    console.pushKey(keys::Space);
    std::string detail;
    console.pushKey(Key::character('x'));  // closes the detail
    console.pushKey(keys::Esc);
    console.setIdleHook([&] {
        std::string middle = console.rowText(14);
        // Only the first sight of the detail is kept, since the hook runs again after it has
        // closed.
        if (detail.empty() && middle.find("BYTES") != std::string::npos) {
            detail = middle;
        }
    });
    EXPECT_EQ(pickFile(console, mask()), std::nullopt);
    EXPECT_NE(detail.find("SP_M---P.05M   1234 BYTES   "), std::string::npos) << detail;
    // The file's time is that of the test run, so either half of the day will do.
    EXPECT_TRUE(detail.find(" a.m.") != std::string::npos ||
                detail.find(" p.m.") != std::string::npos);
    EXPECT_EQ(console.rowText(14).find("BYTES"), std::string::npos) << "the detail is gone";
}

TEST_F(FilePickerTest, TheScreenUnderThePickerComesBackOnEveryWayOut) {
    for (const Key leave : {keys::Esc, keys::Enter}) {
        // A coloured background with text inside the box area makes both lost characters and lost
        // colours show.
        console.screen().clear(1, 1, 80, 25, {formats::WHITE, formats::BLUE});
        console.screen().write(10, 12, "UNDER THE PICKER", {formats::YELLOW, formats::BLUE});
        const std::string before = console.screenText();
        // Moves off ../ to a file, so that Enter ends the picker rather than changing directory.
        console.pushKey(keys::End);
        console.pushKey(leave);
        (void)pickFile(console, mask());
        EXPECT_EQ(console.screenText(), before);
        // screenText is compared for the characters; the colours need their own look, once on the
        // text and once on a blank cell the box had covered.
        EXPECT_EQ(console.colorsAt(10, 12), (console::Colors{formats::YELLOW, formats::BLUE}));
        EXPECT_EQ(console.colorsAt(40, 20), (console::Colors{formats::WHITE, formats::BLUE}));
    }
}

TEST_F(FilePickerTest, AMissingDirectoryIsSaidPlainlyAndEnterDoesNothing) {
    // The list is empty, so Enter must leave the picker waiting; only the Esc after it ends the
    // call.
    console.pushKey(keys::Enter);
    console.pushKey(keys::Esc);
    std::string row;
    console.setIdleHook([&] { row = console.rowText(14); });
    EXPECT_EQ(pickFile(console, dir.prefix() + "NOPE/*.05M"), std::nullopt);
    EXPECT_NE(row.find("CANNOT READ DIRECTORY"), std::string::npos);
}

TEST_F(FilePickerTest, AClickHighlightsAndASecondClickTakes) {
    // Row 8 holds ../, OLD/, MOVEAV-P.05M, SP_M---P.05M in 18-column cells from column 4.
    console.pushClick(4 + 2 * 18 + 3, 8);
    // The same spot again. Column 43 less the left border at 3 and one more is 39, and 39 / 18 is
    // cell 2, the third entry.
    console.pushClick(4 + 2 * 18 + 3, 8);
    EXPECT_EQ(pickFile(console, mask()), dir.prefix() + "MOVEAV-P.05M");
}

TEST_F(FilePickerTest, HandleMovesTheHighlightAndADetailTakesOnlyTheNextKey) {
    FilePicker picker(mask());
    console::Screen screen;
    const console::Colors highlight = FilePickerStyle{}.highlight;
    EXPECT_EQ(picker.handle(keys::Right), std::nullopt);
    EXPECT_EQ(picker.handle(keys::Right), std::nullopt);  // MOVEAV-P.05M, the third cell
    picker.draw(screen);
    // The third cell starts at column 40 with a blank, so its name starts at 41; OLD/ in the
    // second cell starts at 23 in the same way.
    EXPECT_EQ(screen.text(41, 8, 12), "MOVEAV-P.05M");
    EXPECT_EQ(screen.cell(41, 8).colors(), highlight);
    EXPECT_NE(screen.cell(23, 8).colors(), highlight) << "OLD/ lost the highlight";

    EXPECT_EQ(picker.handle(keys::Space), std::nullopt);
    ASSERT_FALSE(picker.detailArea().empty());
    picker.draw(screen);
    // MOVEAV-P.05M was written empty, hence 0 bytes.
    EXPECT_NE(screen.rowText(14).find("MOVEAV-P.05M   0 BYTES   "), std::string::npos);
    // Esc while the detail shows only closes it; the picker goes on.
    EXPECT_EQ(picker.handle(keys::Esc), std::nullopt);
    EXPECT_TRUE(picker.detailArea().empty());
    picker.draw(screen);
    EXPECT_EQ(screen.rowText(14).find("BYTES"), std::string::npos);

    // The highlight has outlived the detail, so Enter takes the same file.
    std::optional<FilePick> pick = picker.handle(keys::Enter);
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->path, dir.prefix() + "MOVEAV-P.05M");
    EXPECT_FALSE(pick->escaped);
    // A fresh picker shows no detail, so here Esc is the way out.
    EXPECT_EQ(FilePicker(mask()).handle(keys::Esc), (FilePick{{}, true}));
}

TEST_F(FilePickerTest, ADetailWiderThanTheBoxPutsBackWhatItCoveredBesideIt) {
    // The detail line shows the name in full: with size, date and time it has at least 91
    // characters, 95 columns with the frame, more than the screen's 80.
    const std::string name(50, 'Z');  // listed last, after NOTES.TXT
    dir.write(name + ".TXT", "");
    // Columns 1 and 80 lie outside the box, so redrawing the picker can't bring these two marks
    // back.
    console.screen().write(1, 14, "<", {formats::YELLOW, formats::BLUE});
    console.screen().write(80, 14, ">", {formats::YELLOW, formats::BLUE});
    console.pushKey(keys::End);
    console.pushKey(keys::Space);
    console.pushKey(Key::character('x'));  // closes the detail
    console.pushKey(keys::Esc);
    std::string detailRow, besideAfter;
    int waits = 0;
    console.setIdleHook([&] {
        ++waits;
        // The hook runs once per wait: the first two waits are for End and Space, the third has
        // the detail on screen, and the fourth comes after the x has closed it.
        if (waits == 3) {
            detailRow = console.rowText(14);
        } else if (waits == 4) {
            besideAfter = console.rowText(14);
        }
    });
    EXPECT_EQ(pickFile(console, dir.prefix() + "*.TXT"), std::nullopt);
    EXPECT_NE(detailRow.find(name.substr(0, 30)), std::string::npos) << detailRow;
    EXPECT_NE(detailRow.front(), '<');
    EXPECT_EQ(besideAfter.front(), '<') << "while the picker still shows";
    EXPECT_EQ(besideAfter.back(), '>');
    EXPECT_EQ(console.colorsAt(1, 14), (console::Colors{formats::YELLOW, formats::BLUE}));
}

}  // namespace
}  // namespace kit
