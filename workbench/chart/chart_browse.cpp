/*
 * Moves cross-hairs over a drawn chart, rewrites the readouts beside them and redraws the chart
 * when its view changes. browse() alternates between handle(), which turns a key into a new start,
 * selection or position, and poll(), which compares the mouse with the previous position and
 * buttons. Scrolls, jumps, rescales and zooms go through fullRedraw(), which ends with the hairs
 * back at their starting point. The hairs are XOR images, so previousX_ and previousY_ must name
 * the place where they stand now, or they cannot be removed. makeCrossHairImages() has to run
 * before anything places them.
 */
#include "workbench/chart/chart_browse.hpp"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "workbench/common/decimal_text.hpp"

namespace chart {

namespace {

using graphics::LineStyle;
using graphics::PutMode;
using workbench::fixedDecimals;

constexpr int kCrossHairColor = 3;  // CYAN
constexpr int kCoordinatesColor = 12;
constexpr int kReadoutColor = 14;
constexpr int kProfitReadoutColor = 10;
constexpr int kArrow = 1, kHand = 2, kCross = 4;

// These index readoutTexts_ and readoutPlaces_, which have four slots; a further line needs larger
// arrays.
enum Readout : std::size_t { kMarketLine, kNameLine, kProfitLine, kIndicatorLine };

// Characters from..to (counted from 1) of a text, as far as it has them.
std::string_view part(std::string_view text, std::size_t from, std::size_t to) {
    // A text that ends early yields what it has, or nothing. With "199101020935", 5 to 6 gives
    // "01"; with five characters the same call gives one.
    if (text.size() < from) {
        return {};
    }
    return text.substr(from - 1, std::min(to, text.size()) - from + 1);
}

}  // namespace

// The engine and the source are held by reference, so both must outlive the browser.
ChartBrowser::ChartBrowser(ChartEngine& engine, RedrawSource& source, BrowseMode mode)
    : engine_(engine),
      source_(source),
      mode_(mode),
      mouse_(engine.graphics().mouseDriver()) {}

// Half the data width, with halves rounded away from zero: a width of 637 gives 318.5 and so 319.
int ChartBrowser::scrollStep() const {
    return static_cast<int>(roundHalfAway(engine_.state().layout.width() / 2.0));
}

// Each hair is drawn, captured, and then XORed onto itself, which turns its pixels back to 0. The
// capture takes in whatever is on the screen there, so this belongs after the graphics set-up and
// before the chart is drawn; otherwise chart pixels would become part of the hairs and be wiped
// from the chart.
void ChartBrowser::makeCrossHairImages() {
    auto& canvas = engine_.canvas();
    const auto& layout = engine_.state().layout;
    canvas.setColor(kCrossHairColor);
    canvas.setLineStyle(LineStyle::Dotted, 1);
    canvas.line(4, layout.marketTop, 4, layout.profitBottom);
    vertical_ = canvas.getImage(4, layout.marketTop, 4, layout.profitBottom);
    canvas.putImage(4, layout.marketTop, vertical_, PutMode::Xor);
    canvas.line(layout.left, 4, layout.right, 4);
    horizontal_ = canvas.getImage(layout.left, 4, layout.right, 4);
    canvas.putImage(layout.left, 4, horizontal_, PutMode::Xor);
    canvas.setLineStyle(LineStyle::Solid, 1);
}

// Toggling needs these images, so no hairs can be shown after this until they are made again.
void ChartBrowser::releaseCrossHairImages() {
    vertical_ = {};
    horizontal_ = {};
}

// XOR makes the same call draw the hairs and take them away: a second call with the same x and y
// restores the pixels, provided nothing was drawn over them in between. The pointer is hidden
// meanwhile so that it does not mix with the pixels being changed.
void ChartBrowser::toggleCrossHairs(int x, int y) {
    auto& canvas = engine_.canvas();
    mouse_.hide();
    canvas.putImage(engine_.state().layout.left, y, horizontal_, PutMode::Xor);
    canvas.putImage(x, engine_.state().layout.marketTop, vertical_, PutMode::Xor);
    mouse_.show();
}

graphics::Point ChartBrowser::coordinatesPlace() const {
    const auto& layout = engine_.state().layout;
    return {layout.right - 62, layout.marketTop - 14};
}

// The old text is overwritten in colour 0 first, since a shorter new one would leave its tail
// standing. An empty coordinatesText_ means there is nothing to erase.
void ChartBrowser::writeCoordinates(int color) {
    const auto at = coordinatesPlace();
    if (!coordinatesText_.empty()) {
        engine_.writeAt(at.x, at.y, 0, coordinatesText_);
    }
    coordinatesText_ = std::to_string(x_) + ", " + std::to_string(y_);
    engine_.writeAt(at.x, at.y, color, coordinatesText_);
}

// Draws hairs without removing earlier ones, so it needs a screen that has none, as after the
// set-up in fullRedraw(). With left at 1 and a step of 319 the vertical hair lands in column 320.
void ChartBrowser::placeCrossHairs() {
    const auto& layout = engine_.state().layout;
    previousX_ = layout.left + scrollStep();
    previousY_ = layout.profitTop;
    mouse_.moveTo(previousX_, previousY_);
    toggleCrossHairs(previousX_, previousY_);
    // The coordinates are those of the hairs, in the colour current at this moment.
    coordinatesText_ = std::to_string(previousX_) + ", " + std::to_string(previousY_);
    const auto at = coordinatesPlace();
    engine_.writeAt(at.x, at.y, engine_.canvas().color(), coordinatesText_);
    // The mouse is read where it was put, with the buttons as they are held: after a redraw
    // the browsing goes on from the hairs, and a button still held is no new change.
    const auto now = mouse_.current();
    x_ = now.x;
    y_ = now.y;
    buttons_ = now.buttons;
    engine_.graphics().flushKeys();
}

// The erasing uses the remembered place, not the new one, so a line is removed correctly even if
// it is now written elsewhere.
void ChartBrowser::writeReadout(std::size_t line, int x, int y, int color, std::string text) {
    if (!readoutTexts_[line].empty()) {
        const auto at = readoutPlaces_[line];
        engine_.writeAt(at.x, at.y, 0, readoutTexts_[line]);
    }
    engine_.writeAt(x, y, color, text);
    readoutTexts_[line] = std::move(text);
    readoutPlaces_[line] = {x, y};
}

void ChartBrowser::readouts() {
    auto& state = engine_.state();
    const auto& layout = state.layout;
    const auto& list = engine_.level().list;
    // A zoomed view maps its far left pixels to column 0, which holds no record: they read
    // the first loaded column.
    int c = static_cast<int>(roundHalfAway(static_cast<double>(x_) / state.zoom.factor));
    // At factor 10, pixel 320 reads column 32, while pixel 4 gives 0.4, rounds to 0 and is raised
    // to the left column. The upper limit holds the index below kColumns when the arrow keys have
    // pushed x_ too far.
    c = std::clamp(c, layout.left, kColumns - 1);
    const auto column = static_cast<std::size_t>(c);

    const auto& bar = state.market[column];
    const std::string stamp = bar.timestamp.str();
    writeReadout(kMarketLine, layout.left + 4, layout.marketBottom, kReadoutColor,
                 "C = " + fixedDecimals(bar.last, 2) + "  H = " + fixedDecimals(bar.high, 2) +
                     "  L = " + fixedDecimals(bar.low, 2) +
                     "  V = " + fixedDecimals(bar.volume, 0) +
                     "  DATE = " + std::string(part(stamp, 1, 4)) + "/" +
                     std::string(part(stamp, 5, 6)) + "/" + std::string(part(stamp, 7, 8)) +
                     "  TIME = " + std::string(part(stamp, 9, 10)) + ":" +
                     std::string(part(stamp, 11, 12)) + " .");

    const std::string name =
        mode_ == BrowseMode::RawView ? state.rawViewName : list.entry(kMarketEntry).str();
    // The arrow keys change y_ without a limit, so the row is clamped before it indexes the
    // prices.
    const int row = std::clamp(y_, 0, kRows - 1);
    writeReadout(kNameLine, layout.left + 4, layout.marketTop - 10, kReadoutColor,
                 "MARKET    = " + name + "                          ARROW PRICE = " +
                     fixedDecimals(state.rowPrice[static_cast<std::size_t>(row)], 2) + " .");
    if (mode_ == BrowseMode::RawView) {
        return;
    }

    // Screen profit is the value at the right edge less that at the left: 40.25 at the right and
    // -12.50 at the left give 52.75.
    const auto profitAt = [&](int i) { return state.profit[static_cast<std::size_t>(i)].data; };
    writeReadout(kProfitLine, layout.left + 4, layout.profitTop - 10, kProfitReadoutColor,
                 "TOTAL PROFIT =$ " + fixedDecimals(profitAt(layout.right), 2) +
                     "     SCREEN PROFIT =$ " +
                     fixedDecimals(profitAt(layout.right) - profitAt(layout.left), 2) +
                     "     ARROW PROFIT =$ " + fixedDecimals(profitAt(c), 2) + " .");

    // The name follows selectedIndicator but the value comes from state.indicator, so the two must
    // refer to the same indicator for this line to be true.
    const int n = state.selectedIndicator;
    const auto& point = state.indicator[column];
    writeReadout(kIndicatorLine, layout.left + 4, layout.marketTop - 19, kReadoutColor,
                 "INDICATOR " + std::to_string(n) + " = " + list.entry(n).str() +
                     "    VALUE = " + fixedDecimals(point.data, 2) + "     ICOLOR = " +
                     std::string(colorName(point.color)) + "     PCOLOR = " +
                     std::string(colorName(state.profit[column].color)) + " .");
}

// The record is fetched before the hairs are touched, so a failure there leaves them as they were.
// They are then taken off while the indicator and readouts are drawn: XORing them out over changed
// pixels would leave marks.
OrStop<void> ChartBrowser::redrawSelectedIndicator() {
    auto& state = engine_.state();
    if (mode_ == BrowseMode::Chart && state.indicatorDrawn) {
        auto record = source_.record(state.selectedIndicator);
        if (!record) {
            return std::unexpected(record.error());
        }
        toggleCrossHairs(previousX_, previousY_);
        if (auto ok = engine_.drawChartable(state.selectedIndicator, *record); !ok) {
            return ok;
        }
        readouts();
        toggleCrossHairs(previousX_, previousY_);
    }
    engine_.graphics().flushKeys();
    return {};
}

// Unless a zoom is in progress the factor returns to 1, so a zoomed picture lasts until the next
// full redraw. The hairs are placed after drawAll() because they must be XORed onto the finished
// picture.
OrStop<void> ChartBrowser::fullRedraw() {
    auto& state = engine_.state();
    if (!state.zoom.inProgress) {
        state.zoom.factor = 1;
        state.zoom.overshoot = 0;
    }
    engine_.graphicsSetup();
    // The set-up cleared the screen: nothing written before is there to erase any more.
    readoutTexts_.fill({});
    coordinatesText_.clear();
    if (auto ok = source_.drawAll(); !ok) {
        return ok;
    }
    placeCrossHairs();
    if (mode_ == BrowseMode::Chart) {
        if (auto ok = redrawSelectedIndicator(); !ok) {
            return ok;
        }
    }
    readouts();
    return {};
}

// Makes no graphics set-up of its own, so the caller must have done that and made the hair images.
OrStop<void> ChartBrowser::firstRawDraw() {
    if (auto ok = source_.drawAll(); !ok) {
        return ok;
    }
    placeCrossHairs();
    readouts();
    return {};
}

OrStop<void> ChartBrowser::start() {
    placeCrossHairs();
    if (mode_ == BrowseMode::Chart) {
        if (auto ok = redrawSelectedIndicator(); !ok) {
            return ok;
        }
    }
    readouts();
    return {};
}

// The cross marks places outside the panes and, on a chart, the gap between them; the arrow stands
// for the market pane and the hand for the profit pane. No lower edge is tested for the profit
// pane, so the hand also shows beneath it.
void ChartBrowser::setCursorShape() {
    const auto& layout = engine_.state().layout;
    const bool outside = y_ < layout.marketTop || x_ < layout.left || x_ > layout.right;
    if (mode_ == BrowseMode::RawView) {
        mouse_.setShape(outside || y_ > layout.marketBottom ? kCross : kArrow);
        return;
    }
    if (outside || (y_ > layout.marketBottom && y_ < layout.profitTop)) {
        mouse_.setShape(kCross);
    } else {
        mouse_.setShape(y_ >= layout.profitTop ? kHand : kArrow);
    }
}

OrStop<void> ChartBrowser::poll() {
    const auto read = readMouse();
    x_ = read.x;
    y_ = read.y;
    buttons_ = read.buttons;
    setCursorShape();
    if (x_ == previousX_ && y_ == previousY_ && buttons_ == previousButtons_) {
        return {};
    }
    auto& state = engine_.state();
    // Stored before the buttons are acted on. A redraw reads them again, and a button still held
    // then equals this value, so one press scrolls one step however long it lasts.
    previousButtons_ = buttons_;
    if (buttons_ == graphics::GraphicsMouse::kLeftButton) {
        state.start -= scrollStep();
        if (auto ok = fullRedraw(); !ok) {
            return ok;
        }
    } else if (buttons_ == graphics::GraphicsMouse::kRightButton) {
        state.start += scrollStep();
        if (auto ok = fullRedraw(); !ok) {
            return ok;
        }
    } else if (buttons_ == 3 && mode_ == BrowseMode::Chart) {
        if (auto ok = zoomSelection(); !ok) {
            return ok;
        }
    }
    // After a redraw x_ and y_ are already those of the newly placed hairs, so this goes on from
    // there rather than from where the button was pressed.
    writeCoordinates(kCoordinatesColor);
    // Hairs off at the old place, text written, hairs on at the new one: the readouts must not be
    // written while the hairs cross them.
    toggleCrossHairs(previousX_, previousY_);
    readouts();
    toggleCrossHairs(x_, y_);
    previousX_ = x_;
    previousY_ = y_;
    return {};
}

OrStop<void> ChartBrowser::zoomSelection() {
    auto& state = engine_.state();
    auto& zoom = state.zoom;
    const auto& layout = state.layout;
    const auto priceAt = [&](int row) {
        return state.rowPrice[static_cast<std::size_t>(std::clamp(row, 0, kRows - 1))];
    };
    auto pressed = readMouse();
    if (pressed.y < layout.marketTop || pressed.y > layout.marketBottom || zoom.factor != 1) {
        speaker::warningBeep(engine_.speaker());
        zoom.inProgress = false;
    } else {
        zoom.inProgress = true;
        const int x1 = pressed.x;
        const double p1 = priceAt(pressed.y);
        auto released = pressed;
        // The selection ends when no button is held, so releasing one of the two keeps it going.
        while (released.buttons != 0) {
            engine_.graphics().waitForInput(std::chrono::milliseconds(1000));
            released = readMouse();
        }
        const int x2 = released.x;
        const double p2 = priceAt(released.y);
        // A selection with no width has no zoom factor: refused like one with no height.
        if (p1 == p2 || released.y < layout.marketTop || released.y > layout.marketBottom ||
            x1 == x2) {
            speaker::warningBeep(engine_.speaker());
            zoom.inProgress = false;
        } else {
            auto& market = state.scales[kMarketEntry];
            // Taking the larger and the smaller price lets a drag run upwards or downwards and
            // give the same band.
            market.max = std::max(p1, p2);
            market.min = std::min(p1, p2);
            zoom.savedStart = state.start;
            state.start = static_cast<std::int32_t>(roundHalfAway(state.start + x1 - layout.left));
            // 637 columns over a 64 column drag is 9.95, so the factor is 10. A 500 column drag
            // gives 1.27 and so 1: the price band changes but the columns are not spread. The
            // check above rules out division by zero.
            zoom.factor = static_cast<int>(
                roundHalfAway(static_cast<double>(layout.width()) / std::abs(x1 - x2)));
        }
        // The release is recorded as already seen, so the next poll does not take it for a new
        // change.
        x_ = released.x;
        y_ = released.y;
        buttons_ = released.buttons;
        previousButtons_ = buttons_;
    }
    zoom.redraw = true;
    // The result is kept rather than returned at once, so that the zoom flags are cleared even
    // when the redraw fails.
    auto redrawn = fullRedraw();
    zoom.redraw = false;
    state.start = zoom.savedStart;
    zoom.inProgress = false;
    return redrawn;
}

// Returns false for Esc and true for other keys, including those answered with a tone; an error
// comes from a failed redraw. Position keys change x_ and y_ alone, and the hairs follow at the
// next poll().
OrStop<bool> ChartBrowser::handle(int key) {
    auto& state = engine_.state();
    auto& tone = engine_.speaker();
    const auto& layout = state.layout;
    const bool raw = mode_ == BrowseMode::RawView;
    const auto redrawAfter = [&](auto change) -> OrStop<bool> {
        change();
        if (auto ok = fullRedraw(); !ok) {
            return std::unexpected(ok.error());
        }
        return true;
    };
    switch (key) {
        case kEscape:
            return false;
        case 0:
            return true;  // an extended key: its code comes next
        case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            // '3' adds 3 * 319 = 957. No limit is applied to start here, and paging down from 0
            // leaves it at -319.
            return redrawAfter([&] { state.start += (key - '0') * scrollStep(); });
        case '=':
            return redrawAfter([&] {
                // Puts the end of the data at the right edge: 5000 records less a width of 637
                // give 4363.
                state.start = static_cast<std::int32_t>(state.years.total - layout.width());
            });
        case '-':
            return redrawAfter([&] { state.start = 0; });
        case 'C': case 'c':
            if (raw) {
                // The raw view rescales at every load anyway: C sets the request, no more.
                state.rescaleRequest = true;
                return true;
            }
            return redrawAfter([&] { state.rescaleRequest = true; });
        case 'L': case 'l':
            if (raw) {
                break;
            }
            return redrawAfter([&] { state.rescaleRequest = true; });
        case '>':
        case '?': {
            if (raw) {
                break;
            }
            // The selection stays between 1 and the highest indicator drawn. When none is drawn
            // the lower limit wins, so it never falls to 0. At either end the tone sounds and the
            // indicator is still redrawn.
            int& selected = state.selectedIndicator;
            if (key == '>') {
                if (selected <= 1) {
                    selected = 1;
                    speaker::warningBeep(tone);
                } else {
                    --selected;
                }
            } else if (selected >= state.highestIndicatorDrawn) {
                selected = std::max(1, state.highestIndicatorDrawn);
                speaker::warningBeep(tone);
            } else {
                ++selected;
            }
            if (auto ok = redrawSelectedIndicator(); !ok) {
                return std::unexpected(ok.error());
            }
            return true;
        }
        // The 0 that precedes an extended key is not remembered, so a code acts the same whether
        // it came from the arrow key or from the capital letter that shares its number.
        case 75: x_ -= 1; return true;   // Left, K
        case 77: x_ += 1; return true;   // Right, M
        case 72: y_ -= 1; return true;   // Up, H
        case 80: y_ += 1; return true;   // Down, P
        case 115: x_ -= 30; return true;  // Ctrl+Left, s
        case 116: x_ += 30; return true;  // Ctrl+Right, t
        case 81:                          // PgDn, Q
            return redrawAfter([&] { state.start -= scrollStep(); });
        case 73:                          // PgUp, I
            return redrawAfter([&] { state.start += scrollStep(); });
        default:
            break;
    }
    speaker::warningBeep(tone);
    return true;
}

OrStop<void> ChartBrowser::browse() {
    auto& screen = engine_.graphics();
    std::optional<int> key;
    if (mode_ == BrowseMode::RawView) {
        // The raw view's first draw placed the hairs already; it starts as if the Left arrow
        // had been pressed.
        key = 75;
    } else if (auto ok = start(); !ok) {
        return ok;
    }
    for (;;) {
        if (key) {
            auto going = handle(*key);
            if (!going) {
                return std::unexpected(going.error());
            }
            if (!*going) {
                break;
            }
            // handle() may have changed x_ and y_; the pointer has to be moved there before poll()
            // reads it, or the old position would replace the new one.
            mouse_.moveTo(x_, y_);
            screen.flushKeys();
        }
        // Polling at least once per key brings the hairs to an arrow key's new position before the
        // next key is taken. The test inside the loop avoids sleeping while a key is already
        // waiting.
        do {
            if (auto ok = poll(); !ok) {
                return ok;
            }
            if (screen.keyPressed()) {
                break;
            }
            // Nothing happens in the chart without input: sleep until some comes.
            screen.waitForInput(std::chrono::milliseconds(1000));
        } while (!screen.keyPressed());
        key = screen.readKey();
    }
    mouse_.hide();
    return {};
}

}  // namespace chart
