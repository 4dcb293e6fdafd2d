/*
 * Checks the boxes by reading cells back from a screen after drawing. One test goes through the
 * five border styles on a small box, the other compares the end of growBox with a plain drawBox of
 * the same rectangle.
 */
#include "platform/kit/box.hpp"

#include <gtest/gtest.h>

#include "platform/console/headless_console.hpp"

namespace kit {
namespace {

constexpr Colors kBrownOnBlack{formats::BROWN, formats::BLACK};

// Builds the expected text from character codes; those above 127 go through a cast to char, one
// byte each.
std::string bytes(std::initializer_list<int> codes) {
    std::string out;
    for (int c : codes) {
        out.push_back(static_cast<char>(c));
    }
    return out;
}

TEST(Box, BorderStylesUseTheirLineCharacters) {
    struct Case {
        int style;
        std::string top, middle, bottom;
    };
    const Case cases[] = {
        {0, "   ", "  ", "   "},
        {1, bytes({218, 196, 191}), bytes({179, 179}), bytes({192, 196, 217})},
        {2, bytes({201, 205, 187}), bytes({186, 186}), bytes({200, 205, 188})},
        {3, bytes({214, 196, 183}), bytes({186, 186}), bytes({211, 196, 189})},  // single horiz.
        {4, bytes({213, 205, 184}), bytes({179, 179}), bytes({212, 205, 190})},  // double horiz.
    };
    for (const Case& c : cases) {
        console::Screen screen;
        // The x's show what the box overwrites: blanks in style 0 and in the cleared inside can't
        // pass for untouched cells, and column 44 must keep its x.
        screen.write(1, 1, std::string(80, 'x'), {});
        screen.write(1, 2, std::string(80, 'x'), {});
        // Three by three is the smallest box with an inside, here the single cell (46,2).
        drawBox(screen, 45, 1, 47, 3, kBrownOnBlack, c.style);
        EXPECT_EQ(screen.text(45, 1, 3), c.top) << "style " << c.style;
        EXPECT_EQ(screen.text(45, 2, 1) + screen.text(47, 2, 1), c.middle) << "style " << c.style;
        EXPECT_EQ(screen.text(46, 2, 1), " ") << "the inside is cleared";
        EXPECT_EQ(screen.text(45, 3, 3), c.bottom) << "style " << c.style;
        EXPECT_EQ(screen.cell(47, 3).colors(), kBrownOnBlack);
        EXPECT_EQ(screen.text(44, 1, 1), "x") << "nothing outside the box changes";
    }
}

TEST(Box, GrowingBoxEndsAsTheFullBoxAndIsShownOnTheWay) {
    console::HeadlessConsole console;
    console.screen().clearAll({formats::WHITE, formats::BLACK});
    growBox(console, 1, 1, 80, 5, {formats::BLACK, formats::LIGHTGRAY}, 3);
    console::Screen expected;
    expected.clearAll({formats::WHITE, formats::BLACK});
    drawBox(expected, 1, 1, 80, 5, {formats::BLACK, formats::LIGHTGRAY}, 3);
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            // Compares whole cells and stops at the first difference, so one wrong cell doesn't
            // print hundreds of failures.
            ASSERT_EQ(console.screen().cell(col, row), expected.cell(col, row))
                << col << "," << row;
        }
    }
    // The final picture alone can't show that there were steps; the count of presents does.
    EXPECT_GT(console.presentCount(), 1);
}

}  // namespace
}  // namespace kit
