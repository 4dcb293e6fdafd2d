#pragma once
// The stroked font compiled into the program: the Hershey simplex Roman glyphs of the
// printable ASCII characters, as polylines in font units (y grows downwards). The table is
// generated at build time from the installed font file by fontgen/hershey_font_gen.

#include <cstdint>
#include <span>

namespace graphics {

struct StrokePoint {
    std::int8_t x;
    std::int8_t y;
};

// A glyph's points run from `first` for `count` points; a point equal to kPenUp ends a
// stroke and starts the next one.
struct StrokeGlyph {
    std::int8_t left;
    std::int8_t right;
    std::uint16_t first;
    std::uint16_t count;
};

inline constexpr StrokePoint kPenUp{-128, -128};

struct StrokeFont {
    char firstChar;  // the character of glyphs[0]
    int capTop;      // the top of the capitals, in font units
    int baseline;    // the line the capitals stand on
    std::span<const StrokeGlyph> glyphs;
    std::span<const StrokePoint> points;

    // The glyph of a character, or nullptr when the font has none.
    const StrokeGlyph* glyph(char c) const {
        const int index = static_cast<unsigned char>(c) - static_cast<unsigned char>(firstChar);
        if (index < 0 || index >= static_cast<int>(glyphs.size())) {
            return nullptr;
        }
        return &glyphs[static_cast<std::size_t>(index)];
    }
};

const StrokeFont& simplexFont();

}  // namespace graphics
