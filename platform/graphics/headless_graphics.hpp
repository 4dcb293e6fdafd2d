#pragma once
// The graphics screen for tests: the same framebuffer and drawing, a log of every text
// drawn, keys and mouse moves scripted by the test, and the screen savable as PNG.

#include <deque>
#include <expected>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/graphics/graphics_device.hpp"

namespace graphics {

// A mouse whose position and buttons the test sets, in driver pixels (0-based).
class HeadlessMouse final : public MouseDriver {
  public:
    using MouseDriver::MouseDriver;

    void script(int x, int y, int buttons) {
        deviceMoved(x, y);
        deviceButtons(buttons);
    }
    void setInstalled(bool installed) { installed_ = installed; }

  protected:
    bool installed() const override { return installed_; }

  private:
    bool installed_ = true;
};

class HeadlessGraphics final : public GraphicsDevice {
  public:
    explicit HeadlessGraphics(ScreenMode mode = ScreenMode::Vga640x480);

    ScreenMode mode() const override { return canvas_.framebuffer().mode(); }
    void enterGraphics() override;
    void restoreText() override { inGraphics_ = false; }
    bool inGraphics() const override { return inGraphics_; }
    Canvas& canvas() override { return canvas_; }
    MouseDriver& mouseDriver() override { return mouse_; }
    HeadlessMouse& mouse() { return mouse_; }
    void present() override {}

    bool keyPressed() override { return !keys_.empty(); }
    // With no scripted key left this throws std::logic_error instead of waiting forever.
    int readKey() override;
    std::optional<int> readKey(std::chrono::milliseconds timeout) override;
    void flushKeys() override { keys_.clear(); }
    bool waitForInput(std::chrono::milliseconds timeout) override;

    void pushKeys(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
    const std::vector<DrawnText>& textLog() const { return textLog_; }
    void clearTextLog() { textLog_.clear(); }

    // The screen as it looks, with the mouse pointer on it when that is shown.
    std::vector<std::uint8_t> composedPixels() const;
    std::expected<void, std::string> savePng(const std::string& path) const;

  private:
    Canvas canvas_;
    HeadlessMouse mouse_;
    bool inGraphics_ = false;
    std::deque<int> keys_;
    std::vector<DrawnText> textLog_;
};

}  // namespace graphics
