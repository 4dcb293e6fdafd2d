// Draws the graphics screen's test pattern and saves it as PNG, so a reader can see the
// look: the sixteen colours, lines of each style, the four mouse pointers (as shown and
// enlarged) and every printable character of the stroked font at the chart's size 3.
// Usage: graphics_test_pattern <output.png>

#include <iostream>
#include <string>

#include "platform/graphics/headless_graphics.hpp"
#include "platform/graphics/pointer_shapes.hpp"

namespace {

using graphics::Canvas;

// Fills row by row with both corners included. It draws with the canvas's current line style,
// which must be solid and one pixel thick, and leaves the canvas colour set to the fill colour, so
// callers choose their colour again afterwards.
void filledBox(Canvas& canvas, int x1, int y1, int x2, int y2, int color) {
    canvas.setColor(color);
    for (int y = y1; y <= y2; ++y) {
        canvas.line(x1, y, x2, y);
    }
}

void colours(Canvas& canvas, int top) {
    for (int c = 0; c < 16; ++c) {
        // The sixteenth box starts at 8 + 15 * 39 = 593 and its frame ends at 628, inside the 640
        // columns.
        const int x = 8 + c * 39;
        filledBox(canvas, x, top, x + 34, top + 30, c);
        canvas.setColor(15);
        // The frame lies one pixel outside the fill and makes the box of colour 0 visible too.
        canvas.rectangle(x - 1, top - 1, x + 35, top + 31);
        canvas.outTextXY(x + 10, top + 34, std::to_string(c));
    }
}

void lines(Canvas& canvas, int top) {
    int x = 8;
    for (auto style : {graphics::LineStyle::Solid, graphics::LineStyle::Dotted}) {
        for (int thickness : {1, 3}) {
            canvas.setColor(14);
            canvas.outTextXY(
                x, top,
                std::string(style == graphics::LineStyle::Solid ? "SOLID " : "DOTTED ") +
                    std::to_string(thickness));
            canvas.setLineStyle(style, thickness);
            canvas.setColor(11);
            // Each sample has a level, a slanted and an upright line, as a style can look
            // different in each direction. Samples start 160 apart, at x 8, 168, 328 and 488.
            canvas.line(x, top + 16, x + 70, top + 16);
            canvas.line(x, top + 22, x + 70, top + 40);
            canvas.line(x + 78, top + 14, x + 78, top + 40);
            x += 160;
        }
    }
    // The boxes drawn after this are filled with lines, and a dotted style would leave holes in
    // them.
    canvas.setLineStyle(graphics::LineStyle::Solid, 1);
}

// Each pointer over light gray, once as the screen shows it and once four times enlarged.
void pointers(graphics::HeadlessGraphics& screen, int top) {
    Canvas& canvas = screen.canvas();
    canvas.setColor(14);
    canvas.outTextXY(8, top, "POINTERS 1 ARROW  2 HAND  3 HOURGLASS  4 CROSS");
    graphics::Framebuffer& fb = canvas.framebuffer();
    for (int n = 1; n <= graphics::kPointerShapeCount; ++n) {
        const int left = 8 + (n - 1) * 156;
        const int cellTop = top + 16;
        filledBox(canvas, left, cellTop, left + 90, cellTop + 72, 7);
        // The cell starts in the box's own gray, so pixels the pointer leaves alone merge with the
        // surroundings.
        std::vector<std::uint8_t> cell(16 * 16, 7);
        const graphics::PointerShape& shape = graphics::pointerShape(n);
        graphics::overlayPointer(cell, 16, 16, shape, shape.hotX, shape.hotY);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const std::uint8_t p = cell[static_cast<std::size_t>(y * 16 + x)];
                fb.set(left + 4 + x, cellTop + 4 + y, p);
                // One pointer pixel becomes a 4 x 4 block: x 0 covers left + 24 to left + 27, and
                // x 15 ends at left + 87, within the box's left + 90.
                filledBox(canvas, left + 24 + 4 * x, cellTop + 4 + 4 * y, left + 27 + 4 * x,
                          cellTop + 7 + 4 * y, p);
            }
        }
    }
}

void font(Canvas& canvas, int top) {
    canvas.setColor(15);
    std::string row;
    int y = top;
    for (char c = ' '; c <= '~'; ++c) {
        row += c;
        row += ' ';
        // Each character adds itself and a blank, so 64 means 32 characters. The 95 characters
        // make rows of 32, 32 and 31, and the test for '~' writes out the last, shorter one.
        if (row.size() == 64 || c == '~') {
            canvas.outTextXY(8, y, row);
            row.clear();
            y += canvas.textHeight() + 8;
        }
    }
    canvas.setColor(14);
    canvas.outTextXY(5, y + 4,
                     "C = 1234.50  H = 1236.25  L = 1230.75  V = 123456  DATE = 1991/05/03");
    canvas.setColor(10);
    canvas.outTextXY(5, y + 20, "TOTAL PROFIT =$ 40.25     SCREEN PROFIT =$ 52.75");
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when the picture cannot be saved and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: graphics_test_pattern <output.png>\n";
        return 2;
    }
    graphics::HeadlessGraphics screen;
    screen.enterGraphics();
    Canvas& canvas = screen.canvas();
    canvas.setColor(7);
    canvas.rectangle(0, 0, canvas.maxX(), canvas.maxY());
    // The tops are fixed by hand: line samples reach row 104 and pointer boxes row 206. A section
    // that grows needs the ones below it moved down.
    colours(canvas, 8);
    lines(canvas, 64);
    pointers(screen, 118);
    font(canvas, 222);
    if (auto saved = screen.savePng(argv[1]); !saved) {
        std::cerr << "graphics_test_pattern: " << saved.error() << "\n";
        return 1;
    }
    return 0;
}
