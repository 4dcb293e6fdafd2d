/*
 * Asks a question on one row and loops on waitKey() until a key settles the answer. readLine() and
 * readNumber() draw their prompt and hand the field after it to editLine(), which owns the text
 * and cursor and calls back into `accept` when Enter is pressed. readNumber() uses that callback
 * to check the range, show a message and carry the parsed number out. askYesNo() has a loop of its
 * own, as its answer is a single letter.
 */
#include "platform/kit/prompts.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/kit/cursor_shown.hpp"

namespace kit {

namespace {

namespace keys = console::keys;

bool isPrintable(console::Key key) {
    return !key.isExtended() && key.ch >= 32 && key.ch != 127;
}

// One line being edited in the answer field; returns the line, or nothing after Esc.
// `accept` may refuse a line that Enter would take (and say why on the screen).
template <typename Accept>
std::optional<std::string> editLine(console::Console& console, int col, int row, int maxLength,
                                    std::string text, const ReadStyle& style, Accept accept) {
    console::Screen& screen = console.screen();
    CursorShown cursorShown(screen);
    // A preset longer than the field is cut to fit. maxLength must be at least 1 here, which both
    // callers see to.
    text.resize(std::min(text.size(), static_cast<std::size_t>(maxLength)));
    std::size_t cursor = text.size();
    // A preset answer, or one just refused, goes as a whole when the user starts typing
    // over it; an editing key first keeps it for editing.
    bool replaceOnType = !text.empty();
    for (;;) {
        screen.clear(col, row, col + maxLength - 1, row, style.answer);
        screen.write(col, row, text, style.answer);
        // In a full field the insert position lies one past the last column, so the cursor is held
        // on the last one: with six of six characters it shows at col + 5.
        screen.setCursor(col + static_cast<int>(std::min<std::size_t>(
                                   cursor, static_cast<std::size_t>(std::max(maxLength - 1, 0)))),
                         row);
        console::Key key = console.waitKey();
        // Clearing must come before the insert below: a preset such as 1991 fills a four-character
        // field, and the new character would find no room.
        if (isPrintable(key) && replaceOnType) {
            text.clear();
            cursor = 0;
        }
        // Every key ends the offer to replace, even an ignored Esc; only a refusal by `accept`
        // renews it.
        replaceOnType = false;
        if (key == keys::Enter) {
            if (accept(text)) {
                return text;
            }
            replaceOnType = !text.empty();
        } else if (key == keys::Esc) {
            if (style.escCancels) {
                return std::nullopt;
            }
        } else if (key == keys::Backspace) {
            if (cursor > 0) {
                text.erase(--cursor, 1);
            }
        } else if (key == keys::Del) {
            if (cursor < text.size()) {
                text.erase(cursor, 1);
            }
        } else if (key == keys::Left) {
            cursor = cursor > 0 ? cursor - 1 : 0;
        } else if (key == keys::Right) {
            cursor = std::min(cursor + 1, text.size());
        } else if (key == keys::Home) {
            cursor = 0;
        } else if (key == keys::End) {
            cursor = text.size();
        } else if (isPrintable(key) && text.size() < static_cast<std::size_t>(maxLength)) {
            text.insert(cursor++, 1, static_cast<char>(key.ch));
        }
    }
}

std::optional<long> parseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    long value = 0;
    // from_chars skips no blanks, hence the trimming above. Comparing `end` refuses a number with
    // something after it, such as "19a", and a value too large for long comes back as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool askYesNo(console::Console& console, int col, int row, std::string_view question, bool preset,
              const ReadStyle& style) {
    console::Screen& screen = console.screen();
    screen.write(col, row, question, style.prompt);
    const int answerCol = col + static_cast<int>(question.size());
    CursorShown cursorShown(screen);
    bool answer = preset;
    for (;;) {
        screen.write(answerCol, row, answer ? "Y" : "N", style.answer);
        screen.setCursor(answerCol, row);
        console::Key key = console.waitKey();
        // An extended key counts as no letter, so it cannot pass for Y or N.
        char letter = key.isExtended() ? 0 : static_cast<char>(std::toupper(key.ch));
        if (letter == 'Y' || letter == 'N') {
            answer = letter == 'Y';
            screen.write(answerCol, row, answer ? "Y" : "N", style.answer);
            return answer;
        }
        if (key == keys::Enter) {
            return answer;
        }
        if (key == keys::Esc && style.escCancels) {
            // The shown letter may still be the preset Y, so it is changed to match the result.
            screen.write(answerCol, row, "N", style.answer);
            return false;
        }
    }
}

std::optional<std::string> readLine(console::Console& console, int col, int row,
                                    std::string_view prompt, int maxLength,
                                    std::string_view initial, const ReadStyle& style) {
    console.screen().write(col, row, prompt, style.prompt);
    return editLine(console, col + static_cast<int>(prompt.size()), row, std::max(maxLength, 1),
                    std::string(initial), style, [](const std::string&) { return true; });
}

std::string rangeMessage(long min, long max) {
    return "NUMBER MUST BE FROM " + std::to_string(min) + " TO " + std::to_string(max);
}

std::optional<long> readNumber(console::Console& console, int col, int row, std::string_view prompt,
                               int maxDigits, long min, long max, long preset,
                               const ReadStyle& style) {
    console::Screen& screen = console.screen();
    screen.write(col, row, prompt, style.prompt);
    const int messageRow = row < console::kRows ? row + 1 : row - 1;
    // Saved before editing starts, so that it holds the caller's row and not an earlier message;
    // it is restored before each message and once more at the end.
    const console::SavedRect underMessage =
        screen.save(1, messageRow, console::kColumns, messageRow);
    bool messageShown = false;
    long value = preset;
    // `value` changes only for a number in range, so when editLine() returns a line it holds the
    // number of that very line.
    auto accept = [&](const std::string& text) {
        std::optional<long> number = parseNumber(text);
        if (number && *number >= min && *number <= max) {
            value = *number;
            return true;
        }
        screen.restore(underMessage);
        screen.writeCentered(messageRow, rangeMessage(min, max), style.prompt);
        messageShown = true;
        return false;
    };
    std::optional<std::string> line =
        editLine(console, col + static_cast<int>(prompt.size()), row, std::max(maxDigits, 1),
                 std::to_string(preset), style, accept);
    if (messageShown) {
        screen.restore(underMessage);
    }
    if (!line) {
        return std::nullopt;
    }
    return value;
}

}  // namespace kit
