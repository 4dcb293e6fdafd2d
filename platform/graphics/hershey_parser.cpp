/*
 * Turns the text of a font file into glyphs in one pass, stopping at the first malformed one with
 * an error that counts glyphs from 1. The reader treats line ends in two ways: single characters
 * skip them, while fixed-width fields take them as they come, so a line end inside a field fails
 * the number check. Empty text gives an empty list.
 */
#include "platform/graphics/hershey_parser.hpp"

#include <cctype>

namespace graphics {

namespace {

// Walks the file text, skipping line ends wherever they fall.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    void skipLineEnds() {
        while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    bool atEnd() {
        skipLineEnds();
        return pos_ >= text_.size();
    }
    // The next n characters of one line (a field never spans a line end).
    std::string_view field(std::size_t n) {
        // Too little text gives an empty field, which parseCount rejects for having no digit.
        if (pos_ + n > text_.size()) {
            return {};
        }
        std::string_view f = text_.substr(pos_, n);
        pos_ += n;
        return f;
    }
    // The next character, wherever it stands; 0 at the end of the text.
    char next() {
        skipLineEnds();
        return pos_ < text_.size() ? text_[pos_++] : '\0';
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool parseCount(std::string_view field, int& value) {
    value = 0;
    bool digits = false;
    for (char c : field) {
        // Blanks may only lead: "  9" gives 9, but "9  " fails.
        if (c == ' ' && !digits) {
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits;
}

}  // namespace

std::expected<std::vector<HersheyGlyph>, std::string> parseHershey(std::string_view text) {
    std::vector<HersheyGlyph> glyphs;
    Reader reader(text);
    while (!reader.atEnd()) {
        const std::string where = "glyph " + std::to_string(glyphs.size() + 1);
        int number = 0;
        int vertices = 0;
        // The glyph number is checked but not kept. The count includes the bounds pair, so 1 means
        // a blank glyph and 0 is refused.
        if (!parseCount(reader.field(5), number) || !parseCount(reader.field(3), vertices) ||
            vertices < 1) {
            return std::unexpected(where + ": bad number or vertex count");
        }
        HersheyGlyph glyph;
        std::vector<std::pair<int, int>> stroke;
        for (int v = 0; v < vertices; ++v) {
            const char cx = reader.next();
            const char cy = reader.next();
            if (cx == '\0' || cy == '\0') {
                return std::unexpected(where + ": text ends inside the glyph");
            }
            if (v == 0) {
                // Taking 'R' as zero, the pair "JZ" gives bounds -8 and 8.
                glyph.left = cx - 'R';
                glyph.right = cy - 'R';
            } else if (cx == ' ' && cy == 'R') {
                // Pen lifts in a row, or one before the first point, add no empty stroke.
                if (!stroke.empty()) {
                    glyph.strokes.push_back(std::move(stroke));
                }
                stroke.clear();
            } else {
                stroke.emplace_back(cx - 'R', cy - 'R');
            }
        }
        // The last stroke has no pen lift after it, so it is stored here.
        if (!stroke.empty()) {
            glyph.strokes.push_back(std::move(stroke));
        }
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

}  // namespace graphics
