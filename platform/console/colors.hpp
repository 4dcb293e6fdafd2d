#pragma once
// A foreground-on-background colour pair of the text screen, each one of the sixteen PC
// colours (0..15; backgrounds 8..15 are the bright ones).

#include <cstdint>

#include "runtime/formats/colors.hpp"

namespace console {

using formats::Color;

struct Colors {
    Color fg = formats::LIGHTGRAY;
    Color bg = formats::BLACK;

    // The PC attribute byte: foreground in the low nibble, background in the high one.
    std::uint8_t attribute() const { return static_cast<std::uint8_t>((bg & 15) << 4 | (fg & 15)); }
    static Colors fromAttribute(std::uint8_t attr) {
        return {static_cast<Color>(attr & 15), static_cast<Color>(attr >> 4)};
    }
    bool operator==(const Colors&) const = default;
};

}  // namespace console
