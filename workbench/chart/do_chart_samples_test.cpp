// Do chart with the real compiled samples as child programs: the market SP_M, the MACD
// indicator and the MPROF profit rule over real 5-minute bars across a year change, built
// end to end and drawn by the chart engine; a second chart runs none of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/dos/child_process.hpp"
#include "platform/graphics/headless_graphics.hpp"
#include "platform/speaker/headless_speaker.hpp"
#include "runtime/formats/names.hpp"
#include "samples/tests/bar_slice.hpp"
#include "samples/tests/chart_workdir.hpp"
#include "samples/tests/sample_paths.hpp"
#include "tests/support/recording_notices.hpp"
#include "workbench/chart/cross_hair_browsing.hpp"
#include "workbench/chart/do_chart.hpp"

namespace chart {
namespace {

constexpr const char* kIndicator = "MACD---P.05I";
constexpr const char* kProfit = "MPROF--P.05P";

struct DrawnChart {
    std::vector<std::uint8_t> pixels;
    std::vector<std::string> started;
    std::string said;
};

class DoChartWithSamples : public ::testing::Test {
  protected:
    // The range runs over the end of 2018, so each chartable has to write two year files.
    DoChartWithSamples() : work({.startDate = "20181220", .endDate = "20190103"}) {}

    void SetUp() override {
        work.writeRaw("SP_M--", samples_test::loadBars(samples_test::barSlicePath()));
        work.setChartList({{1, kIndicator}, {19, samples_test::kMarketList}, {20, kProfit}});
        // Each program is copied under its compiled name, because a chart stops before drawing
        // when the program of a listed entry is missing.
        for (const std::string name : {samples_test::kMarketList, kIndicator, kProfit}) {
            std::filesystem::copy_file(samples_test::builtProgram(name),
                                       work.dir() / formats::programFileName(name));
        }
    }

    // Each call makes new devices and a new run, so only the files in the working directory carry
    // over from one chart to the next.
    DrawnChart draw() {
        testsupport::WorkingDirectory inDir(work.dir());
        graphics::HeadlessGraphics graphics;
        speaker::HeadlessSpeaker speaker;
        dos::SystemProcessRunner system;
        // Notes each start and passes it on to the system runner, so the samples are really
        // executed.
        dos::RecordingProcessRunner programs(&system);
        testsupport::RecordingNotices notices;
        std::ostringstream said;
        StreamChartConsole console(said);
        ChartRun run({graphics, speaker, programs, notices, console}, 1);
        auto drawn = run.buildAndDraw();
        EXPECT_TRUE(drawn) << said.str();
        if (drawn) {
            EXPECT_TRUE(run.end());
        }
        // Copied out here because the graphics device ends with this function.
        const auto pixels = graphics.canvas().framebuffer().pixels();
        DrawnChart chart{{pixels.begin(), pixels.end()}, {}, said.str()};
        for (const auto& start : programs.starts) {
            // Only the file name is kept, so that the directory of the test stays out of the
            // comparison.
            chart.started.push_back(std::filesystem::path(start.program).filename().string());
            EXPECT_TRUE(start.arguments.empty());
        }
        return chart;
    }

    samples_test::ChartWorkdir work;
};

TEST_F(DoChartWithSamples, FirstChartBuildsMarketIndicatorAndProfitAndTheSecondOnlyDraws) {
    const DrawnChart first = draw();
    // The market is built first and the profit last, which for this list means entries 19, 1 and
    // 20.
    EXPECT_EQ(first.started,
              (std::vector<std::string>{"SP_M---C.05M", "MACD---C.05I", "MPROF--C.05P"}));
    EXPECT_EQ(first.said, "");
    for (const std::string name : {samples_test::kMarketList, kIndicator, kProfit}) {
        EXPECT_TRUE(work.hasYearFile(name, 2018)) << name;
        EXPECT_TRUE(work.hasYearFile(name, 2019)) << name;
    }
    // Each chartable wrote its style and adjust; the build cleared its flag.
    EXPECT_EQ(work.rebuildRecord(19).chartStyle, 1);
    EXPECT_EQ(work.rebuildRecord(19).chartAdjust, 4);
    EXPECT_EQ(work.rebuildRecord(1).chartStyle, 3);
    EXPECT_EQ(work.rebuildRecord(1).chartAdjust, 1);
    EXPECT_EQ(work.rebuildRecord(20).chartAdjust, 4);
    // With the flags back at 0 and the programs unchanged, the second chart has no reason to
    // build.
    for (int k : {1, 19, 20}) {
        EXPECT_EQ(work.rebuildRecord(k).rebuildFlag, 0) << k;
    }

    // Bars in the market pane (green or red bodies) and the profit line below.
    const auto count = [&](int top, int bottom, auto wanted) {
        // Columns 0 and 639 are left out. The pixels stand row after row, 640 to a row, so column
        // 1 of row 20 is index 12801.
        int n = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 1; x <= 638; ++x) {
                n += wanted(first.pixels[static_cast<std::size_t>(y * 640 + x)]);
            }
        }
        return n;
    };
    const auto body = [](std::uint8_t c) { return c == 2 || c == 4 || c == 10 || c == 12; };
    const auto drawn = [](std::uint8_t c) { return c != 0; };
    EXPECT_GT(count(20, 348, body), 600);
    EXPECT_GT(count(370, 478, drawn), 600);

    const DrawnChart second = draw();
    EXPECT_TRUE(second.started.empty());
    // Equal pixels also need the first chart's BUILDING- texts to be erased without a trace, since
    // the second chart builds nothing and shows none.
    EXPECT_EQ(second.pixels, first.pixels) << "the same chart again";
}

// Two Do charts of one program with the same browsing: a selection rejected in the second
// returns P to the start saved by the selection accepted in the first.
TEST_F(DoChartWithSamples, ARejectedZoomReturnsToTheStartSavedInAnEarlierChart) {
    testsupport::WorkingDirectory inDir(work.dir());
    dos::SystemProcessRunner programs;
    testsupport::RecordingNotices notices;
    std::ostringstream said;
    StreamChartConsole console(said);
    CrossHairBrowsing browsing;
    const auto browseChart = [&](const std::function<void(graphics::HeadlessGraphics&)>& script) {
        graphics::HeadlessGraphics graphics;
        speaker::HeadlessSpeaker speaker;
        ChartRun run({graphics, speaker, programs, notices, console}, 1);
        EXPECT_TRUE(run.prepare());
        run.setUpScreen();
        browsing.makeCrossHairImages(run);
        EXPECT_TRUE(run.firstPass()) << said.str();
        script(graphics);
        graphics.pushKeys({27});
        EXPECT_TRUE(browsing.browse(run));
        browsing.releaseCrossHairImages(run);
        EXPECT_TRUE(run.end());
        return run.state().start;
    };
    // PgUp to P = 319, then a selection in the market pane, accepted: P is back at 319.
    const auto accepted = browseChart([](graphics::HeadlessGraphics& g) {
        g.pushKeys({0, 73});
        g.pushMouse(300, 100, 3);
        g.pushMouse(300, 100, 3);
        g.pushMouse(364, 200, 0);
    });
    EXPECT_EQ(accepted, 319);
    // The next chart starts at P = 0; a selection released in the profit pane is rejected
    // and sets P to the start saved by the first chart's selection.
    const auto rejected = browseChart([](graphics::HeadlessGraphics& g) {
        g.pushMouse(300, 100, 3);
        g.pushMouse(300, 100, 3);
        g.pushMouse(300, 400, 0);
    });
    EXPECT_EQ(rejected, 319);
}

}  // namespace
}  // namespace chart
