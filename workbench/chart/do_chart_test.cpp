// Do chart's rebuild rules, builds and fatal chart errors, with the chartables' starts
// recorded (their outcomes scripted) and the drawing recorded by a painter of the test.

#include "workbench/chart/do_chart.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/headless_console.hpp"
#include "platform/dos/system_info.hpp"
#include "platform/graphics/headless_graphics.hpp"
#include "platform/speaker/headless_speaker.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/typed_file.hpp"
#include "tests/support/recording_notices.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/common/chart_list_file.hpp"

namespace chart {
namespace {

using formats::RebuildRecord;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr int kLevel = 1;
// Entries 5 to 18 stay empty. Entry 19 is the market and entry 20 the profit, the two that a chart
// cannot do without.
const std::map<int, std::string> kChart = {{1, "STOCAS-P.05I"},  {2, "VOLITL-P.05I"},
                                           {3, "EMV----P.05I"},  {4, "MACD---P.05I"},
                                           {19, "SP_M---P.05M"}, {20, "MPROF--P.05P"}};

// What the pass asked of the drawing side, in order.
class RecordingPainter final : public ChartPainter {
  public:
    void graphicsSetup() override { calls.push_back("setup"); }
    OrStop<void> findMarketYears() override {
        calls.push_back("years");
        return {};
    }
    // Keeps the style and adjust of the record as the pass hands it over, so a test can tell
    // whether values written by a chartable during its build were read back before the drawing.
    OrStop<void> drawChartable(int k, const RebuildRecord& record) override {
        calls.push_back("draw " + std::to_string(k));
        styles[k] = {record.chartStyle, record.chartAdjust};
        return {};
    }
    std::vector<std::string> calls;
    std::map<int, std::pair<int, int>> styles;  // style and adjust each series was drawn with
};

// A working directory with the settings of level 1, its chart list and a compiled program
// for every entry (the programs only need to exist: their starts are recorded).
struct LevelDir {
    // The relative file names below fall in the temporary directory because inDir is already set
    // up when this body runs. Checks are EXPECT here, as gtest's ASSERT returns from the function
    // and cannot be used in a constructor.
    explicit LevelDir(const std::map<int, std::string>& chart = kChart) {
        std::filesystem::create_directory(dir.path() / "CH");
        dir.write("ORLESET.SET", std::vector<std::uint8_t>{kLevel});
        formats::LevelSettings settings;
        settings.backTestDayStart = "19910101";
        settings.backTestDayEnd = "19911231";
        settings.chartablesPath = dir.prefix() + "CH/";
        settings.rawDataDestinationPath = dir.prefix();
        auto file = formats::TypedFile<formats::LevelSettings>::create("OSYSSET.SET");
        // The same settings go in for levels 1 to 6, so the record of kLevel exists among a full
        // set.
        for (int level = 1; level <= 6; ++level) {
            EXPECT_TRUE(file->append(settings));
        }
        EXPECT_TRUE(file->close());
        for (const auto& [k, name] : chart) {
            // The name has to be in the list before compile, which derives the program's file name
            // from it.
            list.entry(k) = name;
            compile(k);
        }
        list.status() = formats::kStatusListOk;
        writeList();
    }

    void writeList() { ASSERT_TRUE(workbench::writeChartList(kLevel, list, notices)); }
    void setStatus(std::string_view status) {
        list.status() = status;
        writeList();
    }
    // The path under which the pass is expected to start entry k: for entry 19 it ends in
    // CH/SP_M---C.05M.
    std::string program(int k) const {
        return dir.prefix() + "CH/" + formats::programFileName(list.entry(k).view());
    }
    // A new program for entry k, as the compiler leaves it: another file time and size.
    void compile(int k) {
        // The text grows by 9 bytes at each call, so a second compile leaves 18 bytes where the
        // first left 9. It is kept by entry number and not by name: another series put into entry
        // 2 also starts from the text already there.
        programText[k] += "compiled\n";
        dir.write("CH/" + formats::programFileName(list.entry(k).view()), programText[k]);
    }

    // The rebuild records as they stand on disk, entry k at index k - 1. A file that cannot be
    // opened gives an empty vector, which the size checks of the tests then catch.
    std::vector<RebuildRecord> records() const {
        std::vector<RebuildRecord> all;
        auto file = formats::TypedFile<RebuildRecord>::open(formats::rebuildStateFileName(kLevel),
                                                            formats::RecordFile::Mode::ReadOnly);
        for (std::int64_t k = 0; file && k < file->count(); ++k) {
            all.push_back(*file->read(k));
        }
        return all;
    }
    // Changes one record in place: entry 19 is record 18 of the file. The file is closed before
    // returning, so a run that reads the record afterwards finds the change.
    void setRecord(int k, const std::function<void(RebuildRecord&)>& change) const {
        auto file = formats::TypedFile<RebuildRecord>::open(formats::rebuildStateFileName(kLevel));
        ASSERT_TRUE(file);
        auto record = *file->read(k - 1);
        change(record);
        ASSERT_TRUE(file->write(k - 1, record));
        ASSERT_TRUE(file->close());
    }
    // The entries whose programs were started, in order.
    std::vector<int> built(const dos::RecordingProcessRunner& programs) const {
        // Turns the started paths back into entry numbers by comparing them with the list as it is
        // now. Call it before the list is changed again, because a start whose path matches no
        // present entry is dropped.
        std::vector<int> entries;
        for (const auto& start : programs.starts) {
            for (int k = 1; k <= 20; ++k) {
                if (!list.entry(k).empty() && start.program == program(k)) {
                    entries.push_back(k);
                }
            }
        }
        return entries;
    }

    testsupport::TempDir dir;
    // Declared after dir, whose path it needs, and before the members that follow, since members
    // are constructed in this order.
    testsupport::WorkingDirectory inDir{dir.path()};
    testsupport::RecordingNotices notices;
    // The test's own copy of the chart list. A change to it reaches a chart only after writeList.
    formats::ChartListRecord list;
    std::map<int, std::string> programText;
};

// One chart over a level directory, as far as the first pass, with the devices kept for
// the checks.
struct Chart {
    // The run takes references to the other members, so it is declared last and destroyed first.
    // An outcome holds the operating-system error of the start, the exit code and the signal that
    // killed the child; twenty of them are enough for a full list.
    explicit Chart(LevelDir& level)
        : run({graphics, speaker, programs, level.notices, console}, kLevel, painter) {
        programs.outcomes.assign(20, {0, kBuildComplete, 0});  // every chartable builds
    }

    // The run is ended only after a complete pass. After a failed one the error goes back to the
    // test, which may pass it to stop.
    OrStop<void> draw() {
        auto drawn = run.buildAndDraw();
        if (drawn) {
            EXPECT_TRUE(run.end());
        }
        return drawn;
    }

    graphics::HeadlessGraphics graphics;
    speaker::HeadlessSpeaker speaker;
    dos::RecordingProcessRunner programs;
    std::ostringstream said;
    StreamChartConsole console{said};
    RecordingPainter painter;
    ChartRun run;
};

// The build order of a full chart: the market, the indicators by number, then the profit.
const std::vector<int> kEveryEntry = {19, 1, 2, 3, 4, 20};

TEST(DoChartRebuild, WhatRunsFollowsTheStateFileTheListAndTheProgramTimes) {
    struct Case {
        const char* what;
        bool chartBefore;  // a first chart built everything before the change
        std::function<void(LevelDir&)> change;
        std::vector<int> built;
    };
    // The expected builds follow one rule: a changed entry takes along what is built after it.
    // Indicator 3 thus brings 4 and 20, the market brings everything, and the profit only itself.
    // A flag left on disk counts for the market and the profit, while a flag on an indicator alone
    // starts nothing.
    const Case cases[] = {
        {"no rebuild state file", false, [](LevelDir&) {}, kEveryEntry},
        {"REDOLIST with a state file in step", true,
         [](LevelDir& l) { l.setStatus(formats::kStatusRedoList); }, kEveryEntry},
        {"a short state file", true,
         [](LevelDir&) {
             // Leaves 19 records of 20 bytes, 380 bytes in place of 400. One missing record is
             // enough for the whole file to be made anew and every entry built.
             std::filesystem::resize_file(formats::rebuildStateFileName(kLevel), 19 * 20);
         },
         kEveryEntry},
        {"nothing changed", true, [](LevelDir&) {}, {}},
        {"indicator 3 recompiled", true, [](LevelDir& l) { l.compile(3); }, {3, 4, 20}},
        {"the market recompiled", true, [](LevelDir& l) { l.compile(19); }, kEveryEntry},
        {"only the profit recompiled", true, [](LevelDir& l) { l.compile(20); }, {20}},
        {"the profit left flagged by a failed build",
         true,
         [](LevelDir& l) { l.setRecord(20, [](RebuildRecord& r) { r.rebuildFlag = 1; }); },
         {20}},
        {"an indicator left flagged",
         true,
         [](LevelDir& l) { l.setRecord(2, [](RebuildRecord& r) { r.rebuildFlag = 1; }); },
         {}},
        {"the market left flagged", true,
         [](LevelDir& l) { l.setRecord(19, [](RebuildRecord& r) { r.rebuildFlag = 1; }); },
         kEveryEntry},
        {"indicator 2 replaced in the list",
         true,
         [](LevelDir& l) {
             l.list.entry(2) = "MOMETM-P.05I";
             // The new name needs a program of its own, or the chart would stop at the missing
             // file before any build.
             l.compile(2);
             l.writeList();
         },
         {2, 3, 4, 20}},
        {"indicator 4 taken out of the chart and put back",
         true,
         [](LevelDir& l) {
             l.list.entry(4).clear();
             l.writeList();
             // This chart in between is what makes the case: it stores an empty name and program
             // time 0 for entry 4. When the entry comes back it differs from its record, though
             // its program file was never touched, and so 4 and the profit are built.
             Chart without(l);
             ASSERT_TRUE(without.draw());
             // Taking the last indicator out changes no program time: nothing runs.
             EXPECT_EQ(l.built(without.programs), std::vector<int>{});
             l.list.entry(4) = "MACD---P.05I";
             l.writeList();
         },
         {4, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDir level;
        // The first chart lives in this block only, so its run is gone before the change is made
        // to the files.
        if (c.chartBefore) {
            Chart first(level);
            ASSERT_TRUE(first.draw());
        }
        // The change may itself draw a chart, so the chart under test is made only after it, with
        // an empty list of starts.
        c.change(level);
        Chart chart(level);
        ASSERT_TRUE(chart.draw());
        EXPECT_EQ(level.built(chart.programs), c.built);
        for (const auto& start : chart.programs.starts) {
            EXPECT_TRUE(start.arguments.empty()) << start.program;
        }
        // Every series is drawn after its build, in chart order.
        if (!level.list.entry(4).empty()) {
            // The drawing calls are the same whether six programs ran or none: what is not rebuilt
            // is still drawn.
            EXPECT_THAT(chart.painter.calls, ElementsAre("setup", "years", "draw 19", "draw 1",
                                                         "draw 2", "draw 3", "draw 4", "draw 20"));
        }
        // After any of the changes the state file must be back in step with the list: all 20 names
        // equal, all flags 0, and the time of each program as it is on disk, or 0 for an empty
        // entry. Otherwise the next chart would build again without need.
        const auto records = level.records();
        ASSERT_EQ(records.size(), 20u);
        for (int k = 1; k <= 20; ++k) {
            const auto& record = records[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(record.name, level.list.entry(k)) << k;
            EXPECT_EQ(record.rebuildFlag, 0) << k;
            const auto time = level.list.entry(k).empty()
                                  ? std::uint32_t{0}
                                  : *dos::fileTimeFingerprint(level.program(k));
            EXPECT_EQ(record.programTime, time) << k;
        }
        // Holds for the REDOLIST case too: the request is used up by the chart that carried it
        // out.
        EXPECT_EQ(workbench::readChartList(kLevel, level.notices)->status(),
                  formats::kStatusListOk);
        EXPECT_FALSE(chart.run.rebuildState().isOpen());
        EXPECT_FALSE(chart.run.state().rescaleRequest) << "cleared at the end of the pass";
    }
}

TEST(DoChartRebuild, ANewStateFileHoldsTheListWithDefaultStyleAndAdjust) {
    LevelDir level;
    Chart chart(level);
    // The builds fail, so the flags stay as the update set them.
    chart.programs.outcomes = {{0, 2, 0}};
    ASSERT_FALSE(chart.run.buildAndDraw());
    // The file is opened a second time while the run still exists, so these values are the ones
    // that have reached the disk.
    const auto records = level.records();
    ASSERT_EQ(records.size(), 20u);
    EXPECT_EQ(records[18].name, "SP_M---P.05M");
    EXPECT_EQ(records[18].rebuildFlag, 1) << "a failed build leaves its flag on disk";
    EXPECT_EQ(records[0].rebuildFlag, 1);
    // Index 5 is entry 6, which has no name in this list and therefore nothing to build.
    EXPECT_EQ(records[5].rebuildFlag, 0) << "an empty entry";
    for (const auto& record : records) {
        EXPECT_EQ(record.chartStyle, 3);
        EXPECT_EQ(record.chartAdjust, 2);
    }
    // 20 records of 20 bytes, the empty entries included.
    EXPECT_EQ(level.dir.read(formats::rebuildStateFileName(kLevel)).size(), 400u);
}

// Stands in for the chartables: notes the level each one found in ORLESET.SET, writes the
// style and adjust bytes of its own record as Howtochart does, and ends with exit code 4.
class ChartableStandIn final : public dos::ProcessRunner {
  public:
    explicit ChartableStandIn(LevelDir& level) : level_(level) {}

    dos::ChildOutcome run(const std::string& program, const std::vector<std::string>&) override {
        // Read at the moment of the start, so it shows what the child itself would have found in
        // the file, not what stands there after the pass.
        levels.push_back(level_.dir.read("ORLESET.SET").at(0));
        for (int k = 1; k <= 20; ++k) {
            if (!level_.list.entry(k).empty() && program == level_.program(k)) {
                level_.setRecord(k, [&](RebuildRecord& r) {
                    // The market gets 2 and 4. The others get style 3 and their number modulo 5,
                    // so entry 3 has adjust 3 and entry 20 has 0, which sets them apart from the
                    // default adjust of 2.
                    r.chartStyle = k == 19 ? 2 : 3;
                    r.chartAdjust = static_cast<std::uint8_t>(k == 19 ? 4 : k % 5);
                });
            }
        }
        return {0, kBuildComplete, 0};
    }
    dos::ChildOutcome runCollectingOutput(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          std::string&) override {
        return run(program, arguments);
    }
    dos::ChildOutcome runPassingOutputThrough(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              dos::OutputSeen&) override {
        return run(program, arguments);
    }
    std::vector<int> levels;

  private:
    LevelDir& level_;
};

TEST(DoChartBuild, EachBuildWritesTheLevelShowsItsNameAndReadsBackStyleAndAdjust) {
    LevelDir level;
    // ORLESET.SET says 3 (another level was stored): each child must find the chart's level.
    level.dir.write("ORLESET.SET", std::vector<std::uint8_t>{3});
    Chart chart(level);
    ChartableStandIn standIn(level);
    dos::RecordingProcessRunner programs(&standIn);
    ChartRun run({chart.graphics, chart.speaker, programs, level.notices, chart.console}, kLevel,
                 chart.painter);
    ASSERT_TRUE(run.buildAndDraw());
    ASSERT_TRUE(run.end());
    // Six starts, and each of them found level 1 although the file began with 3.
    EXPECT_EQ(standIn.levels, std::vector<int>(6, kLevel));
    EXPECT_EQ(chart.painter.styles.at(19), (std::pair{2, 4}));
    EXPECT_EQ(chart.painter.styles.at(3), (std::pair{3, 3}));
    EXPECT_EQ(chart.painter.styles.at(20), (std::pair{3, 0}));
    // "BUILDING- " and the name in light red at (right - 176, 8), erased in colour 0.
    const auto& log = chart.graphics.textLog();
    ASSERT_GE(log.size(), 2u);
    // With the text at x = 462 the right edge is 638. The second entry repeats the same text at
    // the same place in colour 0, which wipes it out.
    EXPECT_EQ(log[0], (graphics::DrawnText{"BUILDING- SP_M---P.05M", 462, 8, 12}));
    EXPECT_EQ(log[1], (graphics::DrawnText{"BUILDING- SP_M---P.05M", 462, 8, 0}));
    EXPECT_EQ(log.size(), 12u) << "shown and erased for each of the six";
    // The records on disk keep what the chartables wrote.
    EXPECT_EQ(level.records()[18].chartStyle, 2);
    EXPECT_FALSE(chart.graphics.inGraphics());
}

// The workbench's console side over headless devices, with Enter typed in the terminal.
struct WorkbenchChart {
    // The console works on the terminal and the graphics, and the run on the console, so the
    // members are declared in that order. The Enter is typed ahead because stop waits for it after
    // the error lines.
    explicit WorkbenchChart(LevelDir& level, bool enterInTerminal = true)
        : console(terminal, graphics),
          run({graphics, speaker, programs, level.notices, console}, kLevel, painter) {
        programs.outcomes.assign(20, {0, kBuildComplete, 0});
        if (enterInTerminal) {
            terminal.pushKey(console::keys::Enter);
        }
    }
    // The white texts, one after the other, and where the first one stands.
    std::string whiteText(graphics::Point& at) const {
        // An error line is drawn in several pieces, so the white ones (colour 15) are joined
        // before a test compares them. The point is set from the first piece and left as it was
        // when there is none.
        std::string white;
        for (const auto& text : graphics.textLog()) {
            if (text.color == 15) {
                if (white.empty()) {
                    at = {text.x, text.y};
                }
                white += text.text;
            }
        }
        return white;
    }
    bool terminalShows(std::string_view text) const {
        for (int row = 1; row <= 25; ++row) {
            if (terminal.rowText(row).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    console::HeadlessConsole terminal;
    graphics::HeadlessGraphics graphics;
    speaker::HeadlessSpeaker speaker;
    dos::RecordingProcessRunner programs;
    WorkbenchChartConsole console;
    RecordingPainter painter;
    ChartRun run;
};

TEST(DoChartFatalError, AFailedBuildNamesItsProgramByTheErrorCodeAndEndsWithCode8) {
    struct Case {
        const char* what;
        dos::ChildOutcome outcome;
        std::string_view firstLine;
    };
    // Three operating-system errors have a line of their own; access denied and any failure of a
    // program that did start share FILE NOT FOUND. The killed case has the exit code of a good
    // build, so the signal alone must make it fail.
    const Case cases[] = {
        {"exit code 2", {0, 2, 0}, "FILE NOT FOUND FOR "},
        {"a run-time error", {0, 201, 0}, "FILE NOT FOUND FOR "},
        {"killed", {0, kBuildComplete, 9}, "FILE NOT FOUND FOR "},
        {"no such program", {dos::kErrorFileNotFound, 0, 0}, "PROGRAM NOT FOUND FOR "},
        {"no such directory", {dos::kErrorPathNotFound, 0, 0}, "PATH NOT FOUND FOR "},
        {"no memory", {dos::kErrorNotEnoughMemory, 0, 0}, "NOT ENOUGH MEMORY FOR "},
        {"access denied", {dos::kErrorAccessDenied, 0, 0}, "FILE NOT FOUND FOR "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDir level;
        {
            // A complete first chart puts the state file in step. After the recompile below,
            // indicator 3 is then the first program to be started, and the scripted outcome falls
            // on it.
            Chart first(level);
            ASSERT_TRUE(first.draw());
        }
        level.compile(3);
        // Another level is stored on purpose; the check for kLevel further down shows that the
        // build wrote the chart's level before the start.
        level.dir.write("ORLESET.SET", std::vector<std::uint8_t>{5});
        WorkbenchChart chart(level);
        chart.programs.outcomes = {c.outcome};
        auto drawn = chart.run.buildAndDraw();
        ASSERT_FALSE(drawn);
        // No I/O error is set, so stop takes the way of the fatal chart error: it shows the lines
        // itself and leaves the line of the Fatal empty.
        EXPECT_FALSE(drawn.error().ioError);
        const workbench::Fatal fatal = chart.run.stop(drawn.error());
        EXPECT_EQ(fatal.exitCode, 8);
        EXPECT_EQ(fatal.line, "");

        const std::string line = std::string(c.firstLine) + level.program(3) + ",";
        graphics::Point at;
        EXPECT_EQ(chart.whiteText(at), line);
        EXPECT_EQ(at, (graphics::Point{100, 30}));
        EXPECT_TRUE(chart.terminalShows(kPressEnter));
        EXPECT_EQ(chart.terminal.pendingInput(), 0u) << "Enter was read";
        EXPECT_FALSE(chart.graphics.inGraphics());
        EXPECT_EQ(level.dir.read("ORLESET.SET"), std::vector<std::uint8_t>{kLevel});
        EXPECT_EQ(level.records()[2].rebuildFlag, 1) << "indicator 3 stays flagged";
        // Indicator 4 was due after 3 and was never reached, so it keeps its flag as well. The
        // market was not due and has none.
        EXPECT_EQ(level.records()[3].rebuildFlag, 1);
        EXPECT_EQ(level.records()[18].rebuildFlag, 0);
        // Each series is built and drawn before the next one's turn, so 19, 1 and 2 are on the
        // screen when the build of 3 fails, and nothing follows.
        EXPECT_THAT(chart.painter.calls,
                    ElementsAre("setup", "years", "draw 19", "draw 1", "draw 2"));
    }
}

TEST(DoChartFatalError, EnterMayComeFromTheChartWindow) {
    LevelDir level;
    WorkbenchChart chart(level, false);
    chart.terminal.pushText("x");  // typed in the terminal: not Enter
    // The 13 at the end is Enter. The keys before it must be read and passed over, which the empty
    // script at the end confirms.
    chart.graphics.pushKeys({'y', 0, 72, 13});
    chart.programs.outcomes = {{0, 2, 0}};
    auto drawn = chart.run.buildAndDraw();
    ASSERT_FALSE(drawn);
    EXPECT_EQ(chart.run.stop(drawn.error()).exitCode, 8);
    EXPECT_TRUE(chart.graphics.scriptEmpty());
}

TEST(DoChartFatalError, AMissingProgramIsSaidOnTheTextScreenBeforeAnythingIsDrawn) {
    LevelDir level;
    // The missing file is noticed while the state file is brought up to date, before the screen is
    // set up. Nothing was started, so the error line is FILE NOT FOUND and not PROGRAM NOT FOUND.
    std::filesystem::remove(level.program(2));
    Chart chart(level);
    auto drawn = chart.run.buildAndDraw();
    ASSERT_FALSE(drawn);
    EXPECT_EQ(chart.run.stop(drawn.error()).exitCode, 8);
    const std::string path = level.program(2);
    EXPECT_EQ(chart.said.str(), "Can't open fileTYPE CHARTFILE (TRY COMPILEING IT!)\n  ---" + path +
                                    "---.\nFILE NOT FOUND FOR " + path + ",\n");
    EXPECT_TRUE(chart.painter.calls.empty());
    EXPECT_TRUE(chart.programs.starts.empty());
}

TEST(DoChartFatalError, AMissingMarketOrProfitEntryIsSaidAfterWhatCouldBeDrawn) {
    struct Case {
        int missing;
        std::string_view line;
        std::vector<std::string> calls;
    };
    // A missing market stops the pass right after the screen set-up, before the years are looked
    // for. A missing profit is met only when its turn comes, after the market and all four
    // indicators are drawn.
    const Case cases[] = {
        {19, kNoMarketFile, {"setup"}},
        {20, kNoProfitFile, {"setup", "years", "draw 19", "draw 1", "draw 2", "draw 3", "draw 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        auto chartList = kChart;
        chartList.erase(c.missing);
        LevelDir level(chartList);
        Chart chart(level);
        auto drawn = chart.run.buildAndDraw();
        ASSERT_FALSE(drawn);
        EXPECT_EQ(chart.run.stop(drawn.error()).exitCode, 8);
        EXPECT_EQ(chart.painter.calls, c.calls);
        // The console that cannot see the chart screen gets its two lines.
        const std::string said = chart.said.str();
        EXPECT_EQ(said.substr(0, said.find('\n')), c.line);
        EXPECT_THAT(said, HasSubstr("\nFILE NOT FOUND FOR "));
        bool drawnVisibly = false;
        for (const auto& text : chart.graphics.textLog()) {
            // The log also holds texts drawn in colour 0, which cannot be seen, so the colour has
            // to be checked along with the words.
            drawnVisibly |= text.text == c.line && text.color != 0;
        }
        EXPECT_TRUE(drawnVisibly);
    }
}

TEST(DoChartFatalError, StartedProgramIsTheChartablesPathAndTheCompiledName) {
    LevelDir level;
    Chart chart(level);
    chart.programs.outcomes = {{0, 2, 0}};
    ASSERT_FALSE(chart.run.buildAndDraw());
    // In a new directory every entry is due and the market goes first; its failure ends the pass
    // after one start.
    ASSERT_EQ(chart.programs.starts.size(), 1u);
    EXPECT_EQ(chart.programs.starts[0].program, level.dir.prefix() + "CH/SP_M---C.05M");
    EXPECT_TRUE(chart.programs.starts[0].arguments.empty());
}

TEST(DoChartFatalError, ABrokenStateFileEndsTheProgramWithAnIoError) {
    LevelDir level;
    {
        // The block ends the first run before its state file is removed.
        Chart first(level);
        ASSERT_TRUE(first.draw());
    }
    // A directory where the state file was: the probe fails and it cannot be made anew.
    std::filesystem::remove(formats::rebuildStateFileName(kLevel));
    std::filesystem::create_directory(formats::rebuildStateFileName(kLevel));
    Chart chart(level);
    auto drawn = chart.run.buildAndDraw();
    ASSERT_FALSE(drawn);
    // With an I/O error set, stop shows no chart error lines: the Fatal carries the line that
    // names the file, and its own exit code.
    ASSERT_TRUE(drawn.error().ioError);
    const workbench::Fatal fatal = chart.run.stop(drawn.error());
    EXPECT_EQ(fatal.exitCode, workbench::kExitIoError);
    EXPECT_THAT(fatal.line, HasSubstr("OCHRTRE1.SET"));
    EXPECT_TRUE(chart.painter.calls.empty());
}

TEST(ChartText, EndedLinesReachTheConsoleAndStatusTextsDoNot) {
    graphics::HeadlessGraphics graphics;
    std::ostringstream said;
    StreamChartConsole console(said);
    ChartTextStream text(graphics.canvas(), console);
    auto& canvas = graphics.canvas();
    canvas.moveTo(462, 8);
    canvas.setColor(10);
    // Ended by a flush and not by a line end, so it is drawn but never sent to the console. The
    // same text in colour 0 then erases it.
    text << "DRAWING - X" << std::flush;
    canvas.moveTo(462, 8);
    canvas.setColor(0);
    text << "DRAWING - X" << std::flush;
    canvas.setColor(7);
    text << "MESSAGE " << 42 << std::endl;
    canvas.moveTo(100, 30);
    canvas.setColor(15);
    text << "FILE NOT FOUND FOR "
         << "/a/b"
         << "," << std::endl;
    EXPECT_EQ(said.str(), "MESSAGE 42\nFILE NOT FOUND FOR /a/b,\n");
    // Each inserted piece is drawn as a text of its own: one for each status text, two for the
    // message and three for the error line.
    EXPECT_EQ(graphics.textLog().size(), 7u);
}

}  // namespace
}  // namespace chart
