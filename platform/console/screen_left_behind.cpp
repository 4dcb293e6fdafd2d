#include "platform/console/screen_left_behind.hpp"

#include "platform/console/cp437.hpp"

namespace console {

namespace {

// The PC colour order (blue before red) in the terminal's ANSI order.
int ansi(int pc) {
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pc & 7];
}

std::string sgr(Colors colors, bool brightColours) {
    std::string fg;
    std::string bg;
    if (brightColours) {
        fg = std::to_string((colors.fg & 8 ? 90 : 30) + ansi(colors.fg));
        bg = std::to_string((colors.bg & 8 ? 100 : 40) + ansi(colors.bg));
    } else {
        fg = std::string(colors.fg & 8 ? "1;" : "22;") + std::to_string(30 + ansi(colors.fg));
        bg = std::to_string(40 + ansi(colors.bg));
    }
    return "\033[" + fg + ";" + bg + "m";
}

void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

// A blank on black shows nothing, so a row ends after its last other cell.
bool shows(const Cell& cell) {
    return cell.ch != ' ' || cell.colors().bg != formats::BLACK;
}

int usedColumns(const Screen& screen, int row) {
    for (int col = kColumns; col >= 1; --col) {
        if (shows(screen.cell(col, row))) {
            return col;
        }
    }
    return 0;
}

}  // namespace

ScreenLeftBehind screenLeftBehind(const Screen& screen, int terminalRows, bool brightColours) {
    int lastRow = 0;
    for (int row = 1; row <= kRows; ++row) {
        if (usedColumns(screen, row) > 0) {
            lastRow = row;
        }
    }
    // From the top of a cleared terminal, and with no line end after the terminal's last
    // row, which would scroll the screen.
    ScreenLeftBehind out;
    out.text = "\033[H\033[2J";
    for (int row = 1; row <= lastRow; ++row) {
        const int used = usedColumns(screen, row);
        bool first = true;
        Colors current;
        for (int col = 1; col <= used; ++col) {
            const Cell& cell = screen.cell(col, row);
            if (first || cell.colors() != current) {
                current = cell.colors();
                out.text += sgr(current, brightColours);
                first = false;
            }
            appendUtf8(out.text, cp437ToUnicode(cell.ch));
        }
        if (used > 0) {
            out.text += "\033[0m";  // the terminal's own colours after the row
        }
        if (row < lastRow || lastRow < terminalRows) {
            out.text += "\n";
        }
    }
    out.onItsLastRow = lastRow > 0 && lastRow >= terminalRows;
    return out;
}

}  // namespace console
