#pragma once
// Straight lines into the framebuffer: Bresenham steps from end point to end point, both
// included. A 16-bit pattern (bit 15 first) says which steps are drawn, so dotted lines
// come out the same every time; thickness 3 adds the two neighbouring parallel lines
// (above and below for a flat line, left and right for a steep one).

#include <cstdint>

#include "platform/graphics/framebuffer.hpp"

namespace graphics {

inline constexpr std::uint16_t kSolidPattern = 0xFFFF;
inline constexpr std::uint16_t kDottedPattern = 0xCCCC;  // two on, two off

struct LinePen {
    std::uint8_t color;
    std::uint16_t pattern;
    int thickness;  // 1 or 3
};

void rasterLine(Framebuffer& screen, int x1, int y1, int x2, int y2, const LinePen& pen);

}  // namespace graphics
