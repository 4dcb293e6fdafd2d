#include "platform/console/key_decoder.hpp"

#include <cctype>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/console/cp437.hpp"

namespace console {

namespace {

constexpr char kEsc = '\x1b';

// Final characters of "CSI <n> ~" sequences, by n.
std::optional<Key> tildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return keys::Home;
        case 2:
            return keys::Ins;
        case 3:
            return keys::Del;
        case 4:
        case 8:
            return keys::End;
        case 5:
            return keys::PgUp;
        case 6:
            return keys::PgDn;
        case 11:
            return keys::F1;
        case 12:
            return keys::F2;
        case 13:
            return keys::F3;
        case 14:
            return keys::F4;
        case 15:
            return keys::F5;
        case 17:
            return keys::F6;
        case 18:
            return keys::F7;
        case 19:
            return keys::F8;
        case 20:
            return keys::F9;
        case 21:
            return keys::F10;
        default:
            return std::nullopt;
    }
}

// Final letters of "CSI A" and "SS3 A" sequences.
std::optional<Key> letterKey(char c) {
    switch (c) {
        case 'A':
            return keys::Up;
        case 'B':
            return keys::Down;
        case 'C':
            return keys::Right;
        case 'D':
            return keys::Left;
        case 'H':
            return keys::Home;
        case 'F':
            return keys::End;
        case 'P':
            return keys::F1;
        case 'Q':
            return keys::F2;
        case 'R':
            return keys::F3;
        case 'S':
            return keys::F4;
        case 'Z':
            return keys::ShiftTab;
        default:
            return std::nullopt;
    }
}

// Numbers too large for an int (no terminal sends them, noise on the line may) stay at the
// largest one.
std::vector<int> parameters(std::string_view text) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    std::vector<int> out;
    int value = 0;
    for (char c : text) {
        if (c == ';') {
            out.push_back(value);
            value = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            const int digit = c - '0';
            value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
        }
    }
    out.push_back(value);
    return out;
}

constexpr bool isCtrlModifier(int modifier) {
    return modifier >= 5 && modifier <= 8;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    decode();
}

void KeyDecoder::escapeTimeout() {
    if (pending_ == std::string(1, kEsc)) {
        emit(keys::Esc);
    } else if (pending_ == "\x1bO") {
        emit(keys::Esc);  // Esc and then O, not the start of a sequence
        emit(Key::character('O'));
    }
    pending_.clear();
}

std::optional<InputEvent> KeyDecoder::next() {
    if (events_.empty()) {
        return std::nullopt;
    }
    InputEvent event = events_.front();
    events_.pop_front();
    return event;
}

void KeyDecoder::clear() {
    pending_.clear();
    events_.clear();
}

void KeyDecoder::decode() {
    while (!pending_.empty()) {
        std::string_view s = pending_;
        unsigned char c = static_cast<unsigned char>(s[0]);
        int used = 1;
        if (c == kEsc) {
            used = decodeEscape(s);
        } else if (c == '\r' || c == '\n') {
            emit(keys::Enter);
        } else if (c == 127 || c == 8) {
            emit(keys::Backspace);
        } else if (c >= 0x80) {
            used = decodeUtf8(s);
        } else {
            emit(Key::character(c));
        }
        if (used == 0) {
            return;  // wait for the rest of the sequence
        }
        if (used < 0) {
            used = 1;  // not understood: drop one byte and go on
        }
        pending_.erase(0, static_cast<std::size_t>(used));
    }
}

int KeyDecoder::decodeEscape(std::string_view s) {
    if (s.size() < 2) {
        return 0;
    }
    if (s[1] == '[') {
        return decodeCsi(s);
    }
    if (s[1] == 'O') {
        return decodeSs3(s);
    }
    // Esc pressed twice, Esc before a sequence, or Esc and a key typed at once: the Esc
    // stands alone. (Esc with a letter is not read as Alt+letter, which would swallow an
    // Esc whenever the next key came within the pause.)
    emit(keys::Esc);
    return 1;
}

int KeyDecoder::decodeCsi(std::string_view s) {
    // X10 mouse report: CSI M, then button, column and row each plus 32.
    if (s.size() >= 3 && s[2] == 'M') {
        if (s.size() < 6) {
            return 0;
        }
        int button = (static_cast<unsigned char>(s[3]) - 32) & 3;
        if (button < 3) {
            events_.push_back(
                InputEvent::ofMouse({static_cast<unsigned char>(s[4]) - 32,
                                     static_cast<unsigned char>(s[5]) - 32, button + 1}));
        }
        return 6;
    }
    // Linux console F1..F5: CSI [ A..E.
    if (s.size() >= 3 && s[2] == '[') {
        if (s.size() < 4) {
            return 0;
        }
        if (s[3] >= 'A' && s[3] <= 'E') {
            emit(Key::extended(static_cast<std::uint8_t>(59 + (s[3] - 'A'))));
            return 4;
        }
        return -1;
    }
    std::size_t end = 2;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) < 0x40 ||
                              static_cast<unsigned char>(s[end]) > 0x7e)) {
        ++end;
    }
    if (end >= s.size()) {
        return s.size() > 32 ? -1 : 0;
    }
    char final = s[end];
    std::string_view body = s.substr(2, end - 2);
    int used = static_cast<int>(end + 1);

    if (!body.empty() && body[0] == '<') {  // SGR mouse: CSI < b ; x ; y M (press) or m
        std::vector<int> p = parameters(body.substr(1));
        if (final == 'M' && p.size() == 3 && (p[0] & (32 | 64)) == 0 && (p[0] & 3) < 3) {
            events_.push_back(InputEvent::ofMouse({p[1], p[2], (p[0] & 3) + 1}));
        }
        return used;
    }
    std::vector<int> p = parameters(body);
    int modifier = p.size() >= 2 ? p[1] : 1;
    if (final == '~') {
        if (auto key = tildeKey(p[0])) {
            emit(*key);
        }
        return used;
    }
    if (isCtrlModifier(modifier) && (final == 'C' || final == 'D')) {
        emit(final == 'C' ? keys::CtrlRight : keys::CtrlLeft);
        return used;
    }
    if (auto key = letterKey(final)) {
        emit(*key);
    }
    return used;
}

int KeyDecoder::decodeSs3(std::string_view s) {
    if (s.size() < 3) {
        return 0;
    }
    std::size_t end = 2;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) {
        ++end;  // a modifier digit, as in "SS3 5 C"
    }
    if (end >= s.size()) {
        return 0;
    }
    char final = s[end];
    bool ctrl = end > 2 && isCtrlModifier(s[end - 1] - '0');
    if (ctrl && (final == 'C' || final == 'D')) {
        emit(final == 'C' ? keys::CtrlRight : keys::CtrlLeft);
    } else if (final == 'M') {
        emit(keys::Enter);  // keypad Enter in application mode
    } else if (auto key = letterKey(final)) {
        emit(*key);
    }
    return static_cast<int>(end + 1);
}

int KeyDecoder::decodeUtf8(std::string_view s) {
    unsigned char lead = static_cast<unsigned char>(s[0]);
    int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    if (length == 1) {
        return -1;  // a stray continuation byte
    }
    if (s.size() < static_cast<std::size_t>(length)) {
        return 0;
    }
    char32_t code = lead & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
        if ((c & 0xc0) != 0x80) {
            return -1;
        }
        code = code << 6 | (c & 0x3f);
    }
    if (auto ch = unicodeToCp437(code)) {
        emit(Key::character(*ch));
    }
    return length;
}

}  // namespace console
