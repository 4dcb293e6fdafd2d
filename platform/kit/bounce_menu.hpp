#pragma once
// The bounce-bar menu: a box with title lines centred at its top and, after a blank line,
// the items one per line, left-aligned (leading blanks in an item are kept, so items can be
// lined up); a highlight bar marks the current item.
//
// Keys: Up/Down move the bar (wrapping round), Home/End go to the ends, Enter takes the
// item under the bar, a letter takes the first item whose first non-blank character it is
// (either case), Esc takes the item the caller names for it (by default the last one). A
// click on an item takes it. What the menu covered is put back when it returns.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/kit/box.hpp"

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

// The menu as state: `draw` shows it, `handle` takes one key or click. The blocking
// bounceMenu below is a loop over the two.
class BounceMenu {
  public:
    // Throws std::invalid_argument when there are no items. escItem 0 means the last item.
    BounceMenu(std::span<const std::string> titles, std::span<const std::string> items,
               const BounceStyle& style = {}, int start = 1, int escItem = 0);

    // The box with its border: what the menu covers.
    Area area() const { return {left_, style_.top, right_, bottom_}; }
    int current() const { return current_; }

    void draw(console::Screen& screen) const;
    // The number (from 1) of the item the key or click took, or nothing while the menu runs.
    std::optional<int> handle(const console::InputEvent& event);
    std::optional<int> handle(console::Key key) { return handle(console::InputEvent::ofKey(key)); }

  private:
    int count() const { return static_cast<int>(items_.size()); }

    std::vector<std::string> titles_;
    std::vector<std::string> items_;
    BounceStyle style_;
    int left_ = 0;
    int right_ = 0;
    int firstItemRow_ = 0;
    int bottom_ = 0;
    int escChoice_ = 0;
    int current_ = 1;
};

// Returns the number (from 1) of the item taken. escItem 0 means the last item.
int bounceMenu(console::Console& console, std::span<const std::string> titles,
               std::span<const std::string> items, const BounceStyle& style = {}, int start = 1,
               int escItem = 0);

}  // namespace kit
