/*
 * Derives the chart's pane edges from the screen's largest x and y, with the split at three
 * quarters of the height.
 */
#include "workbench/chart/chart_layout.hpp"

#include <cmath>

namespace chart {

long roundHalfAway(double value) { return std::lround(value); }

Layout layoutFor(int maxX, int maxY) {
    Layout layout;
    layout.maxX = maxX;
    layout.maxY = maxY;
    // With maxY 479 this rounds 359.25 to 359, so the panes take rows 20..348 and 370..478.
    const int r = static_cast<int>(roundHalfAway(0.75 * maxY));
    layout.split = r;
    layout.left = 1;
    layout.right = maxX - 1;
    layout.marketTop = 20;
    layout.marketBottom = r - 11;
    layout.profitTop = r + 11;
    layout.profitBottom = maxY - 1;
    return layout;
}

}  // namespace chart
