#include "platform/graphics/graphics_mouse.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/headless_graphics.hpp"

namespace graphics {
namespace {

class GraphicsMouseTest : public ::testing::Test {
  protected:
    std::deque<ScriptedInput> script;
    HeadlessMouse driver{640, 480, script};
    GraphicsMouse mouse{driver};
};

TEST_F(GraphicsMouseTest, PositionsAreOneBased) {
    driver.script(0, 0, 0);
    EXPECT_EQ(mouse.read(), (MouseState{1, 1, 0}));
    driver.script(639, 479, 3);
    EXPECT_EQ(mouse.read(), (MouseState{640, 480, 3}));

    mouse.moveTo(320, 136);
    EXPECT_EQ(driver.current(), (MouseReport{319, 135, 3}));
    EXPECT_EQ(mouse.read(), (MouseState{320, 136, 3}));
}

TEST_F(GraphicsMouseTest, LimitsHoldThePointerInsideTheChartScreen) {
    mouse.setLimits();
    driver.script(700, 400, GraphicsMouse::kLeftButton);
    EXPECT_EQ(mouse.read(), (MouseState{640, 350, 1}));
    mouse.moveTo(1000, -5);
    EXPECT_EQ(driver.current(), (MouseReport{639, 0, 1}));

    driver.screenModeSet();  // a new graphics screen gives the whole screen back
    driver.script(700, 400, 0);
    EXPECT_EQ(mouse.read(), (MouseState{640, 401, 0}));
}

TEST_F(GraphicsMouseTest, ShowAndHideCountLikeTheDriver) {
    EXPECT_TRUE(mouse.reset());
    EXPECT_FALSE(driver.pointerVisible());  // hidden after reset
    mouse.show();
    EXPECT_TRUE(driver.pointerVisible());
    mouse.show();  // a second show adds nothing
    mouse.hide();
    EXPECT_FALSE(driver.pointerVisible());
    mouse.hide();
    mouse.show();
    EXPECT_FALSE(driver.pointerVisible());  // two hides need two shows
    mouse.show();
    EXPECT_TRUE(driver.pointerVisible());

    driver.setInstalled(false);
    EXPECT_FALSE(mouse.reset());
}

TEST_F(GraphicsMouseTest, ShapesAreChosenByNumberWithTheirHotSpots) {
    struct Case {
        int number, hotX, hotY;
    };
    for (const Case c : {Case{1, 0, 0}, Case{2, 4, 0}, Case{3, 7, 7}, Case{4, 7, 3}}) {
        mouse.setShape(c.number);
        EXPECT_EQ(mouse.shape(), c.number);
        EXPECT_EQ(driver.pointer().hotX, c.hotX) << c.number;
        EXPECT_EQ(driver.pointer().hotY, c.hotY) << c.number;
    }
    mouse.setShape(2);
    mouse.setShape(0);
    mouse.setShape(5);
    EXPECT_EQ(mouse.shape(), 2);
}

// The pointer laid over a light gray screen, as rows of text: '.' left unchanged, 'B'
// black (colour 0), 'W' white (15), 'X' inverted (7 ^ 15 = 8).
std::vector<std::string> drawnCell(int shape, int x, int y) {
    const int w = 20;
    const int h = 20;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h), 7);
    overlayPointer(pixels, w, h, pointerShape(shape), x, y);
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        std::string row;
        for (int c = 0; c < w; ++c) {
            switch (pixels[static_cast<std::size_t>(r * w + c)]) {
                case 7:
                    row += '.';
                    break;
                case 0:
                    row += 'B';
                    break;
                case 15:
                    row += 'W';
                    break;
                case 8:
                    row += 'X';
                    break;
                default:
                    row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(PointerShapes, ArrowAndHandLookAsTheirMasksSay) {
    const std::vector<std::string> arrow = drawnCell(1, 2, 1);
    const std::vector<std::string> expectedArrow = {
        "....................",  //
        "..BB................",  // hot spot (2, 1) is the arrow's tip
        "..BWB...............",  //
        "..BWWB..............",  //
        "..BWWWB.............",  //
        "..BWWWWB............",  //
        "..BWWWWWB...........",  //
        "..BWWWWWWB..........",  //
        "..BWWWWWWWB.........",  //
        "..BWWWWWWWWB........",  //
        "..BWWWWWBBBBB.......",  //
        "..BWWBWWB...........",  //
        "..BWB.BWWB..........",  //
        "..BB..BWWB..........",  //
        ".......BWWB.........",  //
        ".......BWWB.........",  //
        "........BWW.........",  //
        "....................",  //
        "....................",  //
        "....................",  //
    };
    EXPECT_EQ(arrow, expectedArrow);

    // The hand's hot spot is the tip of its finger, four pixels in from the cell's left.
    const std::vector<std::string> hand = drawnCell(2, 4, 0);
    EXPECT_EQ(hand[0].substr(0, 8), "....WW..");
    EXPECT_EQ(hand[1].substr(0, 8), "...WBBW.");
}

TEST(PointerShapes, HourglassAndCrossSitOnTheirHotSpotsAndClipAtTheEdges) {
    // Hourglass: hot spot in the middle of the cell, so its cell starts 7 up and 7 left.
    const std::vector<std::string> hourglass = drawnCell(3, 9, 9);
    EXPECT_EQ(hourglass[1], std::string(20, '.'));
    EXPECT_EQ(hourglass[2], "..BBBBBBBBBBBBBBBB..");
    EXPECT_EQ(hourglass[3], "..BWWWWWWWWWWWWWWB..");
    EXPECT_EQ(hourglass[17], std::string(20, '.'));  // the cell's last row is transparent
    // Cross: hot spot (7, 3), the middle of the X.
    const std::vector<std::string> cross = drawnCell(4, 7, 3);
    EXPECT_EQ(cross[1].substr(0, 16), "BWWWBBB..BBBWWWB");
    EXPECT_EQ(cross[9].substr(0, 16), "................");
    // Half off the screen: no fault, the visible part drawn.
    const std::vector<std::string> corner = drawnCell(3, 0, 0);
    EXPECT_EQ(corner[0].substr(0, 9), "WWWBB....");
}

}  // namespace
}  // namespace graphics
