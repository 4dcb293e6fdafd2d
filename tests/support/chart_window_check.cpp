// Test helper for the workbench's chart window on an X display, as a user's X server sees it:
//
//   chart_window_check mapped | unmapped      waits until the window "Chart" is shown / hidden
//   chart_window_check compare DIR            waits until the window shows the chart that the
//                                             same Do chart draws headless in DIR (a copy of
//                                             the working directory, built already)
//   chart_window_check compare DIR EVENTS     the same, browsed with the events (those of
//                                             backtest's --script) after the first pass
//   chart_window_check key KEYSYM             sends a key press and release to the window
//   chart_window_check move X Y               moves the X server's pointer to chart pixel
//                                             (X, Y) of the window, counted from 1
//
// Exit code 0 when it came true, 1 when not (with a line on standard error), 2 on bad use.
// The pixels under the mouse pointer are left out of the comparison: where the X server's
// pointer stands is the user's business.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "backtest/browse_script.hpp"
#include "platform/dos/child_process.hpp"
#include "platform/graphics/headless_graphics.hpp"
#include "platform/graphics/palette.hpp"
#include "platform/speaker/headless_speaker.hpp"
#include "tests/support/recording_notices.hpp"
#include "workbench/chart/cross_hair_browsing.hpp"
#include "workbench/chart/do_chart.hpp"

// Last: the X headers define macros (ZoomState among them) that collide with our names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr const char* kTitle = "Chart";
constexpr int kChartBackground = 8;
constexpr int kPointerMargin = 20;  // around the pointer's hot spot, in chart pixels

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

std::optional<Window> findWindow(Display* display, Window under) {
    char* name = nullptr;
    if (XFetchName(display, under, &name) != 0 && name != nullptr) {
        const bool found = std::string(name) == kTitle;
        XFree(name);
        if (found) {
            return under;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        found = findWindow(display, children[i]);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

bool isMapped(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Polls for up to `seconds` until the condition holds.
bool eventually(int seconds, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// The chart of the working directory's current level, drawn headless after the first pass
// and browsed with the events, as the workbench browses it.
std::optional<graphics::Framebuffer> headlessChart(const std::string& dir,
                                                   const std::string& events) {
    std::filesystem::current_path(dir);
    graphics::HeadlessGraphics screen;
    speaker::HeadlessSpeaker speaker;
    dos::RecordingProcessRunner programs;
    testsupport::RecordingNotices notices;
    chart::StreamChartConsole console(std::cerr);
    std::uint8_t level = 1;
    std::ifstream("ORLESET.SET", std::ios::binary).read(reinterpret_cast<char*>(&level), 1);
    chart::ChartRun run({screen, speaker, programs, notices, console}, level);
    chart::CrossHairBrowsing browsing;
    auto drawn = run.prepare();
    if (drawn) {
        run.setUpScreen();
        browsing.makeCrossHairImages(run);
        drawn = run.firstPass();
    }
    if (drawn) {
        if (auto scripted = backtest::scriptInput(events, screen); !scripted) {
            std::cerr << scripted.error() << std::endl;
            return std::nullopt;
        }
        drawn = browsing.browse(run);
    }
    if (!drawn) {
        std::cerr << "the headless chart stopped:" << std::endl;
        const auto fatal = run.stop(drawn.error());
        std::cerr << fatal.line << std::endl;
        return std::nullopt;
    }
    if (!programs.starts.empty()) {
        std::cerr << "the headless chart had to build " << programs.starts.front().program
                  << std::endl;
        return std::nullopt;
    }
    return screen.canvas().framebuffer();
}

// Pixels of the window that differ from the chart, the pointer's surroundings left out;
// -1 when the window cannot be read.
long mismatches(Display* display, Window window, const graphics::Framebuffer& chart) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.width < chart.width()) {
        return -1;
    }
    const int scale = attributes.width / chart.width();
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(chart.width() * scale),
                              static_cast<unsigned>(chart.height() * scale), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return -1;
    }
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, px = -1000, py = -1000;
    unsigned mask = 0;
    XQueryPointer(display, window, &root, &child, &rootX, &rootY, &px, &py, &mask);
    px /= scale;
    py /= scale;
    long wrong = 0;
    for (int y = 0; y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            if (std::abs(x - px) <= kPointerMargin && std::abs(y - py) <= kPointerMargin) {
                continue;
            }
            const unsigned long p = XGetPixel(image, x * scale, y * scale);
            const graphics::Rgb shown{static_cast<std::uint8_t>((p >> 16) & 0xFF),
                                      static_cast<std::uint8_t>((p >> 8) & 0xFF),
                                      static_cast<std::uint8_t>(p & 0xFF)};
            wrong += !(shown == graphics::displayColor(chart.at(x, y), kChartBackground));
        }
    }
    XDestroyImage(image);
    return wrong;
}

void sendKey(Display* display, Window window, KeySym keysym) {
    for (int type : {KeyPress, KeyRelease}) {
        XKeyEvent event{};
        event.type = type;
        event.display = display;
        event.window = window;
        event.root = DefaultRootWindow(display);
        event.time = CurrentTime;
        event.same_screen = True;
        event.keycode = XKeysymToKeycode(display, keysym);
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&event));
    }
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command.empty() || ((command == "compare" || command == "key") && argc < 3) ||
        (command == "move" && argc < 4)) {
        std::cerr << "usage: chart_window_check mapped | unmapped | compare DIR [EVENTS] | "
                     "key KEYSYM | move X Y"
                  << std::endl;
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "no X display" << std::endl;
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    std::optional<Window> window;
    if (!eventually(20, [&] {
            return (window = findWindow(display, DefaultRootWindow(display))).has_value();
        })) {
        std::cerr << "no window named " << kTitle << std::endl;
        return 1;
    }

    if (command == "mapped" || command == "unmapped") {
        const bool wanted = command == "mapped";
        const char* seconds = std::getenv("CHECK_SECONDS");
        const int wait = seconds != nullptr ? std::max(1, std::atoi(seconds)) : 20;
        if (!eventually(wait, [&] { return isMapped(display, *window) == wanted; })) {
            std::cerr << "the chart window was never " << command << std::endl;
            return 1;
        }
        return 0;
    }
    if (command == "key") {
        // The key goes to the window that has the focus, as a user's key press would.
        XSetInputFocus(display, *window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        sendKey(display, *window, std::strtoul(argv[2], nullptr, 0));
        return 0;
    }
    if (command == "move") {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, *window, &attributes) == 0) {
            return 1;
        }
        const int scale = std::max(1, attributes.width / 640);
        const int x = std::atoi(argv[2]) - 1;
        const int y = std::atoi(argv[3]) - 1;
        // Into the middle of the chart pixel, so the window maps it back to that pixel.
        XWarpPointer(display, None, *window, 0, 0, 0, 0, x * scale + scale / 2,
                     y * scale + scale / 2);
        XFlush(display);
        return 0;
    }
    if (command == "compare") {
        const auto chart = headlessChart(argv[2], argc > 3 ? argv[3] : "");
        if (!chart) {
            return 1;
        }
        long drawn = 0;
        for (std::uint8_t pixel : chart->pixels()) {
            drawn += pixel != 0;
        }
        if (drawn < 5000) {  // the frames alone are about 2500
            std::cerr << "the headless chart has only " << drawn << " pixels drawn" << std::endl;
            return 1;
        }
        long wrong = -1;
        // CHECK_SECONDS: how long the window may take to show it (default 10).
        const char* seconds = std::getenv("CHECK_SECONDS");
        const int wait = seconds != nullptr ? std::max(1, std::atoi(seconds)) : 10;
        if (!eventually(wait, [&] { return (wrong = mismatches(display, *window, *chart)) == 0; })) {
            std::cerr << wrong << " pixels of the window differ from the headless chart"
                      << std::endl;
            return 1;
        }
        return 0;
    }
    std::cerr << "unknown command: " << command << std::endl;
    return 2;
}
