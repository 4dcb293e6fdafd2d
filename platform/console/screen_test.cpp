/*
 * Tests the screen model's clipping, centring, saving and version count, then the mapping between
 * CP437 and Unicode in both directions. The Screen tests start from fresh blank screens, and most
 * read the result back through cell, text or rowText.
 */
#include "platform/console/screen.hpp"

#include <gtest/gtest.h>

#include "platform/console/cp437.hpp"

namespace console {
namespace {

constexpr Colors kYellowOnRed{formats::YELLOW, formats::RED};

TEST(Screen, WritesAtColumnAndRowAndClipsAtTheEdge) {
    Screen screen;
    // Columns 78 to 80 take A, B and C; D and E are dropped and do not wrap into row 4.
    screen.write(78, 3, "ABCDE", kYellowOnRed);
    EXPECT_EQ(screen.text(77, 3, 4), " ABC");
    EXPECT_EQ(screen.cell(80, 3).colors(), kYellowOnRed);
    EXPECT_EQ(screen.cell(80, 3).attr, 0x4E);  // the PC attribute byte
    EXPECT_EQ(screen.rowText(4), std::string(80, ' '));
    screen.write(0, 0, "X", kYellowOnRed);  // wholly off the screen: nothing happens
    EXPECT_EQ(screen.cell(1, 1).ch, ' ');
}

TEST(Screen, CentresAtFortyLessHalfTheLength) {
    struct Case {
        std::string text;
        int start;
    };
    for (const Case& c :
         {Case{"LEVEL=1", 37}, Case{"AB", 39}, Case{"", 40}, Case{"ESC = EXIT NO CHANGE", 30}}) {
        Screen screen;
        // The added bar gives the empty text something to find at column 40. It also lengthens the
        // text, so the column looked at comes from size + 1.
        screen.writeCentered(25, c.text + "|", {});
        EXPECT_EQ(screen.text(centredColumn(c.text.size() + 1), 25, 1)[0],
                  c.text.empty() ? '|' : c.text[0]);
        EXPECT_EQ(centredColumn(c.text.size()), c.start) << c.text;
    }
}

TEST(Screen, ClearsARectangleToColoursAndRestoresASavedOne) {
    Screen screen;
    screen.write(1, 1, std::string(80, 'x'), {});
    SavedRect saved = screen.save(10, 1, 20, 2);
    screen.clear(10, 1, 20, 2, kYellowOnRed);
    // Columns 9 and 21 lie just outside the cleared 10..20, so eleven blanks stand between two x.
    EXPECT_EQ(screen.text(9, 1, 13), "x           x");
    EXPECT_EQ(screen.cell(15, 2).colors(), kYellowOnRed);
    screen.restore(saved);
    EXPECT_EQ(screen.rowText(1), std::string(80, 'x'));
    EXPECT_EQ(screen.cell(15, 2).colors(), Colors{});
}

TEST(Screen, VersionChangesWithEveryDrawingCall) {
    Screen screen;
    // Hiding the cursor changes no cell, but a backend that compares versions would miss it
    // without a bump.
    auto before = screen.version();
    screen.setCursorVisible(false);
    EXPECT_NE(screen.version(), before);
}

TEST(Cp437, ShowsBoxAndTriangleCharactersAsUnicodeAndMapsThemBack) {
    EXPECT_EQ(cp437ToUnicode(16), U'\u25BA');
    EXPECT_EQ(cp437ToUnicode(17), U'\u25C4');
    EXPECT_EQ(cp437ToUnicode(212), U'\u2558');
    EXPECT_EQ(cp437ToUnicode(190), U'\u255B');
    EXPECT_EQ(cp437ToUnicode(205), U'\u2550');
    EXPECT_EQ(cp437ToUnicode('A'), U'A');
    EXPECT_EQ(cp437ToUnicode(0), U' ');
    // Starts at 32 because code 0 also shows as a space and so could not map back to itself.
    for (int ch = 32; ch < 256; ++ch) {
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(ch))), ch);
    }
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign has no PC form
}

}  // namespace
}  // namespace console
