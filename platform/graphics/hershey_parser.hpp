#pragma once
// Reads the glyphs of a Hershey font file (.jhf): per glyph a 5-digit number, a 3-digit
// vertex count, then that many coordinate pairs, each coordinate a letter offset from 'R'.
// The first pair holds the glyph's left and right bounds; the pair " R" lifts the pen.
// Long glyphs may continue on the next line, so line ends inside a glyph are skipped.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {

struct HersheyGlyph {
    int left = 0;
    int right = 0;
    // Each stroke is a polyline of (x, y) points in font units, y growing downwards.
    std::vector<std::vector<std::pair<int, int>>> strokes;
};

std::expected<std::vector<HersheyGlyph>, std::string> parseHershey(std::string_view text);

}  // namespace graphics
