#pragma once
// The command line of backtest: which level and where in it, the screen size, and what to
// write. A bad option or value is an error naming it; nothing has been touched then.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/framebuffer.hpp"

namespace backtest {

struct Options {
    std::optional<int> level;              // default: the level stored in ORLESET.SET
    std::optional<std::int32_t> start;     // the start position P; default 0
    bool end = false;                      // P := total - W - 2, the last screenful
    graphics::ScreenMode size = graphics::ScreenMode::Vga640x480;
    std::string png = "chart.png";
    bool chart = true;                     // --no-chart: no PNG
    bool json = false;
    std::optional<std::string> trades;     // the trade list as CSV
    std::optional<std::string> script;     // browse with these events after the first pass
    std::optional<std::string> texts;      // the texts standing on the screen at the end
    std::optional<std::string> tones;      // every tone sounded
    std::optional<std::string> raw;        // the raw view of this file instead of the chart
    bool built = false;                    // the raw view's file is a built market file
    bool help = false;
};

std::expected<Options, std::string> parseOptions(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace backtest
