#pragma once
// The build and draw pass: the market, indicators 1..18 and the profit in that order, each
// built first when its rebuild flag says so and then drawn, so the user sees each series
// appear right after its build. Building runs the compiled chartable as a child program
// with an empty argument list and requires exit code 4; only then is the flag cleared.
// Drawing goes through the ChartPainter (the chart engine, or a recording one in tests).

#include <ostream>
#include <string_view>

#include "platform/dos/child_process.hpp"
#include "platform/graphics/canvas.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "workbench/chart/chart_browse.hpp"
#include "workbench/chart/chart_console.hpp"
#include "workbench/chart/chart_engine.hpp"
#include "workbench/chart/rebuild_state.hpp"
#include "workbench/common/notices.hpp"

namespace chart {

inline constexpr std::string_view kNoMarketFile =
    "!!!!!!!! WHERE IS THE \"MARKET\" FILE ... GO TO \"SELECT CHARTABLES\" !!!!!!!!!";
inline constexpr std::string_view kNoProfitFile =
    "!!!!!!!! WHERE IS THE \"PROFIT\" FILE ... GO TO \"SELECT CHARTABLES\" !!!!!!!!!";

// The exit code of a chartable that built its series.
inline constexpr int kBuildComplete = 4;

struct BuildDevices {
    dos::ProcessRunner& programs;
    workbench::Notices& notices;  // for writing the current level before each child
    graphics::Canvas& canvas;
    std::ostream& text;     // the chart's text on the canvas
    ChartConsole& console;  // what a chartable says goes there
};

class BuildAndDrawPass final : public RedrawSource {
  public:
    BuildAndDrawPass(BuildDevices devices, const ChartLevel& level, ChartState& state,
                     RebuildState& rebuild, ChartPainter& painter)
        : devices_(devices), level_(level), state_(state), rebuild_(rebuild), painter_(painter) {}

    // The whole pass; clears the rescale request at its end.
    OrStop<void> run();

    // Runs entry k's program and reads its record back (style and adjust as it wrote them).
    OrStop<void> buildEntry(int k, formats::RebuildRecord& record);
    // Builds entry k if its flag is set; then its time is taken and the flag cleared.
    OrStop<void> buildIfFlagged(int k, formats::RebuildRecord& record);

    // For a full redraw while browsing.
    OrStop<void> drawAll() override { return run(); }
    OrStop<formats::RebuildRecord> record(int k) override { return rebuild_.read(k); }

  private:
    OrStop<void> missingEntry(std::string_view line);
    void writeAt(int x, int y, int color, std::string_view text);

    BuildDevices devices_;
    const ChartLevel& level_;
    ChartState& state_;
    RebuildState& rebuild_;
    ChartPainter& painter_;
};

}  // namespace chart
