/*
 * Shifts the driver's 0-based position by one for the chart, sets fixed pointer limits, and drops
 * shape numbers outside 1 to kPointerShapeCount.
 */
#include "platform/graphics/graphics_mouse.hpp"

namespace graphics {

MouseState GraphicsMouse::read() {
    const MouseReport r = driver_.report();
    return {r.x + 1, r.y + 1, r.buttons};
}

void GraphicsMouse::setLimits() {
    driver_.setHorizontalLimits(0, 639);
    driver_.setVerticalLimits(0, 349);
}

void GraphicsMouse::setShape(int n) {
    if (n >= 1 && n <= kPointerShapeCount) {
        driver_.setPointer(pointerShape(n));
    }
}

}  // namespace graphics
