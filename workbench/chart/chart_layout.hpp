#pragma once
// Where things are on the chart screen, computed from its largest x and y at every graphics
// set-up: the market pane on top, the profit pane below, the frames around them and the row
// of the position bar between them.

namespace chart {

struct Layout {
    int maxX = 639;
    int maxY = 479;
    int left = 1;            // first data column
    int right = 638;         // last data column
    int marketTop = 20;
    int marketBottom = 348;
    int profitTop = 370;
    int profitBottom = 478;
    int split = 359;         // r = Round(0.75 * maxY): the frames meet here, the position bar's row

    // W: the data columns of a full screen are left..right, W + 1 of them.
    int width() const { return right - left; }
};

Layout layoutFor(int maxX, int maxY);

// Round as the chart rounds: halves away from zero.
long roundHalfAway(double value);

}  // namespace chart
