#include "platform/graphics/sdl_keys.hpp"

namespace graphics {

namespace {

std::vector<int> extended(int scanCode) {
    return {0, scanCode};
}

// Scan codes of the cursor block: plain and with Ctrl (0 where Ctrl gives nothing else).
struct CursorKey {
    SDL_Keycode key;
    SDL_Keycode keypad;  // the same key on the keypad with Num Lock off
    int plain;
    int withCtrl;
};

constexpr CursorKey kCursorKeys[] = {
    {SDLK_HOME, SDLK_KP_7, 71, 119},   {SDLK_UP, SDLK_KP_8, 72, 141},
    {SDLK_PAGEUP, SDLK_KP_9, 73, 132}, {SDLK_LEFT, SDLK_KP_4, 75, 115},
    {SDLK_RIGHT, SDLK_KP_6, 77, 116},  {SDLK_END, SDLK_KP_1, 79, 117},
    {SDLK_DOWN, SDLK_KP_2, 80, 145},   {SDLK_PAGEDOWN, SDLK_KP_3, 81, 118},
    {SDLK_INSERT, SDLK_KP_0, 82, 146}, {SDLK_DELETE, SDLK_KP_PERIOD, 83, 147},
};

int functionKeyCode(int n, Uint16 modifiers) {
    // F1..F10 in four banks: plain, Shift, Ctrl, Alt; F11 and F12 apart.
    if (n <= 10) {
        if (modifiers & KMOD_ALT) {
            return 103 + n;
        }
        if (modifiers & KMOD_CTRL) {
            return 93 + n;
        }
        if (modifiers & KMOD_SHIFT) {
            return 83 + n;
        }
        return 58 + n;
    }
    const int base = (modifiers & KMOD_ALT)     ? 139
                     : (modifiers & KMOD_CTRL)  ? 137
                     : (modifiers & KMOD_SHIFT) ? 135
                                                : 133;
    return base + (n - 11);
}

}  // namespace

std::vector<int> keysForKeyDown(SDL_Keycode key, Uint16 modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return extended(functionKeyCode(static_cast<int>(key - SDLK_F1) + 1, modifiers));
    }
    for (const CursorKey& c : kCursorKeys) {
        if (key == c.key || (key == c.keypad && !numLock)) {
            return extended(ctrl ? c.withCtrl : c.plain);
        }
    }
    switch (key) {
        case SDLK_ESCAPE:
            return {27};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return {13};
        case SDLK_BACKSPACE:
            return {8};
        case SDLK_TAB:
            return (modifiers & KMOD_SHIFT) ? extended(15) : std::vector<int>{9};
        default:
            break;
    }
    // Ctrl with a letter gives the control character, as a PC keyboard does.
    if (ctrl && !(modifiers & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z) {
        return {static_cast<int>(key - SDLK_a) + 1};
    }
    return {};
}

std::vector<int> keysForText(std::string_view utf8) {
    std::vector<int> keys;
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127) {
            keys.push_back(u);
        }
    }
    return keys;
}

}  // namespace graphics
