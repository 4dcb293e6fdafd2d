/*
 * Runs the chart's screen in an SDL window: it opens the window, copies the canvas into it and
 * turns SDL events into key codes and mouse reports. Events enter through pumpEvents() or one of
 * the timed waits, and handle() sorts them into the key queue or the mouse driver. Drawing on the
 * canvas does not touch the window; presentIfChanged() compares the current state with the last
 * one shown and calls present() when they differ. So the window is brought up to date while the
 * program asks for keys or the mouse, or calls present() itself.
 */
#include "platform/graphics/sdl_graphics.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/palette.hpp"
#include "platform/graphics/sdl_keys.hpp"

namespace graphics {

namespace {

constexpr const char* kWindowTitle = "Chart";
constexpr const char* kNoDisplay = "No available video device";

// SDL falls back quietly to drivers that show nothing; for us that is no display.
bool isRealDisplay(const char* driver) {
    // SDL returns a null pointer when no video driver is active, and a string_view must not be
    // built from null.
    const std::string_view name = driver != nullptr ? driver : "";
    return !name.empty() && name != "offscreen" && name != "dummy";
}

// A variable set to the empty string counts as not set.
bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// SDL tries its video drivers in turn and some complain on standard error on the way
// (Wayland's without a session, for one). The environment tells where a display is: with
// none SDL is not asked at all, with only an X display SDL is pointed at that one.
bool chooseVideoDriver() {
    if (isSet("SDL_VIDEODRIVER")) {
        return true;  // the user's own choice
    }
    const bool x11 = isSet("DISPLAY");
    if (!x11 && !isSet("WAYLAND_DISPLAY")) {
        return false;
    }
    if (x11 && !isSet("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    return true;
}

// Buttons other than left and right give 0, so they change nothing in the mask that handle()
// keeps.
int buttonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

std::expected<std::unique_ptr<SdlGraphics>, GraphicsInitError> SdlGraphics::open(ScreenMode mode) {
    // The console owns Ctrl+C and the terminal's signals, not the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The picture is built in memory; the window only needs its plain framebuffer, not a
    // GPU renderer (which would also recreate the window under a new id).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // This has to run before the video subsystem starts, since SDL reads the driver hint while it
    // picks a driver.
    if (!chooseVideoDriver()) {
        return std::unexpected(GraphicsInitError{kNoDisplay});
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return std::unexpected(GraphicsInitError{SDL_GetError()});
    }
    if (!isRealDisplay(SDL_GetCurrentVideoDriver())) {
        // No SdlGraphics exists yet whose destructor would undo the initialisation, so it is
        // undone here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::unexpected(GraphicsInitError{kNoDisplay});
    }
    // From here on the object owns the video subsystem. If createWindow() fails, its destructor
    // frees whatever was made so far and shuts the subsystem down. The constructor is private, so
    // make_unique cannot be used.
    std::unique_ptr<SdlGraphics> device(new SdlGraphics(mode));
    if (auto made = device->createWindow(); !made) {
        return std::unexpected(made.error());
    }
    return device;
}

// The mouse takes its range from the canvas, so canvas_ must stay declared before mouse_ in the
// class.
SdlGraphics::SdlGraphics(ScreenMode mode)
    : canvas_(mode), mouse_(*this, canvas_.framebuffer().width(), canvas_.framebuffer().height()) {}

SdlGraphics::~SdlGraphics() {
    if (frame_ != nullptr) {
        SDL_FreeSurface(frame_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    // SDL counts the starts of a subsystem, so this gives back the one made in open() and leaves
    // other users of SDL video running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Once nothing of SDL is in use any more, let it close its session bus connection too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

std::expected<void, GraphicsInitError> SdlGraphics::createWindow() {
    const int width = canvas_.framebuffer().width();
    const int height = canvas_.framebuffer().height();
    SDL_Rect desktop{0, 0, width, height};
    // The usable bounds leave out panels and docks. If SDL cannot tell them, the screen's own size
    // stands in, which makes the scale 1.
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) {
        desktop = {0, 0, width, height};
    }
    // For 640x480 on a usable area of 1600x1200, 1600 / 640 and 1200 / 480 both give 2. A desktop
    // smaller than the screen would give 0, so the scale is held at 1 or more; handle() and
    // present() divide by it.
    scale_ = std::max(1, std::min(desktop.w / width, desktop.h / height));
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width * scale_, height * scale_, SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        return std::unexpected(GraphicsInitError{SDL_GetError()});
    }
    // The 32-bit format is what lets present() write one Uint32 for each pixel.
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, width * scale_, height * scale_, 32,
                                            SDL_PIXELFORMAT_ARGB8888);
    if (frame_ == nullptr) {
        return std::unexpected(GraphicsInitError{SDL_GetError()});
    }
    if (SDL_GetWindowSurface(window_) == nullptr) {
        return std::unexpected(GraphicsInitError{SDL_GetError()});
    }
    // Printable characters arrive as text events, which SDL sends while text input is on.
    SDL_StartTextInput();
    return {};
}

void SdlGraphics::enterGraphics() {
    canvas_.reset();
    mouse_.screenModeSet();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Our own pointer is drawn into the picture; the system's would hide it.
    SDL_ShowCursor(SDL_DISABLE);
    // This must be set before present(), which returns at once outside graphics mode.
    inGraphics_ = true;
    shown_ = {};
    present();
}

void SdlGraphics::restoreText() {
    SDL_HideWindow(window_);
    SDL_ShowCursor(SDL_ENABLE);
    // Cleared before the events are pumped, so that the pump does not draw into the hidden window.
    inGraphics_ = false;
    pumpEvents();
}

SdlGraphics::Shown SdlGraphics::current() const {
    return {canvas_.framebuffer().generation(), canvas_.backgroundColor(), mouse_.pointerVisible(),
            mouse_.current(), &mouse_.pointer()};
}

void SdlGraphics::present() {
    if (!inGraphics_) {
        return;
    }
    const Framebuffer& fb = canvas_.framebuffer();
    // The pointer is drawn into a copy, so the framebuffer never contains it and nothing has to be
    // put back when the mouse moves.
    std::vector<std::uint8_t> pixels(fb.pixels().begin(), fb.pixels().end());
    if (mouse_.pointerVisible()) {
        const MouseReport at = mouse_.current();
        overlayPointer(pixels, fb.width(), fb.height(), mouse_.pointer(), at.x, at.y);
    }
    Uint32 colors[16];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = displayColor(static_cast<std::uint8_t>(i), canvas_.backgroundColor());
        colors[i] = SDL_MapRGB(frame_->format, c.r, c.g, c.b);
    }
    SDL_LockSurface(frame_);
    for (int y = 0; y < frame_->h; ++y) {
        // The pitch counts bytes and may be more than four times the width, so the row is found in
        // bytes before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame_->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * frame_->pitch);
        // Whole-number division repeats each source row and pixel scale_ times: at scale 2, rows
        // 270 and 271 both come from row 135.
        const std::uint8_t* source = pixels.data() + static_cast<std::size_t>(y / scale_) *
                                                         static_cast<std::size_t>(fb.width());
        for (int x = 0; x < frame_->w; ++x) {
            row[x] = colors[source[x / scale_] & 15];
        }
    }
    SDL_UnlockSurface(frame_);
    // The surface is asked for again at every draw because SDL replaces it when the window changes
    // size.
    if (SDL_Surface* target = SDL_GetWindowSurface(window_); target != nullptr) {
        SDL_BlitSurface(frame_, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window_);
    }
    shown_ = current();
}

void SdlGraphics::presentIfChanged() {
    if (inGraphics_ && !(current() == shown_)) {
        present();
    }
}

bool SdlGraphics::handle(const SDL_Event& event) {
    switch (event.type) {
        // Keys that give a printable character yield nothing here, as do Shift or Ctrl alone; the
        // character follows as a text event and so is queued once.
        case SDL_KEYDOWN: {
            const auto keys = keysForKeyDown(event.key.keysym.sym, event.key.keysym.mod);
            keys_.insert(keys_.end(), keys.begin(), keys.end());
            return !keys.empty();
        }
        case SDL_TEXTINPUT: {
            const auto keys = keysForText(event.text.text);
            keys_.insert(keys_.end(), keys.begin(), keys.end());
            return !keys.empty();
        }
        case SDL_MOUSEMOTION:
            // Window pixels become screen pixels by dropping the remainder: at scale 2, window x
            // 201 is screen x 100.
            mouse_.fromDevice(event.motion.x / scale_, event.motion.y / scale_, buttons_);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.state == SDL_PRESSED) {
                // The mask lasts between events, so motion reports carry the buttons still held:
                // left and right together are 3.
                buttons_ |= buttonBit(event.button.button);
            } else {
                buttons_ &= ~buttonBit(event.button.button);
            }
            mouse_.fromDevice(event.button.x / scale_, event.button.y / scale_, buttons_);
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // The window's contents may be lost. Resetting the record makes the next
                // presentIfChanged() see a difference and draw again.
                shown_ = {};
            }
            return false;
        case SDL_QUIT:
            // Closing the window asks to leave, as Esc does.
            keys_.push_back(27);
            return true;
        default:
            return false;
    }
}

void SdlGraphics::pumpEvents() {
    SDL_Event event;
    // The whole queue is emptied before drawing, so a burst of mouse moves costs one redraw.
    while (SDL_PollEvent(&event) != 0) {
        handle(event);
    }
    presentIfChanged();
}

void SdlGraphics::warpPointer(int x, int y) {
    if (inGraphics_) {
        // Aims at the middle of the enlarged pixel, so that the way back gives the same position:
        // at scale 2, x 319 becomes 639, and 639 / 2 is 319.
        SDL_WarpMouseInWindow(window_, x * scale_ + scale_ / 2, y * scale_ + scale_ / 2);
    }
}

bool SdlGraphics::keyPressed() {
    pumpEvents();
    return !keys_.empty();
}

int SdlGraphics::readKey() {
    for (;;) {
        if (auto key = readKey(std::chrono::milliseconds(1000))) {
            return *key;
        }
    }
}

std::optional<int> SdlGraphics::readKey(std::chrono::milliseconds timeout) {
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout.count());
    for (;;) {
        // Events are taken in before the clock is checked, so a waiting key is returned even with
        // a timeout of 0.
        pumpEvents();
        if (!keys_.empty()) {
            const int key = keys_.front();
            keys_.pop_front();
            // An extended key takes two reads, 0 and then its code. The flag is set between the
            // two and cleared by the second read, as flushKeys() needs to know.
            extendedCodeDue_ = key == 0 && !keys_.empty();
            return key;
        }
        const Uint64 now = SDL_GetTicks64();
        // Leaving here also keeps the unsigned deadline - now from wrapping around.
        if (now >= deadline) {
            return std::nullopt;
        }
        SDL_Event event;
        // Any event ends this wait, so the loop works out the time left anew; mouse moves do not
        // extend the timeout.
        if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) != 0) {
            handle(event);
            presentIfChanged();
        }
    }
}

void SdlGraphics::flushKeys() {
    pumpEvents();
    // An extended key is one key press: after its 0 was read, its code is not type-ahead.
    if (extendedCodeDue_ && !keys_.empty()) {
        // With 0 already read and 75, 99 queued, 75 stays and 99 goes. Dropping the 75 would leave
        // the reader waiting for the second half of a key.
        const int code = keys_.front();
        keys_.clear();
        keys_.push_back(code);
        return;
    }
    keys_.clear();
}

bool SdlGraphics::waitForInput(std::chrono::milliseconds timeout) {
    pumpEvents();
    if (!keys_.empty()) {
        return true;
    }
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout.count());
    for (;;) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) {
            return false;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) != 0) {
            // A key, the mouse or closing the window ends the wait; an exposed window is redrawn
            // and the wait goes on.
            const bool input = handle(event);
            presentIfChanged();
            if (input) {
                return true;
            }
        }
    }
}

}  // namespace graphics
