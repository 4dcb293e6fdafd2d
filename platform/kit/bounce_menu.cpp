#include "platform/kit/bounce_menu.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/kit/box.hpp"

namespace kit {

namespace keys = console::keys;

namespace {

char firstLetter(const std::string& item) {
    std::size_t at = item.find_first_not_of(' ');
    return at == std::string::npos ? 0 : static_cast<char>(std::toupper(item[at]));
}

}  // namespace

int bounceMenu(console::Console& console, std::span<const std::string> titles,
               std::span<const std::string> items, const BounceStyle& style, int start,
               int escItem) {
    const int count = static_cast<int>(items.size());
    if (count == 0) {
        throw std::invalid_argument("a bounce-bar menu needs at least one item");
    }
    int width = 0;
    for (const std::string& line : titles) {
        width = std::max(width, static_cast<int>(line.size()));
    }
    for (const std::string& item : items) {
        width = std::max(width, static_cast<int>(item.size()));
    }
    const int boxWidth = width + 4;
    const int left = style.left > 0 ? style.left : console::centredColumn(boxWidth);
    const int right = left + boxWidth - 1;
    const int titleRows = static_cast<int>(titles.size());
    const int firstItemRow = style.top + 1 + titleRows + (titleRows > 0 ? 1 : 0);
    const int bottom = firstItemRow + count;

    console::Screen& screen = console.screen();
    // The menu pops up over the caller's screen and takes itself away when an item is taken,
    // so that a second, smaller menu or the caller's next screen shows no stale lines of it.
    const console::SavedRect under = screen.save(left, style.top, right, bottom);
    auto taken = [&](int item) {
        screen.restore(under);
        return item;
    };
    drawBox(screen, left, style.top, right, bottom, style.border, style.borderStyle);
    screen.clear(left + 1, style.top + 1, right - 1, bottom - 1, style.text);
    for (int i = 0; i < titleRows; ++i) {
        const std::string& line = titles[static_cast<std::size_t>(i)];
        int col = left + 1 + (boxWidth - 2 - static_cast<int>(line.size())) / 2;
        screen.write(col, style.top + 1 + i, line, style.title);
    }
    const int escChoice = escItem >= 1 && escItem <= count ? escItem : count;
    int current = std::clamp(start, 1, count);
    for (;;) {
        for (int i = 1; i <= count; ++i) {
            Colors colors = i == current ? style.highlight : style.text;
            int row = firstItemRow + i - 1;
            screen.clear(left + 1, row, right - 1, row, colors);
            screen.write(left + 2, row, items[static_cast<std::size_t>(i - 1)], colors);
        }
        console::InputEvent event = console.waitEvent();
        if (!event.isKey()) {
            int item = event.mouse.row - firstItemRow + 1;
            if (event.mouse.col > left && event.mouse.col < right && item >= 1 && item <= count) {
                return taken(item);
            }
            continue;
        }
        console::Key key = event.key;
        if (key == keys::Enter) {
            return taken(current);
        }
        if (key == keys::Esc) {
            return taken(escChoice);
        }
        if (key == keys::Up || key == keys::Down) {
            current = (current - 1 + (key == keys::Up ? count - 1 : 1)) % count + 1;
        } else if (key == keys::Home) {
            current = 1;
        } else if (key == keys::End) {
            current = count;
        } else if (!key.isExtended() && std::isalnum(key.ch)) {
            char wanted = static_cast<char>(std::toupper(key.ch));
            for (int i = 1; i <= count; ++i) {
                if (firstLetter(items[static_cast<std::size_t>(i - 1)]) == wanted) {
                    return taken(i);
                }
            }
        }
    }
}

}  // namespace kit
