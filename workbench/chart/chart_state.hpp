#pragma once
// Everything one chart remembers between its redraws: the start position and the zoom, the
// scales, the market's year counts, the column buffers of the series loaded last and the
// row price table. One of these lives for one Do chart (or one raw view); nothing in it is
// kept from one chart to the next.

#include <array>
#include <cstdint>
#include <string>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/quote_record.hpp"
#include "workbench/chart/chart_layout.hpp"

namespace chart {

inline constexpr int kColumns = 720;        // columns 1..719; column 0 is what a zoomed
                                            // readout at the far left reads
inline constexpr int kRows = 481;           // rows 1..480
inline constexpr int kYears = 101;          // year index 0..100 of the back test window
inline constexpr int kMarketEntry = 19;
inline constexpr int kProfitEntry = 20;
inline constexpr int kIndicatorEntries = 18;

struct Scale {
    double max = 0;
    double min = 0;
};

// What a zoom selection sets for its redraw (and what loading looks at).
struct ZoomState {
    int factor = 1;
    bool inProgress = false;    // a selection is being applied
    bool redraw = false;        // the redraw after a selection is running
    std::int32_t savedStart = 0;
    int overshoot = 0;
    int leadIn = 0;             // lead-in width of a right-aligned load
};

// The market's year files over the back test window: record counts by year index.
struct MarketYears {
    int startYear = 0;
    int endYear = 0;
    std::array<std::uint32_t, kYears> counts{};
    std::int64_t total = 0;
    int lastIndex() const { return endYear - startYear; }
};

// Where a load is in the year files.
struct LoadPosition {
    int yearIndex = 0;
    std::int64_t cumulative = 0;   // records of the years through yearIndex
    std::int64_t inFile = 0;       // records of the current year file already consumed
    bool yearSwitch = false;
};

struct ChartState {
    Layout layout;

    // Browsing.
    std::int32_t start = 0;           // P: which record the left column shows
    int selectedIndicator = 1;
    bool rescaleRequest = true;
    bool indicatorDrawn = false;      // some indicator was drawn in this chart
    int highestIndicatorDrawn = 0;
    ZoomState zoom;

    // The raw view: one file of 37-byte records drawn alone as market bars.
    bool rawView = false;
    std::string rawViewName;          // up to 12 characters, used unchanged
    bool rawViewFromDestination = false;

    // Loading and scaling.
    std::array<Scale, 21> scales{};   // by chart list entry 1..20
    MarketYears years;
    LoadPosition load;
    std::array<formats::QuoteRecord, kColumns> market{};
    std::array<formats::IndicatorRecord, kColumns> indicator{};
    std::array<formats::IndicatorRecord, kColumns> profit{};
    std::array<double, kRows> rowPrice{};

    // What the fatal chart error reports: the path handled last and the error code of the
    // last request that reports one (0 after success).
    std::string lastPath;
    int lastDosError = 0;
};

}  // namespace chart
