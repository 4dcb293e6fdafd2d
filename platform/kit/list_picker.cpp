#include "platform/kit/list_picker.hpp"

#include <algorithm>

#include "platform/kit/box.hpp"

namespace kit {

namespace keys = console::keys;

ListPick pickFromList(console::Console& console, std::span<const std::string> items,
                      const ListStyle& style, int start) {
    const int count = static_cast<int>(items.size());
    int width = style.itemWidth;
    if (width <= 0) {
        for (const std::string& item : items) {
            width = std::max(width, static_cast<int>(item.size()));
        }
    }
    const int boxWidth = width + 7;
    const int left = style.left > 0 ? style.left : console::centredColumn(boxWidth);
    const int right = left + boxWidth - 1;
    const int lines = std::max(style.visibleLines, 1);
    const int top = style.top;
    const int bottom = top + lines + 1;

    console::Screen& screen = console.screen();
    drawBox(screen, left, top, right, bottom, style.border, style.borderStyle);
    int current = count == 0 ? 0 : std::clamp(start, 1, count);
    int first = 1;  // the entry on the window's first line
    for (;;) {
        if (current > 0) {
            first = std::clamp(first, std::max(1, current - lines + 1), current);
        }
        for (int line = 0; line < lines; ++line) {
            int entry = first + line;
            int row = top + 1 + line;
            screen.clear(left + 1, row, right - 1, row, style.item);
            if (entry > count) {
                continue;
            }
            bool highlighted = entry == current;
            Colors colors = highlighted ? style.highlight : style.item;
            std::string text = items[static_cast<std::size_t>(entry - 1)];
            text.resize(static_cast<std::size_t>(width), ' ');
            screen.put(left + 3, row, highlighted ? style.frameLeft : ' ', colors);
            screen.write(left + 4, row, text, colors);
            screen.put(left + 4 + width, row, highlighted ? style.frameRight : ' ', colors);
        }
        console::InputEvent event = console.waitEvent();
        if (!event.isKey()) {
            int entry = first + event.mouse.row - (top + 1);
            if (event.mouse.col > left && event.mouse.col < right && entry >= first &&
                entry < first + lines && entry <= count) {
                if (entry == current) {
                    return {current, false};
                }
                current = entry;
            }
            continue;
        }
        console::Key key = event.key;
        if (key == keys::Enter || key == keys::Esc) {
            return {current, key == keys::Esc};
        }
        if (count == 0) {
            continue;
        }
        if (key == keys::Up) {
            current = std::max(1, current - 1);
        } else if (key == keys::Down) {
            current = std::min(count, current + 1);
        } else if (key == keys::PgUp) {
            current = std::max(1, current - lines);
            first = std::max(1, first - lines);
        } else if (key == keys::PgDn) {
            current = std::min(count, current + lines);
            first = std::min(std::max(1, count - lines + 1), first + lines);
        } else if (key == keys::Home) {
            current = 1;
        } else if (key == keys::End) {
            current = count;
        }
    }
}

}  // namespace kit
