#pragma once
// The input form: fields at fixed places, each with a picture mask (see picture.hpp), a
// help line, a binding to the value it edits and links to its neighbours.
//
// Typing overwrites the character under the cursor and moves on; after the last place
// the cursor stands just past the field and further characters are refused. Backspace deletes the
// character before the cursor and Del the one under it (the rest moves left); Home and End
// go to the field's ends. Left and Right move inside the field and, at its edge, to the
// left or right neighbour; Up and Down go to the upper and lower neighbour; Tab and Enter
// to the next field, Shift+Tab to the previous one. A mouse click on a field goes there.
// Leaving a field stores its value through its binding. The finish key (F10) stores every
// field and ends the form; Esc ends it without storing the current field, when allowed.
//
// A key hook sees every key first; it may act (read or store the fields, end the form)
// and returns the key that the form then handles (Key{} for none).

#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/kit/picture.hpp"

namespace kit {

using console::Colors;
using console::Key;

// How a field reads its value when the form starts and stores it back.
struct FieldBinding {
    std::function<std::string()> load;
    std::function<void(const std::string&)> store;
};
// A binding to a string that outlives the form.
FieldBinding bindTo(std::string& target);

struct FormField {
    int col = 1;
    int row = 1;
    std::string picture;
    std::string help;
    FieldBinding binding;
    bool keepCase = false;  // "!" places keep the case typed
    // Neighbours by field number (from 1); 0 means the field before or after in order,
    // wrapping around.
    int up = 0, down = 0, left = 0, right = 0;
};

struct FormStyle {
    Colors active{formats::WHITE, formats::RED};
    Colors inactive{formats::LIGHTGRAY, formats::BLACK};
    Colors help{formats::YELLOW, formats::RED};
    int helpRow = 22;  // the help line is centred on this row, which is cleared first
    Colors helpRowClear{formats::LIGHTGRAY, formats::BLACK};
    Key finishKey = console::keys::F10;
    bool escLeaves = true;
};

enum class FormEnd { Finished, Escaped };

class InputForm {
  public:
    using KeyHook = std::function<Key(InputForm&, Key)>;

    explicit InputForm(FormStyle style = {}) : style_(style) {}

    // Adds a field; returns its number (from 1).
    int addField(FormField field);
    void setKeyHook(KeyHook hook) { hook_ = std::move(hook); }

    // Loads every field from its binding and runs until the finish key or Esc.
    FormEnd run(console::Console& console, int startField = 1);

    // For the key hook:
    int currentField() const { return current_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    // A field's value as it stands on the screen (its slots, trailing blanks removed).
    std::string text(int field) const;
    void setText(int field, std::string_view value);
    // Takes the values shown in every field into their bindings.
    void storeAll();
    // Ends the form after the current key, as the finish key does.
    void finish() { finishRequested_ = true; }

  private:
    struct Field {
        FormField def;
        Picture picture;
        std::string slots;  // slotCount() characters, blanks where empty
    };
    Field& field(int number) { return fields_[static_cast<std::size_t>(number - 1)]; }
    const Field& field(int number) const { return fields_[static_cast<std::size_t>(number - 1)]; }
    void draw(console::Screen& screen) const;
    void moveTo(int number, int slot = 0);
    int neighbour(int link, int step) const;
    // Goes to a linked field, on `slot` (-1: its last place).
    void follow(int link, int step, int slot = 0);
    void store(int number);
    void handle(Key key);
    bool clicked(const console::MouseClick& click);

    FormStyle style_;
    std::vector<Field> fields_;
    KeyHook hook_;
    int current_ = 1;
    int cursor_ = 0;  // slot of the cursor in the current field
    bool finishRequested_ = false;
};

}  // namespace kit
