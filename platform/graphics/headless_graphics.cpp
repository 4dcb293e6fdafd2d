#include "platform/graphics/headless_graphics.hpp"

#include <stdexcept>

#include "platform/graphics/png_writer.hpp"

namespace graphics {

HeadlessGraphics::HeadlessGraphics(ScreenMode mode)
    : canvas_(mode), mouse_(canvas_.framebuffer().width(), canvas_.framebuffer().height()) {
    canvas_.setTextObserver([this](const DrawnText& text) { textLog_.push_back(text); });
}

void HeadlessGraphics::enterGraphics() {
    canvas_.reset();
    mouse_.screenModeSet();
    inGraphics_ = true;
}

int HeadlessGraphics::readKey() {
    if (keys_.empty()) {
        throw std::logic_error("headless graphics: no scripted key left to read");
    }
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

std::optional<int> HeadlessGraphics::readKey(std::chrono::milliseconds /*timeout*/) {
    if (keys_.empty()) {
        return std::nullopt;
    }
    return readKey();
}

bool HeadlessGraphics::waitForInput(std::chrono::milliseconds /*timeout*/) {
    return !keys_.empty();
}

std::vector<std::uint8_t> HeadlessGraphics::composedPixels() const {
    const Framebuffer& fb = canvas_.framebuffer();
    std::vector<std::uint8_t> pixels(fb.pixels().begin(), fb.pixels().end());
    if (mouse_.pointerVisible()) {
        const MouseReport at = mouse_.current();
        overlayPointer(pixels, fb.width(), fb.height(), mouse_.pointer(), at.x, at.y);
    }
    return pixels;
}

std::expected<void, std::string> HeadlessGraphics::savePng(const std::string& path) const {
    const Framebuffer& fb = canvas_.framebuffer();
    return writeIndexedPng(path, composedPixels(), fb.width(), fb.height(),
                           canvas_.backgroundColor());
}

}  // namespace graphics
