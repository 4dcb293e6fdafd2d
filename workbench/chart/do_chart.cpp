/*
 * Runs one chart from reading its level's files to the return to text mode. doChart prepares the
 * data, sets up the screen, draws the first pass, lets the user browse and then ends the run; a
 * failure on the way goes through stop, which turns it into the program's exit. The parts of a
 * ChartRun share one level and one state, and routedToGraphics_ tracks whether messages belong on
 * the chart screen or the console.
 */
#include "workbench/chart/do_chart.hpp"

#include "platform/dos/child_process.hpp"
#include "platform/graphics/graphics_mouse.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/settings_files.hpp"

namespace chart {

namespace {

constexpr int kFatalColor = 15;  // WHITE
constexpr graphics::Point kFatalPlace{100, 30};

}  // namespace

// Any code without its own text, 0 included, reads as file not found, so a failure that left no
// error code gets that line too.
std::string_view fatalChartErrorText(int dosError) {
    switch (dosError) {
        case dos::kErrorFileNotFound:
            return kProgramNotFound;
        case dos::kErrorPathNotFound:
            return kPathNotFound;
        case dos::kErrorNotEnoughMemory:
            return kNotEnoughMemory;
        default:
            return kFileNotFound;
    }
}

ChartRun::ChartRun(DoChartDevices devices, int level) : ChartRun(devices, level, nullptr) {}

ChartRun::ChartRun(DoChartDevices devices, int level, ChartPainter& painter)
    : ChartRun(devices, level, &painter) {}

// A null painter means the engine paints for itself. Members are initialised in the order the
// class declares them, not the order written here, so level_, state_ and text_ must be declared
// before the parts that take them.
ChartRun::ChartRun(DoChartDevices devices, int level, ChartPainter* painter)
    : devices_(devices),
      level_{level, {}, {}},
      text_(devices.graphics.canvas(), devices.console),
      engine_(ChartDevices{devices.graphics, devices.speaker, text_}, level_, state_),
      painter_(painter != nullptr ? *painter : engine_),
      rebuild_(level_, state_, devices.notices, devices.console.out()),
      pass_(BuildDevices{devices.programs, devices.notices, devices.graphics.canvas(), text_,
                         devices.console},
            level_, state_, rebuild_, painter_) {}

std::ostream& ChartRun::standardOutput() {
    return routedToGraphics_ ? static_cast<std::ostream&>(text_) : devices_.console.out();
}

OrStop<void> ChartRun::prepare() {
    // Assigned in place, because the engine, the rebuild and the pass were already given this
    // object.
    state_ = ChartState{};  // zoom 1, start 0, indicator 1, rescale requested, no raw view
    devices_.console.clearScreen();
    auto settings = workbench::readLevelSettings(level_.level, devices_.notices);
    if (!settings) {
        // Carrying the error as ioError makes stop return it as it is, without the fatal chart
        // lines or the Enter prompt.
        return std::unexpected(ChartStop{settings.error()});
    }
    level_.settings = *settings;
    auto list = workbench::readChartList(level_.level, devices_.notices);
    if (!list) {
        return std::unexpected(ChartStop{list.error()});
    }
    level_.list = *list;
    // Comes last, once the level's settings and list are in place.
    return rebuild_.update();
}

void ChartRun::setUpScreen() {
    painter_.graphicsSetup();
    // Set only after the set-up, so that an earlier failure is reported on the console.
    routedToGraphics_ = true;
}

OrStop<void> ChartRun::buildAndDraw() {
    if (auto ok = prepare(); !ok) {
        return ok;
    }
    setUpScreen();
    return firstPass();
}

OrStop<std::optional<std::int32_t>> ChartRun::rawView(std::string_view fileName,
                                                     RawSource source) {
    // Set before the view starts and cleared only on success: after a failure stop still writes to
    // the graphics screen, where the view's own lines are.
    routedToGraphics_ = true;
    auto number = chart::rawView(engine_, fileName, source);
    if (number) {
        routedToGraphics_ = false;  // the view is over, text mode is back
    }
    return number;
}

OrStop<void> ChartRun::end() {
    routedToGraphics_ = false;
    // The result is kept rather than returned at once, so text mode and the mouse limits are
    // restored even when closing fails.
    auto closed = rebuild_.close();
    devices_.graphics.restoreText();
    graphics::GraphicsMouse(devices_.graphics.mouseDriver()).setLimits();
    return closed;
}

workbench::Fatal ChartRun::stop(const ChartStop& why) {
    if (why.ioError) {
        routedToGraphics_ = false;
        (void)rebuild_.close();
        devices_.graphics.restoreText();
        return *why.ioError;
    }
    // Written before the message, but a failure is held back until the user has seen the chart
    // error and pressed Enter; it then replaces the usual exit.
    const auto levelWritten =
        workbench::writeCurrentLevel(static_cast<std::uint8_t>(level_.level), devices_.notices);
    if (routedToGraphics_) {
        devices_.graphics.canvas().moveTo(kFatalPlace.x, kFatalPlace.y);
        devices_.graphics.canvas().setColor(kFatalColor);
    }
    // The path follows the text directly and ends with a comma, so both come from the state as the
    // failing step left it.
    standardOutput() << fatalChartErrorText(state_.lastDosError) << state_.lastPath << ","
                     << std::endl;
    routedToGraphics_ = false;
    (void)rebuild_.close();  // the program ends: nothing is left to write there
    // Waits before text mode returns, so the message can be read on the screen it was written to.
    devices_.console.pressEnterToContinue();
    devices_.graphics.restoreText();
    if (!levelWritten) {
        return levelWritten.error();
    }
    // Its lines are on the screen already: nothing more to say at the program's edge.
    return workbench::Fatal{kExitChartFailed, ""};
}

workbench::OrFatal<void> doChart(DoChartDevices devices, int level, ChartBrowsing& browsing,
                                 formats::ChartListRecord& list) {
    auto run = std::make_unique<ChartRun>(devices, level);  // its buffers are large
    // Copies the list on failure as well, so the caller has the run's list whichever way the chart
    // ends; after a failure in prepare it may not have been read yet.
    const auto stopped = [&](const ChartStop& why) {
        list = run->level().list;
        return std::unexpected(run->stop(why));
    };
    if (auto ok = run->prepare(); !ok) {
        return stopped(ok.error());
    }
    list = run->level().list;
    run->setUpScreen();
    // Needs the screen set up, and comes before the first pass; browsing relies on these images
    // afterwards.
    browsing.makeCrossHairImages(*run);
    if (auto ok = run->firstPass(); !ok) {
        return stopped(ok.error());
    }
    if (auto ok = browsing.browse(*run); !ok) {
        return stopped(ok.error());
    }
    browsing.releaseCrossHairImages(*run);
    if (auto ok = run->end(); !ok) {
        return stopped(ok.error());
    }
    return {};
}

}  // namespace chart
