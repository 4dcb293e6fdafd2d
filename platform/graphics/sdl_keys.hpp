#pragma once
// Key presses of the SDL2 window in the system's key model: ordinary keys as their
// character, extended keys as 0 followed by the PC scan code (F1..F10 59..68, Home 71,
// Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80, PgDn 81, Ins 82, Del 83,
// Ctrl+Left 115, Ctrl+Right 116, ...). Printable characters arrive as SDL text events;
// key-down events give everything else.

#include <SDL2/SDL_keyboard.h>

#include <string_view>
#include <vector>

namespace graphics {

std::vector<int> keysForKeyDown(SDL_Keycode key, Uint16 modifiers);
// Printable ASCII of a text event; other characters are dropped.
std::vector<int> keysForText(std::string_view utf8);

}  // namespace graphics
