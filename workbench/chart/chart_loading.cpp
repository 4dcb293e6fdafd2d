// Loading a screenful of a series from its year files and keeping its scale.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/formats/names.hpp"
#include "workbench/chart/chart_engine.hpp"

namespace chart {

namespace {

// The nearest 6-byte reals to -1.0E38 and +1.0E38: where a scale starts afresh.
constexpr double kScaleStartMax = -9.999999999999182e37;
// The limits start crossed, max far below and min far above, so the first value read replaces
// both.
constexpr double kScaleStartMin = 9.999999999999182e37;
constexpr int kFrameTextColor = 7;

// A row of a pane for value v on the scale: the pane's top at max, its bottom at min.
int rowIn(int top, int bottom, const Scale& scale, double v) {
    // The tiny addend keeps the divisor above zero when max equals min. On a scale of 100..200 in
    // rows 20..348, the value 150 gives 20 + 50 * 328 / 100, row 184. A value off the scale gives
    // a row outside the pane, as nothing is clamped here.
    return static_cast<int>(roundHalfAway(top + (scale.max - v) * (bottom - top) /
                                                    (scale.max - scale.min + 0.000000005)));
}

// A file that cannot be opened counts as 0 records, so a missing year is treated like an empty
// one.
std::int64_t recordsIn(const std::string& path, std::size_t recordSize) {
    auto file = formats::RecordFile::open(path, recordSize, formats::RecordFile::Mode::ReadOnly);
    return file ? file->count() : 0;
}

std::size_t recordSizeOf(int k) {
    return k == kMarketEntry ? formats::QuoteRecord::kSize : formats::IndicatorRecord::kSize;
}

}  // namespace

std::string ChartEngine::yearFilePath(int k, int j) const {
    const auto& settings = level_.settings;
    // In the raw view k and j play no part: each series and year leads to the one named file.
    if (state_.rawView) {
        return (state_.rawViewFromDestination ? settings.rawDataDestinationPath.str()
                                              : settings.rawDataSourcePath.str()) +
               state_.rawViewName;
    }
    return settings.rawDataDestinationPath.str() +
           formats::yearFileName(level_.list.entry(k).str(), state_.years.startYear + j);
}

// Needs the screen set up first, as it ends by drawing the position bar. The counts it leaves
// decide later where each series is positioned and when a load moves on to the next year file.
OrStop<void> ChartEngine::findMarketYears() {
    auto& years = state_.years;
    const auto yearOf = [](const std::string& date) {
        return std::atoi(date.substr(0, std::min<std::size_t>(4, date.size())).c_str());
    };
    years.startYear = yearOf(level_.settings.backTestDayStart.str());
    years.endYear = yearOf(level_.settings.backTestDayEnd.str());
    years.counts.fill(0);
    years.total = 0;
    // The year table holds 101 years; a longer window counts its first 101.
    const int last = std::min(years.lastIndex(), kYears - 1);
    // If the end year lies before the start year, last is negative, the loop does not run and the
    // total of 0 ends the chart below.
    for (int j = 0; j <= last; ++j) {
        const std::string path = yearFilePath(kMarketEntry, j);
        state_.lastPath = path;
        years.counts[static_cast<std::size_t>(j)] =
            static_cast<std::uint32_t>(recordsIn(path, formats::QuoteRecord::kSize));
        years.total += years.counts[static_cast<std::size_t>(j)];
    }
    if (years.total == 0) {
        // After the status texts' erasing the colour is 0, which would not show.
        if (canvas().color() == 0) {
            canvas().setColor(kFrameTextColor);
        }
        text() << kNoMarketData << std::endl;
        return fatalChartError();
    }
    drawPositionBar();
    return {};
}

// Opens the year file that holds the wanted record and sets load.inFile just before it. loadSeries
// calls it once with a fresh LoadPosition, then again at each year switch, when cumulative already
// covers the earlier years.
OrStop<void> ChartEngine::positioning(int k) {
    auto& P = state_.start;
    auto& zoom = state_.zoom;
    const auto& years = state_.years;
    auto& load = state_.load;

    // The largest start that still fills the screen: with 1000 records and a width of 637, L is
    // 361. With fewer records than W + 2 it is negative, so outside a zoom P drops to L here and
    // is raised to 0 below, with a beep for each step.
    const std::int64_t L = years.total - state_.layout.width() - 2;
    if (P > L) {
        if (zoom.inProgress && zoom.savedStart > 0) {
            // Keeps how far the selection starts beyond L; loadSeries then stops at the end of a
            // year file instead of opening the next.
            zoom.overshoot = static_cast<int>(std::llabs(L - P));
        } else if (zoom.inProgress && zoom.savedStart == 0) {
            P -= zoom.leadIn;
        } else if (!zoom.inProgress) {
            P = static_cast<std::int32_t>(L);
        }
        speaker::warningBeep(speaker());
    }
    if (P < 0) {
        P = 0;
        speaker::warningBeep(speaker());
    }

    const int last = std::min(years.lastIndex(), kYears - 1);
    const auto count = [&](int j) { return static_cast<std::int64_t>(years.counts[static_cast<std::size_t>(j)]); };
    // Stops at the last year even if that one is empty, so yearIndex stays inside the table.
    const auto skipEmpty = [&] {
        while (count(load.yearIndex) == 0 && load.yearIndex < last) {
            ++load.yearIndex;
        }
    };
    // Walks to the first year whose running total reaches P. With counts 100, 0, 200 and P 150, it
    // passes the empty year and stops at index 2 with cumulative 300; inFile becomes 150 - 100 - 1
    // = 49, and readColumn then reads record 49 of that file, counted from 0.
    skipEmpty();
    load.cumulative += count(load.yearIndex);
    while (load.cumulative < P && load.yearIndex < last) {
        ++load.yearIndex;
        skipEmpty();
        load.cumulative += count(load.yearIndex);
    }

    load.inFile = std::llabs(P - (load.cumulative - count(load.yearIndex)) - 1);
    // P still names the left column's record, so after a year switch the distance just computed
    // does not apply and reading begins at the new file's first record.
    if (load.yearSwitch) {
        load.inFile = 0;
        load.yearSwitch = false;
    }

    // The position comes from the market's counts but the file is that of series k, so a series
    // lines up only if its year files match the market's record for record.
    const std::string path = yearFilePath(k, load.yearIndex);
    state_.lastPath = path;
    auto file = formats::RecordFile::open(path, recordSizeOf(k), formats::RecordFile::Mode::ReadOnly);
    if (!file) {
        seriesFile_.reset();
        return fatalChartError();
    }
    seriesFile_.emplace(std::move(*file));
    return {};
}

OrStop<void> ChartEngine::readColumn(int k, const formats::RebuildRecord& record, int x) {
    auto& load = state_.load;
    // inFile counts the consumed records, this one included, so the record to read is at inFile -
    // 1. It advances even when the file is too short, which keeps the later columns aligned with
    // the market.
    ++load.inFile;
    // A year file shorter than the market's leaves the column as it was.
    if (!seriesFile_ || load.inFile - 1 >= seriesFile_->count()) {
        return {};
    }
    auto bytes = seriesFile_->view(load.inFile - 1);
    if (!bytes) {
        return fatalChartError();
    }
    const auto column = static_cast<std::size_t>(x);
    auto& scale = state_.scales[static_cast<std::size_t>(k)];
    if (k == kMarketEntry) {
        const auto& quote = state_.market[column] =
            formats::QuoteRecord::decode({*bytes, formats::QuoteRecord::kSize});
        // In a zoom redraw the market's scale stays as it stands; loadSeries does not restart it
        // then either.
        if (!state_.zoom.redraw) {
            scale.max = std::max(scale.max, quote.high);
            scale.min = std::min(scale.min, quote.low);
        }
        return {};
    }
    auto& buffer = k == kProfitEntry ? state_.profit : state_.indicator;
    const auto& value = buffer[column] =
        formats::IndicatorRecord::decode({*bytes, formats::IndicatorRecord::kSize});
    const double v = value.data;
    // Adjustments 0, 1 and 4 widen the series' own scale; 4 differs in loadSeries, where the old
    // limits survive until a rescale is requested.
    switch (record.chartAdjust) {
        case 0:
        case 1:
        case 4:
            scale.max = std::max(scale.max, v);
            scale.min = std::min(scale.min, v);
            break;
        case 2:
            // Takes the market's limits as they are now, so the market has to be loaded before a
            // series that shares its scale.
            scale = state_.scales[kMarketEntry];
            break;
        case 3:
            // 0 and 100 themselves pass; one value beyond them ends the chart.
            if (v < 0 || v > 100) {
                canvas().moveTo(3, 2);
                text() << kBadFixedScale << std::endl;
                return fatalChartError();
            }
            scale.max = 100;
            scale.min = 0;
            break;
        default:
            break;
    }
    return {};
}

OrStop<void> ChartEngine::loadSeries(int k, const formats::RebuildRecord& record) {
    auto& scale = state_.scales[static_cast<std::size_t>(k)];
    auto& zoom = state_.zoom;
    if ((record.chartAdjust != 4 || state_.rescaleRequest) && !zoom.redraw) {
        scale.max = kScaleStartMax;
        scale.min = kScaleStartMin;
    }
    auto& load = state_.load;
    // positioning adds to cumulative and searches on from yearIndex, so both must be zero before
    // its first call.
    load = LoadPosition{};
    if (auto ok = positioning(k); !ok) {
        return ok;
    }

    const auto& layout = state_.layout;
    const std::int64_t W = layout.width();
    const std::int64_t total = state_.years.total;
    const int last = std::min(state_.years.lastIndex(), kYears - 1);
    for (int x = layout.left; x <= layout.right; ++x) {
        // With W 637 and 500 records, columns 1 to 139 each set inFile back to 0 and show record
        // 0; column 140 shows record 1 and column 638 the last, 499. leadIn ends at 137.
        if (W >= total && !zoom.inProgress && x - layout.left <= W - total + 1) {
            // Short data is right-aligned: the lead-in columns all show record 0.
            zoom.leadIn = x - layout.left - 1;
            // The market's count, not the length of this series' file, decides when a year is used
            // up, so all series change year at the same column.
            load.inFile = 0;
        } else if (load.inFile >= state_.years.counts[static_cast<std::size_t>(load.yearIndex)]) {
            closeSeriesFile();
            if (zoom.inProgress && zoom.overshoot > 0) {
                break;
            }
            // Must be set before positioning, which reads and clears it.
            load.yearSwitch = true;
            ++load.yearIndex;
            // Past the last year the load ends early, and the columns to the right keep what their
            // buffers held.
            if (load.yearIndex > last) {
                break;
            }
            if (auto ok = positioning(k); !ok) {
                return ok;
            }
        }
        if (auto ok = readColumn(k, record, x); !ok) {
            return ok;
        }
    }
    return {};
}

void ChartEngine::fillRowPriceTable(int k) {
    const auto& layout = state_.layout;
    const auto fill = [&](int top, int bottom, const Scale& scale) {
        for (int y = top; y <= bottom && y < kRows; ++y) {
            // The inverse of rowIn: the top row gets max and the bottom row min, so row 184 of
            // 20..348 on a scale of 100..200 gives 150.
            state_.rowPrice[static_cast<std::size_t>(y)] =
                scale.min + (scale.max - scale.min) * (bottom - y) / (bottom - top);
        }
    };
    if (k == kMarketEntry) {
        fill(layout.marketTop, layout.marketBottom, state_.scales[kMarketEntry]);
    } else if (k == kProfitEntry) {
        fill(layout.profitTop, layout.profitBottom, state_.scales[kProfitEntry]);
    }
    // Closes the file for an indicator too, though that fills no rows; the table therefore has to
    // be filled after the load.
    closeSeriesFile();
}

// Indicators are placed in the market pane but by their own scale; only the profit entry uses the
// lower pane.
int ChartEngine::rowOf(int k, double v) const {
    const auto& layout = state_.layout;
    const auto& scale = state_.scales[static_cast<std::size_t>(k)];
    if (k == kProfitEntry) {
        return rowIn(layout.profitTop, layout.profitBottom, scale, v);
    }
    return rowIn(layout.marketTop, layout.marketBottom, scale, v);
}

}  // namespace chart
