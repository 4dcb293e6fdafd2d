/*
 * Combines the canvas's current colour, line style and text size with the caller's coordinates and
 * passes them to the line and stroke-text routines, which draw into the framebuffer. Saved images
 * bypass those settings and move pixels directly. The drawing calls here neither read nor advance
 * the current position, so a caller that wants running output must move it itself.
 */
#include "platform/graphics/canvas.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/line_raster.hpp"
#include "platform/graphics/stroke_font.hpp"
#include "platform/graphics/stroke_text.hpp"

namespace graphics {

namespace {

// An image carries its width and height in front of the pixels, as two 16-bit words.
constexpr std::size_t kImageHeaderBytes = 4;

}  // namespace

Canvas::Canvas(ScreenMode mode) : screen_(mode) {}

void Canvas::reset() {
    color_ = 15;
    background_ = 0;
    style_ = LineStyle::Solid;
    thickness_ = 1;
    position_ = {};
    textSize_ = kDefaultTextSize;
    // The text observer survives a reset, because it is not a drawing setting.
    clear();
}

void Canvas::clear() {
    screen_.fill(0);
}

void Canvas::setLineStyle(LineStyle style, int thickness) {
    style_ = style;
    // Two widths exist: 2 falls back to 1, and 7 is held at 3.
    thickness_ = thickness >= 3 ? 3 : 1;
}

void Canvas::line(int x1, int y1, int x2, int y2) {
    const LinePen pen{color_, style_ == LineStyle::Dotted ? kDottedPattern : kSolidPattern,
                      thickness_};
    rasterLine(screen_, x1, y1, x2, y2, pen);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
}

std::size_t Canvas::imageSize(int x1, int y1, int x2, int y2) const {
    // Both corners belong to the rectangle, hence the + 1: columns 4 to 4 are one pixel wide.
    const auto w = static_cast<std::size_t>(std::abs(x2 - x1) + 1);
    const auto h = static_cast<std::size_t>(std::abs(y2 - y1) + 1);
    return kImageHeaderBytes + w * h;
}

Image Canvas::getImage(int x1, int y1, int x2, int y2) const {
    // The corners may come in either order, so the scan starts from the smaller coordinates.
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    Image image;
    image.width = std::abs(x2 - x1) + 1;
    image.height = std::abs(y2 - y1) + 1;
    image.pixels.reserve(static_cast<std::size_t>(image.width) *
                         static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Off-screen pixels are stored too, which keeps the image at its full size and its
            // rows aligned.
            image.pixels.push_back(screen_.at(left + x, top + y));
        }
    }
    return image;
}

void Canvas::putImage(int x, int y, const Image& image, PutMode mode) {
    // The loops below index pixels without further checks, so a short pixel vector must be refused
    // here.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return;  // not an image this canvas made
    }
    std::size_t i = 0;
    for (int row = 0; row < image.height; ++row) {
        // The index advances in the loop header, so pixels skipped by clipping still use up their
        // place in the image.
        for (int col = 0; col < image.width; ++col, ++i) {
            const int px = x + col;
            const int py = y + row;
            if (!screen_.contains(px, py)) {
                continue;
            }
            const std::uint8_t saved = image.pixels[i];
            // With Xor, 7 under a saved 3 becomes 4, and a second put turns 4 back into 7; a saved
            // 0 changes nothing. Copy writes zeros as well.
            screen_.set(px, py,
                        mode == PutMode::Xor ? static_cast<std::uint8_t>(screen_.at(px, py) ^ saved)
                                             : saved);
        }
    }
}

void Canvas::outTextXY(int x, int y, std::string_view text) {
    drawStrokeText(screen_, simplexFont(), x, y, text, textSize_, color_);
    if (textObserver_) {
        textObserver_(DrawnText{std::string(text), x, y, color_});
    }
}

int Canvas::textWidth(std::string_view text) const {
    return strokeTextWidth(simplexFont(), text, textSize_);
}

int Canvas::textHeight() const {
    return strokeTextHeight(simplexFont(), textSize_);
}

}  // namespace graphics
