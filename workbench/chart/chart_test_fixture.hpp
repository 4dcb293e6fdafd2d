/*
 * Lets a test write small year files, run the real chart engine over them and check the result.
 * The constructor prepares devices, level and engine; a test then writes its files and calls
 * drawMarket, which counts and draws them. The engine works on the fixture's own level and state,
 * so tests can change settings beforehand and look into the column buffers, the recorded tones and
 * the pixels afterwards.
 */
#pragma once
// A working directory with year files written record by record, and a chart engine over it
// on a headless screen, for the chart's tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/graphics_text_device.hpp"
#include "platform/graphics/headless_graphics.hpp"
#include "platform/speaker/headless_speaker.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/record_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/chart/chart_engine.hpp"

namespace chart::testing {

using formats::IndicatorRecord;
using formats::QuoteRecord;
using formats::RebuildRecord;

// These names go both into the chart list and into the file names, so the engine opens the very
// files a test wrote.
inline constexpr const char* kMarket = "SP_M---P.05M";
inline constexpr const char* kIndicator = "MACD---P.05I";
inline constexpr const char* kProfit = "TPROF--P.05P";

// Bar i of a fixture: its last price says which record it is.
inline QuoteRecord numberedBar(int i) {
    // High and low lie one either side of last: bar 5 has last 105, high 106 and low 104, so the
    // limits of a scale tell which bars were loaded.
    QuoteRecord bar;
    bar.timestamp = "199101020935";
    bar.last = 100 + i;
    bar.high = 101 + i;
    bar.low = 99 + i;
    bar.volume = 10.0 * i;
    return bar;
}

// A working directory with year files written record by record, and a chart over it.
class ChartFixture : public ::testing::Test {
  protected:
    ChartFixture() { useMode(graphics::ScreenMode::Vga640x480); }

    // The order matters: the text stream needs the new canvas and the engine needs both. Calling
    // it again changes the mode and resets the settings below, but leaves state and the written
    // files alone.
    void useMode(graphics::ScreenMode mode) {
        graphics = std::make_unique<graphics::HeadlessGraphics>(mode);
        text = std::make_unique<graphics::CanvasTextStream>(graphics->canvas());
        // Both dates lie in 1991, so only year index 0 is counted until a test widens the window.
        level.settings.backTestDayStart = "19910101";
        level.settings.backTestDayEnd = "19911231";
        level.settings.rawDataDestinationPath = dir.prefix();
        level.settings.rawDataSourcePath = dir.prefix();
        level.list.entry(kMarketEntry) = kMarket;
        level.list.entry(1) = kIndicator;
        level.list.entry(kProfitEntry) = kProfit;
        engine = std::make_unique<ChartEngine>(
            ChartDevices{*graphics, speaker, *text}, level, state);
    }

    // A failed ASSERT leaves only this helper; the calling test runs on.
    void writeMarket(int year, const std::vector<QuoteRecord>& bars) {
        auto file = formats::RecordFile::create(dir.file(formats::yearFileName(kMarket, year)),
                                                QuoteRecord::kSize);
        ASSERT_TRUE(file);
        for (const auto& bar : bars) {
            ASSERT_TRUE(file->append(*bar.encode()));
        }
        ASSERT_TRUE(file->close());
    }
    void writeSeries(const char* name, int year, const std::vector<IndicatorRecord>& points) {
        auto file = formats::RecordFile::create(dir.file(formats::yearFileName(name, year)),
                                                IndicatorRecord::kSize);
        ASSERT_TRUE(file);
        for (const auto& point : points) {
            ASSERT_TRUE(file->append(*point.encode()));
        }
        ASSERT_TRUE(file->close());
    }
    // Passing from lets a second year carry on the numbering: 100 bars from 0, then the next file
    // from 100.
    void writeNumberedMarket(int year, int count, int from = 0) {
        std::vector<QuoteRecord> bars;
        for (int i = 0; i < count; ++i) {
            bars.push_back(numberedBar(from + i));
        }
        writeMarket(year, bars);
    }

    static RebuildRecord styled(int style, int adjust) {
        RebuildRecord record;
        record.chartStyle = static_cast<std::uint8_t>(style);
        record.chartAdjust = static_cast<std::uint8_t>(adjust);
        return record;
    }

    // Set-up, year counts and the market drawn, as a chart's first pass starts.
    void drawMarket(const RebuildRecord& record = styled(1, 4)) {
        // Set-up comes first because findMarketYears draws the position bar, and the year counts
        // must exist before a series can be positioned.
        engine->graphicsSetup();
        ASSERT_TRUE(engine->findMarketYears());
        ASSERT_TRUE(engine->drawChartable(kMarketEntry, record));
    }

    int warningBeeps() const {
        int n = 0;
        const auto& tones = speaker.tones();
        // One warning is the tone pair 800 then 600. Writing i + 1 < size, not i < size - 1, keeps
        // an empty list from wrapping round.
        for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
            n += tones[i] == speaker::Tone{800, 150} && tones[i + 1] == speaker::Tone{600, 100};
        }
        return n;
    }
    int pixel(int x, int y) { return graphics->canvas().getPixel(x, y); }
    // Undoes numberedBar's offset of 100, so it holds only for columns loaded from numbered bars.
    int recordAt(int column) const {
        return static_cast<int>(state.market[static_cast<std::size_t>(column)].last) - 100;
    }

    // Members are destroyed in reverse order, so the engine, declared last, goes before the
    // devices, level and state it was built over.
    testsupport::TempDir dir;
    speaker::HeadlessSpeaker speaker;
    std::unique_ptr<graphics::HeadlessGraphics> graphics;
    std::unique_ptr<graphics::CanvasTextStream> text;
    ChartLevel level;
    ChartState state;
    std::unique_ptr<ChartEngine> engine;
};

}  // namespace chart::testing
