/*
 * Keeps the cells of the text screen and draws into them, with coordinates checked or clamped
 * before they become an array index. write and writeCentered go through put, which clips cell by
 * cell, and scrollUp finishes with clear. put, clear, restore and setCursor raise version_
 * themselves; the other drawing methods rely on them for it.
 */
#include "platform/console/screen.hpp"

#include <algorithm>

namespace console {

Screen::Screen() {
    cells_.fill(Cell{});
}

void Screen::put(int col, int row, std::uint8_t ch, Colors colors) {
    if (!inside(col, row)) {
        return;
    }
    at(col, row) = Cell{ch, colors.attribute()};
    ++version_;
}

void Screen::write(int col, int row, std::string_view text, Colors colors) {
    for (char c : text) {
        put(col++, row, static_cast<std::uint8_t>(c), colors);
    }
}

void Screen::writeCentered(int row, std::string_view text, Colors colors) {
    write(centredColumn(text.size()), row, text, colors);
}

void Screen::clear(int col1, int row1, int col2, int row2, Colors colors) {
    for (int row = std::max(row1, 1); row <= std::min(row2, kRows); ++row) {
        for (int col = std::max(col1, 1); col <= std::min(col2, kColumns); ++col) {
            at(col, row) = Cell{' ', colors.attribute()};
        }
    }
    ++version_;
}

const Cell& Screen::cell(int col, int row) const {
    static const Cell outside{};
    // Reads off the screen give a default blank, which lets save, text and scrollUp run past the
    // edges.
    if (!inside(col, row)) {
        return outside;
    }
    return cells_[(row - 1) * kColumns + (col - 1)];
}

std::string Screen::rowText(int row) const {
    return text(1, row, kColumns);
}

std::string Screen::text(int col, int row, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) {
        out.push_back(static_cast<char>(cell(col + i, row).ch));
    }
    return out;
}

SavedRect Screen::save(int col1, int row1, int col2, int row2) const {
    SavedRect saved{col1, row1, col2, row2, {}};
    for (int row = row1; row <= row2; ++row) {
        for (int col = col1; col <= col2; ++col) {
            // Cells off the screen are stored too, as blanks, so that restore can walk the same
            // rectangle with one running index.
            saved.cells.push_back(cell(col, row));
        }
    }
    return saved;
}

void Screen::restore(const SavedRect& saved) {
    std::size_t i = 0;
    for (int row = saved.row1; row <= saved.row2; ++row) {
        for (int col = saved.col1; col <= saved.col2; ++col, ++i) {
            if (inside(col, row) && i < saved.cells.size()) {
                at(col, row) = saved.cells[i];
            }
        }
    }
    ++version_;
}

void Screen::scrollUp(int col1, int row1, int col2, int row2, Colors blank) {
    // Goes from the top down, so each row is read before it is overwritten; going upwards would
    // copy row2 into all of them.
    for (int row = row1; row < row2; ++row) {
        for (int col = col1; col <= col2; ++col) {
            if (inside(col, row)) {
                at(col, row) = cell(col, row + 1);
            }
        }
    }
    clear(col1, row2, col2, row2, blank);
}

void Screen::setCursor(int col, int row) {
    cursorCol_ = std::clamp(col, 1, kColumns);
    cursorRow_ = std::clamp(row, 1, kRows);
    ++version_;
}

}  // namespace console
