#pragma once
// Do chart: the chart of the current level, from its settings and chart list to the drawn
// screen and back to text mode. ChartRun holds one chart's steps so that two drivers share
// them: the workbench (doChart below: the chart window, the terminal, browsing until the
// user leaves) and a program that only wants the screen after the first pass.
//
// A chart that cannot go on ends the program: with the fatal chart error (exit code 8,
// after its lines and the Enter prompt) or with the line of a file that cannot be read or
// written. Either comes back as the workbench::Fatal to end with.

#include <memory>

#include "platform/dos/child_process.hpp"
#include "platform/graphics/graphics_device.hpp"
#include "platform/speaker/speaker.hpp"
#include "workbench/chart/chart_build.hpp"
#include "workbench/chart/chart_console.hpp"
#include "workbench/chart/chart_engine.hpp"
#include "workbench/chart/chart_state.hpp"
#include "workbench/chart/chart_stop.hpp"
#include "workbench/chart/raw_view.hpp"
#include "workbench/chart/rebuild_state.hpp"
#include "workbench/common/fatal.hpp"
#include "workbench/common/notices.hpp"

namespace chart {

// The workbench's exit code after a fatal chart error.
inline constexpr int kExitChartFailed = 8;

inline constexpr std::string_view kProgramNotFound = "PROGRAM NOT FOUND FOR ";
inline constexpr std::string_view kPathNotFound = "PATH NOT FOUND FOR ";
inline constexpr std::string_view kNotEnoughMemory = "NOT ENOUGH MEMORY FOR ";
inline constexpr std::string_view kFileNotFound = "FILE NOT FOUND FOR ";

// The first line of the fatal chart error, chosen by the last operating-system error code.
std::string_view fatalChartErrorText(int dosError);

struct DoChartDevices {
    graphics::GraphicsDevice& graphics;
    speaker::Speaker& speaker;
    dos::ProcessRunner& programs;
    workbench::Notices& notices;  // the settings and list files' messages
    ChartConsole& console;
};

class ChartRun {
  public:
    // A chart of the level drawn by the chart engine.
    ChartRun(DoChartDevices devices, int level);
    // The same with another painter (a recording one, in tests).
    ChartRun(DoChartDevices devices, int level, ChartPainter& painter);
    ChartRun(const ChartRun&) = delete;
    ChartRun& operator=(const ChartRun&) = delete;

    // Steps 1 to 4: the browsing state reset, the text screen cleared, the level's settings
    // and chart list read, the rebuild state brought up to date (in text mode).
    OrStop<void> prepare();
    // Step 5: the chart screen set up; standard output goes there from now on.
    void setUpScreen();
    // Step 6: the first build and draw pass.
    OrStop<void> firstPass() { return pass_.run(); }
    // Steps 1 to 6 in a row, for a chart that is not browsed.
    OrStop<void> buildAndDraw();
    // The raw view of one file instead of the chart (the level's settings and list set by
    // the caller): no chartable runs and the rebuild state is left alone; standard output
    // goes to the chart screen while the view shows. A stop is the caller's to end with.
    OrStop<std::optional<std::int32_t>> rawView(std::string_view fileName, RawSource source);
    // Step 8: standard output back to the console, the rebuild state file closed, text
    // mode, the mouse limits of the text screens.
    OrStop<void> end();
    // What ends the program for the stop: the fatal chart error is carried out first.
    workbench::Fatal stop(const ChartStop& why);

    ChartLevel& level() { return level_; }
    ChartState& state() { return state_; }
    ChartEngine& engine() { return engine_; }
    BuildAndDrawPass& pass() { return pass_; }
    RebuildState& rebuildState() { return rebuild_; }
    // Standard output as it is routed now: the chart screen after the set-up, else the
    // console.
    std::ostream& standardOutput();

  private:
    ChartRun(DoChartDevices devices, int level, ChartPainter* painter);

    DoChartDevices devices_;
    ChartLevel level_;
    ChartState state_;
    ChartTextStream text_;
    ChartEngine engine_;
    ChartPainter& painter_;
    RebuildState rebuild_;
    BuildAndDrawPass pass_;
    bool routedToGraphics_ = false;
};

// What the user does with a drawn chart until leaving it, and the cross-hair images that
// go with it (made once the screen is set up, released at the end).
class ChartBrowsing {
  public:
    virtual ~ChartBrowsing() = default;
    virtual void makeCrossHairImages(ChartRun& run) = 0;
    virtual OrStop<void> browse(ChartRun& run) = 0;
    virtual void releaseCrossHairImages(ChartRun& run) = 0;
};

// Do chart of the workbench, steps 1 to 8. The chart list as the chart left it (its status
// word "LISTOK" after a rebuild) is given back in `list`.
workbench::OrFatal<void> doChart(DoChartDevices devices, int level, ChartBrowsing& browsing,
                                 formats::ChartListRecord& list);

}  // namespace chart
