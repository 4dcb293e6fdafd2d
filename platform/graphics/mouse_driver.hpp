#pragma once
// The mouse as a driver sees it: 0-based screen pixels, buttons as bits (bit 0 left,
// bit 1 right), movement limits, a pointer that is shown once as many shows as hides have
// been made (a show when already shown does nothing), and one graphics pointer shape.
// A backend feeds in what the device does (moves, buttons) and shows the pointer.

#include "platform/graphics/pointer_shapes.hpp"

namespace graphics {

struct MouseReport {
    int x = 0;
    int y = 0;
    int buttons = 0;
    friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

class MouseDriver {
  public:
    MouseDriver(int screenWidth, int screenHeight);
    virtual ~MouseDriver() = default;
    MouseDriver(const MouseDriver&) = delete;
    MouseDriver& operator=(const MouseDriver&) = delete;

    // Resets the driver: pointer hidden, centred, limits to the whole screen, the arrow.
    // True when a mouse is there.
    bool reset();
    // A new screen mode was set: the limits widen to the whole screen again.
    void screenModeSet();
    void show();
    void hide();
    bool pointerVisible() const { return showLevel_ == 0; }

    MouseReport report();
    void setPosition(int x, int y);
    void setHorizontalLimits(int min, int max);
    void setVerticalLimits(int min, int max);
    void setPointer(const PointerShape& shape) { shape_ = &shape; }
    const PointerShape& pointer() const { return *shape_; }

    // Where the pointer stands now (without asking the device for news).
    MouseReport current() const { return {x_, y_, buttons_}; }

  protected:
    virtual bool installed() const { return true; }
    // Collects what the device did since the last call.
    virtual void pollDevice() {}
    // Puts the device's own pointer where the driver's pointer went.
    virtual void devicePositionSet(int /*x*/, int /*y*/) {}

    // The device moved to (x, y) or changed its buttons; kept within the limits.
    void deviceMoved(int x, int y);
    void deviceButtons(int buttons) { buttons_ = buttons & 3; }

  private:
    void clampToLimits();

    int screenWidth_;
    int screenHeight_;
    int showLevel_ = -1;
    int x_ = 0;
    int y_ = 0;
    int buttons_ = 0;
    int minX_ = 0;
    int maxX_ = 0;
    int minY_ = 0;
    int maxY_ = 0;
    const PointerShape* shape_ = &pointerShape(1);
};

}  // namespace graphics
