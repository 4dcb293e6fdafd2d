#pragma once
// Test helper: reads an SDL window back from the X server through a client of its own, so
// a test sees what the server shows, not what the program meant to show. Kept apart from
// the tests because the X headers define macros that collide with GoogleTest.

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace graphics::testing {

struct WindowPixel {
    std::uint8_t r, g, b;
};

class X11WindowReader {
  public:
    explicit X11WindowReader(SDL_Window* window);
    ~X11WindowReader();
    X11WindowReader(const X11WindowReader&) = delete;
    X11WindowReader& operator=(const X11WindowReader&) = delete;

    bool ok() const;
    // Calls `visit` for every pixel of the window's top left width x height; false when the
    // window cannot be read.
    bool readPixels(int width, int height,
                    const std::function<void(int x, int y, WindowPixel)>& visit) const;
    bool mapped() const;
    // Moves the pointer as a user would, to (x, y) of the window.
    void movePointer(int x, int y) const;
    // Sends a key press and release to the window, as the keyboard would (`keysym` is an
    // X key symbol, e.g. 0xff51 for Left, or a Latin-1 character).
    void pressKey(unsigned long keysym, bool ctrl) const;
    // Presses (down) or releases an X mouse button (1 left, 3 right) at (x, y) of the window.
    void mouseButton(unsigned button, bool down, int x, int y) const;
    // Where the pointer is, in window pixels.
    void pointer(int& x, int& y) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace graphics::testing
