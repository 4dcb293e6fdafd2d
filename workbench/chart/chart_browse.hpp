#pragma once
// Browsing a drawn chart with the cross-hairs: the mouse moves them and the readouts follow,
// keys and buttons scroll, jump, pick the indicator, rescale and zoom. The browser is its
// state plus handle(key) and poll() (one look at the mouse); browse() is the blocking loop
// over them that ends on Esc. The raw view browses with a reduced set of keys.

#include <array>
#include <cstdint>
#include <string>

#include "platform/graphics/canvas.hpp"
#include "platform/graphics/graphics_mouse.hpp"
#include "workbench/chart/chart_engine.hpp"

namespace chart {

// What a full redraw runs after the graphics set-up, and where the rebuild records come
// from: the chart's build and draw pass, or the raw view's load and draw.
class RedrawSource {
  public:
    virtual ~RedrawSource() = default;
    virtual OrStop<void> drawAll() = 0;
    // The rebuild record of indicator k (its style and adjust).
    virtual OrStop<formats::RebuildRecord> record(int k) = 0;
};

enum class BrowseMode { Chart, RawView };

class ChartBrowser {
  public:
    static constexpr int kEscape = 27;

    ChartBrowser(ChartEngine& engine, RedrawSource& source, BrowseMode mode = BrowseMode::Chart);

    // Once per chart, after the first graphics set-up: the dotted cyan hairs as images.
    void makeCrossHairImages();
    void releaseCrossHairImages();

    // The loop until Esc (step 1 included: cross-hairs placed, indicator, readouts).
    OrStop<void> browse();

    // Its pieces.
    OrStop<void> start();
    // Acts on one key as read; false once the key is Esc.
    OrStop<bool> handle(int key);
    // One look at the mouse: on a change the hairs follow and the readouts are rewritten.
    OrStop<void> poll();

    OrStop<void> fullRedraw();
    // The raw view's first draw: its load and draw, then the hairs placed and the readouts.
    OrStop<void> firstRawDraw();
    OrStop<void> redrawSelectedIndicator();
    void placeCrossHairs();
    void readouts();

    // The last mouse position and buttons read.
    int x() const { return x_; }
    int y() const { return y_; }
    int scrollStep() const;

  private:
    void toggleCrossHairs(int x, int y);
    void writeReadout(std::size_t line, int x, int y, int color, std::string text);
    graphics::Point coordinatesPlace() const;
    void writeCoordinates(int color);
    OrStop<void> zoomSelection();
    void setCursorShape();
    graphics::MouseState readMouse() { return mouse_.read(); }

    ChartEngine& engine_;
    RedrawSource& source_;
    BrowseMode mode_;
    graphics::GraphicsMouse mouse_;

    graphics::Image vertical_;
    graphics::Image horizontal_;
    int x_ = 0, y_ = 0, buttons_ = 0;
    int previousX_ = 0, previousY_ = 0, previousButtons_ = 0;
    // The texts on the screen now, to be erased by writing them again in colour 0.
    std::array<std::string, 4> readoutTexts_{};
    std::array<graphics::Point, 4> readoutPlaces_{};
    std::string coordinatesText_;
};

}  // namespace chart
