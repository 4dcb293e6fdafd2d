/*
 * Shows one file of raw quotes on the chart screen, lets the user browse it, and gives back the
 * number of the bar where the user left. rawView puts the file's name and a cleared zoom into the
 * engine's state, then hands the browser a RawLoad as its source of redraws. RawLoad opens the
 * file again at each load and treats it as a single year, so no rebuild state is needed. The
 * state's rawView flag is on only while the view lasts.
 */
#include "workbench/chart/raw_view.hpp"

#include "workbench/chart/chart_browse.hpp"

namespace chart {

namespace {

// The raw view's load and draw: the file counts as one year.
class RawLoad final : public RedrawSource {
  public:
    explicit RawLoad(ChartEngine& engine) : engine_(engine) {}

    OrStop<void> drawAll() override {
        auto& state = engine_.state();
        auto& years = state.years;
        years.counts.fill(0);
        years.startYear = years.endYear = 0;
        const std::string path = engine_.yearFilePath(kMarketEntry, 0);
        // Stored before the open, so it names this file also when the open fails.
        state.lastPath = path;
        auto file = formats::RecordFile::open(path, formats::QuoteRecord::kSize,
                                              formats::RecordFile::Mode::ReadOnly);
        if (!file) {
            engine_.text() << kNoRawData << std::endl;
            return fatalChartError();
        }
        years.counts[0] = static_cast<std::uint32_t>(file->count());
        years.total = file->count();
        (void)file->close();
        engine_.drawPositionBar();
        // Bar style 1 and a fresh fit at every load, whatever the file's chartable chose.
        formats::RebuildRecord bars;
        bars.chartStyle = 1;
        bars.chartAdjust = 1;
        if (auto ok = engine_.drawChartable(kMarketEntry, bars); !ok) {
            return ok;
        }
        const auto& layout = state.layout;
        // White text at half the height of the profit pane: from 370 to 479 the half is 54.5,
        // rounded to 55, so y is 425.
        engine_.writeAt(170,
                        layout.profitTop + static_cast<int>(roundHalfAway(
                                               (layout.profitBottom - layout.profitTop) / 2.0)),
                        15, kRawViewPrompt);
        return {};
    }
    OrStop<formats::RebuildRecord> record(int) override { return formats::RebuildRecord{}; }

  private:
    ChartEngine& engine_;
};

}  // namespace

OrStop<std::optional<std::int32_t>> rawView(ChartEngine& engine, std::string_view fileName,
                                            RawSource source) {
    auto& state = engine.state();
    state.rawViewName = std::string(fileName.substr(0, 12));
    state.rawViewFromDestination = source == RawSource::BuiltMarket;
    state.rawView = true;
    {
        auto file = formats::RecordFile::open(engine.yearFilePath(kMarketEntry, 0),
                                              formats::QuoteRecord::kSize,
                                              formats::RecordFile::Mode::ReadOnly);
        // An empty file ends the view without a number before the screen changes. A file that
        // cannot be opened goes on, and drawAll reports it.
        if (file && file->count() == 0) {
            state.rawView = false;
            return std::optional<std::int32_t>{};
        }
    }
    state.zoom.factor = 1;
    state.zoom.overshoot = 0;
    state.zoom.redraw = false;
    state.rescaleRequest = true;
    state.start = 0;

    RawLoad load(engine);
    ChartBrowser browser(engine, load, BrowseMode::RawView);
    const auto leave = [&] {
        browser.releaseCrossHairImages();
        engine.graphics().restoreText();
        graphics::GraphicsMouse(engine.graphics().mouseDriver()).setLimits();
        state.rawView = false;
    };
    engine.graphicsSetup();
    browser.makeCrossHairImages();
    auto shown = browser.firstRawDraw();
    if (shown) {
        shown = browser.browse();
    }
    // A stop leaves the chart screen up; the caller ends the run.
    if (!shown) {
        state.rawView = false;
        return std::unexpected(shown.error());
    }
    leave();

    const std::int64_t W = state.layout.width();
    const std::int64_t total = state.years.total;
    const std::int64_t x = browser.x();
    const std::int64_t P = state.start;
    // With W = 600, total = 100, x = 560 and P = 0 the first form gives 560 - 2 - 500 = 58. A file
    // that fills the window only needs the left edge taken off.
    const std::int64_t number = W - 2 > total ? x + P - 2 - (W - total) : x + P - state.layout.left;
    return std::optional<std::int32_t>{static_cast<std::int32_t>(number)};
}

}  // namespace chart
