#include "platform/console/console_stream.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace console {
namespace {

TEST(ConsoleStream, WritesAtTheCursorInTheTextColours) {
    Screen screen;
    ConsoleStreamBuf buffer(screen);
    buffer.setTextColors({formats::BLACK, formats::LIGHTGRAY});
    screen.setCursor(5, 2);
    std::ostream out(&buffer);
    out << "EXIT" << std::flush;
    EXPECT_EQ(screen.text(5, 2, 4), "EXIT");
    EXPECT_EQ(screen.cell(5, 2).colors(), (Colors{formats::BLACK, formats::LIGHTGRAY}));
    EXPECT_EQ(screen.cursorCol(), 9);
    out << "\nnext" << std::flush;
    EXPECT_EQ(screen.text(1, 3, 4), "next");
}

TEST(ConsoleStream, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
    Screen screen;
    ConsoleStreamBuf buffer(screen);
    std::ostream out(&buffer);
    screen.setCursor(1, 1);
    out << "first line\n";
    screen.setCursor(78, 25);
    out << "ABCD" << std::flush;  // wraps after column 80: the screen scrolls one row
    EXPECT_EQ(screen.text(78, 24, 3), "ABC");
    EXPECT_EQ(screen.text(1, 25, 2), "D ");
    EXPECT_EQ(screen.rowText(1), std::string(80, ' '));  // "first line" scrolled off
}

TEST(ConsoleStream, StaysInsideItsWindowAndCoutFollowsTheRedirect) {
    Screen screen;
    ConsoleStreamBuf buffer(screen);
    buffer.setWindow({11, 5, 20, 6});
    {
        CoutOnScreen redirect(buffer);
        std::cout << "0123456789ab\rX\bY\n" << std::flush;
    }
    // "0123456789" filled row 5, "ab" wrapped to row 6, "\r X \b Y" made it "Yb", and the
    // newline on the window's last row scrolled it up to row 5.
    EXPECT_EQ(screen.text(10, 5, 12), " Yb         ");
    EXPECT_EQ(screen.text(11, 6, 10), std::string(10, ' '));
    EXPECT_EQ(screen.rowText(7), std::string(80, ' '));
    EXPECT_EQ(screen.cursorCol(), 11);
    EXPECT_EQ(screen.cursorRow(), 6);
}

}  // namespace
}  // namespace console
