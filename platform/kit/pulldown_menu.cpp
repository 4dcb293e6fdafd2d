/*
 * Parses a menu definition into headings with picks, draws them, and turns keys and clicks into
 * moves or an end. The state is the pair open_ and pick_, both counted from 1; openHeading() sets
 * them together, so pick_ is 0 exactly when the open heading has no picks. drawDropDown() and
 * clicked() both take their geometry from dropDownArea(), which keeps clicks in step with what is
 * shown. run() saves the area under the drop-down, draws, waits, restores and only then calls
 * handle(), since handle() may change which area that is.
 */
#include "platform/kit/pulldown_menu.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/kit/box.hpp"

namespace kit {

namespace {

// Keeps a 1-based number within 1..count. With count 5, 0 gives (-1 % 5 + 5) % 5 + 1 = 5 and 6
// gives 1; the inner + count is there because % of a negative number is negative or zero in C++.
// count must not be 0.
int wrap(int value, int count) {
    return ((value - 1) % count + count) % count + 1;
}

char upper(std::uint8_t ch) {
    return static_cast<char>(std::toupper(ch));
}

// Writes a text with its hot key in its own colours.
void writeWithHotKey(console::Screen& screen, int col, int row, std::string_view text,
                     Colors normal, Colors hot) {
    screen.write(col, row, text, normal);
    // The first match is the hot key's own place, as hotKeyOf() returns the first capital of the
    // text.
    std::size_t at = text.find(hotKeyOf(text));
    if (hotKeyOf(text) != 0 && at != std::string_view::npos) {
        screen.put(col + static_cast<int>(at), row, static_cast<std::uint8_t>(text[at]), hot);
    }
}

}  // namespace

char hotKeyOf(std::string_view text) {
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            return c;
        }
    }
    return 0;
}

PulldownMenu::PulldownMenu(std::span<const std::string> definition, MenuStyle style)
    : style_(style) {
    // The first heading starts just inside the left border; each next one follows by the length of
    // the text before it, so "   System    " with 13 characters moves the column from 2 to 15.
    int col = style_.leftCol + 1;
    for (const std::string& entry : definition) {
        // Tested before the heading case, as the end mark starts with a backslash too.
        if (entry == "\\\\") {
            break;
        }
        if (!entry.empty() && entry[0] == '\\') {
            headings_.push_back({entry.substr(1), {}, col});
            col += static_cast<int>(entry.size()) - 1;
        } else if (!headings_.empty() && !entry.empty()) {
            // Only non-empty strings after a first heading get here; others are dropped.
            headings_.back().picks.push_back(entry);
        }
    }
    if (headings_.empty()) {
        throw std::invalid_argument(
            "menu definition has no heading (a heading is a string starting with \"\\\")");
    }
    openHeading(1);
}

int PulldownMenu::pickCount(int heading) const {
    return static_cast<int>(headings_[static_cast<std::size_t>(heading - 1)].picks.size());
}

void PulldownMenu::openHeading(int heading) {
    open_ = heading;
    pick_ = pickCount(heading) > 0 ? 1 : 0;
}

void PulldownMenu::start(MenuPosition position) {
    openHeading(position.main >= 1 && position.main <= headingCount() ? position.main : 1);
    if (position.sub >= 1 && position.sub <= pickCount(open_)) {
        pick_ = position.sub;
    }
}

MenuPosition PulldownMenu::position() const {
    return {static_cast<std::uint8_t>(open_), static_cast<std::uint8_t>(pick_)};
}

Area PulldownMenu::dropDownArea() const {
    if (pickCount(open_) == 0) {
        return {};
    }
    const Heading& h = headings_[static_cast<std::size_t>(open_ - 1)];
    int width = 0;
    for (const std::string& pick : h.picks) {
        width = std::max(width, static_cast<int>(pick.size()));
    }
    // The border lies one column outside the text on each side: a heading at column 15 with picks
    // 22 wide gives columns 14 to 37.
    int col1 = h.col - 1;
    int col2 = col1 + width + 1;
    // A box past the right edge is moved left by the excess: columns 69 to 92 become 57 to 80.
    if (col2 > console::kColumns) {
        col1 = std::max(1, col1 - (col2 - console::kColumns));
        col2 = console::kColumns;
    }
    int row1 = style_.topRow + 3;
    int row2 = std::min(console::kRows, row1 + static_cast<int>(h.picks.size()) + 1);
    return {col1, row1, col2, row2};
}

void PulldownMenu::draw(console::Screen& screen) const {
    drawBar(screen);
    drawDropDown(screen);
}

void PulldownMenu::drawBar(console::Screen& screen) const {
    drawBox(screen, style_.leftCol, style_.topRow, console::kColumns, style_.topRow + 2,
            style_.border, style_.borderStyle);
    screen.clear(style_.leftCol + 1, style_.topRow + 1, console::kColumns - 1, style_.topRow + 1,
                 style_.normal);
    for (std::size_t i = 0; i < headings_.size(); ++i) {
        const Heading& h = headings_[i];
        bool isOpen = static_cast<int>(i) + 1 == open_;
        writeWithHotKey(screen, h.col, style_.topRow + 1, h.text,
                        isOpen ? style_.highlight : style_.normal,
                        isOpen ? style_.highlight : style_.hotKey);
    }
}

void PulldownMenu::drawDropDown(console::Screen& screen) const {
    const Heading& h = headings_[static_cast<std::size_t>(open_ - 1)];
    if (h.picks.empty()) {
        return;
    }
    Area a = dropDownArea();
    drawBox(screen, a.col1, a.row1, a.col2, a.row2, style_.border, style_.borderStyle);
    screen.clear(a.col1 + 1, a.row1 + 1, a.col2 - 1, a.row2 - 1, style_.normal);
    for (std::size_t i = 0; i < h.picks.size(); ++i) {
        bool isHighlighted = static_cast<int>(i) + 1 == pick_;
        int row = a.row1 + 1 + static_cast<int>(i);
        Colors colors = isHighlighted ? style_.highlight : style_.normal;
        // The whole row is coloured, so the highlight spans the box even under a shorter text.
        screen.clear(a.col1 + 1, row, a.col2 - 1, row, colors);
        writeWithHotKey(screen, a.col1 + 1, row, h.picks[i], colors,
                        isHighlighted ? style_.highlight : style_.hotKey);
    }
}

std::optional<MenuEnd> PulldownMenu::clicked(const console::MouseClick& click) {
    if (click.row == style_.topRow + 1) {
        for (int i = 1; i <= headingCount(); ++i) {
            const Heading& h = headings_[static_cast<std::size_t>(i - 1)];
            bool onHeading =
                click.col >= h.col && click.col < h.col + static_cast<int>(h.text.size());
            // A click on the heading already open leaves its highlighted pick alone.
            if (onHeading && i != open_) {
                openHeading(i);
            }
        }
        return std::nullopt;
    }
    Area a = dropDownArea();
    // The top border is row 0, so the picks count from 1 as pick_ does.
    int row = click.row - a.row1;
    if (pickCount(open_) > 0 && click.col > a.col1 && click.col < a.col2 && row >= 1 &&
        row <= pickCount(open_)) {
        pick_ = row;
        return MenuEnd::Taken;
    }
    return std::nullopt;
}

std::optional<MenuEnd> PulldownMenu::handle(const console::InputEvent& event) {
    if (!event.isKey()) {
        return clicked(event.mouse);
    }
    namespace keys = console::keys;
    const console::Key key = event.key;
    // On a heading without picks this ends the menu too, with sub pick 0.
    if (key == keys::Enter) {
        return MenuEnd::Taken;
    }
    if (key == keys::Esc) {
        return style_.escCloses ? std::optional(MenuEnd::Closed) : std::nullopt;
    }
    if (key == keys::Left || key == keys::Right) {
        openHeading(wrap(open_ + (key == keys::Left ? -1 : 1), headingCount()));
        return std::nullopt;
    }
    const int count = pickCount(open_);
    // Also keeps wrap() from dividing by zero.
    if (count > 0) {
        if (key == keys::Up || key == keys::Down) {
            pick_ = wrap(pick_ + (key == keys::Up ? -1 : 1), count);
            return std::nullopt;
        }
        if (key == keys::Home || key == keys::End) {
            pick_ = key == keys::Home ? 1 : count;
            return std::nullopt;
        }
    }
    // Alt is looked at before plain letters, so it reaches a heading even when an open pick has
    // the same hot key.
    if (char letter = keys::altLetter(key)) {
        openHeadingWithHotKey(letter);
        return std::nullopt;
    }
    if (!key.isExtended() && std::isalpha(key.ch)) {
        // A letter takes the open drop-down's pick of that hot key; failing that, it opens
        // the heading of that hot key on the bar (no Alt needed, which a terminal may eat).
        const Heading& h = headings_[static_cast<std::size_t>(open_ - 1)];
        for (int i = 1; i <= count; ++i) {
            // Of two picks with one hot key, the upper one is taken.
            if (hotKeyOf(h.picks[static_cast<std::size_t>(i - 1)]) == upper(key.ch)) {
                pick_ = i;
                return MenuEnd::Taken;
            }
        }
        openHeadingWithHotKey(upper(key.ch));
    }
    return std::nullopt;
}

void PulldownMenu::openHeadingWithHotKey(char letter) {
    // The leftmost match wins; without a match the menu stays as it is.
    for (int i = 1; i <= headingCount(); ++i) {
        if (hotKeyOf(headings_[static_cast<std::size_t>(i - 1)].text) == letter) {
            openHeading(i);
            return;
        }
    }
}

bool PulldownMenu::run(console::Console& console, MenuPosition& position) {
    start(position);
    // Where Esc alone does nothing, Esc and a letter at once is Alt and the letter, as a
    // terminal sends Alt keys.
    const console::EscLetterAsAlt altFromEsc(console, !style_.escCloses);
    console::Screen& screen = console.screen();
    for (;;) {
        // The drop-down hangs over the caller's screen; what it covers comes back after
        // every key, before the drop-down moves, changes or closes.
        const console::SavedRect under = saveArea(screen, dropDownArea());
        draw(screen);
        const console::InputEvent event = console.waitEvent();
        screen.restore(under);
        if (std::optional<MenuEnd> end = handle(event)) {
            // Written on Esc as well, so the caller can reopen the menu where it was left. this->
            // is needed because the parameter hides the method.
            position = this->position();
            return *end == MenuEnd::Taken;
        }
    }
}

}  // namespace kit
