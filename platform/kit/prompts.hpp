#pragma once
// Questions on one line: a prompt at a column and row, followed directly by an answer
// field in its own colours. The settings are the program's to choose once (see ReadStyle).
//
// Editing keys of a line: printable characters insert at the cursor (while the field has
// room), Backspace and Del delete, Left/Right/Home/End move, Enter takes the line, Esc
// cancels when the style allows it and is ignored otherwise. A preset answer (and an
// answer refused by Enter) is replaced by the first character typed over it, unless an
// editing key came first.

#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console.hpp"

namespace kit {

using console::Colors;

struct ReadStyle {
    Colors prompt{formats::YELLOW, formats::RED};
    Colors answer{formats::BLACK, formats::LIGHTGRAY};
    bool escCancels = true;
};

// Asks a yes/no question; Y or N answers at once, Enter takes the preset answer, Esc (when
// it cancels) answers no. The answer shows as "Y" or "N" after the question.
bool askYesNo(console::Console& console, int col, int row, std::string_view question, bool preset,
              const ReadStyle& style = {});

// Reads a line of at most maxLength characters, starting from `initial`. Nothing when
// cancelled with Esc.
std::optional<std::string> readLine(console::Console& console, int col, int row,
                                    std::string_view prompt, int maxLength,
                                    std::string_view initial = {}, const ReadStyle& style = {});

// Reads a whole number of at most maxDigits characters within min..max, starting from the
// preset. A value that is not a number or out of range shows the message of
// rangeMessage() centred on the next row (the row above for row 25) and the prompt stays
// for a correction. Nothing when cancelled with Esc.
std::optional<long> readNumber(console::Console& console, int col, int row, std::string_view prompt,
                               int maxDigits, long min, long max, long preset,
                               const ReadStyle& style = {});

// "NUMBER MUST BE FROM <min> TO <max>"
std::string rangeMessage(long min, long max);

}  // namespace kit
