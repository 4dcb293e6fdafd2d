#pragma once
// The sixteen colours of the graphics screen as the standard EGA/VGA palette shows them.
// Pixels hold colour numbers; the background colour is what number 0 shows as, so that
// text written again in colour 0 vanishes into the background.

#include <array>
#include <cstdint>

namespace graphics {

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr std::array<Rgb, 16> kEgaPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// What a pixel of colour number `index` looks like with `background` as background colour.
constexpr Rgb displayColor(std::uint8_t index, int background) {
    const int shown = index == 0 ? background : index;
    return kEgaPalette[static_cast<std::size_t>(shown & 15)];
}

}  // namespace graphics
