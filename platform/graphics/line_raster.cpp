#include "platform/graphics/line_raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace graphics {

namespace {

// Lines whose ends lie within this distance of the screen are stepped pixel by pixel from
// end to end, so their pixels and dot pattern never depend on the screen edges.
constexpr long long kExactRange = 4096;
// Farther ends are first cut back to this margin around the screen, so a wild coordinate
// cannot make a line take billions of steps.
constexpr double kClipMargin = 16;

bool nearScreen(const Framebuffer& screen, long long x, long long y) {
    return x >= -kExactRange && y >= -kExactRange && x <= screen.width() + kExactRange &&
           y <= screen.height() + kExactRange;
}

// Liang-Barsky clipping of the segment to the screen plus margin; false when it misses.
bool clipToMargin(const Framebuffer& screen, double& x1, double& y1, double& x2, double& y2) {
    const double minX = -kClipMargin;
    const double minY = -kClipMargin;
    const double maxX = screen.width() + kClipMargin;
    const double maxY = screen.height() + kClipMargin;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - minX, maxX - x1, y1 - minY, maxY - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const double ox = x1;
    const double oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

void thinLine(Framebuffer& screen, int x1, int y1, int x2, int y2, std::uint8_t color,
              std::uint16_t pattern) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int step = 0;
    int x = x1;
    int y = y1;
    for (;;) {
        if ((pattern >> (15 - (step & 15))) & 1) {
            screen.set(x, y, color);
        }
        if (x == x2 && y == y2) {
            return;
        }
        ++step;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

void rasterLine(Framebuffer& screen, int x1, int y1, int x2, int y2, const LinePen& pen) {
    if (!nearScreen(screen, x1, y1) || !nearScreen(screen, x2, y2)) {
        double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
        if (!clipToMargin(screen, fx1, fy1, fx2, fy2)) {
            return;
        }
        x1 = static_cast<int>(std::lround(fx1));
        y1 = static_cast<int>(std::lround(fy1));
        x2 = static_cast<int>(std::lround(fx2));
        y2 = static_cast<int>(std::lround(fy2));
    }
    thinLine(screen, x1, y1, x2, y2, pen.color, pen.pattern);
    if (pen.thickness < 3) {
        return;
    }
    const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
    for (int offset : {-1, 1}) {
        if (flat) {
            thinLine(screen, x1, y1 + offset, x2, y2 + offset, pen.color, pen.pattern);
        } else {
            thinLine(screen, x1 + offset, y1, x2 + offset, y2, pen.color, pen.pattern);
        }
    }
}

}  // namespace graphics
