#pragma once
// Horizontal stroked text, justified left and top: the top of the capitals lies on the
// given y. Character size n scales the font by n / 8, so size 3 gives capitals 8 pixels
// high and about 7 pixels per character, and an 80-character line fits 640 pixels.
// Each glyph advances by its own rounded width, so the width of a text is exactly the sum
// of the advances of its characters, and drawing a text twice touches the same pixels.

#include <string_view>

#include "platform/graphics/framebuffer.hpp"
#include "platform/graphics/stroke_font.hpp"

namespace graphics {

// The pixels a character moves the pen on; characters without a glyph count as a blank.
int glyphAdvance(const StrokeFont& font, char c, int size);
int strokeTextWidth(const StrokeFont& font, std::string_view text, int size);
// Height of the capitals in pixels.
int strokeTextHeight(const StrokeFont& font, int size);
void drawStrokeText(Framebuffer& screen, const StrokeFont& font, int x, int y,
                    std::string_view text, int size, std::uint8_t color);

}  // namespace graphics
