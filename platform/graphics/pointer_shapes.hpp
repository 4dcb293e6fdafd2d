#pragma once
// The four graphics mouse pointers of the chart, each a 16x16 cell of two masks: the
// screen mask is ANDed with the pixels under the cell, then the cursor mask is XORed onto
// them (bit 15 of a row word is its leftmost pixel). The hot spot is the pixel of the cell
// that sits at the mouse position.

#include <array>
#include <cstdint>
#include <span>

namespace graphics {

struct PointerShape {
    int number;  // 1 arrow, 2 pointing hand, 3 hourglass, 4 cross
    int hotX;
    int hotY;
    std::array<std::uint16_t, 16> screenMask;
    std::array<std::uint16_t, 16> cursorMask;
};

inline constexpr int kPointerShapeCount = 4;

// Shape n (1..4); any other number gives the arrow.
const PointerShape& pointerShape(int n);

// Lays the pointer over colour numbers of a width x height screen, with its hot spot at
// (x, y) (0-based); the parts of the cell outside the screen are left out. An AND bit of 0
// clears the pixel to colour 0, a set XOR bit inverts all four colour bits.
void overlayPointer(std::span<std::uint8_t> pixels, int width, int height,
                    const PointerShape& shape, int x, int y);

}  // namespace graphics
