// The SDL window's key mapping on any key code, modifiers and text: every key it gives is a
// byte, and an extended key is 0 followed by its scan code.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/broken.hpp"
#include "platform/graphics/sdl_keys.hpp"

namespace {

void check(const std::vector<int>& keys) {
    for (const int key : keys) {
        if (key < 0 || key > 255) {
            fuzzing::broken("a key that is not a byte");
        }
    }
    if (!keys.empty() && keys.front() == 0 && keys.size() != 2) {
        fuzzing::broken("an extended key that is not 0 and a scan code");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) {
        return 0;
    }
    SDL_Keycode key;
    Uint16 modifiers;
    std::memcpy(&key, data, sizeof key);
    std::memcpy(&modifiers, data + 4, sizeof modifiers);
    check(graphics::keysForKeyDown(key, modifiers));
    // The key codes SDL really sends are small or carry the scan-code mask: try both.
    check(graphics::keysForKeyDown(key & 0x400001FF, modifiers));
    check(
        graphics::keysForText(std::string_view(reinterpret_cast<const char*>(data + 6), size - 6)));
    return 0;
}
