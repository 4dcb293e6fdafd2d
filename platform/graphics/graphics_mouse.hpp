#pragma once
// The chart's mouse service: the driver's operations in the chart's own terms. Positions
// are 1-based (the driver's 0-based pixel plus one), the limits are those the system sets
// at the end of every chart, and pointer shapes are chosen by number 1..4.

#include "platform/graphics/mouse_driver.hpp"

namespace graphics {

struct MouseState {
    int x = 1;
    int y = 1;
    int buttons = 0;  // bit 0 left, bit 1 right; 3 = both
    friend bool operator==(const MouseState&, const MouseState&) = default;
};

class GraphicsMouse {
  public:
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 2;

    explicit GraphicsMouse(MouseDriver& driver) : driver_(driver) {}

    // True when a mouse is installed.
    bool reset() { return driver_.reset(); }
    void show() { driver_.show(); }
    void hide() { driver_.hide(); }
    MouseState read();
    // Where the pointer stands and the buttons as the last read or move left them, without
    // asking the device for news.
    MouseState current() const {
        const MouseReport r = driver_.current();
        return {r.x + 1, r.y + 1, r.buttons};
    }
    void moveTo(int x, int y) { driver_.setPosition(x - 1, y - 1); }
    // 0..639 across, 0..349 down, in driver pixels.
    void setLimits();
    // Shapes 1 arrow, 2 hand, 3 hourglass, 4 cross; other numbers change nothing.
    void setShape(int n);
    int shape() const { return driver_.pointer().number; }

  private:
    MouseDriver& driver_;
};

}  // namespace graphics
