#pragma once
// The 80x25 text screen in memory: a CP437 character and a colour pair per cell, a cursor
// position and its visibility. Backends only show it; everything draws here.
// Columns and rows count from 1; writes that fall off the screen are clipped.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/colors.hpp"

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;  // light gray on black
    Colors colors() const { return Colors::fromAttribute(attr); }
    bool operator==(const Cell&) const = default;
};

// A saved rectangle of cells, put back with Screen::restore.
struct SavedRect {
    int col1 = 1, row1 = 1, col2 = 0, row2 = 0;
    std::vector<Cell> cells;
};

class Screen {
  public:
    Screen();

    // Text (CP437 bytes) at column, row; no wrapping.
    void write(int col, int row, std::string_view text, Colors colors);
    // Text starting at column 40 - length div 2.
    void writeCentered(int row, std::string_view text, Colors colors);
    // Characters of a rectangle become blanks in the given colours.
    void clear(int col1, int row1, int col2, int row2, Colors colors);
    void clearAll(Colors colors) { clear(1, 1, kColumns, kRows, colors); }
    void put(int col, int row, std::uint8_t ch, Colors colors);

    const Cell& cell(int col, int row) const;
    // One row as text (CP437 bytes, 80 of them).
    std::string rowText(int row) const;
    // A stretch of a row as text.
    std::string text(int col, int row, int length) const;

    SavedRect save(int col1, int row1, int col2, int row2) const;
    void restore(const SavedRect& saved);

    // Moves rows row1+1..row2 of columns col1..col2 up one and blanks row2.
    void scrollUp(int col1, int row1, int col2, int row2, Colors blank);

    int cursorCol() const { return cursorCol_; }
    int cursorRow() const { return cursorRow_; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursor(int col, int row);
    void setCursorVisible(bool visible) {
        cursorVisible_ = visible;
        ++version_;
    }

    // Bumped on every change, so a backend can skip a repaint of an unchanged screen.
    std::uint64_t version() const { return version_; }

  private:
    static bool inside(int col, int row) {
        return col >= 1 && col <= kColumns && row >= 1 && row <= kRows;
    }
    Cell& at(int col, int row) { return cells_[(row - 1) * kColumns + (col - 1)]; }

    std::array<Cell, kColumns * kRows> cells_;
    int cursorCol_ = 1;
    int cursorRow_ = 1;
    bool cursorVisible_ = true;
    std::uint64_t version_ = 0;
};

// Where a text of the given length starts when centred: column 40 - length div 2.
inline int centredColumn(std::size_t length) {
    return 40 - static_cast<int>(length / 2);
}

}  // namespace console
