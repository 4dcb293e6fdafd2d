/*
 * Plays a queue of scripted steps as the console's input. The push calls append steps, nextEvent
 * takes them from the front for the waits of the base class, and a flush removes only a leading
 * run of typed-ahead keys.
 */
#include "platform/console/headless_console.hpp"

namespace console {

void HeadlessConsole::pushKey(Key key) {
    script_.push_back({false, InputEvent::ofKey(key), false});
}

void HeadlessConsole::pushText(std::string_view text) {
    for (char c : text) {
        pushKey(Key::character(static_cast<std::uint8_t>(c)));
    }
}

void HeadlessConsole::pushClick(int col, int row, int button) {
    script_.push_back({false, InputEvent::ofMouse({col, row, button}), false});
}

void HeadlessConsole::pushIdleSecond() {
    script_.push_back({true, {}, false});
}

void HeadlessConsole::pushTypeAhead(Key key) {
    script_.push_back({false, InputEvent::ofKey(key), true});
}

std::string HeadlessConsole::screenText() const {
    std::string out;
    for (int row = 1; row <= kRows; ++row) {
        out += screen().rowText(row);
        out += '\n';
    }
    return out;
}

void HeadlessConsole::suspend() {
    ++suspends_;
    suspended_ = true;
}

void HeadlessConsole::resume() {
    suspended_ = false;
}

std::optional<InputEvent> HeadlessConsole::nextEvent(int timeoutMs) {
    // An idle step counts as no input: a poll returns nothing and leaves the step queued for a
    // later wait.
    if (script_.empty() || script_.front().idleSecond) {
        if (timeoutMs == 0) {
            return std::nullopt;  // a poll, not a wait: nothing waiting
        }
        if (script_.empty()) {
            throw ScriptExhausted(
                "the test's scripted input ran out while the program waited "
                "for a key; the screen was:\n" +
                screenText());
        }
        // One idle step ends one block, whatever its timeout, without real waiting. The caller's
        // loop then runs the hook again, so waitEventFor(2500) can use up three steps.
        script_.pop_front();
        return std::nullopt;
    }
    InputEvent event = script_.front().event;
    script_.pop_front();
    return event;
}

void HeadlessConsole::discardInput() {
    ++flushes_;
    // The first step not typed ahead stops the flush, so a typed-ahead key queued behind an
    // ordinary one stays.
    while (!script_.empty() && script_.front().typedAhead) {
        script_.pop_front();
    }
}

}  // namespace console
