/*
 * Keeps the pointer's position, limits and show level apart from any real device. A report first
 * polls the backend, whose moves come back through deviceMoved and are clamped before the state is
 * returned.
 */
#include "platform/graphics/mouse_driver.hpp"

#include <algorithm>

namespace graphics {

MouseDriver::MouseDriver(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    maxX_ = screenWidth_ - 1;
    maxY_ = screenHeight_ - 1;
    x_ = screenWidth_ / 2;
    y_ = screenHeight_ / 2;
}

bool MouseDriver::reset() {
    showLevel_ = -1;
    minX_ = 0;
    minY_ = 0;
    maxX_ = screenWidth_ - 1;
    maxY_ = screenHeight_ - 1;
    shape_ = &pointerShape(1);
    // Must follow the limits above, or the centre would be clamped to the old ones.
    setPosition(screenWidth_ / 2, screenHeight_ / 2);
    return installed();
}

void MouseDriver::screenModeSet() {
    minX_ = 0;
    minY_ = 0;
    maxX_ = screenWidth_ - 1;
    maxY_ = screenHeight_ - 1;
}

// The level stops at 0 but hides are unbounded: two hides from 0 give -2, and two shows are then
// needed.
void MouseDriver::show() {
    if (showLevel_ < 0) {
        ++showLevel_;
    }
}

void MouseDriver::hide() {
    --showLevel_;
}

MouseReport MouseDriver::report() {
    pollDevice();
    return current();
}

void MouseDriver::setPosition(int x, int y) {
    x_ = x;
    y_ = y;
    clampToLimits();
    devicePositionSet(x_, y_);
}

void MouseDriver::setHorizontalLimits(int min, int max) {
    // Sorting the pair accepts swapped arguments and keeps std::clamp valid, which needs its low
    // bound no greater than its high one.
    minX_ = std::min(min, max);
    maxX_ = std::max(min, max);
    clampToLimits();
}

void MouseDriver::setVerticalLimits(int min, int max) {
    minY_ = std::min(min, max);
    maxY_ = std::max(min, max);
    clampToLimits();
}

void MouseDriver::deviceMoved(int x, int y) {
    x_ = x;
    y_ = y;
    clampToLimits();
}

void MouseDriver::clampToLimits() {
    x_ = std::clamp(x_, minX_, maxX_);
    y_ = std::clamp(y_, minY_, maxY_);
}

}  // namespace graphics
