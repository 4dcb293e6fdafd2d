#pragma once
// The bottom row of the text screens: "ESC = EXIT NO CHANGE", the clock and the level, and
// the date on the top row.

#include <ctime>
#include <string_view>

#include "platform/console/screen.hpp"

namespace workbench {

inline constexpr std::string_view kEscapeLine = "ESC = EXIT NO CHANGE";

// "ESC = EXIT NO CHANGE" across row 25, black on light gray.
void drawEscapeLine(console::Screen& screen);
// The date centred on row 1, the time at column 68 and "LEVEL=" centred on row 25, for the
// given moment (the devices' clock: tests set the time).
void drawStatus(console::Screen& screen, int level, const std::tm& now);

}  // namespace workbench
