#pragma once
// The graphics screen in an SDL2 window. The window shows the framebuffer in the EGA/VGA
// colours, enlarged by the largest whole factor that fits the desktop, with the mouse
// pointer drawn in it at the same scale; it is shown while in graphics mode and hidden
// otherwise. Keys pressed in it arrive in the system's key model.

#include <SDL2/SDL.h>

#include <deque>
#include <expected>
#include <memory>

#include "platform/graphics/graphics_device.hpp"

namespace graphics {

class SdlGraphics final : public GraphicsDevice {
  public:
    // Opens the display. No display (none named by DISPLAY or WAYLAND_DISPLAY, or SDL
    // finding only its offscreen or dummy driver) is an error carrying SDL's message; SDL's
    // drivers are kept from writing their own complaints on standard error.
    static std::expected<std::unique_ptr<SdlGraphics>, GraphicsInitError> open(
        ScreenMode mode = ScreenMode::Vga640x480);
    ~SdlGraphics() override;

    ScreenMode mode() const override { return canvas_.framebuffer().mode(); }
    void enterGraphics() override;
    void restoreText() override;
    bool inGraphics() const override { return inGraphics_; }
    Canvas& canvas() override { return canvas_; }
    MouseDriver& mouseDriver() override { return mouse_; }
    void present() override;

    bool keyPressed() override;
    int readKey() override;
    std::optional<int> readKey(std::chrono::milliseconds timeout) override;
    void flushKeys() override;
    bool waitForInput(std::chrono::milliseconds timeout) override;

    SDL_Window* window() const { return window_; }
    int scale() const { return scale_; }

  private:
    class Mouse final : public MouseDriver {
      public:
        Mouse(SdlGraphics& owner, int width, int height)
            : MouseDriver(width, height), owner_(owner) {}
        void fromDevice(int x, int y, int buttons) {
            deviceMoved(x, y);
            deviceButtons(buttons);
        }

      protected:
        void pollDevice() override { owner_.pumpEvents(); }
        void devicePositionSet(int x, int y) override { owner_.warpPointer(x, y); }

      private:
        SdlGraphics& owner_;
    };

    // What was last shown, to tell whether the window needs drawing again.
    struct Shown {
        std::uint64_t generation = ~std::uint64_t{0};
        int background = -1;
        bool pointerVisible = false;
        MouseReport pointerAt;
        const PointerShape* pointer = nullptr;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    explicit SdlGraphics(ScreenMode mode);
    std::expected<void, GraphicsInitError> createWindow();
    void pumpEvents();
    // True when the event was input (a key or the mouse).
    bool handle(const SDL_Event& event);
    void presentIfChanged();
    Shown current() const;
    void warpPointer(int x, int y);

    Canvas canvas_;
    Mouse mouse_;
    bool extendedCodeDue_ = false;  // a 0 was read and its key's code is next
    SDL_Window* window_ = nullptr;
    SDL_Surface* frame_ = nullptr;  // the window's picture, built before it is copied there
    int scale_ = 1;
    bool inGraphics_ = false;
    int buttons_ = 0;
    std::deque<int> keys_;
    Shown shown_;
};

}  // namespace graphics
