// backtest: the chart of a level without a window. Run in a working directory of the
// workbench, it builds what changed exactly as Do chart does (the same rebuild rules and
// child programs), draws the first pass on a screen in memory and writes it as a PNG.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backtest/backtest_options.hpp"
#include "backtest/browse_script.hpp"
#include "backtest/stream_notices.hpp"
#include "platform/dos/child_process.hpp"
#include "platform/graphics/headless_graphics.hpp"
#include "platform/graphics/png_writer.hpp"
#include "platform/speaker/headless_speaker.hpp"
#include "workbench/chart/chart_browse.hpp"
#include "workbench/chart/do_chart.hpp"
#include "workbench/chart/raw_view.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/settings_files.hpp"
#include "workbench/profitstats/backtest_output.hpp"
#include "workbench/profitstats/report_text.hpp"

namespace {

// The exit code for a refused command line: parseOptions failed, or --script holds an unknown
// event. A failed build or settings read ends with the Fatal's own code instead, and a file that
// cannot be written ends with 1.
constexpr int kExitBadOptions = 2;

// What the chartables print while they build goes to standard error, so that standard
// output holds only what backtest itself reports.
class ChildOutputToStandardError {
  public:
    // The switch is made on the file descriptor, because a child program inherits descriptor 1 and
    // knows nothing of the streams here. Both streams are flushed first; text still in a buffer
    // would otherwise come out on standard error later.
    ChildOutputToStandardError() {
        std::cout.flush();
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    // What was printed through stdio during the object's life is flushed while descriptor 1 still
    // leads to standard error. Flushed after the dup2, it would land in the report.
    ~ChildOutputToStandardError() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    // Two copies would each restore and close the same saved descriptor.
    ChildOutputToStandardError(const ChildOutputToStandardError&) = delete;
    ChildOutputToStandardError& operator=(const ChildOutputToStandardError&) = delete;

  private:
    // -1 means that no descriptor was saved, so the destructor has nothing to restore or close.
    int saved_ = -1;
};

// Prints the line of the Fatal, if it has one, and hands its code back for the caller to return.
// It does not call exit, which would skip the destructors of main's locals and with them the
// restoring of ORLESET.SET.
int ended(const workbench::Fatal& fatal) {
    if (!fatal.line.empty()) {
        std::cerr << fatal.line << std::endl;
    }
    return fatal.exitCode;
}

// Replaces the file with one line per entry; an empty list leaves an empty file. An error sticks
// to the stream, so the one check at the end covers opening, writing and closing.
bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const auto& line : lines) {
        out << line << '\n';
    }
    // Closed before the check, because buffered text may reach the disk only now and a full disk
    // would show up no earlier.
    out.close();
    if (!out) {
        std::cerr << "backtest: cannot write " << path << std::endl;
        return false;
    }
    return true;
}

// Each build writes the level it builds for into ORLESET.SET; the level stored there is
// the user's, and backtest puts it back whatever happened.
class StoredLevelKept {
  public:
    StoredLevelKept() {
        std::ifstream in(std::string(workbench::kLevelFileName), std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Reading through the iterators does not set the stream's state, so the stream is still
        // good after an empty file and bad only when opening failed. An empty file therefore
        // counts as existing.
        existed_ = static_cast<bool>(in) || !bytes_.empty();
    }
    // Runs on each return from main after the object is made, early ones included. If there was no
    // file at the start, whatever the run left is not touched.
    ~StoredLevelKept() {
        if (!existed_) {
            return;
        }
        std::ifstream in(std::string(workbench::kLevelFileName), std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An unchanged file is not written again, so it keeps its modification time.
        if (now != bytes_) {
            std::ofstream out(std::string(workbench::kLevelFileName),
                              std::ios::binary | std::ios::trunc);
            out << bytes_;
        }
    }
    StoredLevelKept(const StoredLevelKept&) = delete;
    StoredLevelKept& operator=(const StoredLevelKept&) = delete;

  private:
    std::string bytes_;
    bool existed_ = false;
};

// The PNG, the texts and the tones, as asked for.
int writeOutputs(const backtest::Options& options, graphics::HeadlessGraphics& screen,
                 const speaker::HeadlessSpeaker& speaker) {
    // With --no-chart the chart has still been drawn in memory; only the PNG is left out, so
    // --texts and --tones work without it. The first output that fails ends the function, and
    // those after it are not written.
    if (options.chart) {
        const auto& fb = screen.canvas().framebuffer();
        auto written = graphics::writeIndexedPng(options.png, fb.pixels(), fb.width(),
                                                 fb.height(), screen.canvas().backgroundColor());
        if (!written) {
            std::cerr << "backtest: " << written.error() << std::endl;
            return 1;
        }
    }
    if (options.texts) {
        std::vector<std::string> lines;
        // One line per text, with tabs between x, y, colour and text, as in 576, 6, 12, "300,
        // 150".
        for (const auto& t : screen.standingTexts()) {
            lines.push_back(std::to_string(t.x) + "\t" + std::to_string(t.y) + "\t" +
                            std::to_string(t.color) + "\t" + t.text);
        }
        if (!writeLines(*options.texts, lines)) {
            return 1;
        }
    }
    if (options.tones) {
        std::vector<std::string> lines;
        for (const auto& tone : speaker.tones()) {
            lines.push_back(std::to_string(tone.hertz) + "\t" + std::to_string(tone.milliseconds));
        }
        if (!writeLines(*options.tones, lines)) {
            return 1;
        }
    }
    return 0;
}

// The raw view of one file, browsed with the script (or left at once), its number printed.
int runRawView(const backtest::Options& options, int level, graphics::HeadlessGraphics& screen,
               speaker::HeadlessSpeaker& speaker, workbench::Notices& notices) {
    dos::RecordingProcessRunner noPrograms;  // the raw view starts none
    chart::StreamChartConsole console(std::cerr);
    auto run = std::make_unique<chart::ChartRun>(
        chart::DoChartDevices{screen, speaker, noPrograms, notices, console}, level);
    // This path does not call prepare(), so the settings and the chart list are read and put into
    // the run's level here, before rawView() is called.
    auto settings = workbench::readLevelSettings(level, notices);
    if (!settings) {
        return ended(settings.error());
    }
    run->level().settings = *settings;
    auto list = workbench::readChartList(level, notices);
    if (!list) {
        return ended(list.error());
    }
    run->level().list = *list;
    if (options.script) {
        (void)backtest::scriptInput(*options.script, screen);  // checked at the start
    } else {
        // 27 is Esc. scriptInput ends its events with the same key, so the input ends with Esc in
        // both branches.
        screen.pushKeys({27});
    }
    const auto source =
        options.built ? chart::RawSource::BuiltMarket : chart::RawSource::RawData;
    // The result has two layers: an error is a stop with its own exit code, an empty optional
    // means that the file has no records, and otherwise the inner value is the number to print.
    auto number = run->rawView(*options.raw, source);
    if (!number) {
        return ended(run->stop(number.error()));
    }
    if (!*number) {
        std::cerr << "backtest: " << *options.raw << " holds no records" << std::endl;
        return 1;
    }
    std::cout << **number << std::endl;
    return writeOutputs(options, screen, speaker);
}

// The profit statistics of the level, as the report screen shows them or as JSON, and the
// trade list.
int report(const backtest::Options& options, int level, workbench::Notices& notices) {
    namespace stats = workbench::profitstats;
    // The text, the JSON and the trade list all come from this one pass, so their figures belong
    // together.
    auto pass = stats::runLevelProfitPass(level, notices);
    if (!pass) {
        return ended(pass.error());
    }
    stats::MarketTimes times(*pass);
    if (options.json) {
        // Worked out before anything is printed, so a failure here leaves no half-written JSON on
        // standard output.
        auto steps = stats::stepTimes(pass->result, times);
        if (!steps) {
            return ended(steps.error());
        }
        std::cout << stats::backtestJson(pass->result, *steps) << std::endl;
    } else {
        for (const auto& line : stats::reportTextLines(pass->profitListName, pass->marketListName,
                                                       pass->result.figures)) {
            std::cout << line << '\n';
        }
        std::cout.flush();
    }
    // The trade list comes after the report. If it cannot be written, the report is already out
    // and only the exit code and the error line tell of it.
    if (options.trades) {
        if (auto ok = stats::writeTradeListFile(*options.trades, pass->trades, times); !ok) {
            return ended(ok.error());
        }
    }
    return 0;
}

}  // namespace

// Options and script are checked first, then the level is settled, then either the raw view or the
// chart runs. The chart path goes through prepare, set up, first pass, optional browsing and end,
// and only then writes the files and prints the report.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = backtest::parseOptions(arguments);
    if (!parsed) {
        std::cerr << parsed.error() << std::endl;
        return kExitBadOptions;
    }
    const backtest::Options& options = *parsed;
    if (options.help) {
        std::cout << backtest::kUsage;
        return 0;
    }
    if (options.script) {
        // An unknown event is refused before anything is built.
        graphics::HeadlessGraphics trial;
        if (auto ok = backtest::scriptInput(*options.script, trial); !ok) {
            std::cerr << ok.error() << std::endl;
            return kExitBadOptions;
        }
    }

    backtest::StreamNotices notices(std::cerr);
    // Made before any build can write ORLESET.SET, so that it holds the user's bytes; as a local
    // of main it outlives the whole run.
    const StoredLevelKept storedLevel;
    int level = 0;
    if (options.level) {
        level = *options.level;
    } else {
        auto stored = workbench::readCurrentLevel(notices);
        if (!stored) {
            return ended(stored.error());
        }
        level = *stored;
    }

    graphics::HeadlessGraphics screen(options.size);
    speaker::HeadlessSpeaker speaker;
    // The raw view ends the program here: no chartable is started and no profit report follows.
    if (options.raw) {
        return runRawView(options, level, screen, speaker, notices);
    }

    dos::SystemProcessRunner programs;
    chart::StreamChartConsole console(std::cerr);
    auto run = std::make_unique<chart::ChartRun>(
        chart::DoChartDevices{screen, speaker, programs, notices, console}, level);
    // Filled only with --script. It is declared after run and so destroyed before it, as it is
    // given the run's engine and pass.
    std::optional<chart::ChartBrowser> browser;
    {
        // Lives to the end of this block, so all steps from prepare() to end() have their standard
        // output diverted. The report has to stay outside the block, or it would go to standard
        // error too.
        ChildOutputToStandardError quiet;
        const auto stopped = [&](const chart::ChartStop& why) { return ended(run->stop(why)); };
        if (auto ok = run->prepare(); !ok) {
            return stopped(ok.error());
        }
        // Set after prepare() and before firstPass(), so that the first pass already draws from P.
        if (options.start) {
            run->state().start = *options.start;
        }
        run->setUpScreen();
        if (options.script) {
            browser.emplace(run->engine(), run->pass());
            browser->makeCrossHairImages();
        }
        if (auto ok = run->firstPass(); !ok) {
            return stopped(ok.error());
        }
        if (options.end) {
            // The last screenful: as far as a load goes without its clamp.
            auto& state = run->state();
            // The total is read after the first pass has run. A total of 1000 and a width of 600
            // would give 398; with less data than a screenful the start comes out negative.
            state.start = static_cast<std::int32_t>(state.years.total - state.layout.width() - 2);
            run->engine().graphicsSetup();
            if (auto ok = run->pass().run(); !ok) {
                return stopped(ok.error());
            }
        }
        if (browser) {
            // The events are queued only now, after the drawing, and browse() then takes them up
            // to the closing Esc. The same text has already passed the trial at the start.
            if (auto ok = backtest::scriptInput(*options.script, screen); !ok) {
                std::cerr << ok.error() << std::endl;
                return kExitBadOptions;
            }
            if (auto ok = browser->browse(); !ok) {
                return stopped(ok.error());
            }
        }
        if (auto ok = run->end(); !ok) {
            return stopped(ok.error());
        }
    }
    // The files are written from the screen as browsing left it. If one fails, no report is
    // printed.
    if (const int written = writeOutputs(options, screen, speaker); written != 0) {
        return written;
    }
    return report(options, level, notices);
}
