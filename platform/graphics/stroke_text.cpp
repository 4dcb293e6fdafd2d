/*
 * Turns text into line segments on a framebuffer and measures it by the same arithmetic. Font
 * units become pixels through one rounding function, which serves advances, heights and stroke
 * points alike. Drawing moves its pen by the very advance that measuring adds up, so a measured
 * width stays true to what is drawn.
 */
#include "platform/graphics/stroke_text.hpp"

#include "platform/graphics/line_raster.hpp"

namespace graphics {

namespace {

constexpr int kScaleDivisor = 8;

// Round(units * size / 8), halves away from zero.
int scaled(int units, int size) {
    // Doubling keeps the half exact in integers: 20 units at size 3 give 120, and (120 + 8) / 16 =
    // 8 for 7.5. Division truncates towards zero, so negatives are rounded as positives and
    // negated: -4 units at size 3 are -1.5 and give -2.
    const int twice = 2 * units * size;
    return twice >= 0 ? (twice + kScaleDivisor) / (2 * kScaleDivisor)
                      : -((-twice + kScaleDivisor) / (2 * kScaleDivisor));
}

// Still nullptr when the font has no blank either, so callers must check the result.
const StrokeGlyph* glyphOrBlank(const StrokeFont& font, char c) {
    const StrokeGlyph* g = font.glyph(c);
    return g != nullptr ? g : font.glyph(' ');
}

}  // namespace

int glyphAdvance(const StrokeFont& font, char c, int size) {
    const StrokeGlyph* g = glyphOrBlank(font, c);
    return g == nullptr ? 0 : scaled(g->right - g->left, size);
}

int strokeTextWidth(const StrokeFont& font, std::string_view text, int size) {
    int width = 0;
    for (char c : text) {
        width += glyphAdvance(font, c, size);
    }
    return width;
}

int strokeTextHeight(const StrokeFont& font, int size) {
    // With the capitals' top at -12 and the baseline at 9, size 3 gives 21 * 3 / 8 = 7.875,
    // rounded to 8.
    return scaled(font.baseline - font.capTop, size);
}

void drawStrokeText(Framebuffer& screen, const StrokeFont& font, int x, int y,
                    std::string_view text, int size, std::uint8_t color) {
    const LinePen pen{color, kSolidPattern, 1};
    int penX = x;
    for (char c : text) {
        // Looked up without the blank fallback: a character the font lacks draws nothing, yet the
        // pen still moves on by a blank's width below.
        const StrokeGlyph* g = font.glyph(c);
        if (g != nullptr) {
            bool haveLast = false;
            int lastX = 0;
            int lastY = 0;
            for (std::size_t i = g->first; i < std::size_t{g->first} + g->count; ++i) {
                const StrokePoint p = font.points[i];
                if (p.x == kPenUp.x && p.y == kPenUp.y) {
                    // Forgetting the last point keeps the next stroke from being joined to this
                    // one.
                    haveLast = false;
                    continue;
                }
                // Offsets are scaled within the glyph and only then added to the pen, so a glyph
                // has the same pixel shape wherever it stands. Taking off left and capTop puts its
                // left edge on the pen and the top of the capitals on y.
                const int px = penX + scaled(p.x - g->left, size);
                const int py = y + scaled(p.y - font.capTop, size);
                if (haveLast) {
                    rasterLine(screen, lastX, lastY, px, py, pen);
                } else {
                    // A stroke of one point still shows as a dot.
                    rasterLine(screen, px, py, px, py, pen);
                }
                lastX = px;
                lastY = py;
                haveLast = true;
            }
        }
        penX += glyphAdvance(font, c, size);
    }
}

}  // namespace graphics
