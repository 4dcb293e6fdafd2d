#pragma once
// Boxes on the text screen. Border styles, by number:
//   0 none (the border cells are blanks), 1 single lines, 2 double lines,
//   3 single horizontal with double vertical lines, 4 double horizontal with single vertical.

#include <cstdint>

#include "platform/console/console.hpp"

namespace kit {

using console::Colors;

struct BorderChars {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// A rectangle of the screen from (col1,row1) to (col2,row2), both corners included; the
// default one is empty.
struct Area {
    int col1 = 1, row1 = 1, col2 = 0, row2 = 0;
    bool empty() const { return col2 < col1 || row2 < row1; }
};
// What the screen shows in an area, to be put back with Screen::restore.
console::SavedRect saveArea(const console::Screen& screen, const Area& area);

// The CP437 characters of a border style (styles outside 0..4 draw as style 1).
BorderChars borderChars(int style);

// The border of the rectangle (col1,row1)-(col2,row2), its inside left as it was.
void drawFrame(console::Screen& screen, int col1, int row1, int col2, int row2, Colors colors,
               int style);
// A framed box: the border and a cleared inside, all in the given colours.
void drawBox(console::Screen& screen, int col1, int row1, int col2, int row2, Colors colors,
             int style);
// A framed box that grows from its centre to its full size, shown step by step.
void growBox(console::Console& console, int col1, int row1, int col2, int row2, Colors colors,
             int style);

}  // namespace kit
