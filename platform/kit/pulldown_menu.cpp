#include "platform/kit/pulldown_menu.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/kit/box.hpp"

namespace kit {

namespace {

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
    int col = style_.leftCol + 1;
    for (const std::string& entry : definition) {
        if (entry == "\\\\") {
            break;
        }
        if (!entry.empty() && entry[0] == '\\') {
            headings_.push_back({entry.substr(1), {}, col});
            col += static_cast<int>(entry.size()) - 1;
        } else if (!headings_.empty() && !entry.empty()) {
            headings_.back().picks.push_back(entry);
        }
    }
    if (headings_.empty()) {
        throw std::invalid_argument(
            "menu definition has no heading (a heading is a string starting with \"\\\")");
    }
}

PulldownMenu::Area PulldownMenu::dropDownArea(int heading) const {
    const Heading& h = headings_[static_cast<std::size_t>(heading - 1)];
    int width = 0;
    for (const std::string& pick : h.picks) {
        width = std::max(width, static_cast<int>(pick.size()));
    }
    int col1 = h.col - 1;
    int col2 = col1 + width + 1;
    if (col2 > console::kColumns) {
        col1 = std::max(1, col1 - (col2 - console::kColumns));
        col2 = console::kColumns;
    }
    int row1 = style_.topRow + 3;
    int row2 = std::min(console::kRows, row1 + static_cast<int>(h.picks.size()) + 1);
    return {col1, row1, col2, row2};
}

void PulldownMenu::drawBar(console::Screen& screen, int open) const {
    drawBox(screen, style_.leftCol, style_.topRow, console::kColumns, style_.topRow + 2,
            style_.border, style_.borderStyle);
    screen.clear(style_.leftCol + 1, style_.topRow + 1, console::kColumns - 1, style_.topRow + 1,
                 style_.normal);
    for (std::size_t i = 0; i < headings_.size(); ++i) {
        const Heading& h = headings_[i];
        bool isOpen = static_cast<int>(i) + 1 == open;
        writeWithHotKey(screen, h.col, style_.topRow + 1, h.text,
                        isOpen ? style_.highlight : style_.normal,
                        isOpen ? style_.highlight : style_.hotKey);
    }
}

console::SavedRect PulldownMenu::drawDropDown(console::Screen& screen, int open,
                                              int highlighted) const {
    const Heading& h = headings_[static_cast<std::size_t>(open - 1)];
    if (h.picks.empty()) {
        return {};
    }
    Area a = dropDownArea(open);
    console::SavedRect under = screen.save(a.col1, a.row1, a.col2, a.row2);
    drawBox(screen, a.col1, a.row1, a.col2, a.row2, style_.border, style_.borderStyle);
    screen.clear(a.col1 + 1, a.row1 + 1, a.col2 - 1, a.row2 - 1, style_.normal);
    for (std::size_t i = 0; i < h.picks.size(); ++i) {
        bool isHighlighted = static_cast<int>(i) + 1 == highlighted;
        int row = a.row1 + 1 + static_cast<int>(i);
        Colors colors = isHighlighted ? style_.highlight : style_.normal;
        screen.clear(a.col1 + 1, row, a.col2 - 1, row, colors);
        writeWithHotKey(screen, a.col1 + 1, row, h.picks[i], colors,
                        isHighlighted ? style_.highlight : style_.hotKey);
    }
    return under;
}

bool PulldownMenu::run(console::Console& console, MenuPosition& position) {
    const int headingCount = static_cast<int>(headings_.size());
    int open = (position.main >= 1 && position.main <= headingCount) ? position.main : 1;
    auto pickCount = [&](int heading) {
        return static_cast<int>(headings_[static_cast<std::size_t>(heading - 1)].picks.size());
    };
    int pick = (position.sub >= 1 && position.sub <= pickCount(open)) ? position.sub : 1;
    console::Screen& screen = console.screen();

    for (;;) {
        if (pickCount(open) == 0) {
            pick = 0;
        }
        drawBar(screen, open);
        console::SavedRect under = drawDropDown(screen, open, pick);
        auto remember = [&] {
            position.main = static_cast<std::uint8_t>(open);
            position.sub = static_cast<std::uint8_t>(pick);
        };
        auto closeDropDown = [&] { screen.restore(under); };

        console::InputEvent event = console.waitEvent();
        closeDropDown();
        if (!event.isKey()) {
            const console::MouseClick& click = event.mouse;
            if (click.row == style_.topRow + 1) {
                for (int i = 1; i <= headingCount; ++i) {
                    const Heading& h = headings_[static_cast<std::size_t>(i - 1)];
                    if (click.col >= h.col && click.col < h.col + static_cast<int>(h.text.size())) {
                        if (i != open) {
                            open = i;
                            pick = 1;
                        }
                    }
                }
                continue;
            }
            Area a = dropDownArea(open);
            int row = click.row - a.row1;
            if (pickCount(open) > 0 && click.col > a.col1 && click.col < a.col2 && row >= 1 &&
                row <= pickCount(open)) {
                pick = row;
                remember();
                return true;
            }
            continue;
        }
        console::Key key = event.key;
        if (key == console::keys::Enter) {
            remember();
            return true;
        }
        if (key == console::keys::Esc) {
            if (style_.escCloses) {
                remember();
                return false;
            }
            continue;
        }
        if (key == console::keys::Left || key == console::keys::Right) {
            open = wrap(open + (key == console::keys::Left ? -1 : 1), headingCount);
            pick = 1;
            continue;
        }
        int count = pickCount(open);
        if (count > 0) {
            if (key == console::keys::Up || key == console::keys::Down) {
                pick = wrap(pick + (key == console::keys::Up ? -1 : 1), count);
                continue;
            }
            if (key == console::keys::Home || key == console::keys::End) {
                pick = key == console::keys::Home ? 1 : count;
                continue;
            }
        }
        if (char letter = console::keys::altLetter(key)) {
            for (int i = 1; i <= headingCount; ++i) {
                if (hotKeyOf(headings_[static_cast<std::size_t>(i - 1)].text) == letter) {
                    open = i;
                    pick = 1;
                    break;
                }
            }
            continue;
        }
        if (!key.isExtended() && std::isalpha(key.ch)) {
            const Heading& h = headings_[static_cast<std::size_t>(open - 1)];
            for (int i = 1; i <= count; ++i) {
                if (hotKeyOf(h.picks[static_cast<std::size_t>(i - 1)]) == upper(key.ch)) {
                    pick = i;
                    remember();
                    return true;
                }
            }
        }
    }
}

}  // namespace kit
