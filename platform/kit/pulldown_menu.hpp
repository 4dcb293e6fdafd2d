#pragma once
// The pull-down menu: a bar of headings in a box with a drop-down list of picks under the
// open heading.
//
// The definition is a list of strings: one starting with "\" opens a heading (the rest of
// it is the heading's text), the strings after it are that heading's picks, and "\\" ends
// the definition (anything after it is ignored). Trailing spaces are part of the texts and
// so set the widths. The first capital letter of a heading or pick is its hot key.
//
// Keys: Left/Right open the heading before or after (wrapping), Up/Down/Home/End move in
// the picks, Enter takes the highlighted pick, a pick's hot key takes that pick, a heading's
// hot key (when no pick of the open drop-down has it) or Alt with it opens that heading,
// Esc leaves without a pick when the style allows it. Where Esc does nothing, a terminal's
// Esc followed at once by a letter counts as Alt with the letter while the menu runs.
// A mouse click on a heading opens it; a click on a pick takes it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/kit/box.hpp"

namespace kit {

using console::Colors;

// The last choice: main pick (heading, from 1) and sub pick (from 1). The menu opens on it.
struct MenuPosition {
    std::uint8_t main = 1;
    std::uint8_t sub = 1;
    bool operator==(const MenuPosition&) const = default;
};

struct MenuStyle {
    Colors normal{formats::BLACK, formats::LIGHTGRAY};
    Colors hotKey{formats::WHITE, formats::LIGHTGRAY};
    Colors highlight{formats::LIGHTGRAY, formats::BLUE};
    Colors border{formats::BLACK, formats::LIGHTGRAY};
    int borderStyle = 2;
    // The bar's box spans rows topRow..topRow+2 from leftCol to column 80.
    int topRow = 1;
    int leftCol = 1;
    bool escCloses = true;
};

enum class MenuEnd { Taken, Closed };

// The menu's definition and, as its state, the open heading and the highlighted pick:
// `draw` shows them, `handle` takes one key or click; `run` is a loop over the two.
class PulldownMenu {
  public:
    struct Heading {
        std::string text;
        std::vector<std::string> picks;
        int col = 0;  // where the heading's text starts on the bar
    };

    // Throws std::invalid_argument when the definition holds no heading. The menu opens on
    // the first pick of the first heading.
    explicit PulldownMenu(std::span<const std::string> definition, MenuStyle style = {});

    // Runs until a pick is taken (true, the pick in `position`) or Esc closes the menu
    // (false, `position` keeps the heading and pick that were highlighted). The bar stays
    // on the screen; what the drop-down covered is put back.
    bool run(console::Console& console, MenuPosition& position);

    // Opens the heading and highlights the pick of a position (one out of range: the first).
    void start(MenuPosition position);
    // The open heading and its highlighted pick (0 for a heading without picks).
    MenuPosition position() const;

    // The bar with the open heading, and the heading's drop-down over what lies under it.
    void draw(console::Screen& screen) const;
    // What the drop-down of the open heading covers: the caller keeps it and puts it back
    // after each key, as the drop-down may move or close (empty for a heading without picks).
    Area dropDownArea() const;
    // Whether the key or click took a pick or closed the menu, or nothing while it runs.
    std::optional<MenuEnd> handle(const console::InputEvent& event);
    std::optional<MenuEnd> handle(console::Key key) {
        return handle(console::InputEvent::ofKey(key));
    }

    const std::vector<Heading>& headings() const { return headings_; }
    const MenuStyle& style() const { return style_; }

  private:
    int headingCount() const { return static_cast<int>(headings_.size()); }
    int pickCount(int heading) const;
    // Opens a heading on its first pick (none when it has no picks).
    void openHeading(int heading);
    // Opens the heading whose hot key is the letter, if there is one.
    void openHeadingWithHotKey(char letter);
    void drawBar(console::Screen& screen) const;
    void drawDropDown(console::Screen& screen) const;
    std::optional<MenuEnd> clicked(const console::MouseClick& click);

    std::vector<Heading> headings_;
    MenuStyle style_;
    int open_ = 1;  // heading, from 1
    int pick_ = 1;  // pick of the open heading, from 1; 0 when it has none
};

// The hot key of a text: its first capital letter, or 0.
char hotKeyOf(std::string_view text);

}  // namespace kit
