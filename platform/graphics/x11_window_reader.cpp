/*
 * Looks at and drives an SDL window from outside, through a second connection to the X server. The
 * constructor takes the window's X id from SDL and opens the connection; the other methods send
 * their requests about that id over it. They use the connection without checking it, so ok() has
 * to be true before any of them is called. Failed requests do not end the program but come back as
 * failed results.
 */
#include "platform/graphics/x11_window_reader.hpp"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace graphics::testing {

namespace {

// A window that is not mapped yet cannot be read; the default handler would end the
// program for that, this one lets the read fail.
int ignoreError(Display*, XErrorEvent*) {
    // Xlib ignores the value; what matters is returning at all, after which the failed call
    // reports zero or null to its caller.
    return 0;
}

}  // namespace

struct X11WindowReader::State {
    // Null when no connection could be opened, just as a window of 0 means that SDL gave no X11
    // window.
    Display* display = nullptr;
    Window window = 0;
};

X11WindowReader::X11WindowReader(SDL_Window* window) : state_(std::make_unique<State>()) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own and refuses the query if it is not filled in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        state_->window = info.info.x11.window;
    }
    // A null name means the display in the DISPLAY variable, so that must name the server SDL
    // uses, or the window id means nothing there.
    state_->display = XOpenDisplay(nullptr);
    // The handler holds for the whole process, SDL's own connection included.
    XSetErrorHandler(ignoreError);
}

X11WindowReader::~X11WindowReader() {
    if (state_->display != nullptr) {
        XCloseDisplay(state_->display);
    }
}

bool X11WindowReader::ok() const {
    return state_->display != nullptr && state_->window != 0;
}

bool X11WindowReader::readPixels(
    int width, int height, const std::function<void(int x, int y, WindowPixel)>& visit) const {
    if (!mapped()) {
        return false;
    }
    // The server refuses this request for an unmapped window, hence the check above, and also for
    // an area reaching outside the window; the latter ends as null and false.
    XImage* image = XGetImage(state_->display, state_->window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The shifts take red from bits 16 to 23, green from 8 to 15 and blue from the lowest
            // 8, so 0xFFAA00 becomes 255, 170, 0. Bits above these are dropped.
            const unsigned long p = XGetPixel(image, x, y);
            visit(x, y,
                  WindowPixel{static_cast<std::uint8_t>((p >> 16) & 0xFF),
                              static_cast<std::uint8_t>((p >> 8) & 0xFF),
                              static_cast<std::uint8_t>(p & 0xFF)});
        }
    }
    XDestroyImage(image);
    return true;
}

bool X11WindowReader::mapped() const {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(state_->display, state_->window, &attributes) == 0) {
        return false;
    }
    // Viewable is stricter than mapped: the window's ancestors must be mapped as well.
    return attributes.map_state == IsViewable;
}

void X11WindowReader::movePointer(int x, int y) const {
    // With no source window the move happens wherever the pointer is now, and x and y count from
    // the target window's corner.
    XWarpPointer(state_->display, None, state_->window, 0, 0, 0, 0, x, y);
    // Xlib buffers requests; without the flush this one could wait until a later call sends it.
    XFlush(state_->display);
}

void X11WindowReader::pressKey(unsigned long keysym, bool ctrl) const {
    const auto send = [&](unsigned long sym, int type, unsigned state) {
        XKeyEvent event{};
        event.type = type;
        event.display = state_->display;
        event.window = state_->window;
        event.root = DefaultRootWindow(state_->display);
        event.subwindow = None;
        event.time = CurrentTime;
        event.same_screen = True;
        event.state = state;
        // Events carry key codes, not symbols, so the symbol must be on the server's current
        // keyboard map; otherwise the code is 0.
        event.keycode = XKeysymToKeycode(state_->display, sym);
        XSendEvent(state_->display, state_->window, True,
                   type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&event));
    };
    constexpr unsigned long kControl = 0xffe3;  // Control_L
    if (ctrl) {
        send(kControl, KeyPress, 0);
    }
    // An event's state describes the modifiers just before it. That is why the press of Control
    // itself carries 0, while the key's two events and the release of Control carry ControlMask.
    send(keysym, KeyPress, ctrl ? ControlMask : 0);
    send(keysym, KeyRelease, ctrl ? ControlMask : 0);
    if (ctrl) {
        send(kControl, KeyRelease, ControlMask);
    }
    XFlush(state_->display);
}

// Sends only the event: the real pointer stays where it is, and pointer() goes on reporting that
// place.
void X11WindowReader::mouseButton(unsigned button, bool down, int x, int y) const {
    XButtonEvent event{};
    event.type = down ? ButtonPress : ButtonRelease;
    event.display = state_->display;
    event.window = state_->window;
    event.root = DefaultRootWindow(state_->display);
    event.time = CurrentTime;
    event.x = x;
    event.y = y;
    event.same_screen = True;
    event.button = button;
    XSendEvent(state_->display, state_->window, True, down ? ButtonPressMask : ButtonReleaseMask,
               reinterpret_cast<XEvent*>(&event));
    XFlush(state_->display);
}

void X11WindowReader::pointer(int& x, int& y) const {
    Window root;
    Window child;
    int rootX = 0;
    int rootY = 0;
    unsigned mask = 0;
    // Set before the query so that one failing with an error leaves -1 and not the caller's old
    // values.
    x = y = -1;
    XQueryPointer(state_->display, state_->window, &root, &child, &rootX, &rootY, &x, &y, &mask);
}

}  // namespace graphics::testing
