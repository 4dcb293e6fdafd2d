/*
 * Turns characters written to a stream into cells of the screen model. Single characters and
 * blocks both end in put, which handles the control characters and leaves line ends and scrolling
 * to newLine. No position is kept here: the cursor belongs to the Screen, so direct cursor moves
 * and stream output affect each other.
 */
#include "platform/console/console_stream.hpp"

#include <algorithm>

namespace console {

void ConsoleStreamBuf::setWindow(TextWindow window) {
    window.col1 = std::clamp(window.col1, 1, kColumns);
    // The far edge is clamped against the near edge already corrected, so columns 70 to 60 become
    // 70 to 70. The clamps in put need this order of bounds.
    window.col2 = std::clamp(window.col2, window.col1, kColumns);
    window.row1 = std::clamp(window.row1, 1, kRows);
    window.row2 = std::clamp(window.row2, window.row1, kRows);
    window_ = window;
    screen_.setCursor(window_.col1, window_.row1);
}

ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type ch) {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        put(traits_type::to_char_type(ch));
    }
    // Returning eof would tell the stream that the write failed, so an eof argument is turned into
    // another value.
    return traits_type::not_eof(ch);
}

std::streamsize ConsoleStreamBuf::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize i = 0; i < count; ++i) {
        put(text[i]);
    }
    return count;
}

void ConsoleStreamBuf::newLine() {
    int row = screen_.cursorRow() + 1;
    if (row > window_.row2) {
        screen_.scrollUp(window_.col1, window_.row1, window_.col2, window_.row2, colors_);
        row = window_.row2;
    }
    screen_.setCursor(window_.col1, row);
}

void ConsoleStreamBuf::put(char ch) {
    // A cursor left outside the window (after a direct write elsewhere) comes back in.
    int col = std::clamp(screen_.cursorCol(), window_.col1, window_.col2);
    int row = std::clamp(screen_.cursorRow(), window_.row1, window_.row2);
    screen_.setCursor(col, row);
    switch (ch) {
        case '\n':
            newLine();
            return;
        case '\r':
            screen_.setCursor(window_.col1, row);
            return;
        case '\b':
            screen_.setCursor(std::max(window_.col1, col - 1), row);
            return;
        case '\a':
            return;
        default:
            break;
    }
    screen_.put(col, row, static_cast<std::uint8_t>(ch), colors_);
    // The wrap comes right after the last column is written, not before the next character, so
    // filling the window's bottom right cell already scrolls it.
    if (col < window_.col2) {
        screen_.setCursor(col + 1, row);
    } else {
        newLine();
    }
}

}  // namespace console
