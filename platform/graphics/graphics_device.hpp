#pragma once
// The graphics screen as the chart uses it: graphics mode on and off, the canvas to draw
// on, the mouse driver of the screen and the keyboard while the screen is shown. Keys come
// as ordinary characters, or as 0 followed by the PC scan code for extended keys.
// Two implementations: an SDL2 window (sdl_graphics.hpp) and a headless one for tests.

#include <chrono>
#include <optional>
#include <string>

#include "platform/graphics/canvas.hpp"
#include "platform/graphics/framebuffer.hpp"
#include "platform/graphics/mouse_driver.hpp"

namespace graphics {

// No graphics screen could be opened; the program reports it and ends with kExitCode.
struct GraphicsInitError {
    static constexpr int kExitCode = 1;
    std::string message;  // the graphics system's own text

    std::string report() const { return "Graphics init error: " + message; }
};

class GraphicsDevice {
  public:
    virtual ~GraphicsDevice() = default;

    virtual ScreenMode mode() const = 0;
    // Shows the graphics screen, cleared, with every drawing setting reset.
    virtual void enterGraphics() = 0;
    // Hides the graphics screen again (the text screen is the console's).
    virtual void restoreText() = 0;
    virtual bool inGraphics() const = 0;

    virtual Canvas& canvas() = 0;
    virtual MouseDriver& mouseDriver() = 0;

    // Brings what was drawn to the screen now. Reading keys or the mouse does it too.
    virtual void present() = 0;

    virtual bool keyPressed() = 0;
    // The next key, waiting as long as it takes.
    virtual int readKey() = 0;
    // The next key, or nothing once the timeout has passed.
    virtual std::optional<int> readKey(std::chrono::milliseconds timeout) = 0;
    virtual void flushKeys() = 0;
    // Waits until a key or a mouse event arrives, at most for the timeout; true if one did.
    // Lets waiting loops sleep instead of polling.
    virtual bool waitForInput(std::chrono::milliseconds timeout) = 0;
};

}  // namespace graphics
