#pragma once
// What the file and list operations tell the user: a message centred on a row of the text
// screen, a line of the program's standard output, and the two-tone warning beep. The console
// implements it; tests record it.

#include <string_view>

#include "runtime/formats/colors.hpp"

namespace workbench {

class Notices {
  public:
    virtual ~Notices() = default;
    // The text starts at column 40 - (length div 2) of the row.
    virtual void centred(int row, std::string_view text, formats::Color foreground,
                         formats::Color background) = 0;
    // One line of standard output (which the workbench shows on its text screen while it runs).
    virtual void line(std::string_view text) = 0;
    // 800 Hz for 150 ms, then 600 Hz for 100 ms: a request was refused.
    virtual void beep() = 0;
};

}  // namespace workbench
