#pragma once
// The list picker: a bordered column of entries, a window of visibleLines of them shown at
// a time, one highlighted. Each line is two blanks, a framing character, the entry padded
// to itemWidth, a framing character and a blank; the framing characters show only beside
// the highlighted entry. So for entries of 12 characters and left edge 45 the box spans
// columns 45..63 and the entries start at column 49.
//
// Keys: Up/Down move one entry, PgUp/PgDn one window, Home/End to the ends; the window
// scrolls to keep the highlight in view. Enter or Esc leave; a click on an entry
// highlights it, a click on the highlighted one leaves as Enter does.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/console/console.hpp"

namespace kit {

using console::Colors;

struct ListStyle {
    int left = 0;  // column of the left border; 0 centres the box
    int top = 6;   // row of the top border
    int visibleLines = 10;
    int itemWidth = 0;  // 0: the longest entry
    int borderStyle = 4;
    Colors border{formats::CYAN, formats::BLACK};
    Colors item{formats::LIGHTGRAY, formats::BLACK};
    Colors highlight{formats::WHITE, formats::RED};
    std::uint8_t frameLeft = 16;   // right-pointing triangle
    std::uint8_t frameRight = 17;  // left-pointing triangle
};

struct ListPick {
    int position = 0;  // the highlighted entry (from 1), 0 for an empty list
    bool escaped = false;
    bool operator==(const ListPick&) const = default;
};

// The picker as state: `draw` shows it, `handle` takes one key or click. The blocking
// pickFromList below is a loop over the two.
class ListPicker {
  public:
    ListPicker(std::span<const std::string> items, const ListStyle& style, int start = 1);

    // The highlighted entry (from 1), 0 for an empty list.
    int current() const { return current_; }
    // The entry on the window's first line.
    int firstShown() const { return first_; }

    void draw(console::Screen& screen) const;
    // What the key or click ended with (Enter, Esc, a click on the highlighted entry), or
    // nothing while the picker runs.
    std::optional<ListPick> handle(const console::InputEvent& event);
    std::optional<ListPick> handle(console::Key key) {
        return handle(console::InputEvent::ofKey(key));
    }

  private:
    int count() const { return static_cast<int>(items_.size()); }
    // Scrolls the window as little as it takes to show the highlighted entry.
    void keepInView();

    std::vector<std::string> items_;
    ListStyle style_;
    int width_ = 0;  // of an entry
    int left_ = 0;
    int right_ = 0;
    int lines_ = 1;
    int current_ = 0;
    int first_ = 1;
};

ListPick pickFromList(console::Console& console, std::span<const std::string> items,
                      const ListStyle& style, int start = 1);

}  // namespace kit
