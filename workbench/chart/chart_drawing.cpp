// The chart screen: set-up and frames, one series at a time, and the position bar.

#include <cmath>
#include <string>

#include "workbench/chart/chart_engine.hpp"

namespace chart {

namespace {

using graphics::LineStyle;

constexpr int kFrameColor = 7;         // LIGHTGRAY
constexpr int kBackgroundColor = 8;    // DARKGRAY: what colour 0 shows as
constexpr int kDrawingColor = 10;      // the "DRAWING - " status
constexpr int kHourglass = 3;

// The row of value v in a pane, as the bars round it.
int barRow(int top, int bottom, const Scale& scale, double v) {
    // The tiny addend keeps the divisor above zero when max equals min; a value equal to both then
    // lands on `top`. With rows 20..251 and a scale of 0..100, s is about 2.31, so v = 40 gives 20
    // + 60 * 2.31 = 158.6, row 159.
    const double s = (bottom - top) / (scale.max - scale.min + 0.000000005);
    return static_cast<int>(roundHalfAway(top + (scale.max - v) * s));
}

// Style 2 rounds the offset alone; the rows come out the same.
int barRowFromTop(int top, int bottom, const Scale& scale, double v) {
    const double s = (bottom - top) / (scale.max - scale.min + 0.000000005);
    return top + static_cast<int>(roundHalfAway((scale.max - v) * s));
}

// Zero on either side counts as no direction, so a move after a flat bar is not a continuation.
bool sameDirection(int d, double previous) { return (d > 0 && previous > 0) || (d < 0 && previous < 0); }

}  // namespace

std::string_view colorName(int n) {
    static constexpr std::string_view names[16] = {
        "",          "BLUE",     "GREEN",      "CYAN",      "RED",      "MAGENTA",
        "BROWN",     "LIGHTGRAY", "",          "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN",
        "LIGHTRED",  "LIGHTMAGENTA", "YELLOW", "WHITE"};
    return n >= 0 && n < 16 ? names[n] : std::string_view{};
}

void writeTextAt(graphics::Canvas& canvas, std::ostream& text, int x, int y, int color,
                 std::string_view line) {
    // Position and colour go first because the text is drawn with whatever the canvas holds at
    // that moment. The flush makes a buffering stream draw now, before a caller moves on.
    canvas.moveTo(x, y);
    canvas.setColor(color);
    text << line << std::flush;
}

void ChartEngine::writeAt(int x, int y, int color, std::string_view line) {
    writeTextAt(canvas(), text(), x, y, color, line);
}

void ChartEngine::graphicsSetup() {
    auto& screen = canvas();
    // Graphics mode is entered before maxX() and maxY() are read, since the whole layout is
    // derived from them.
    devices_.graphics.enterGraphics();
    screen.setBackgroundColor(kBackgroundColor);
    screen.setColor(kFrameColor);
    screen.setTextSize(graphics::Canvas::kDefaultTextSize);

    state_.layout = layoutFor(screen.maxX(), screen.maxY());
    const auto& layout = state_.layout;
    formats::QuoteRecord empty;
    empty.timestamp = "0";
    state_.market.fill(empty);
    state_.indicator.fill({});
    state_.profit.fill({});
    state_.rowPrice.fill(0);
    // Without a request the scales outlive the redraw, so an automatically adjusted series can
    // keep its scale while the user moves through the data. The request is not cleared here but at
    // the end of the build and draw pass.
    if (state_.rescaleRequest) {
        state_.scales.fill({});
    }

    screen.setLineStyle(LineStyle::Solid, 1);
    // The two frames share the row layout.split, which the position bar later draws over.
    screen.rectangle(0, 1, layout.maxX, layout.split);
    screen.rectangle(0, layout.split, layout.maxX, layout.maxY);

    graphics::GraphicsMouse mouse(devices_.graphics.mouseDriver());
    // Dividing by 2.0 keeps the half for the rounding: panes from 1 to 638 and from 20 to 251 give
    // 319.5 and 135.5, so the pointer goes to (320, 136).
    mouse.moveTo(static_cast<int>(roundHalfAway((layout.right - layout.left) / 2.0 + layout.left)),
                 static_cast<int>(roundHalfAway((layout.marketBottom - layout.marketTop) / 2.0 +
                                                layout.marketTop)));
    mouse.setShape(kHourglass);
    mouse.show();
    state_.highestIndicatorDrawn = 0;
}

void ChartEngine::drawPositionBar() {
    auto& screen = canvas();
    const auto& layout = state_.layout;
    const double W = layout.width();
    const double ratio = W / static_cast<double>(state_.years.total);
    const int a = layout.left + static_cast<int>(roundHalfAway(state_.start * ratio));
    const int b = static_cast<int>(roundHalfAway((W + state_.start) * ratio));
    screen.setLineStyle(LineStyle::Solid, 3);
    screen.setColor(15);
    screen.line(layout.left, layout.split, layout.right, layout.split);
    screen.setColor(0);
    screen.line(a, layout.split, b, layout.split);
    screen.setLineStyle(LineStyle::Solid, 1);
}

OrStop<void> ChartEngine::drawChartable(int k, const formats::RebuildRecord& record) {
    const std::string status = std::string(kDrawing) + level_.list.entry(k).str();
    const int statusX = state_.layout.right - 176;
    writeAt(statusX, 8, kDrawingColor, status);

    // Put back before the result is checked, so a load that stops leaves the start position
    // unchanged too.
    const auto start = state_.start;
    auto loaded = loadSeries(k, record);
    state_.start = start;  // a clamp made by the load holds for that load only
    if (!loaded) {
        return loaded;
    }
    // Has to follow the load, which brings the scale up to date and leaves the year file open for
    // this step.
    fillRowPriceTable(k);

    graphics::GraphicsMouse mouse(devices_.graphics.mouseDriver());
    // Hidden after the last early return, so hide and show stay paired. A pointer left visible
    // could later restore old pixels over the new lines.
    mouse.hide();
    drawSeries(k, record);
    mouse.show();

    // k below kMarketEntry marks an indicator. The value only grows until graphicsSetup() resets
    // it: after indicators 2 and 5 it is 5, and drawing 2 again keeps 5.
    if (k < kMarketEntry && state_.highestIndicatorDrawn < k) {
        state_.highestIndicatorDrawn = k;
    }
    writeAt(statusX, 8, 0, status);
    return {};
}

// Adjust 0 leaves a series loaded and scaled but undrawn, except in the raw view. That view forces
// style 1, which draws bars for the market alone, so other entries show nothing there. The
// indicatorDrawn flag is set even when no line results.
void ChartEngine::drawSeries(int k, const formats::RebuildRecord& record) {
    if (k < kMarketEntry) {
        state_.indicatorDrawn = true;
    }
    if (record.chartAdjust == 0 && !state_.rawView) {
        return;
    }
    const int style = state_.rawView ? 1 : record.chartStyle;
    if (style == 1 || style == 2) {
        if (k == kMarketEntry) {
            drawBars(style);
        }
    } else if (style == 3 && k != kMarketEntry) {
        drawLine(k);
    }
}

// Draws a wick from high to low and a body from the previous bar's last to this one's. Column x
// lands on pixel x * f, so with a factor of 2 column 5 is drawn at 10.
void ChartEngine::drawBars(int style) {
    auto& screen = canvas();
    const auto& layout = state_.layout;
    const auto& scale = state_.scales[kMarketEntry];
    const int top = layout.marketTop;
    const int bottom = layout.marketBottom;
    const int f = state_.zoom.factor;
    const auto row = [&](double v) {
        return style == 1 ? barRow(top, bottom, scale, v) : barRowFromTop(top, bottom, scale, v);
    };
    screen.setLineStyle(LineStyle::Solid, 1);

    double previousMove = 0;  // D: the previous bar's body, open row less last row
    double previousVolumeIncrease = 0;
    double previousRange = 0;
    for (int x = layout.left; x <= layout.right; ++x) {
        const int X = x * f;
        const auto& bar = state_.market[static_cast<std::size_t>(x)];
        const bool first = x == layout.left;
        // The first column has no bar before it: it is its own predecessor, its wick is
        // light gray and its body is never highlighted.
        const auto& before = first ? bar : state_.market[static_cast<std::size_t>(x - 1)];
        const double open = before.last;
        const double volumeIncrease = bar.volume - before.volume;
        const double range = std::fabs(bar.high - bar.low);
        int wick = kFrameColor;
        // Style 1 marks a bar whose last, high and low all repeat the previous bar's; volume is
        // not compared.
        if (style == 1 && !first && bar.last == before.last && bar.high == before.high &&
            bar.low == before.low) {
            wick = 15;
        }

        const int yHigh = row(bar.high);
        const int yLow = row(bar.low);
        const int yLast = row(bar.last);
        const int yOpen = row(open);
        screen.setColor(wick);
        screen.line(X, yHigh, X, yLow);

        // Rows grow downwards, so a positive d is a rise. It is measured in rows, so a price
        // change too small to move the row counts as flat.
        const int d = yOpen - yLast;
        const bool continues = sameDirection(d, previousMove);
        int body;
        if (style == 1) {
            body = yOpen > yLast ? 2 : 4;
            // The bright colours need a turn, a larger volume increase and a wider range. If a
            // falling bar had increase 10 and range 20, a rising one with increase 30 and range 40
            // gets 10 instead of 2.
            if (!first && !continues && volumeIncrease > previousVolumeIncrease &&
                range > previousRange) {
                body = yOpen > yLast ? 10 : 12;
            }
        } else {
            body = 1;
            // Style 2 leaves the range out of the test.
            if (!first && !continues && volumeIncrease > previousVolumeIncrease) {
                body = yOpen > yLast ? 10 : 12;
            }
        }
        screen.setColor(body);
        // Drawn after the wick, so the body covers it; an unchanged bar still gets a body of one
        // pixel.
        screen.line(X, yOpen, X, yLast);

        previousMove = d;
        previousVolumeIncrease = volumeIncrease;
        previousRange = range;
    }
}

// Indicators share one column buffer, so this must run before another indicator is loaded.
void ChartEngine::drawLine(int k) {
    auto& screen = canvas();
    const auto& layout = state_.layout;
    const auto& buffer = k == kProfitEntry ? state_.profit : state_.indicator;
    const int f = state_.zoom.factor;
    screen.setLineStyle(LineStyle::Solid, 1);
    int previousY = 0;
    for (int x = layout.left; x <= layout.right; ++x) {
        const int X = x * f;
        const int previousX = x == layout.left ? X : X - 1;
        const auto& point = buffer[static_cast<std::size_t>(x)];
        const int y = rowOf(k, point.data);
        // The first column and the one landing on the right edge start from their own row, so no
        // slope joins them to the column before. With a factor of 2 the latter is column 319, at
        // pixel 638.
        if (x == layout.left || X == layout.right) {
            previousY = y;
        }
        // A segment takes the colour of the point it reaches; the next segment starts on that
        // pixel and recolours it.
        screen.setColor(point.color);
        screen.line(previousX, previousY, X, y);
        previousY = y;
    }
}

}  // namespace chart
