#pragma once
// The text that leaves the last screen on the terminal when the program ends: its rows from
// the top of a cleared terminal, characters in their Unicode forms and in their colours, as
// a DOS program's last screen stays after it ends (the workbench's banner stays green).

#include <string>

#include "platform/console/screen.hpp"

namespace console {

struct ScreenLeftBehind {
    std::string text;
    bool onItsLastRow = false;  // the rows reach the terminal's last row (no line end after it)
};

// `terminalRows` is the terminal's height (0 when unknown); `brightColours` says whether the
// terminal shows the colours 8..15 itself, else bright foregrounds are shown bold, as on the
// live screen.
ScreenLeftBehind screenLeftBehind(const Screen& screen, int terminalRows, bool brightColours);

}  // namespace console
