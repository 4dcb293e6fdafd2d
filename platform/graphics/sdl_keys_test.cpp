/*
 * Checks how SDL key presses and SDL text input turn into the int codes of a PC keyboard. The work
 * is split between two functions: keysForKeyDown answers for keys that have a code of their own,
 * and keysForText for typed characters. A key that also produces text must give an empty list from
 * keysForKeyDown, or its character would arrive twice.
 */
#include "platform/graphics/sdl_keys.hpp"

#include <gtest/gtest.h>

namespace graphics {
namespace {

using Keys = std::vector<int>;

TEST(SdlKeys, ExtendedKeysComeAsZeroAndTheirScanCode) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        Keys expected;
    };
    // The modifier picks the code as much as the key does: F1 is 59 alone, 84 with Shift, 94 with
    // Ctrl and 104 with Alt. Keypad keys without Num Lock must equal their cursor twins, so KP_4
    // gives the same 75 as Left.
    const Case cases[] = {
        {SDLK_F1, KMOD_NONE, {0, 59}},     {SDLK_F10, KMOD_NONE, {0, 68}},
        {SDLK_F1, KMOD_LSHIFT, {0, 84}},   {SDLK_F1, KMOD_LCTRL, {0, 94}},
        {SDLK_F1, KMOD_LALT, {0, 104}},    {SDLK_F12, KMOD_NONE, {0, 134}},
        {SDLK_HOME, KMOD_NONE, {0, 71}},   {SDLK_UP, KMOD_NONE, {0, 72}},
        {SDLK_PAGEUP, KMOD_NONE, {0, 73}}, {SDLK_LEFT, KMOD_NONE, {0, 75}},
        {SDLK_RIGHT, KMOD_NONE, {0, 77}},  {SDLK_END, KMOD_NONE, {0, 79}},
        {SDLK_DOWN, KMOD_NONE, {0, 80}},   {SDLK_PAGEDOWN, KMOD_NONE, {0, 81}},
        {SDLK_INSERT, KMOD_NONE, {0, 82}}, {SDLK_DELETE, KMOD_NONE, {0, 83}},
        {SDLK_LEFT, KMOD_LCTRL, {0, 115}}, {SDLK_RIGHT, KMOD_RCTRL, {0, 116}},
        {SDLK_KP_4, KMOD_NONE, {0, 75}},   {SDLK_KP_9, KMOD_NONE, {0, 73}},
        {SDLK_TAB, KMOD_LSHIFT, {0, 15}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysForKeyDown(c.key, c.modifiers), c.expected) << SDL_GetKeyName(c.key);
    }
}

TEST(SdlKeys, ControlKeysAndTextGiveTheirCharacters) {
    EXPECT_EQ(keysForKeyDown(SDLK_ESCAPE, KMOD_NONE), (Keys{27}));
    EXPECT_EQ(keysForKeyDown(SDLK_RETURN, KMOD_NONE), (Keys{13}));
    EXPECT_EQ(keysForKeyDown(SDLK_KP_ENTER, KMOD_NUM), (Keys{13}));
    EXPECT_EQ(keysForKeyDown(SDLK_BACKSPACE, KMOD_NONE), (Keys{8}));
    EXPECT_EQ(keysForKeyDown(SDLK_TAB, KMOD_NONE), (Keys{9}));
    // Ctrl with a letter gives the letter's place in the alphabet, so C, the third, gives 3.
    EXPECT_EQ(keysForKeyDown(SDLK_c, KMOD_LCTRL), (Keys{3}));
    // Letters, digits and the keypad with Num Lock on come as text, not from the key.
    EXPECT_TRUE(keysForKeyDown(SDLK_c, KMOD_NONE).empty());
    // The same key without Num Lock gives {0, 75} in the table above; the modifier alone decides
    // between cursor key and digit.
    EXPECT_TRUE(keysForKeyDown(SDLK_KP_4, KMOD_NUM).empty());
    EXPECT_EQ(keysForText("C?=1"), (Keys{'C', '?', '=', '1'}));
    // The two bytes are one UTF-8 character, and neither of them may come through as a code by
    // itself.
    EXPECT_TRUE(keysForText("\xC3\xA4").empty());  // no such character on the PC keyboard
}

}  // namespace
}  // namespace graphics
