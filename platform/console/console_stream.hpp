#pragma once
// Standard output on the text screen: characters written through this buffer land at the
// screen's cursor in the current text colours, wrap at the window's right edge and scroll
// the window up at its bottom, as on a PC text screen. "\n" starts a new line at the left
// edge, "\r" returns to it, "\b" steps back one column; a bell is ignored.

#include <iostream>
#include <streambuf>

#include "platform/console/screen.hpp"

namespace console {

// The part of the screen that console output uses (columns and rows from 1, inclusive).
struct TextWindow {
    int col1 = 1, row1 = 1, col2 = kColumns, row2 = kRows;
    bool operator==(const TextWindow&) const = default;
};

class ConsoleStreamBuf : public std::streambuf {
  public:
    explicit ConsoleStreamBuf(Screen& screen) : screen_(screen) {}

    Colors textColors() const { return colors_; }
    void setTextColors(Colors colors) { colors_ = colors; }
    TextWindow window() const { return window_; }
    // Also puts the cursor at the window's top left.
    void setWindow(TextWindow window);

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

  private:
    void put(char ch);
    void newLine();

    Screen& screen_;
    Colors colors_{formats::LIGHTGRAY, formats::BLACK};
    TextWindow window_;
};

// Sends std::cout to the text screen while this object lives, then gives it back.
class CoutOnScreen {
  public:
    explicit CoutOnScreen(ConsoleStreamBuf& buffer) : previous_(std::cout.rdbuf(&buffer)) {}
    ~CoutOnScreen() {
        std::cout.flush();
        std::cout.rdbuf(previous_);
    }
    CoutOnScreen(const CoutOnScreen&) = delete;
    CoutOnScreen& operator=(const CoutOnScreen&) = delete;

  private:
    std::streambuf* previous_;
};

}  // namespace console
