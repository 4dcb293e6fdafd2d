/*
 * Shows a scrolling window over a list of strings and turns keys and clicks into a highlighted
 * entry or a final pick. The constructor copies the entries and fixes the box's size and columns;
 * after that handle changes only current_ and first_, and draw reads them. keepInView ties the two
 * together after each key that moves the highlight. pickFromList alternates draw and handle until
 * a pick comes back.
 */
#include "platform/kit/list_picker.hpp"

#include <algorithm>

#include "platform/kit/box.hpp"

namespace kit {

namespace keys = console::keys;

ListPicker::ListPicker(std::span<const std::string> items, const ListStyle& style, int start)
    : items_(items.begin(), items.end()), style_(style), width_(style.itemWidth) {
    if (width_ <= 0) {
        for (const std::string& item : items_) {
            width_ = std::max(width_, static_cast<int>(item.size()));
        }
    }
    // Besides the entry: two borders, two blanks, two framing characters and the blank at the end.
    const int boxWidth = width_ + 7;
    left_ = style_.left > 0 ? style_.left : console::centredColumn(boxWidth);
    right_ = left_ + boxWidth - 1;
    // At least one line, or the lower bound in keepInView would exceed the upper one.
    lines_ = std::max(style_.visibleLines, 1);
    current_ = count() == 0 ? 0 : std::clamp(start, 1, count());
    keepInView();
}

void ListPicker::keepInView() {
    if (current_ > 0) {
        // With 9 lines, moving to entry 10 while first_ is 1 clamps it to 2..10, so the window
        // scrolls by one.
        first_ = std::clamp(first_, std::max(1, current_ - lines_ + 1), current_);
    }
}

void ListPicker::draw(console::Screen& screen) const {
    const int top = style_.top;
    drawBox(screen, left_, top, right_, top + lines_ + 1, style_.border, style_.borderStyle);
    for (int line = 0; line < lines_; ++line) {
        int entry = first_ + line;
        int row = top + 1 + line;
        screen.clear(left_ + 1, row, right_ - 1, row, style_.item);
        if (entry > count()) {
            continue;
        }
        bool highlighted = entry == current_;
        Colors colors = highlighted ? style_.highlight : style_.item;
        std::string text = items_[static_cast<std::size_t>(entry - 1)];
        // Pads a short entry so the colours span the full width, and cuts one that is longer.
        text.resize(static_cast<std::size_t>(width_), ' ');
        screen.put(left_ + 3, row, highlighted ? style_.frameLeft : ' ', colors);
        screen.write(left_ + 4, row, text, colors);
        screen.put(left_ + 4 + width_, row, highlighted ? style_.frameRight : ' ', colors);
    }
}

std::optional<ListPick> ListPicker::handle(const console::InputEvent& event) {
    if (!event.isKey()) {
        // The top border's row gives first_ - 1, which the range test below rejects.
        int entry = first_ + event.mouse.row - (style_.top + 1);
        if (event.mouse.col > left_ && event.mouse.col < right_ && entry >= first_ &&
            entry < first_ + lines_ && entry <= count()) {
            if (entry == current_) {
                return ListPick{current_, false};
            }
            current_ = entry;
        }
        return std::nullopt;
    }
    const console::Key key = event.key;
    // Comes before the test for an empty list, so that such a list can be left too.
    if (key == keys::Enter || key == keys::Esc) {
        return ListPick{current_, key == keys::Esc};
    }
    if (count() == 0) {
        return std::nullopt;
    }
    if (key == keys::Up) {
        current_ = std::max(1, current_ - 1);
    } else if (key == keys::Down) {
        current_ = std::min(count(), current_ + 1);
    } else if (key == keys::PgUp) {
        current_ = std::max(1, current_ - lines_);
        // Moving the window by the same amount keeps the highlight on its line until an end is
        // reached.
        first_ = std::max(1, first_ - lines_);
    } else if (key == keys::PgDn) {
        current_ = std::min(count(), current_ + lines_);
        // The last window starts at count() - lines_ + 1, for 18 entries and 9 lines at 10; a list
        // shorter than the window stays at 1.
        first_ = std::min(std::max(1, count() - lines_ + 1), first_ + lines_);
    } else if (key == keys::Home) {
        current_ = 1;
    } else if (key == keys::End) {
        current_ = count();
    }
    keepInView();
    return std::nullopt;
}

ListPick pickFromList(console::Console& console, std::span<const std::string> items,
                      const ListStyle& style, int start) {
    ListPicker picker(items, style, start);
    for (;;) {
        picker.draw(console.screen());
        if (std::optional<ListPick> pick = picker.handle(console.waitEvent())) {
            return *pick;
        }
    }
}

}  // namespace kit
