/*
 * Checks the canvas by drawing and then reading the framebuffer back, either as the full set of
 * non-zero pixels or at chosen points on both sides of an edge. The cases run from exact line
 * pixels, patterns and thickness through clipping to saving and restoring images, and end with the
 * settings and the screen sizes. Sets compare whole screens, so a stray pixel fails a test as
 * surely as a lost one.
 */
#include "platform/graphics/canvas.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>

#include "platform/graphics/palette.hpp"

namespace graphics {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel that is not colour 0.
PixelSet litPixels(const Canvas& canvas) {
    // Pixels drawn in colour 0 cannot be told from untouched ones here, so tests that draw in it
    // read single pixels instead.
    PixelSet lit;
    for (int y = 0; y <= canvas.maxY(); ++y) {
        for (int x = 0; x <= canvas.maxX(); ++x) {
            if (canvas.getPixel(x, y) != 0) {
                lit.insert({x, y});
            }
        }
    }
    return lit;
}

// GoogleTest builds a new fixture for each test, so settings and pixels do not leak from one to
// the next.
class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override { canvas.setColor(15); }
    Canvas canvas;
};

TEST_F(CanvasTest, SolidLinesHitExactlyTheirPixels) {
    struct Case {
        int x1, y1, x2, y2;
        PixelSet expected;
    };
    // The second case reverses the first and must give the same pixels. In the last one y is a
    // third of x, rounded to the nearest row: x = 1 gives 0.33 and stays in row 0, x = 2 gives
    // 0.67 and moves to row 1, x = 5 gives 1.67 and moves to row 2.
    const Case cases[] = {
        {10, 20, 13, 20, {{10, 20}, {11, 20}, {12, 20}, {13, 20}}},
        {13, 20, 10, 20, {{10, 20}, {11, 20}, {12, 20}, {13, 20}}},
        {7, 3, 7, 5, {{7, 3}, {7, 4}, {7, 5}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
    };
    for (const Case& c : cases) {
        canvas.clear();
        canvas.line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(litPixels(canvas), c.expected)
            << "line " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

// Counted from the line's first pixel, offsets 0, 1, 4, 5, 8 and 9 are drawn, and the two after
// each pair are left alone.
TEST_F(CanvasTest, DottedLineIsTwoOnTwoOff) {
    canvas.setLineStyle(LineStyle::Dotted, 1);
    canvas.line(0, 5, 9, 5);
    EXPECT_EQ(litPixels(canvas), (PixelSet{{0, 5}, {1, 5}, {4, 5}, {5, 5}, {8, 5}, {9, 5}}));

    canvas.clear();
    canvas.line(4, 20, 4, 27);  // the vertical cross-hair runs downwards the same way
    EXPECT_EQ(litPixels(canvas), (PixelSet{{4, 20}, {4, 21}, {4, 24}, {4, 25}}));
}

TEST_F(CanvasTest, ThickLinesAddTheNeighbouringRowsOrColumns) {
    canvas.setLineStyle(LineStyle::Solid, 3);
    // A flat line grows by one row above and one below, but not beyond its ends at x = 10 and 12.
    canvas.line(10, 20, 12, 20);
    PixelSet flat;
    for (int x = 10; x <= 12; ++x) {
        for (int y = 19; y <= 21; ++y) {
            flat.insert({x, y});
        }
    }
    EXPECT_EQ(litPixels(canvas), flat);

    canvas.clear();
    // This line is taller than it is wide, so the extra pixels go left and right of each centre
    // pixel instead of above and below.
    canvas.line(30, 5, 31, 8);
    PixelSet steep;
    for (auto [x, y] : PixelSet{{30, 5}, {30, 6}, {31, 7}, {31, 8}}) {
        steep.insert({x - 1, y});
        steep.insert({x, y});
        steep.insert({x + 1, y});
    }
    EXPECT_EQ(litPixels(canvas), steep);
}

// The position bar: white thick bar over the data columns, dark gap over the part shown.
TEST_F(CanvasTest, PositionBarLeavesADarkGapInAWhiteBar) {
    canvas.setLineStyle(LineStyle::Solid, 3);
    canvas.setColor(15);
    canvas.line(1, 359, 638, 359);
    canvas.setColor(0);
    // Drawing in colour 0 overwrites the white. The end point is included, so 81 is the last dark
    // column and 82 the first white one, over the three rows 358 to 360.
    canvas.line(1, 359, 81, 359);
    for (int y = 358; y <= 360; ++y) {
        EXPECT_EQ(canvas.getPixel(81, y), 0);
        EXPECT_EQ(canvas.getPixel(82, y), 15);
        EXPECT_EQ(canvas.getPixel(638, y), 15);
        EXPECT_EQ(canvas.getPixel(639, y), 0);
    }
    EXPECT_EQ(canvas.getPixel(100, 357), 0);
    EXPECT_EQ(canvas.getPixel(100, 361), 0);
}

TEST_F(CanvasTest, RectangleDrawsOnlyTheFrame) {
    canvas.setColor(7);
    canvas.rectangle(0, 1, 639, 359);
    EXPECT_EQ(canvas.getPixel(0, 1), 7);
    EXPECT_EQ(canvas.getPixel(639, 359), 7);
    EXPECT_EQ(canvas.getPixel(320, 1), 7);
    EXPECT_EQ(canvas.getPixel(320, 359), 7);
    EXPECT_EQ(canvas.getPixel(0, 200), 7);
    EXPECT_EQ(canvas.getPixel(639, 200), 7);
    EXPECT_EQ(canvas.getPixel(1, 2), 0);
    EXPECT_EQ(canvas.getPixel(320, 0), 0);
    EXPECT_EQ(canvas.getPixel(320, 360), 0);
    // The two horizontal sides hold 640 pixels each, corners included; the vertical sides add rows
    // 2 to 358, which are 357 each.
    EXPECT_EQ(litPixels(canvas).size(), 2u * 640 + 2u * 357);
}

TEST_F(CanvasTest, LinesAreClippedAtTheScreenEdges) {
    canvas.line(-10, 100, 700, 100);
    // ASSERT stops at the first missing pixel instead of reporting up to 640 failures.
    for (int x = 0; x <= 639; ++x) {
        ASSERT_EQ(canvas.getPixel(x, 100), 15) << x;
    }
    EXPECT_EQ(litPixels(canvas).size(), 640u);

    // Wild coordinates (a degenerate scale) still draw the visible part, and quickly.
    canvas.clear();
    canvas.line(320, -1'000'000'000, 320, 1'000'000'000);
    EXPECT_EQ(litPixels(canvas).size(), 480u);
    canvas.clear();
    // Halving the limits keeps the distance between the ends at exactly INT_MAX, the largest an
    // int can hold. Both coordinates run through the same values, so the line passes through (200,
    // 200).
    canvas.line(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
    EXPECT_EQ(canvas.getPixel(200, 200), 15);
    canvas.clear();
    // The rows cross the screen's range, but x stays between -6000 and -5000.
    canvas.line(-5000, -5000, -6000, 90000);  // wholly off screen
    EXPECT_TRUE(litPixels(canvas).empty());
}

TEST_F(CanvasTest, XorPutTwiceRestoresTheScreen) {
    // A chart-like screen: frames and a few bars.
    canvas.setColor(7);
    canvas.rectangle(0, 1, 639, 359);
    // Bars stand at x = 1, 4, 7 and so on, so column 150, where the hair is put below, falls
    // between two of them.
    for (int x = 1; x < 639; x += 3) {
        canvas.setColor(x % 16);
        canvas.line(x, 100 + x % 50, x, 200 + x % 70);
    }
    // A copy is needed because pixels() is a view of the live framebuffer, which would otherwise
    // be compared with itself.
    const std::vector<std::uint8_t> before(canvas.framebuffer().pixels().begin(),
                                           canvas.framebuffer().pixels().end());

    // The vertical cross-hair image, made as the chart makes it on a blank screen.
    Canvas blank;
    blank.setColor(3);
    blank.setLineStyle(LineStyle::Dotted, 1);
    blank.line(4, 20, 4, 478);
    const Image hair = blank.getImage(4, 20, 4, 478);
    // Four header bytes plus one column of 478 - 20 + 1 = 459 pixels.
    EXPECT_EQ(blank.imageSize(4, 20, 4, 478), 4u + 459u);
    ASSERT_EQ(hair.width, 1);
    ASSERT_EQ(hair.height, 459);
    // The image lies exactly over its own source, so each pixel is XORed with itself and becomes
    // 0.
    blank.putImage(4, 20, hair, PutMode::Xor);
    EXPECT_TRUE(litPixels(blank).empty());

    canvas.putImage(150, 20, hair, PutMode::Xor);
    EXPECT_EQ(canvas.getPixel(150, 20), 3);  // blank there: the hair shows in its colour
    // Offset 2 from the top of the hair is in the pattern's first gap.
    EXPECT_EQ(canvas.getPixel(150, 22), 0);
    EXPECT_EQ(canvas.getPixel(150, 1), 7);  // above the image: untouched frame
    canvas.putImage(150, 20, hair, PutMode::Xor);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), canvas.framebuffer().pixels().begin()));
}

TEST_F(CanvasTest, ImagesAreSavedAndCopiedBackAcrossTheEdges) {
    canvas.setColor(9);
    canvas.line(630, 470, 639, 479);
    // The diagonal enters the image at its top left corner and leaves the screen after (639, 479),
    // so five of the ten diagonal pixels hold 9 and the rest are 0.
    const Image corner = canvas.getImage(635, 475, 644, 484);  // runs off the screen
    ASSERT_EQ(corner.width, 10);
    ASSERT_EQ(corner.height, 10);
    EXPECT_EQ(corner.pixels[0], 9);   // (635, 475)
    EXPECT_EQ(corner.pixels[99], 0);  // (644, 484) is off screen
    canvas.clear();
    canvas.putImage(0, 0, corner, PutMode::Copy);
    EXPECT_EQ(litPixels(canvas), (PixelSet{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    canvas.putImage(637, 477, corner, PutMode::Copy);  // clipped, no fault
    // Image pixel (2, 2) lands on the screen's last pixel: 637 + 2 = 639 and 477 + 2 = 479.
    EXPECT_EQ(canvas.getPixel(639, 479), 9);
}

TEST_F(CanvasTest, BackgroundColourIsWhatColourZeroShowsAs) {
    canvas.setBackgroundColor(8);
    canvas.putPixel(3, 3, 0);
    // The stored number stays 0; the background colour takes effect only when displayColor turns
    // the number into a shade. Colour 14 is unaffected by it.
    EXPECT_EQ(canvas.getPixel(3, 3), 0);
    EXPECT_EQ(displayColor(0, canvas.backgroundColor()), (Rgb{0x55, 0x55, 0x55}));
    EXPECT_EQ(displayColor(14, canvas.backgroundColor()), (Rgb{0xFF, 0xFF, 0x55}));

    // Each setting is moved off its default first, so a reset that forgot one would be noticed.
    // The background is still 8 from above.
    canvas.setColor(4);
    canvas.setLineStyle(LineStyle::Dotted, 3);
    canvas.moveTo(7, 9);
    canvas.setTextSize(5);
    canvas.putPixel(1, 1, 12);
    canvas.reset();
    EXPECT_EQ(canvas.color(), 15);
    EXPECT_EQ(canvas.backgroundColor(), 0);
    EXPECT_EQ(canvas.lineStyle(), LineStyle::Solid);
    EXPECT_EQ(canvas.lineThickness(), 1);
    EXPECT_EQ(canvas.position(), (Point{0, 0}));
    EXPECT_EQ(canvas.textSize(), 3);
    EXPECT_TRUE(litPixels(canvas).empty());
}

TEST(CanvasModes, ScreenSizesOfBothModes) {
    Canvas vga(ScreenMode::Vga640x480);
    Canvas ega(ScreenMode::Ega640x350);
    // The largest coordinate is one less than the size; the two modes differ only in height.
    EXPECT_EQ(vga.maxX(), 639);
    EXPECT_EQ(vga.maxY(), 479);
    EXPECT_EQ(ega.maxX(), 639);
    EXPECT_EQ(ega.maxY(), 349);
}

}  // namespace
}  // namespace graphics
