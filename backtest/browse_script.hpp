#pragma once
// The events of a --script: what the user does in the chart, as text. Key names and single
// characters become keys (extended keys as 0 and their code), move:X,Y and buttons:N mouse
// steps. The script ends like Esc.

#include <expected>
#include <string>
#include <string_view>

#include "platform/graphics/headless_graphics.hpp"

namespace backtest {

// Puts the events into the screen's input script; an unknown event is an error naming it.
std::expected<void, std::string> scriptInput(std::string_view events,
                                             graphics::HeadlessGraphics& screen);

}  // namespace backtest
