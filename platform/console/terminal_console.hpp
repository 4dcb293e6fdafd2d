#pragma once
// The console on a real terminal, through ncursesw. CP437 characters are shown as their
// Unicode forms and the sixteen PC colours as foreground and background (with a terminal
// of fewer than 16 colours, bright foregrounds turn bold and bright backgrounds dim).
// Input is read from the terminal directly and decoded by KeyDecoder, so a lone Esc counts
// after a short pause (25 ms). Mouse clicks are reported to the program.
//
// While the console is open, std::cout writes on the text screen (Console::output()).
// When it closes normally, the last screen is left in the terminal as plain text, as a PC
// leaves its screen behind when a program ends (so a last message stays readable).
//
// Only one terminal console may be open at a time. A terminal smaller than 80x25 is
// refused when opening. If it shrinks below that later, the screen cannot be shown: the
// terminal shows a one-line notice to enlarge it instead, keys typed meanwhile are dropped
// (nobody can see what they would do), and everything goes on as before once the terminal
// is large enough again.

#include <cstdio>
#include <expected>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/console/key_decoder.hpp"

namespace console {

struct TerminalOptions {
    std::FILE* out = stdout;
    std::FILE* in = stdin;
    // Restore the terminal on exit, std::terminate and fatal signals, and follow resizes.
    // Off for benchmarks that draw into a file.
    bool guardProcess = true;
    // Write the last screen as plain text into the terminal when closing.
    bool leaveScreenOnClose = true;
};

class TerminalConsole : public Console {
  public:
    // The console, or the message to show when the terminal cannot be used.
    static std::expected<std::unique_ptr<TerminalConsole>, std::string> open(
        TerminalOptions options = {});
    ~TerminalConsole() override;

    void present() override;
    void pause(int milliseconds) override;
    void ringBell() override;
    void suspend() override;
    void resume() override;

    // Gives the terminal back for good (the destructor does it too).
    void close();
    // After close: the screen left behind fills the terminal to its last row and ends
    // without a line end (one would scroll it), so a line said after it needs one first.
    bool leftOnItsLastRow() const { return leftOnItsLastRow_; }

    // Whether the terminal is smaller than 80x25 just now (and shows the notice).
    bool tooSmall() const { return tooSmall_.has_value(); }

    // Cells handed to the terminal since the console opened (changed cells only).
    std::uint64_t cellsSent() const { return cellsSent_; }

  protected:
    std::optional<InputEvent> nextEvent(int timeoutMs) override;
    void discardInput() override;

  private:
    explicit TerminalConsole(TerminalOptions options);
    void followResize();
    void showTooSmallNotice();
    void setMouseReporting(bool on);
    void leaveScreenBehind();

    TerminalOptions options_;
    void* screenHandle_ = nullptr;  // ncurses SCREEN*
    int inFd_ = -1;
    int outFd_ = -1;
    bool fullColours_ = false;
    bool suspended_ = false;
    bool leftOnItsLastRow_ = false;
    bool forceRepaint_ = true;
    std::optional<std::string> tooSmall_;  // the notice, while the terminal is too small
    bool tooSmallShown_ = false;
    std::uint64_t shownVersion_ = 0;
    int shownCursor_ = -1;  // -1 unknown, 0 hidden, 1 visible
    std::vector<Cell> shown_;
    std::uint64_t cellsSent_ = 0;
    KeyDecoder decoder_;
    std::streambuf* previousCout_ = nullptr;
};

}  // namespace console
