/*
 * Plays one queue of scripted keys and mouse steps against the canvas, with no real device behind
 * it. Key reads and mouse reads both take from the front of that queue, which the mouse holds by
 * reference, so neither kind of input can overtake the other. Text drawn on the canvas reaches an
 * observer that keeps a running log and a list of what still stands.
 */
#include "platform/graphics/headless_graphics.hpp"

#include <iterator>
#include <stdexcept>

#include "platform/graphics/png_writer.hpp"

namespace graphics {

// Takes at most one step per read, and a key at the front holds back the mouse steps behind it.
// The pop comes last because step refers into the queue.
void HeadlessMouse::pollDevice() {
    if (!script_.empty() && script_.front().kind == ScriptedInput::Kind::Mouse) {
        const auto& step = script_.front();
        if (step.stays) {
            deviceButtons(step.buttons);
        } else {
            script(step.x, step.y, step.buttons);
        }
        script_.pop_front();
    }
}

HeadlessGraphics::HeadlessGraphics(ScreenMode mode)
    : canvas_(mode),
      mouse_(canvas_.framebuffer().width(), canvas_.framebuffer().height(), script_) {
    canvas_.setTextObserver([this](const DrawnText& text) {
        textLog_.push_back(text);
        if (text.color != 0) {
            standing_.push_back(text);
            return;
        }
        // Searching from the newest text back erases the later of two identical entries. The
        // base() of the next reverse iterator is the forward iterator to the element that matched.
        for (auto it = standing_.rbegin(); it != standing_.rend(); ++it) {
            if (it->text == text.text && it->x == text.x && it->y == text.y) {
                standing_.erase(std::next(it).base());
                return;
            }
        }
    });
}

// The text log, the flush count and the unread script survive this call.
void HeadlessGraphics::enterGraphics() {
    canvas_.reset();
    standing_.clear();
    mouse_.screenModeSet();
    inGraphics_ = true;
}

bool HeadlessGraphics::keyPressed() {
    return !script_.empty() && script_.front().kind == ScriptedInput::Kind::Key;
}

int HeadlessGraphics::readKey() {
    // Waiting for a key lets the mouse steps before it happen.
    while (!script_.empty() && script_.front().kind == ScriptedInput::Kind::Mouse) {
        // Going through report() applies each step as well as removing it, so the pointer has
        // moved by the time the key is returned.
        mouse_.report();
    }
    if (script_.empty()) {
        throw std::logic_error("headless graphics: no scripted key left to read");
    }
    const int key = script_.front().key;
    script_.pop_front();
    return key;
}

// Never waits: a mouse step at the front gives nullopt at once and stays queued.
std::optional<int> HeadlessGraphics::readKey(std::chrono::milliseconds /*timeout*/) {
    if (!keyPressed()) {
        return std::nullopt;
    }
    return readKey();
}

void HeadlessGraphics::flushKeys() {
    ++flushes_;
    // Stops at the first mouse step or ordinary key, so typed-ahead keys behind it stay.
    while (!script_.empty() && script_.front().kind == ScriptedInput::Kind::Key &&
           script_.front().typedAhead) {
        script_.pop_front();
    }
}

bool HeadlessGraphics::waitForInput(std::chrono::milliseconds /*timeout*/) {
    if (script_.empty()) {
        throw std::logic_error("headless graphics: waiting with no scripted input left");
    }
    return true;
}

void HeadlessGraphics::pushKeys(std::initializer_list<int> keys) {
    for (int key : keys) {
        script_.push_back({ScriptedInput::Kind::Key, key});
    }
}

void HeadlessGraphics::pushTypedAhead(std::initializer_list<int> keys) {
    for (int key : keys) {
        ScriptedInput input{ScriptedInput::Kind::Key, key};
        input.typedAhead = true;
        script_.push_back(input);
    }
}

void HeadlessGraphics::pushButtons(int buttons) {
    ScriptedInput input{ScriptedInput::Kind::Mouse};
    input.buttons = buttons;
    input.stays = true;
    script_.push_back(input);
}

void HeadlessGraphics::pushMouse(int x, int y, int buttons) {
    ScriptedInput input{ScriptedInput::Kind::Mouse};
    input.x = x - 1;
    input.y = y - 1;
    input.buttons = buttons;
    script_.push_back(input);
}

// Draws the pointer into a copy, which keeps it out of the framebuffer.
std::vector<std::uint8_t> HeadlessGraphics::composedPixels() const {
    const Framebuffer& fb = canvas_.framebuffer();
    std::vector<std::uint8_t> pixels(fb.pixels().begin(), fb.pixels().end());
    if (mouse_.pointerVisible()) {
        const MouseReport at = mouse_.current();
        overlayPointer(pixels, fb.width(), fb.height(), mouse_.pointer(), at.x, at.y);
    }
    return pixels;
}

std::expected<void, std::string> HeadlessGraphics::savePng(const std::string& path) const {
    const Framebuffer& fb = canvas_.framebuffer();
    return writeIndexedPng(path, composedPixels(), fb.width(), fb.height(),
                           canvas_.backgroundColor());
}

}  // namespace graphics
