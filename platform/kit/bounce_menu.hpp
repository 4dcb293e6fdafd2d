#pragma once
// The bounce-bar menu: a box with title lines centred at its top and, after a blank line,
// the items one per line, left-aligned (leading blanks in an item are kept, so items can be
// lined up); a highlight bar marks the current item.
//
// Keys: Up/Down move the bar (wrapping round), Home/End go to the ends, Enter takes the
// item under the bar, a letter takes the first item whose first non-blank character it is
// (either case), Esc takes the item the caller names for it (by default the last one). A
// click on an item takes it. What the menu covered is put back when it returns.

#include <span>
#include <string>

#include "platform/console/console.hpp"

namespace kit {

using console::Colors;

struct BounceStyle {
    int borderStyle = 3;
    Colors text{formats::LIGHTGRAY, formats::BLACK};
    Colors highlight{formats::WHITE, formats::BLACK};
    Colors title{formats::YELLOW, formats::BLACK};
    Colors border{formats::LIGHTGRAY, formats::BLACK};
    int top = 7;   // row of the top border
    int left = 0;  // column of the left border; 0 centres the box
};

// Returns the number (from 1) of the item taken. escItem 0 means the last item.
int bounceMenu(console::Console& console, std::span<const std::string> titles,
               std::span<const std::string> items, const BounceStyle& style = {}, int start = 1,
               int escItem = 0);

}  // namespace kit
