/*
 * Lays out, draws and runs a menu whose items are numbered from 1. The constructor works out all
 * columns and rows once, and both drawing and click handling use them, so a click meets the item
 * that is shown there. Handling an event either moves the bar and returns nothing or returns the
 * item taken. The blocking function repeats draw and handle until an item comes back.
 */
#include "platform/kit/bounce_menu.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kit {

namespace keys = console::keys;

namespace {

char firstLetter(const std::string& item) {
    std::size_t at = item.find_first_not_of(' ');
    // An item of blanks only gives 0, which no letter or digit key can match.
    return at == std::string::npos ? 0 : static_cast<char>(std::toupper(item[at]));
}

}  // namespace

BounceMenu::BounceMenu(std::span<const std::string> titles, std::span<const std::string> items,
                       const BounceStyle& style, int start, int escItem)
    : titles_(titles.begin(), titles.end()), items_(items.begin(), items.end()), style_(style) {
    // Must come before the clamp below, which needs a range of at least one item.
    if (items_.empty()) {
        throw std::invalid_argument("a bounce-bar menu needs at least one item");
    }
    int width = 0;
    for (const std::string& line : titles_) {
        width = std::max(width, static_cast<int>(line.size()));
    }
    for (const std::string& item : items_) {
        width = std::max(width, static_cast<int>(item.size()));
    }
    // The 4 are two borders and a blank on either side of the longest line: a longest line of 10
    // gives a box of 14, from column 20 to 33 if left is 20.
    const int boxWidth = width + 4;
    left_ = style_.left > 0 ? style_.left : console::centredColumn(boxWidth);
    right_ = left_ + boxWidth - 1;
    const int titleRows = static_cast<int>(titles_.size());
    // With top 7 and two titles the items start at row 7 + 1 + 2 + 1 = 11; without titles there is
    // no blank line either and they start at 8. Three items from row 11 put the bottom border at
    // 14.
    firstItemRow_ = style_.top + 1 + titleRows + (titleRows > 0 ? 1 : 0);
    bottom_ = firstItemRow_ + count();
    // Any number outside the list, not just 0, falls back to the last item.
    escChoice_ = escItem >= 1 && escItem <= count() ? escItem : count();
    current_ = std::clamp(start, 1, count());
}

void BounceMenu::draw(console::Screen& screen) const {
    drawBox(screen, left_, style_.top, right_, bottom_, style_.border, style_.borderStyle);
    screen.clear(left_ + 1, style_.top + 1, right_ - 1, bottom_ - 1, style_.text);
    const int boxWidth = right_ - left_ + 1;
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const std::string& line = titles_[i];
        // Centres within the borders: a title of 5 in a box of 14 has (12 - 5) / 2 = 3 blanks
        // before it and the odd one after it.
        int col = left_ + 1 + (boxWidth - 2 - static_cast<int>(line.size())) / 2;
        screen.write(col, style_.top + 1 + static_cast<int>(i), line, style_.title);
    }
    for (int i = 1; i <= count(); ++i) {
        Colors colors = i == current_ ? style_.highlight : style_.text;
        int row = firstItemRow_ + i - 1;
        // Clearing the row in the item's own colours makes the bar run from border to border, not
        // just under the text.
        screen.clear(left_ + 1, row, right_ - 1, row, colors);
        screen.write(left_ + 2, row, items_[static_cast<std::size_t>(i - 1)], colors);
    }
}

std::optional<int> BounceMenu::handle(const console::InputEvent& event) {
    if (!event.isKey()) {
        int item = event.mouse.row - firstItemRow_ + 1;
        // The strict comparisons leave out the border columns; a click on a title or the top
        // border gives an item number below 1.
        if (event.mouse.col > left_ && event.mouse.col < right_ && item >= 1 && item <= count()) {
            return item;
        }
        return std::nullopt;
    }
    const console::Key key = event.key;
    if (key == keys::Enter) {
        return current_;
    }
    if (key == keys::Esc) {
        return escChoice_;
    }
    if (key == keys::Up || key == keys::Down) {
        // Works from 0 and adds count - 1 for Up, so the remainder is never negative: of 4 items,
        // Up from 1 gives (0 + 3) % 4 + 1 = 4, and Down from 4 gives (3 + 1) % 4 + 1 = 1.
        current_ = (current_ - 1 + (key == keys::Up ? count() - 1 : 1)) % count() + 1;
    } else if (key == keys::Home) {
        current_ = 1;
    } else if (key == keys::End) {
        current_ = count();
    } else if (!key.isExtended() && std::isalnum(key.ch)) {
        char wanted = static_cast<char>(std::toupper(key.ch));
        for (int i = 1; i <= count(); ++i) {
            if (firstLetter(items_[static_cast<std::size_t>(i - 1)]) == wanted) {
                // Returns without moving the bar. Of several items with the same first character
                // only the first can be taken this way; the others need the bar or a click.
                return i;
            }
        }
    }
    return std::nullopt;
}

int bounceMenu(console::Console& console, std::span<const std::string> titles,
               std::span<const std::string> items, const BounceStyle& style, int start,
               int escItem) {
    BounceMenu menu(titles, items, style, start, escItem);
    console::Screen& screen = console.screen();
    // The menu pops up over the caller's screen and takes itself away when an item is taken,
    // so that a second, smaller menu or the caller's next screen shows no stale lines of it.
    const console::SavedRect under = saveArea(screen, menu.area());
    for (;;) {
        // Drawn again after every event, since handle changes only the state and not the screen.
        menu.draw(screen);
        if (std::optional<int> taken = menu.handle(console.waitEvent())) {
            screen.restore(under);
            return *taken;
        }
    }
}

}  // namespace kit
