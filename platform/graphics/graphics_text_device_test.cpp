/*
 * Writes to std::cout while it is routed to a headless screen, then compares the log of drawn
 * texts, the canvas position and sometimes the pixels with what the writes should have produced.
 * Underneath, std::cout is pointed at a string, which plays the console: the device saves that
 * buffer when routing starts and puts it back when routing ends. The tests keep the device local,
 * so it lets go of std::cout before the fixture restores the real buffer.
 */
#include "platform/graphics/graphics_text_device.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/headless_graphics.hpp"

namespace graphics {
namespace {

// std::cout goes to a string for the length of each test, so that what is not drawn is seen.
class GraphicsTextDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen.enterGraphics();
        consoleBefore = std::cout.rdbuf(console.rdbuf());
    }
    // This must happen before the string stream is destroyed, or std::cout would keep a pointer to
    // a dead buffer.
    void TearDown() override { std::cout.rdbuf(consoleBefore); }

    Canvas& canvas() { return screen.canvas(); }

    HeadlessGraphics screen;
    std::ostringstream console;
    std::streambuf* consoleBefore = nullptr;
};

TEST_F(GraphicsTextDeviceTest, ASecondWriteStartsWhereTheFirstEnded) {
    GraphicsTextDevice device(canvas());
    device.routeToGraphics();
    canvas().moveTo(5, 10);
    canvas().setColor(14);
    // Each insertion is flushed as it ends, so the two writes give two log entries, and the second
    // starts at 5 plus the width of the first.
    std::cout << "MARKET    = ";
    std::cout << "SP_M---P.05M";
    const int first = canvas().textWidth("MARKET    = ");
    EXPECT_EQ(screen.textLog(), (std::vector<DrawnText>{{"MARKET    = ", 5, 10, 14},
                                                        {"SP_M---P.05M", 5 + first, 10, 14}}));
    EXPECT_EQ(canvas().position(), (Point{5 + first + canvas().textWidth("SP_M---P.05M"), 10}));
    EXPECT_TRUE(console.str().empty());
}

TEST_F(GraphicsTextDeviceTest, AWriteLineMovesToTheLeftEdgeOfTheNextLine) {
    GraphicsTextDevice device(canvas());
    device.routeToGraphics();
    canvas().moveTo(150, 150);
    // The text is drawn by its own insertion; the line end then finds an empty buffer and only
    // moves the position, so a single entry is logged.
    std::cout << "!!!!! WHERE IS THE \"RAW\" DATA !!!!!!!!" << std::endl;
    EXPECT_EQ(screen.textLog(),
              (std::vector<DrawnText>{{"!!!!! WHERE IS THE \"RAW\" DATA !!!!!!!!", 150, 150, 15}}));
    EXPECT_EQ(canvas().position(), (Point{0, 150 + canvas().textHeight() + 1}));

    // An empty line only moves down; a line ended by CR LF ends it just the same.
    std::cout << "\n";
    EXPECT_EQ(canvas().position(), (Point{0, 150 + 2 * (canvas().textHeight() + 1)}));
    std::cout << "FILE NOT FOUND FOR X,\r\n"
              << "NEXT";
    ASSERT_EQ(screen.textLog().size(), 3u);
    EXPECT_EQ(screen.textLog()[1].text, "FILE NOT FOUND FOR X,");
    // Three line ends came before this text, each moving down 9 pixels: a text height of 8 at size
    // 3, plus one. That puts it at y = 177.
    EXPECT_EQ(screen.textLog()[2], (DrawnText{"NEXT", 0, 150 + 3 * 9, 15}));
}

TEST_F(GraphicsTextDeviceTest, LongTextIsDrawnIn127CharacterPiecesThatContinue) {
    GraphicsTextDevice device(canvas());
    device.routeToGraphics();
    canvas().setTextSize(1);  // small, so the pieces stay on the screen
    const std::string text(300, 'A');
    // The buffer is drawn each time it reaches 127 characters, and the flush ending the insertion
    // draws the other 300 - 254 = 46.
    std::cout << text;
    const auto& log = screen.textLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text.size(), 127u);
    EXPECT_EQ(log[1].text.size(), 127u);
    EXPECT_EQ(log[2].text.size(), 46u);
    EXPECT_EQ(log[1].x, canvas().textWidth(std::string(127, 'A')));
    EXPECT_EQ(log[2].x, canvas().textWidth(std::string(254, 'A')));
}

TEST_F(GraphicsTextDeviceTest, PiecewiseWritingDrawsTheSamePixelsAsOneWrite) {
    GraphicsTextDevice device(canvas());
    device.routeToGraphics();
    canvas().moveTo(5, 1);
    // The six insertions, numbers among them, become six separately drawn pieces, so any error in
    // advancing the position would shift later pixels.
    std::cout << "INDICATOR " << 1 << " = "
              << "MACD--91.05I"
              << "    VALUE = " << 12.5;
    // The pixels are copied out because the same framebuffer is cleared and drawn on again below.
    const std::vector<std::uint8_t> piecewise(canvas().framebuffer().pixels().begin(),
                                              canvas().framebuffer().pixels().end());
    canvas().clear();
    canvas().outTextXY(5, 1, "INDICATOR 1 = MACD--91.05I    VALUE = 12.5");
    EXPECT_TRUE(
        std::equal(piecewise.begin(), piecewise.end(), canvas().framebuffer().pixels().begin()));
}

TEST_F(GraphicsTextDeviceTest, RoutingBackGivesTheConsoleItsOutputAgain) {
    {
        GraphicsTextDevice device(canvas());
        std::cout << "before ";
        device.routeToGraphics();
        EXPECT_TRUE(device.routedToGraphics());
        std::cout << "ON THE CHART";
        device.routeToConsole();
        std::cout << "after ";
        // Routing a second time saves the console buffer and the stream flags afresh, for the
        // destructor to put back.
        device.routeToGraphics();
        std::cout << "AGAIN";
    }  // the device ends routed to graphics: its end gives std::cout back
    std::cout << "end";
    EXPECT_EQ(console.str(), "before after end");
    ASSERT_EQ(screen.textLog().size(), 2u);
    EXPECT_EQ(screen.textLog()[1].text, "AGAIN");
    // Routing switches unitbuf on, so finding it off shows that the earlier flags came back along
    // with the buffer.
    EXPECT_FALSE(std::cout.flags() & std::ios::unitbuf);
}

}  // namespace
}  // namespace graphics
