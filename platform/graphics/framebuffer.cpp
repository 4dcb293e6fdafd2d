/*
 * Allocates the screen with all pixels 0, and fills it with a colour cut to four bits, counting
 * the whole fill as one change.
 */
#include "platform/graphics/framebuffer.hpp"

#include <algorithm>

namespace graphics {

Framebuffer::Framebuffer(ScreenMode mode)
    : mode_(mode), width_(640), height_(mode == ScreenMode::Ega640x350 ? 350 : 480) {
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

void Framebuffer::fill(std::uint8_t color) {
    std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(color & 15));
    ++generation_;
}

}  // namespace graphics
