#pragma once
// One key model everywhere, as the PC keyboard reports keys: an ordinary key is its
// character code (Esc 27, Enter 13, Backspace 8, Tab 9); an extended key is the code 0
// followed by the PC scan code (F1..F10 59..68, Home 71, Up 72, PgUp 73, Left 75, Right 77,
// End 79, Down 80, PgDn 81, Ins 82, Del 83, Ctrl+Left 115, Ctrl+Right 116).

#include <cstdint>
#include <string>

namespace console {

struct Key {
    std::uint8_t ch = 0;    // the character; 0 for an extended key
    std::uint8_t scan = 0;  // the scan code of an extended key, else 0

    static constexpr Key character(std::uint8_t c) { return {c, 0}; }
    static constexpr Key extended(std::uint8_t code) { return {0, code}; }
    constexpr bool isExtended() const { return ch == 0; }
    constexpr bool operator==(const Key&) const = default;
};

// A readable name for messages and test failures ("F10", "'a'", "27").
std::string keyName(Key key);

namespace keys {
inline constexpr Key Backspace = Key::character(8);
inline constexpr Key Tab = Key::character(9);
inline constexpr Key Enter = Key::character(13);
inline constexpr Key Esc = Key::character(27);
inline constexpr Key Space = Key::character(' ');
inline constexpr Key ShiftTab = Key::extended(15);
inline constexpr Key F1 = Key::extended(59);
inline constexpr Key F2 = Key::extended(60);
inline constexpr Key F3 = Key::extended(61);
inline constexpr Key F4 = Key::extended(62);
inline constexpr Key F5 = Key::extended(63);
inline constexpr Key F6 = Key::extended(64);
inline constexpr Key F7 = Key::extended(65);
inline constexpr Key F8 = Key::extended(66);
inline constexpr Key F9 = Key::extended(67);
inline constexpr Key F10 = Key::extended(68);
inline constexpr Key Home = Key::extended(71);
inline constexpr Key Up = Key::extended(72);
inline constexpr Key PgUp = Key::extended(73);
inline constexpr Key Left = Key::extended(75);
inline constexpr Key Right = Key::extended(77);
inline constexpr Key End = Key::extended(79);
inline constexpr Key Down = Key::extended(80);
inline constexpr Key PgDn = Key::extended(81);
inline constexpr Key Ins = Key::extended(82);
inline constexpr Key Del = Key::extended(83);
inline constexpr Key CtrlLeft = Key::extended(115);
inline constexpr Key CtrlRight = Key::extended(116);

// Alt with a letter: the PC scan code of the letter's key, or 0 when there is none.
std::uint8_t altScanCode(char letter);
// The letter of an Alt+letter key, or 0.
char altLetter(Key key);
}  // namespace keys

// A mouse button press at a screen cell (column and row from 1; button 1 left, 2 middle,
// 3 right).
struct MouseClick {
    int col = 0;
    int row = 0;
    int button = 1;
    bool operator==(const MouseClick&) const = default;
};

// What a wait for input returns: a key or a mouse click.
struct InputEvent {
    enum class Kind { Key, Mouse };
    Kind kind = Kind::Key;
    Key key;
    MouseClick mouse;

    static InputEvent ofKey(Key k) { return {Kind::Key, k, {}}; }
    static InputEvent ofMouse(MouseClick m) { return {Kind::Mouse, {}, m}; }
    bool isKey() const { return kind == Kind::Key; }
    bool operator==(const InputEvent&) const = default;
};

}  // namespace console
