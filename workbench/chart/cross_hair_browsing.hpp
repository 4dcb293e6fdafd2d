#pragma once
// Browsing a Do chart with the cross-hairs until Esc: the hairs' images are made once the
// chart screen is set up, the browser runs after the first pass, the images go at the end.
// One browsing serves every chart of the program: the start position saved by the last
// accepted zoom selection, to which a rejected one returns, outlives the chart it was made in.

#include <cstdint>
#include <optional>

#include "workbench/chart/chart_browse.hpp"
#include "workbench/chart/do_chart.hpp"

namespace chart {

class CrossHairBrowsing final : public ChartBrowsing {
  public:
    void makeCrossHairImages(ChartRun& run) override {
        browser_.emplace(run.engine(), run.pass());
        browser_->makeCrossHairImages();
    }
    OrStop<void> browse(ChartRun& run) override {
        auto& saved = run.state().zoom.savedStart;
        saved = savedZoomStart_;
        auto browsed = browser_->browse();
        savedZoomStart_ = saved;
        return browsed;
    }
    void releaseCrossHairImages(ChartRun&) override {
        browser_->releaseCrossHairImages();
        browser_.reset();
    }
    // The browser of the chart under way (after the images were made).
    ChartBrowser* browser() { return browser_ ? &*browser_ : nullptr; }

  private:
    std::optional<ChartBrowser> browser_;
    std::int32_t savedZoomStart_ = 0;  // 0 until a selection is accepted
};

}  // namespace chart
