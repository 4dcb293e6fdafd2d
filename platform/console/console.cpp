/*
 * Builds the blocking, timed and polling input calls on a backend's nextEvent and present. A round
 * of either wait runs the idle hook, then shows the screen, then blocks, so what the hook draws is
 * visible during that block.
 */
#include "platform/console/console.hpp"

#include <algorithm>

namespace console {

namespace {
// The idle hook runs at least this often while a wait blocks.
constexpr int kIdleIntervalMs = 1000;
}  // namespace

InputEvent Console::waitEvent() {
    for (;;) {
        if (idle_) {
            idle_();
        }
        present();
        if (std::optional<InputEvent> event = nextEvent(kIdleIntervalMs)) {
            return *event;
        }
    }
}

Key Console::waitKey() {
    for (;;) {
        InputEvent event = waitEvent();
        if (event.isKey()) {
            return event.key;
        }
    }
}

std::optional<InputEvent> Console::waitEventFor(int timeoutMs) {
    // The last step is cut short: 2500 ms waits 1000, 1000 and 500. A timeout of zero or less
    // returns nothing without running the hook.
    for (int left = timeoutMs; left > 0; left -= kIdleIntervalMs) {
        if (idle_) {
            idle_();
        }
        present();
        if (std::optional<InputEvent> event = nextEvent(std::min(left, kIdleIntervalMs))) {
            return event;
        }
    }
    return std::nullopt;
}

std::optional<InputEvent> Console::pollEvent() {
    return nextEvent(0);
}

void Console::flushTypeAhead() {
    discardInput();
}

}  // namespace console
