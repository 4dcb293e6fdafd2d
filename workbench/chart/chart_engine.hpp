#pragma once
// The chart's loading, scaling and drawing over one chart state: graphics set-up, the
// market's year files, loading a series into its column buffer, the row price table, and
// drawing a series and the position bar. It draws only on the canvas of the graphics device
// and writes its texts through the given text stream (the graphics text device), so the
// same engine serves the chart window, the raw view and the headless chart of backtest.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/graphics/canvas.hpp"
#include "platform/graphics/graphics_device.hpp"
#include "platform/graphics/graphics_mouse.hpp"
#include "platform/speaker/speaker.hpp"
#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "runtime/formats/record_file.hpp"
#include "workbench/chart/chart_state.hpp"
#include "workbench/chart/chart_stop.hpp"

namespace chart {

// Texts of the chart.
inline constexpr std::string_view kBuilding = "BUILDING- ";
inline constexpr std::string_view kDrawing = "DRAWING - ";
inline constexpr std::string_view kNoMarketData = "!!!!! WHERE IS THE \"MARKET\" DATA !!!!!!!!";
inline constexpr std::string_view kBadFixedScale =
    "YOUR HIGH OR LOWS ARE >100 OR <0 ,,, TRY AUTOADJUST";

// The devices the chart draws and sounds with.
struct ChartDevices {
    graphics::GraphicsDevice& graphics;
    speaker::Speaker& speaker;
    std::ostream& text;  // drawn at the canvas's current position (graphics text device)
};

// The level the chart shows: its settings and chart list as read at the start of Do chart.
struct ChartLevel {
    int level = 1;
    formats::LevelSettings settings;
    formats::ChartListRecord list;
};

// Writes text at (x, y) in the colour, as a move, a colour and a write on the text stream
// that draws on the canvas.
void writeTextAt(graphics::Canvas& canvas, std::ostream& text, int x, int y, int color,
                 std::string_view line);

// The name a readout gives colour number n ("" for 0, 8 and above 15).
std::string_view colorName(int n);

// What the build and draw pass asks of the drawing side; the engine below is the real one,
// tests of the pass may record the calls instead.
class ChartPainter {
  public:
    virtual ~ChartPainter() = default;
    virtual void graphicsSetup() = 0;
    virtual OrStop<void> findMarketYears() = 0;
    virtual OrStop<void> drawChartable(int k, const formats::RebuildRecord& record) = 0;
};

class ChartEngine final : public ChartPainter {
  public:
    ChartEngine(ChartDevices devices, const ChartLevel& level, ChartState& state)
        : devices_(devices), level_(level), state_(state) {}

    ChartState& state() { return state_; }
    const ChartLevel& level() const { return level_; }
    graphics::Canvas& canvas() { return devices_.graphics.canvas(); }
    std::ostream& text() { return devices_.text; }
    speaker::Speaker& speaker() { return devices_.speaker; }
    graphics::GraphicsDevice& graphics() { return devices_.graphics; }

    // Enters graphics, clears the buffers (and the scales when a rescale is asked for),
    // lays out the screen, draws the frames, centres the mouse with the hourglass.
    void graphicsSetup() override;

    // Counts the market's year files over the back test window, then draws the position bar.
    OrStop<void> findMarketYears() override;
    // Loads entry k's screenful into its column buffer and brings its scale up to date.
    OrStop<void> loadSeries(int k, const formats::RebuildRecord& record);
    void fillRowPriceTable(int k);
    // Loads and draws entry k with "DRAWING - " shown meanwhile.
    OrStop<void> drawChartable(int k, const formats::RebuildRecord& record) override;
    void drawPositionBar();

    // The row of value v in entry k's pane on entry k's scale.
    int rowOf(int k, double v) const;

    // Writes text at (x, y) in the colour, as a move, a colour and a write.
    void writeAt(int x, int y, int color, std::string_view text);

    // The year file of entry k for year index j, with its directory.
    std::string yearFilePath(int k, int j) const;

  private:
    OrStop<void> positioning(int k);
    OrStop<void> readColumn(int k, const formats::RebuildRecord& record, int x);
    void closeSeriesFile() { seriesFile_.reset(); }
    void drawSeries(int k, const formats::RebuildRecord& record);
    void drawBars(int style);
    void drawLine(int k);

    ChartDevices devices_;
    const ChartLevel& level_;
    ChartState& state_;
    // The year file of the series being loaded, open from its positioning to the row price
    // table (or the next year).
    std::optional<formats::RecordFile> seriesFile_;
};

}  // namespace chart
