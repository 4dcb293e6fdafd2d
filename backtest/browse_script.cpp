/*
 * Turns the text of a --script into queued input for a screen in memory. scriptInput splits the
 * text at white space and pushes each event in turn, while the state of the mouse buttons is
 * carried from one event to the next. Events are queued as they are read, so an unknown one leaves
 * those before it in the queue; a caller who wants all or nothing has to try the script on another
 * screen first.
 */
#include "backtest/browse_script.hpp"

#include <charconv>
#include <map>
#include <optional>
#include <sstream>

namespace backtest {

namespace {

// Extended keys by name: their scan codes, which arrive after a 0.
const std::map<std::string, int, std::less<>>& extendedKeys() {
    // Names must match exactly, case included: "pgup" is an unknown event.
    static const std::map<std::string, int, std::less<>> keys = {
        {"PgUp", 73},      {"PgDn", 81},       {"Left", 75}, {"Right", 77}, {"Up", 72},
        {"Down", 80},      {"CtrlLeft", 115},  {"CtrlRight", 116},          {"Home", 71},
        {"End", 79},       {"F1", 59},         {"F2", 60},   {"F3", 61},    {"F4", 62},
        {"F5", 63},        {"F6", 64},         {"F7", 65},   {"F8", 66},    {"F9", 67},
        {"F10", 68},
    };
    return keys;
}

// The whole text must be one number, so "move:300," fails on its empty second half.
std::optional<int> number(std::string_view text) {
    int value = 0;
    auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || at != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::expected<void, std::string> scriptInput(std::string_view events,
                                             graphics::HeadlessGraphics& screen) {
    std::istringstream in{std::string(events)};
    std::string event;
    // Lasts across events: after buttons:1, a following move carries button state 1 until another
    // buttons event changes it.
    int buttons = 0;
    while (in >> event) {
        const auto unknown = [&] {
            return std::unexpected("backtest: unknown event in --script: " + event);
        };
        if (auto key = extendedKeys().find(event); key != extendedKeys().end()) {
            screen.pushKeys({0, key->second});
        } else if (event == "Enter") {
            screen.pushKeys({13});
        } else if (event == "Esc") {
            screen.pushKeys({27});
        } else if (event.size() == 1 && event[0] > ' ' && event[0] < 127) {
            // A printable character goes in as itself. A blank cannot be sent, since it separates
            // events.
            screen.pushKeys({event[0]});
        } else if (event.starts_with("move:")) {
            const std::string_view place = std::string_view(event).substr(5);
            // Split at the first comma: "move:1,2,3" leaves "2,3" for y, which is refused.
            const auto comma = place.find(',');
            if (comma == std::string_view::npos) {
                return unknown();
            }
            auto x = number(place.substr(0, comma));
            auto y = number(place.substr(comma + 1));
            if (!x || !y) {
                return unknown();
            }
            screen.pushMouse(*x, *y, buttons);
        } else if (event.starts_with("buttons:")) {
            auto n = number(std::string_view(event).substr(8));
            if (!n || *n < 0 || *n > 3) {
                return unknown();
            }
            buttons = *n;
            screen.pushButtons(buttons);
        } else {
            return unknown();
        }
    }
    // Added to every accepted script, so an empty one is a lone Esc.
    screen.pushKeys({27});
    return {};
}

}  // namespace backtest
