/*
 * Draws framed rectangles into the cells of a console::Screen. growBox calls drawBox once for each
 * size, drawBox clears the inside and leaves the edge to drawFrame, and drawFrame takes its
 * characters from borderChars. Corners are inclusive throughout.
 */
#include "platform/kit/box.hpp"

#include <algorithm>

namespace kit {

namespace {
// A growing box takes at most this many steps, each shown for this long.
constexpr int kGrowSteps = 8;
constexpr int kGrowStepMs = 8;
}  // namespace

console::SavedRect saveArea(const console::Screen& screen, const Area& area) {
    return screen.save(area.col1, area.row1, area.col2, area.row2);
}

BorderChars borderChars(int style) {
    switch (style) {
        case 0:
            // Blanks are still written, so a style 0 frame wipes what stood in the border cells.
            return {' ', ' ', ' ', ' ', ' ', ' '};
        case 2:
            return {201, 187, 200, 188, 205, 186};
        case 3:
            return {214, 183, 211, 189, 196, 186};
        case 4:
            return {213, 184, 212, 190, 205, 179};
        default:
            return {218, 191, 192, 217, 196, 179};
    }
}

void drawFrame(console::Screen& screen, int col1, int row1, int col2, int row2, Colors colors,
               int style) {
    BorderChars b = borderChars(style);
    for (int col = col1 + 1; col < col2; ++col) {
        screen.put(col, row1, b.horizontal, colors);
        screen.put(col, row2, b.horizontal, colors);
    }
    for (int row = row1 + 1; row < row2; ++row) {
        screen.put(col1, row, b.vertical, colors);
        screen.put(col2, row, b.vertical, colors);
    }
    screen.put(col1, row1, b.topLeft, colors);
    screen.put(col2, row1, b.topRight, colors);
    screen.put(col1, row2, b.bottomLeft, colors);
    screen.put(col2, row2, b.bottomRight, colors);
}

void drawBox(console::Screen& screen, int col1, int row1, int col2, int row2, Colors colors,
             int style) {
    screen.clear(col1 + 1, row1 + 1, col2 - 1, row2 - 1, colors);
    drawFrame(screen, col1, row1, col2, row2, colors, style);
}

void growBox(console::Console& console, int col1, int row1, int col2, int row2, Colors colors,
             int style) {
    const int halfWidth = (col2 - col1) / 2;
    const int halfHeight = (row2 - row1) / 2;
    // For (1,1)-(80,5) the halves are 39 and 2, so there are 8 steps and the loop draws seven
    // smaller boxes. Halves of 0 or 1 give one step, which skips the loop.
    const int steps = std::clamp(std::max(halfWidth, halfHeight), 1, kGrowSteps);
    const int midCol = col1 + halfWidth;
    const int midRow = row1 + halfHeight;
    for (int step = 1; step < steps; ++step) {
        // An offset of at least 1 gives the small boxes an inside. In the same example step 1 has
        // dx 4 and dy 1: columns 36 to 44, rows 2 to 4.
        int dx = std::max(1, halfWidth * step / steps);
        int dy = std::max(1, halfHeight * step / steps);
        // When a half is 0, the least offset of 1 would reach past the full rectangle; these
        // limits hold it in.
        drawBox(console.screen(), std::max(col1, midCol - dx), std::max(row1, midRow - dy),
                std::min(col2, midCol + dx), std::min(row2, midRow + dy), colors, style);
        console.pause(kGrowStepMs);
    }
    // The halves round down, so only the given corners are sure to reach the last column and row.
    drawBox(console.screen(), col1, row1, col2, row2, colors, style);
}

}  // namespace kit
