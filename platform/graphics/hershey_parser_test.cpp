/*
 * Feeds short font texts to the parser and checks the decoded glyphs or the exact error message.
 */
#include "platform/graphics/hershey_parser.hpp"

#include <gtest/gtest.h>

namespace graphics {
namespace {

using Stroke = std::vector<std::pair<int, int>>;

TEST(HersheyParser, ReadsBoundsStrokesAndGlyphsThatWrapOntoTheNextLine) {
    // A blank, then an "A"-like glyph of three strokes whose coordinates continue on a
    // second line.
    const std::string text =
        "12345  1JZ\n"
        "12345  9I[RFJ[ RRF\nZ[ RMTWT\n";
    // The second glyph's count of 9 covers one bounds pair, six points and two pen lifts; the line
    // end between them is not counted.
    auto glyphs = parseHershey(text);
    ASSERT_TRUE(glyphs) << glyphs.error();
    ASSERT_EQ(glyphs->size(), 2u);
    EXPECT_EQ((*glyphs)[0].left, -8);
    EXPECT_EQ((*glyphs)[0].right, 8);
    EXPECT_TRUE((*glyphs)[0].strokes.empty());
    const HersheyGlyph& a = (*glyphs)[1];
    EXPECT_EQ(a.left, -9);
    EXPECT_EQ(a.right, 9);
    EXPECT_EQ(a.strokes,
              (std::vector<Stroke>{{{0, -12}, {-8, 9}}, {{0, -12}, {8, 9}}, {{-5, 2}, {5, 2}}}));
}

TEST(HersheyParser, BadFilesGiveAClearError) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The first text promises 9 pairs and holds 3. The last has three characters where the
    // five-character number should be, and its good first glyph makes the error name glyph 2.
    const Case cases[] = {
        {"12345  9I[RFJ[\n", "glyph 1: text ends inside the glyph"},
        {"12345  xJZ\n", "glyph 1: bad number or vertex count"},
        {"12345  1JZ\n123", "glyph 2: bad number or vertex count"},
    };
    for (const Case& c : cases) {
        auto glyphs = parseHershey(c.text);
        ASSERT_FALSE(glyphs) << c.text;
        EXPECT_EQ(glyphs.error(), c.error);
    }
}

}  // namespace
}  // namespace graphics
