/*
 * Gives the shell two ways to talk to the user: through the console's screen model, or directly
 * through the process's terminal. In both, begin and end bracket a visit, and end relies on what
 * begin saved or suspended. Input is echoed by the code here as it is accepted, except when
 * standard input is not a terminal.
 */
#include "workbench/common/shell_io.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "workbench/common/shell_line.hpp"

namespace workbench {

namespace {

constexpr console::Colors kShellColors{formats::LIGHTGRAY, formats::BLACK};

}  // namespace

// The colours and window must be saved before they are changed, as end puts these values back.
void ScreenShellIo::begin() {
    savedColors_ = text_.textColors();
    savedWindow_ = text_.window();
    text_.setTextColors(kShellColors);
    text_.setWindow({});
    console_.screen().clearAll(kShellColors);
    console_.screen().setCursor(1, 1);
}

void ScreenShellIo::end() {
    text_.setTextColors(savedColors_);
    text_.setWindow(savedWindow_);
    console_.screen().clearAll(savedColors_);
}

// The colours stay set afterwards; newLine and readLine pick them up from the text stream.
void ScreenShellIo::write(std::string_view text, console::Colors colors) {
    text_.setTextColors(colors);
    std::ostream out(&text_);
    out << text;
    out.flush();
}

void ScreenShellIo::newLine() {
    write("\n", text_.textColors());
}

std::string ScreenShellIo::readLine(int maxLength) {
    auto& screen = console_.screen();
    const console::Colors colors = text_.textColors();
    std::string line;
    for (;;) {
        const console::Key key = console_.waitKey();
        if (key == console::keys::Enter) {
            newLine();  // as the terminal echoes the line end
            return line;
        }
        if (key == console::keys::Backspace) {
            if (!line.empty()) {
                // Steps back, overwrites the character with a space and steps back again.
                line.pop_back();
                write("\b \b", colors);
            }
            continue;
        }
        // Extended and control keys are ignored, as is anything typed once the line is full or the
        // cursor has passed the last column.
        if (!key.isExtended() && key.ch >= ' ' && static_cast<int>(line.size()) < maxLength &&
            screen.cursorCol() <= console::kColumns) {
            line.push_back(static_cast<char>(key.ch));
            write(std::string(1, static_cast<char>(key.ch)), colors);
        }
    }
}

// Colours 8 to 15 use the bright codes, from 90 for the foreground and 100 for the background.
// Foreground 14 on background 4 gives 90 + 3 and 40 + 1, so the sequence selects 93;41.
std::string ansiColors(console::Colors colors) {
    // PC colour order (blue before red) to the terminal's (red before blue).
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = colors.fg & 15;
    const int bg = colors.bg & 15;
    const int fgCode = (fg < 8 ? 30 : 90) + kAnsi[fg & 7];
    const int bgCode = (bg < 8 ? 40 : 100) + kAnsi[bg & 7];
    return "\033[" + std::to_string(fgCode) + ";" + std::to_string(bgCode) + "m";
}

void TerminalShellIo::begin() {
    // The console lets go of the terminal before anything is written to it; end resets the colours
    // first and resumes the console last.
    console_.suspend();
    std::fputs((ansiColors(kShellColors) + "\033[2J\033[H").c_str(), stdout);
    std::fflush(stdout);
}

void TerminalShellIo::end() {
    std::fputs("\033[0m", stdout);
    std::fflush(stdout);
    console_.resume();
}

void TerminalShellIo::write(std::string_view text, console::Colors colors) {
    std::fputs(ansiColors(colors).c_str(), stdout);
    // Written by length, because a string_view need not end in a null character.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void TerminalShellIo::newLine() {
    std::fputs("\033[0m\n", stdout);
    std::fflush(stdout);
}

std::string TerminalShellIo::readLine(int maxLength) {
    std::fputs("\033[0m", stdout);
    std::fflush(stdout);
    termios cooked{};
    if (::tcgetattr(STDIN_FILENO, &cooked) != 0) {
        // Not a terminal (a pipe, a file): nothing is echoed, the line is cut to its length.
        std::string line;
        if (!std::getline(std::cin, line)) {
            // Clears the end-of-file state, which would otherwise make later reads from std::cin
            // fail at once.
            std::cin.clear();
            return "EXIT";
        }
        if (static_cast<int>(line.size()) > maxLength) {
            line.resize(static_cast<std::size_t>(maxLength));
        }
        return line;
    }
    // The terminal's own line editing would echo whatever is typed; ours echoes only what
    // the line takes. Ctrl+C and the other signal keys keep working.
    termios raw = cooked;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // Each read waits without a time limit until at least one byte is there.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    ShellLine input(maxLength);
    bool ended = false;
    while (!input.done()) {
        char byte = 0;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        // A signal interrupted the read before any byte came; that is not the end of input.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Leaves the loop instead of returning, so that the saved terminal settings are put back
        // first.
        if (got <= 0) {
            ended = true;
            break;
        }
        // One byte may echo nothing, such as the first of a multibyte character, or several bytes,
        // such as an erase.
        const std::string echo = input.feed(byte);
        std::fwrite(echo.data(), 1, echo.size(), stdout);
        std::fflush(stdout);
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &cooked);
    // Text typed before the input ended is discarded in favour of EXIT.
    if (ended || input.endOfInput()) {
        return "EXIT";
    }
    return input.line();
}

}  // namespace workbench
