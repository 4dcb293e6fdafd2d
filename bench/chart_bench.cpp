// The chart on a headless 640x480 screen over year files in the page cache: a full redraw
// (set-up, year counts, loading and drawing the market, six indicators and the profit), and
// a mouse move while browsing (hairs moved, readouts rewritten). Targets: under 2 ms and
// under 100 microseconds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/graphics/graphics_text_device.hpp"
#include "platform/graphics/headless_graphics.hpp"
#include "platform/speaker/headless_speaker.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/record_file.hpp"
#include "runtime/formats/typed_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/chart/chart_browse.hpp"
#include "workbench/chart/chart_engine.hpp"
#include "workbench/chart/do_chart.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/settings_files.hpp"
#include "tests/support/recording_notices.hpp"

namespace {

using formats::IndicatorRecord;
using formats::QuoteRecord;
using formats::RebuildRecord;

constexpr int kRecords = 20000;  // about a year of 5-minute bars
const char* const kIndicators[] = {"MACD---P.05I", "MOVEAV-P.05I", "STOCAS-P.05I",
                                   "VOLITL-P.05I", "EMV----P.05I", "MOMETM-P.05I"};

// A one-year chart in a temporary directory, together with the engine that draws it; it is also
// the browser's redraw source. Members are built in declaration order and the engine's initializer
// uses graphics, speaker, text, level and state, so engine must stay below those five. The
// directory is declared first and so is destroyed last, after the objects that work on its files.
class Chart : public chart::RedrawSource {
  public:
    Chart() : text(graphics.canvas()), engine({graphics, speaker, text}, level, state) {
        level.settings.backTestDayStart = "20190101";
        level.settings.backTestDayEnd = "20191231";
        level.settings.rawDataDestinationPath = dir.prefix();
        level.list.entry(chart::kMarketEntry) = "SP_M---P.05M";
        level.list.entry(chart::kProfitEntry) = "TPROF--P.05P";
        auto market = formats::RecordFile::create(
            dir.file(formats::yearFileName("SP_M---P.05M", 2019)), QuoteRecord::kSize);
        // The sine steps cancel out over time, so the price stays between about 249.9 and 252.2
        // however many bars are added, and the market keeps a steady vertical range.
        double price = 250;
        for (int i = 0; i < kRecords; ++i) {
            price += std::sin(i * 0.37) * 0.4;
            QuoteRecord bar;
            // The stamp is the same for all bars, so this market has no change of day in it.
            bar.timestamp = "201901020935";
            bar.last = price;
            bar.high = price + 0.3;
            bar.low = price - 0.3;
            bar.volume = i * 100.0;
            (void)market->append(*bar.encode());
        }
        (void)market->close();
        // Passes 1 to 6 make the indicators; pass 7 makes the profit file, whose list entry is
        // already set above and whose record goes under kProfitEntry instead of 7.
        for (int k = 1; k <= 7; ++k) {
            const char* name = k <= 6 ? kIndicators[k - 1] : "TPROF--P.05P";
            if (k <= 6) {
                level.list.entry(k) = name;
            }
            auto file = formats::RecordFile::create(dir.file(formats::yearFileName(name, 2019)),
                                                    IndicatorRecord::kSize);
            // The value swings between -50 and 50, and faster for a higher k: a full wave takes
            // about 126 records for k = 1 and 18 for k = 7, so the curves differ in how steep they
            // are.
            for (int i = 0; i < kRecords; ++i) {
                (void)file->append(
                    *IndicatorRecord{std::sin(i * 0.05 * k) * 50, static_cast<std::uint8_t>(k % 2 ? 2 : 4)}
                         .encode());
            }
            (void)file->close();
            RebuildRecord record;
            record.chartStyle = 3;
            record.chartAdjust = static_cast<std::uint8_t>(k == 3 ? 3 : 4);
            if (k == 3) {
                record.chartAdjust = 1;
            }
            records[k <= 6 ? k : chart::kProfitEntry] = record;
        }
        records[chart::kMarketEntry].chartStyle = 1;
        records[chart::kMarketEntry].chartAdjust = 4;
    }

    // The years are looked up first, then the market, the indicators and the profit are drawn in
    // that order. The first failure is returned at once and the rest stays undrawn.
    chart::OrStop<void> drawAll() override {
        if (auto ok = engine.findMarketYears(); !ok) {
            return ok;
        }
        if (auto ok = engine.drawChartable(chart::kMarketEntry, records[chart::kMarketEntry]); !ok) {
            return ok;
        }
        for (int k = 1; k <= 6; ++k) {
            if (auto ok = engine.drawChartable(k, records[k]); !ok) {
                return ok;
            }
        }
        // Cleared after the market and the indicators but before the profit. If one of the earlier
        // draws fails, the request stays as it was.
        state.rescaleRequest = false;
        return engine.drawChartable(chart::kProfitEntry, records[chart::kProfitEntry]);
    }
    // A number without a record is not an error: the map adds a default record for it and returns
    // that.
    chart::OrStop<RebuildRecord> record(int k) override { return records[k]; }

    testsupport::TempDir dir;
    graphics::HeadlessGraphics graphics;
    speaker::HeadlessSpeaker speaker;
    graphics::CanvasTextStream text;
    chart::ChartLevel level;
    chart::ChartState state;
    chart::ChartEngine engine;
    std::map<int, RebuildRecord> records;
};

void BM_FullRedraw(benchmark::State& run) {
    Chart chart;
    chart::ChartBrowser browser(chart.engine, chart);
    // This first set-up and the cross hair images are prepared outside the loop and are not timed.
    chart.engine.graphicsSetup();
    browser.makeCrossHairImages();
    // Taken modulo 19300, so at least 700 records follow the start. It runs 0, 319, 638 up to
    // 19140, and the next step, 19459, wraps to 159, so successive rounds show different stretches
    // of the year.
    std::int32_t start = 0;
    for (auto _ : run) {
        // A scroll by half a screen, as PgUp does it.
        start = (start + 319) % (kRecords - 700);
        chart.state.start = start;
        if (!browser.fullRedraw()) {
            // SkipWithError does not leave the loop by itself, so the break is needed.
            run.SkipWithError("redraw failed");
            break;
        }
        // Emptied in each round, inside the timing, so that logged text does not pile up over a
        // long run.
        chart.graphics.clearTextLog();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_MouseMove(benchmark::State& run) {
    Chart chart;
    chart::ChartBrowser browser(chart.engine, chart);
    chart.engine.graphicsSetup();
    browser.makeCrossHairImages();
    (void)chart.drawAll();
    (void)browser.start();
    // In the loop x stays within 7..606 and y within 100..299, inside the 640x480 screen. It steps
    // by 7 and wraps, for example from 605 to 12, so each poll finds the mouse in a new place.
    int x = 10;
    for (auto _ : run) {
        x = x % 600 + 7;
        chart.graphics.pushMouse(x, 100 + x % 200, 0);
        if (!browser.poll()) {
            run.SkipWithError("poll failed");
            break;
        }
        chart.graphics.clearTextLog();
    }
}
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond);

// A second Do chart on a level with nothing to build: settings and chart list read, the
// rebuild state brought up to date with every program's time, then set-up and the whole
// build and draw pass. The working directory is the chart's own; the first Do chart "builds"
// through a runner that only answers exit code 4 (the year files are there already).
void BM_SecondDoChart(benchmark::State& run) {
    Chart chart;
    // The rebuild state is opened below by its bare file name, so the current directory must be
    // the chart's. Declared after chart, this object is destroyed before the directory it stands
    // in.
    testsupport::WorkingDirectory here(chart.dir.path());
    testsupport::RecordingNotices notices;
    workbench::writeLevelSettings(1, [&] {
        auto settings = workbench::defaultLevelSettings(1, chart.dir.path().string());
        settings.backTestDayStart = "20190101";
        settings.backTestDayEnd = "20191231";
        settings.rawDataDestinationPath = chart.dir.prefix();
        settings.chartablesPath = chart.dir.prefix();
        return settings;
    }(), notices);
    (void)workbench::writeChartList(1, chart.level.list, notices);
    for (int k = 1; k <= 20; ++k) {
        const auto& name = chart.level.list.entry(k);
        if (!name.empty()) {
            chart.dir.write(formats::programFileName(name.str()), std::string("program"));
        }
    }
    dos::RecordingProcessRunner programs;
    // One outcome for each of the eight chartables, enough for the first Do chart to build them
    // all.
    programs.outcomes.assign(8, {0, chart::kBuildComplete, 0});
    chart::StreamChartConsole console(std::cerr);
    // Each call makes a new ChartRun and destroys it on return, so nothing held in that object
    // carries over. end() is called even when drawing failed.
    const auto doChart = [&] {
        auto once = std::make_unique<chart::ChartRun>(
            chart::DoChartDevices{chart.graphics, chart.speaker, programs, notices, console}, 1);
        auto drawn = once->buildAndDraw();
        (void)once->end();
        chart.graphics.clearTextLog();
        return drawn.has_value();
    };
    // Run before the timing starts: it leaves the state that the timed rounds then find up to
    // date.
    if (!doChart()) {
        run.SkipWithError("the first Do chart failed");
        return;
    }
    // What the chartables would have written into their records: styles and adjusts.
    {
        // List entries count from 1 and file records from 0, hence k - 1. Records without a name
        // are left alone, and the file is closed before the timed loop opens the chart again.
        auto file = formats::TypedFile<RebuildRecord>::open(formats::rebuildStateFileName(1));
        for (int k = 1; k <= 20; ++k) {
            if (auto record = file->read(k - 1); record && !record->name.empty()) {
                record->chartStyle = chart.records[k].chartStyle;
                record->chartAdjust = chart.records[k].chartAdjust;
                (void)file->write(k - 1, *record);
            }
        }
        (void)file->close();
    }
    // The number of programs started so far. If it has grown after the loop, a timed round did a
    // build and the figures do not measure a chart with nothing to build.
    const auto started = programs.starts.size();
    for (auto _ : run) {
        if (!doChart()) {
            run.SkipWithError("Do chart failed");
            break;
        }
    }
    if (programs.starts.size() != started) {
        run.SkipWithError("a second Do chart started a chartable");
    }
}
BENCHMARK(BM_SecondDoChart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
