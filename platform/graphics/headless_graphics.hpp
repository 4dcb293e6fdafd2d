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

// One step of what the user does, as a test scripts it: a key, or the mouse standing at a
// place (driver pixels, 0-based) with its buttons.
struct ScriptedInput {
    enum class Kind { Key, Mouse } kind = Kind::Key;
    int key = 0;
    int x = 0;
    int y = 0;
    int buttons = 0;
    bool stays = false;       // a mouse step that keeps the pointer where it is
    bool typedAhead = false;  // already typed: a flush of type-ahead discards it
};

// A mouse whose position and buttons the test sets, in driver pixels (0-based): at once with
// script(), or in turn with the other input through the screen's script.
class HeadlessMouse final : public MouseDriver {
  public:
    HeadlessMouse(int width, int height, std::deque<ScriptedInput>& script)
        : MouseDriver(width, height), script_(script) {}

    void script(int x, int y, int buttons) {
        deviceMoved(x, y);
        deviceButtons(buttons);
    }
    void setInstalled(bool installed) { installed_ = installed; }

  protected:
    bool installed() const override { return installed_; }
    // A mouse step at the front of the script happens when the mouse is next read.
    void pollDevice() override;

  private:
    bool installed_ = true;
    std::deque<ScriptedInput>& script_;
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

    // The script is a timeline: keys are typed when the program looks for them, in turn with
    // the mouse steps before them, which the mouse takes when it is read.
    bool keyPressed() override;
    // With no scripted key left this throws std::logic_error instead of waiting forever.
    int readKey() override;
    std::optional<int> readKey(std::chrono::milliseconds timeout) override;
    // Discards the keys at the front that were typed ahead, as a type-ahead flush would.
    void flushKeys() override;
    // With nothing left in the script nothing can ever arrive: std::logic_error.
    bool waitForInput(std::chrono::milliseconds timeout) override;

    void pushKeys(std::initializer_list<int> keys);
    void pushTypedAhead(std::initializer_list<int> keys);
    // The mouse at (x, y) with these buttons, chart pixels counted from 1.
    void pushMouse(int x, int y, int buttons);
    // The buttons change where the pointer stands then.
    void pushButtons(int buttons);
    bool scriptEmpty() const { return script_.empty(); }
    int flushes() const { return flushes_; }
    const std::vector<DrawnText>& textLog() const { return textLog_; }
    void clearTextLog() { textLog_.clear(); }
    // The texts on the screen now, in the order written: entering graphics clears them, and
    // a text written again at its place in colour 0 erases it.
    const std::vector<DrawnText>& standingTexts() const { return standing_; }

    // The screen as it looks, with the mouse pointer on it when that is shown.
    std::vector<std::uint8_t> composedPixels() const;
    std::expected<void, std::string> savePng(const std::string& path) const;

  private:
    std::deque<ScriptedInput> script_;
    Canvas canvas_;
    HeadlessMouse mouse_;
    bool inGraphics_ = false;
    int flushes_ = 0;
    std::vector<DrawnText> textLog_;
    std::vector<DrawnText> standing_;
};

}  // namespace graphics
