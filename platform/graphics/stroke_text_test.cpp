/*
 * Tests the stroked font from its table up to the pixels on a canvas. The table is compared with a
 * fresh parse of the font file, then advances and widths are checked as numbers, and lastly text
 * is drawn and judged by the rectangle of lit pixels it leaves. The drawing tests share litBox,
 * whose untouched result stands for an empty canvas.
 */
#include "platform/graphics/stroke_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/graphics/canvas.hpp"
#include "platform/graphics/hershey_parser.hpp"
#include "platform/graphics/stroke_font.hpp"

namespace graphics {
namespace {

// Gives the 95 characters from 32 to 126 in code order, the same order as the font's glyphs.
std::string printableAscii() {
    std::string all;
    for (char c = ' '; c <= '~'; ++c) {
        all += c;
    }
    return all;
}

// The edges start inside out, so the first lit pixel replaces all four; a right edge still at -1
// means that nothing was lit.
struct Box {
    int left = 10000, top = 10000, right = -1, bottom = -1;
};

// Scans every pixel, counting any colour but 0 as lit; the edges of the result are inclusive.
Box litBox(const Canvas& canvas) {
    Box box;
    for (int y = 0; y <= canvas.maxY(); ++y) {
        for (int x = 0; x <= canvas.maxX(); ++x) {
            if (canvas.getPixel(x, y) != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

bool blank(const Canvas& canvas) {
    return litBox(canvas).right < 0;
}

// The compiled-in table must be the installed font file, glyph for glyph.
TEST(StrokeFont, TableMatchesTheInstalledFontFile) {
    std::ifstream in(WB_HERSHEY_FILE);
    ASSERT_TRUE(in) << WB_HERSHEY_FILE;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = parseHershey(text.str());
    ASSERT_TRUE(parsed) << parsed.error();
    const StrokeFont& font = simplexFont();
    ASSERT_EQ(font.glyphs.size(), 95u);  // ' ' .. '~'
    // The file may hold more glyphs than the table; the extra ones are not compared.
    ASSERT_GE(parsed->size(), font.glyphs.size());
    EXPECT_EQ(font.capTop, -12);
    EXPECT_EQ(font.baseline, 9);
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const HersheyGlyph& want = (*parsed)[i];
        const StrokeGlyph& got = font.glyphs[i];
        EXPECT_EQ(got.left, want.left) << "glyph " << i;
        EXPECT_EQ(got.right, want.right) << "glyph " << i;
        // Rebuilds the parser's nested form from the flat point list: one open stroke to begin
        // with, and another for each pen-up mark.
        std::vector<std::vector<std::pair<int, int>>> strokes(1);
        for (std::size_t p = got.first; p < std::size_t{got.first} + got.count; ++p) {
            const StrokePoint point = font.points[p];
            if (point.x == kPenUp.x && point.y == kPenUp.y) {
                strokes.emplace_back();
            } else {
                strokes.back().emplace_back(point.x, point.y);
            }
        }
        // A glyph without points, such as a blank, leaves the opening stroke empty, while the
        // parser is expected to report no strokes at all.
        if (strokes.size() == 1 && strokes[0].empty()) {
            strokes.clear();
        }
        EXPECT_EQ(strokes, want.strokes) << "glyph " << i;
    }
}

TEST(StrokeText, WidthIsTheSumOfTheGlyphAdvances) {
    const StrokeFont& font = simplexFont();
    for (const std::string& text :
         {std::string("MARKET    = SP_M---P.05M"), std::string("C = 1234.50  V = 99"),
          printableAscii(), std::string()}) {
        int sum = 0;
        for (char c : text) {
            sum += glyphAdvance(font, c, 3);
        }
        EXPECT_EQ(strokeTextWidth(font, text, 3), sum) << text;
    }
    // Each advance is the glyph's width in font units, scaled by 3/8 and rounded.
    EXPECT_EQ(glyphAdvance(font, 'H', 3), 8);  // 22 units
    // Together with 'H', whose 8.25 rounds down, this covers rounding both ways.
    EXPECT_EQ(glyphAdvance(font, '1', 3), 8);  // 20 units: 7.5 rounds up
    EXPECT_EQ(glyphAdvance(font, ' ', 3), 6);  // 16 units
    EXPECT_EQ(glyphAdvance(font, 'i', 3), 3);  // 8 units
    // A character the font lacks takes the room of a blank.
    EXPECT_EQ(glyphAdvance(font, '\xC4', 3), glyphAdvance(font, ' ', 3));
}

TEST(StrokeText, SizeThreeFitsAnEightyCharacterReadoutInto640Pixels) {
    Canvas canvas;
    EXPECT_EQ(canvas.textSize(), 3);
    EXPECT_EQ(canvas.textHeight(), 8);
    const std::string readout =
        "C = 1234.50  H = 1236.25  L = 1230.75  V = 123456  DATE = 1991/05/03  TIME = 10:35 .";
    // At 635 pixels or less, a line begun at x 5 still ends on the 640-pixel screen.
    EXPECT_LE(canvas.textWidth(readout.substr(0, 80)), 640 - 5);
    const double perChar =
        static_cast<double>(canvas.textWidth(printableAscii())) / printableAscii().size();
    // The upper bound of 8 is 640 pixels shared by 80 characters; the lower one catches text that
    // has become too narrow.
    EXPECT_GE(perChar, 6.5);
    EXPECT_LE(perChar, 8.0);
}

TEST(StrokeText, TextIsJustifiedLeftAndTop) {
    Canvas canvas;
    canvas.setColor(14);
    canvas.outTextXY(5, 10, "HE");
    const Box box = litBox(canvas);
    EXPECT_EQ(box.top, 10);
    // The height is the distance from the capitals' top to the baseline and both rows are lit, so
    // a height of 8 covers rows 10 to 18.
    EXPECT_EQ(box.bottom, 10 + canvas.textHeight());
    // The H has some space of its own before its first stroke, so the ink may start up to 3 pixels
    // right of the given x.
    EXPECT_GE(box.left, 5);
    EXPECT_LE(box.left, 5 + 3);
    EXPECT_LT(box.right, 5 + canvas.textWidth("HE"));
    EXPECT_EQ(canvas.getPixel(box.left, 12), 14);
}

TEST(StrokeText, WritingTheSameTextInColourZeroErasesIt) {
    Canvas canvas;
    canvas.setColor(12);
    const std::string text = printableAscii();
    // The 95 characters are too wide for one line, so 80 go on the first and 15 on the second.
    canvas.outTextXY(3, 40, text.substr(0, 80));
    canvas.outTextXY(3, 60, text.substr(80));
    // Without this check the test would also pass if nothing had been drawn in the first place.
    ASSERT_FALSE(blank(canvas));
    canvas.setColor(0);
    // Erasing relies on the same split and the same positions, so that each stroke covers its own
    // pixels again.
    canvas.outTextXY(3, 40, text.substr(0, 80));
    canvas.outTextXY(3, 60, text.substr(80));
    EXPECT_TRUE(blank(canvas));
}

TEST(StrokeText, TextRunningOffTheScreenIsClipped) {
    Canvas canvas(ScreenMode::Ega640x350);
    // Starts 40 columns and 5 rows from the bottom right corner; the next text starts left of and
    // above the screen, so the edges are crossed from both sides.
    canvas.outTextXY(600, 345, "WWWWWWWWWW");
    canvas.outTextXY(-30, -4, "WWWWWWWWWW");
    const Box box = litBox(canvas);
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 639);
    EXPECT_LE(box.bottom, 349);
}

}  // namespace
}  // namespace graphics
