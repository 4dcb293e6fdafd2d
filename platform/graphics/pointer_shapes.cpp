/*
 * Keeps a table of mouse pointer cells and draws a chosen one onto an array of colour numbers. A
 * caller gets a shape from pointerShape() and hands it to overlayPointer() with the mouse
 * position. The drawing changes the array in place, so a caller that still needs the bare picture
 * passes a copy, as SdlGraphics::present() does.
 */
#include "platform/graphics/pointer_shapes.hpp"

namespace graphics {

namespace {

// Entry i must carry number i + 1, because pointerShape() finds a shape by its place here and not
// by its number field.
constexpr std::array<PointerShape, kPointerShapeCount> kShapes{{
    {1,
     0,
     0,
     {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
      0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F},
     {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00,
      0x4600, 0x0600, 0x0300, 0x0300, 0x0180}},
    {2,
     4,
     0,
     {0xF3FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE001, 0xE000, 0xE000, 0xE000, 0x8000, 0x0000, 0x0000,
      0x0000, 0x0000, 0x0000, 0x8001, 0xC003},
     {0x0C00, 0x1200, 0x1200, 0x1200, 0x13FE, 0x1249, 0x1249, 0x1249, 0x7249, 0x9001, 0x9001,
      0x9001, 0x8001, 0x8001, 0x4002, 0x3FFC}},
    {3,
     7,
     7,
     {0x0000, 0x0000, 0x0000, 0x0000, 0x8001, 0xC003, 0xE007, 0xF00F, 0xE007, 0xC003, 0x8001,
      0x0000, 0x0000, 0x0000, 0x0000, 0xFFFF},
     {0x0000, 0x7FFE, 0x6006, 0x300C, 0x1818, 0x0C30, 0x0660, 0x03C0, 0x0660, 0x0C30, 0x1998,
      0x33CC, 0x67E6, 0x7FFE, 0x0000, 0x0000}},
    {4,
     7,
     3,
     {0x07E0, 0x0180, 0x0000, 0xC003, 0xF00F, 0xC003, 0x0000, 0x0180, 0x07E0, 0xFFFF, 0xFFFF,
      0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {0x0000, 0x700E, 0x1C38, 0x0660, 0x03C0, 0x0660, 0x1C38, 0x700E, 0x0000, 0x0000, 0x0000,
      0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
}};

}  // namespace

const PointerShape& pointerShape(int n) {
    if (n < 1 || n > kPointerShapeCount) {
        n = 1;
    }
    return kShapes[static_cast<std::size_t>(n - 1)];
}

// The array must hold at least width * height entries, row by row; clipping is done against width
// and height, not against the span's size.
void overlayPointer(std::span<std::uint8_t> pixels, int width, int height,
                    const PointerShape& shape, int x, int y) {
    const int left = x - shape.hotX;
    const int top = y - shape.hotY;
    for (int row = 0; row < 16; ++row) {
        const int py = top + row;
        if (py < 0 || py >= height) {
            continue;
        }
        for (int col = 0; col < 16; ++col) {
            const int px = left + col;
            if (px < 0 || px >= width) {
                continue;
            }
            const unsigned bit = 15u - static_cast<unsigned>(col);
            std::uint8_t& p =
                pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(px)];
            // The AND step has to come before the XOR. A pixel of colour 3 stays 3 with bits 1/0,
            // becomes 0 with 0/0, 15 with 0/1 and 12 with 1/1 (screen bit/cursor bit).
            if (((shape.screenMask[static_cast<std::size_t>(row)] >> bit) & 1u) == 0) {
                p = 0;
            }
            if ((shape.cursorMask[static_cast<std::size_t>(row)] >> bit) & 1u) {
                p ^= 15;
            }
        }
    }
}

}  // namespace graphics
