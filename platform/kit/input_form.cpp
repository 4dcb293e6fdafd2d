/*
 * Edits text in fields at fixed screen places, one key or click at a time. run loads the bindings
 * into per-field slot strings, then loops: draw, wait, and pass a click to clicked or a key
 * through the hook to handle. The slots hold the editable characters without the mask's literals;
 * the picture puts those back for display and turns a slot into a screen offset. current_ and
 * cursor_ are shared by all of these, and once the loop runs, moveTo makes each change of field so
 * that the field left is stored.
 */
#include "platform/kit/input_form.hpp"

#include <algorithm>

namespace kit {

namespace keys = console::keys;

FieldBinding bindTo(std::string& target) {
    return {[&target] { return target; }, [&target](const std::string& v) { target = v; }};
}

int InputForm::addField(FormField def) {
    // The order matters: the picture is built before def is moved away, and the slots are sized
    // before the picture is moved.
    Picture picture(def.picture);
    std::string slots(static_cast<std::size_t>(picture.slotCount()), ' ');
    fields_.push_back({std::move(def), std::move(picture), std::move(slots)});
    return fieldCount();
}

std::string InputForm::text(int number) const {
    std::string value = field(number).slots;
    // For an all-blank field npos + 1 wraps to 0, so the whole string is erased. Leading blanks
    // stay.
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

void InputForm::setText(int number, std::string_view value) {
    Field& f = field(number);
    // The value is given without literals: "19910612" for "####/##/##". A short one is filled up
    // with blanks, a long one cut, so the slots keep their fixed length.
    f.slots.assign(static_cast<std::size_t>(f.picture.slotCount()), ' ');
    for (std::size_t i = 0; i < f.slots.size() && i < value.size(); ++i) {
        f.slots[i] = value[i];
    }
}

void InputForm::store(int number) {
    const Field& f = field(number);
    // A field may have no store function, and calling an empty std::function would throw.
    if (f.def.binding.store) {
        f.def.binding.store(text(number));
    }
}

void InputForm::storeAll() {
    for (int number = 1; number <= fieldCount(); ++number) {
        store(number);
    }
}

int InputForm::neighbour(int link, int step) const {
    if (link >= 1 && link <= fieldCount()) {
        return link;
    }
    // Adding fieldCount() keeps the remainder from going negative: with 4 fields, step -1 from
    // field 1 gives (0 - 1 + 4) % 4 + 1 = 4.
    return (current_ - 1 + step + fieldCount()) % fieldCount() + 1;
}

void InputForm::moveTo(int number, int slot) {
    // Must come before current_ changes. A move within the same field stores nothing.
    if (number != current_) {
        store(current_);
    }
    current_ = number;
    cursor_ = std::clamp(slot, 0, std::max(field(number).picture.slotCount() - 1, 0));
}

void InputForm::follow(int link, int step, int slot) {
    // A link back to the field itself (as field 1's Up) leaves the cursor where it is.
    if (int to = neighbour(link, step); to != current_) {
        moveTo(to, slot < 0 ? field(to).picture.slotCount() - 1 : slot);
    }
}

void InputForm::draw(console::Screen& screen) const {
    for (int number = 1; number <= fieldCount(); ++number) {
        const Field& f = field(number);
        screen.write(f.def.col, f.def.row, f.picture.display(f.slots),
                     number == current_ ? style_.active : style_.inactive);
    }
    const Field& f = field(current_);
    screen.clear(1, style_.helpRow, console::kColumns, style_.helpRow, style_.helpRowClear);
    if (!f.def.help.empty()) {
        screen.writeCentered(style_.helpRow, f.def.help, style_.help);
    }
    int offset = 0;
    if (cursor_ < f.picture.slotCount()) {
        offset = f.picture.slotOffset(cursor_);
    } else if (f.picture.slotCount() > 0) {
        offset = f.picture.slotOffset(cursor_ - 1) + 1;  // just after a full field
    }
    screen.setCursor(f.def.col + offset, f.def.row);
}

bool InputForm::clicked(const console::MouseClick& click) {
    for (int number = 1; number <= fieldCount(); ++number) {
        const Field& f = field(number);
        int offset = click.col - f.def.col;
        // The whole mask width counts, so a click on a literal also reaches the field.
        if (click.row == f.def.row && offset >= 0 &&
            offset < static_cast<int>(f.picture.mask().size())) {
            moveTo(number, f.picture.slotAtOrAfter(offset));
            return true;
        }
    }
    return false;
}

void InputForm::handle(Key key) {
    Field& f = field(current_);
    const int last = std::max(f.picture.slotCount() - 1, 0);
    if (key == keys::Up) {
        follow(f.def.up, -1);
    } else if (key == keys::Down) {
        follow(f.def.down, +1);
    } else if (key == keys::Tab || key == keys::Enter) {
        // Link 0 makes Tab, Enter and Shift+Tab follow field order whatever links the field has.
        moveTo(neighbour(0, +1));
    } else if (key == keys::ShiftTab) {
        moveTo(neighbour(0, -1));
    } else if (key == keys::Left) {
        if (cursor_ > 0) {
            --cursor_;
        } else {
            follow(f.def.left, -1, -1);  // onto the last place of the field before
        }
    } else if (key == keys::Right) {
        if (cursor_ < last) {
            ++cursor_;
        } else {
            follow(f.def.right, +1);
        }
    } else if (key == keys::Home) {
        cursor_ = 0;
    } else if (key == keys::End) {
        std::size_t used = f.slots.find_last_not_of(' ');
        // The cursor goes one past the last non-blank, which in a full field is slotCount(), a
        // place Right never reaches inside a field.
        cursor_ = used == std::string::npos ? 0 : static_cast<int>(used) + 1;
    } else if (key == keys::Backspace) {
        if (cursor_ > 0) {
            --cursor_;
            f.slots.erase(static_cast<std::size_t>(cursor_), 1);
            // Each erase is paired with one blank so that the slots keep slotCount() characters,
            // which indexing by cursor_ relies on.
            f.slots.push_back(' ');
        }
    } else if (key == keys::Del) {
        if (cursor_ < f.picture.slotCount()) {
            f.slots.erase(static_cast<std::size_t>(cursor_), 1);
            f.slots.push_back(' ');
        }
    } else if (!key.isExtended()) {
        if (auto ch = f.picture.accept(cursor_, static_cast<char>(key.ch), f.def.keepCase)) {
            // After the last place the cursor waits past the end, where typing is refused,
            // so a character too many never replaces the last one typed.
            f.slots[static_cast<std::size_t>(cursor_)] = *ch;
            ++cursor_;
        }
    }
}

FormEnd InputForm::run(console::Console& console, int startField) {
    if (fields_.empty()) {
        return FormEnd::Finished;
    }
    for (int number = 1; number <= fieldCount(); ++number) {
        if (field(number).def.binding.load) {
            setText(number, field(number).def.binding.load());
        }
    }
    // The early return for a form without fields keeps the upper bound here from falling below 1.
    current_ = std::clamp(startField, 1, fieldCount());
    cursor_ = 0;
    finishRequested_ = false;
    for (;;) {
        draw(console.screen());
        console::InputEvent event = console.waitEvent();
        if (!event.isKey()) {
            clicked(event.mouse);
            continue;
        }
        Key key = hook_ ? hook_(*this, event.key) : event.key;
        // After finish() the form ends whatever key the hook returned, Key{} included.
        if (finishRequested_ || key == style_.finishKey) {
            storeAll();
            // Shows what was stored, including text the hook set after the last draw.
            draw(console.screen());
            return FormEnd::Finished;
        }
        if (key == keys::Esc) {
            if (style_.escLeaves) {
                // Fields left earlier have already been stored by moveTo, and Esc does not undo
                // that.
                return FormEnd::Escaped;
            }
            continue;
        }
        if (key == Key{}) {
            continue;
        }
        handle(key);
    }
}

}  // namespace kit
