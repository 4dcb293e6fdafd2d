/*
 * Checks the exact bytes screenLeftBehind produces for a small banner screen, with and without
 * bright colours, and for a screen used down to row 25. The terminal heights 25 and 30 decide
 * whether a line end follows the last used row.
 */
#include "platform/console/screen_left_behind.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

constexpr Colors kCleared{formats::WHITE, formats::BLACK};

Screen quitScreen() {
    Screen screen;
    screen.clearAll(kCleared);
    screen.write(11, 12, "Version 1.0", {formats::GREEN, formats::BLACK});
    return screen;
}

TEST(ScreenLeftBehind, KeepsTheColoursOfTheLastScreenAndEndsInTheTerminalsOwn) {
    // The banner ends in row 12 of 25, so a line end follows it; columns 22 to 80 are blank on
    // black and are left out.
    const ScreenLeftBehind left = screenLeftBehind(quitScreen(), 25, true);
    // Eleven empty rows, then the banner in green on black from column 11.
    EXPECT_EQ(left.text, "\033[H\033[2J" + std::string(11, '\n') +
                             "\033[97;40m          \033[32;40mVersion 1.0\033[0m\n");
    EXPECT_FALSE(left.onItsLastRow);
}

TEST(ScreenLeftBehind, ARowOfColouredBlanksIsKeptToItsEndAndTheLastRowHasNoLineEnd) {
    Screen screen = quitScreen();
    screen.clear(1, 25, kColumns, 25, {formats::BLACK, formats::LIGHTGRAY});
    screen.write(1, 25, "ESC", {formats::BLACK, formats::LIGHTGRAY});
    screen.put(5, 25, 0xCD, {formats::YELLOW, formats::BLUE});  // a double line, CP437
    const ScreenLeftBehind left = screenLeftBehind(screen, 25, true);
    // Gray blanks count as used, so the row runs to column 80, with a colour code only where the
    // pair changes.
    const std::string lastRow =
        "\033[30;47mESC \033[93;44m\u2550\033[30;47m" + std::string(kColumns - 5, ' ') + "\033[0m";
    ASSERT_GE(left.text.size(), lastRow.size());
    EXPECT_EQ(left.text.substr(left.text.size() - lastRow.size()), lastRow);
    EXPECT_TRUE(left.onItsLastRow);
    // A taller terminal gets the line end, so what follows starts below the screen.
    EXPECT_EQ(screenLeftBehind(screen, 30, true).text.back(), '\n');
    EXPECT_FALSE(screenLeftBehind(screen, 30, true).onItsLastRow);
}

TEST(ScreenLeftBehind, WithEightColoursBrightForegroundsAreBold) {
    const ScreenLeftBehind left = screenLeftBehind(quitScreen(), 25, false);
    // White is 15, so its bit 8 becomes bold; green lacks that bit and needs 22 to switch bold off
    // again.
    EXPECT_NE(left.text.find("\033[1;37;40m          \033[22;32;40mVersion 1.0"), std::string::npos)
        << left.text;
}

}  // namespace
}  // namespace console
