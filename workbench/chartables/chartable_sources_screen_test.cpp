/*
 * Plays scripted keys through the chartable sources screen and checks the files, the programs
 * started, the interpreter commands and the screen text that result. Keys are queued in full
 * before the call, in the order the menus, prompts, picker and questions take them; a wait after
 * the last key throws ScriptExhausted, which some tests use to stop at a chosen point and look at
 * the screen. Programs are either recorded with prepared outcomes or, when a system runner is
 * passed in, really run.
 */
#include "workbench/chartables/chartable_sources_screen.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/headless_workbench.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/chartables/chartable_source.hpp"

namespace workbench {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace console::keys;

// Keeps two directories apart: work is the current directory, where the editor and compiler are
// looked up, and charts holds the sources and compiled programs. Declaration order matters,
// because inWork and compiler are initialised from work.
class ChartableSourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.settings.chartablesPath = charts.prefix();
        session.settings.timeIncrement = "05";
        session.settings.description = "MY LEVEL";
        session.settings.compilerName = compiler;
        // The screen only asks whether the compiler is a normal file before offering to compile,
        // so any content will do while the programs are merely recorded.
        work.write("TPC.EXE", std::string("compiler stand-in"));
    }
    // Queues special keys; text() queues typed characters. Calls to the two are played back in the
    // order they are made.
    void keys(std::initializer_list<console::Key> ks) {
        for (auto k : ks) {
            w.console.pushKey(k);
        }
    }
    void text(const std::string& t) { w.console.pushText(t); }
    std::string screenText() const { return w.console.screenText(); }

    testsupport::TempDir work;
    testsupport::WorkingDirectory inWork{work.path()};
    testsupport::TempDir charts;
    std::string compiler = work.file("TPC.EXE");
    testsupport::HeadlessWorkbench w;
    Session session;
};

// The letters are read one by one: N for NEW, M for Market, then the name. The lower-case sp_m
// must come back as SP_M, filled with '-' to seven characters.
TEST_F(ChartableSourcesTest, NewMarketSourceIsTheTemplateThenOfferedInThePicker) {
    text("NMsp_m");
    keys({Enter, Esc});  // name entered; Esc in the picker
    text("Q");
    runChartableSources(w.devices, session);
    const auto bytes = charts.read("SP_M---P.05M");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), sourceTemplate("SP_M---P.05M", 'M'));
    EXPECT_EQ(w.warningBeeps(), 0);
    EXPECT_TRUE(w.programs.starts.empty());
}

// Three beeps are expected: for the name with a path in it, for the empty name and for the name
// already taken. Quitting the type menu adds none.
TEST_F(ChartableSourcesTest, RefusedNamesBeepAndMakeNothing) {
    charts.write("STOCAS-P.05I", std::string("my own work"));
    text("NI../x");
    keys({Enter});  // refused: back to the first menu
    text("NI");
    keys({Enter});  // empty: refused
    text("NIstocas");
    keys({Enter, Esc});  // exists: beep, kept, picker shown
    text("NQ");          // Quit in the second menu asks no name
    text("Q");
    runChartableSources(w.devices, session);
    EXPECT_EQ(w.warningBeeps(), 3);
    // 11 is the length of "my own work": the template was not written over the existing source.
    EXPECT_EQ(charts.read("STOCAS-P.05I").size(), 11u);
    EXPECT_EQ(std::distance(fs::directory_iterator(charts.path()), fs::directory_iterator()), 1);
    // Where ../x would have landed had it been accepted, turned to upper case and filled with '-'.
    EXPECT_FALSE(fs::exists(charts.path().parent_path() / "X------P.05I"));
}

// Stand-in editor and compiler: programs that record their arguments; the compiler writes
// its output file as a compiler would and ends with the exit code it is given.
TEST_F(ChartableSourcesTest, EditCompileAndInstallWithStandInPrograms) {
    // Writes a shell script and makes it executable, so that the system runner can start it like a
    // real program. The one for TPC.EXE replaces the placeholder from SetUp.
    auto script = [&](const std::string& name, const std::string& body) {
        work.write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(work.file(name).c_str(), 0755);
    };
    script("OEDIT.EDI", "printf '%s|' \"$@\" > edit-args.txt");
    // The third argument is the source path; cutting its last four characters turns SP_M---P.05M
    // into SP_M---P.EXE. The exit code is read from a file at run time, so the second half of the
    // test can make the same script fail.
    script("TPC.EXE",
           "printf '%s|' \"$@\" > compile-args.txt; echo compiled > \"${3%????}.EXE\"; "
           "echo 'TPC: 1 lines compiled'; exit $(cat compile-code)");
    work.write("compile-code", std::string("0"));
    charts.write("SP_M---P.05M", sourceTemplate("SP_M---P.05M", 'M'));
    charts.write("SP_M---C.05M", std::string("old program"));

    dos::SystemProcessRunner system;
    testsupport::HeadlessWorkbench real(&system);
    real.console.pushText("M");
    real.console.pushKey(Enter);  // the source
    real.console.pushKey(Enter);  // sure
    real.console.pushKey(Enter);  // compile
    real.console.pushText("Q");
    runChartableSources(real.devices, session);

    const std::string source = charts.file("SP_M---P.05M");
    const auto args = [&](const char* name) {
        const auto bytes = work.read(name);
        return std::string(bytes.begin(), bytes.end());
    };
    // The '|' after each argument shows where one ends, so a path split in two or joined to its
    // neighbour would be noticed.
    EXPECT_EQ(args("edit-args.txt"), source + "|");
    EXPECT_EQ(args("compile-args.txt"), "/E|" + charts.prefix() + "|" + source + "|");
    const auto installed = charts.read("SP_M---C.05M");
    EXPECT_EQ(std::string(installed.begin(), installed.end()), "compiled\n");
    EXPECT_FALSE(fs::exists(charts.file("SP_M---P.EXE")));
    // The order counts: the erase comes before the rename, and the rename's target has no
    // directory.
    EXPECT_EQ(
        real.interpreter.log(),
        (std::vector<std::string>{" /C ERASE " + charts.file("SP_M---C.05M"),
                                  " /C RENAME " + charts.file("SP_M---P.EXE") + " SP_M---C.05M"}));

    // The same with the compiler failing: nothing is installed, a key is awaited.
    work.write("compile-code", std::string("1"));
    testsupport::HeadlessWorkbench failing(&system);
    failing.console.pushText("M");
    failing.console.pushKey(Enter);
    failing.console.pushKey(Enter);
    failing.console.pushKey(Enter);
    // The wait after a failed compile takes this key; without it the wait would take the Q meant
    // for the menu.
    failing.console.pushKey(Space);  // the awaited key
    failing.console.pushText("Q");
    runChartableSources(failing.devices, session);
    EXPECT_TRUE(failing.interpreter.log().empty());
    const auto kept = charts.read("SP_M---C.05M");
    // This is still the program installed by the first run, since the failed run erased nothing.
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "compiled\n");
    EXPECT_TRUE(fs::exists(charts.file("SP_M---P.EXE"))) << "the new output is left where it is";
}

// A compiler that talks in two pieces, writes its output file and notes the screen between.
class TwoPieceCompiler : public dos::ProcessRunner {
  public:
    dos::ChildOutcome run(const std::string&, const std::vector<std::string>&) override {
        return {};  // the editor
    }
    dos::ChildOutcome runCollectingOutput(const std::string&, const std::vector<std::string>&,
                                          std::string&) override {
        // Collecting would hold the messages back until the compiler had ended, so using this call
        // fails the test.
        ADD_FAILURE() << "the compiler's output is collected, not shown as it comes";
        return {};
    }
    dos::ChildOutcome runShowingOutput(const std::string&,
                                       const std::vector<std::string>& arguments,
                                       const OutputTaker& take) override {
        take("Compiling MACD---P.05I\n");
        // Noted after the first piece was handed over and before the second: the first must
        // already be visible and the second must not.
        screenBetween = console->screenText();
        // The source is the third argument, so MACD---P.05I gives MACD---P.EXE, the name the
        // installation renames from. A shorter argument list makes at() throw.
        std::ofstream(arguments.at(2).substr(0, arguments.at(2).size() - 4) + ".EXE") << "new";
        take("1 lines compiled\n");
        // The default outcome has to count as started with exit code 0, because the test expects
        // the program to be installed.
        return {};
    }
    dos::ChildOutcome runPassingOutputThrough(const std::string&, const std::vector<std::string>&,
                                              dos::OutputSeen&) override {
        return {};
    }
    // Set after construction, because the workbench that owns the console needs the address of
    // this runner first.
    console::HeadlessConsole* console = nullptr;
    std::string screenBetween;
};

TEST_F(ChartableSourcesTest, CompilerTalkShowsAsItComesAndTheMenuComesBackOnClearRows) {
    charts.write("MACD---P.05I", sourceTemplate("MACD---P.05I", 'I'));
    TwoPieceCompiler talker;
    testsupport::HeadlessWorkbench talking(&talker);
    talker.console = &talking.console;
    std::vector<std::string> row23, row24;
    // Notes both prompt rows whenever the console is idle, so the last entries show them as they
    // were while the menu waited after the compile.
    talking.console.setIdleHook([&] {
        row23.push_back(talking.console.rowText(23));
        row24.push_back(talking.console.rowText(24));
    });
    talking.console.pushText("I");
    talking.console.pushKey(Enter);  // the source
    talking.console.pushKey(Enter);  // sure
    talking.console.pushKey(Enter);  // compile
    // Gives the returned menu one idle moment before Q ends it, so the hook runs once the cycle is
    // over.
    talking.console.pushIdleSecond();
    talking.console.pushText("Q");
    runChartableSources(talking.devices, session);

    EXPECT_THAT(talker.screenBetween, HasSubstr("Compiling MACD---P.05I"));
    EXPECT_THAT(talker.screenBetween, ::testing::Not(HasSubstr("1 lines compiled")));
    // With the program installed no key is awaited: the first menu is back at once, over
    // cleared prompt rows.
    ASSERT_FALSE(row24.empty());
    EXPECT_EQ(row23.back(), std::string(80, ' '));
    EXPECT_EQ(row24.back(), std::string(80, ' '));
    const auto bytes = charts.read("MACD---C.05I");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
}

TEST_F(ChartableSourcesTest, FailedCompileWaitsAndKeepsTheOldProgram) {
    charts.write("SP_M---P.05M", sourceTemplate("SP_M---P.05M", 'M'));
    charts.write("SP_M---C.05M", std::string("old program"));
    // Outcomes are used in the order programs start: first the editor, then the compiler, which
    // fails with exit code 1.
    w.programs.outcomes = {{0, 0}, {0, 1}};
    w.programs.outputs = {"SP_M---P.05M(9,4) Error: syntax error\n"};
    text("M");
    // Source, confirmation and compile question take the three keys, so the script runs out
    // exactly at the key wait.
    keys({Enter, Enter, Enter});
    // Stop at the key wait to see the screen.
    EXPECT_THROW(runChartableSources(w.devices, session), console::ScriptExhausted);
    EXPECT_THAT(screenText(), HasSubstr("Error: syntax error"));
    EXPECT_THAT(screenText(),
                HasSubstr("#### DONE WITH COMPILE ####" + charts.file("SP_M---P.05M")));
    EXPECT_THAT(screenText(), HasSubstr("!!!! PRESS ANY KEY TO CONTINUE !!!!!!"));
    EXPECT_TRUE(w.interpreter.log().empty());
    EXPECT_EQ(charts.read("SP_M---C.05M").size(), 11u);
}

// A clock fixed at one moment makes the status line predictable. The hour is shown without a
// leading zero, so the time fills exactly 12 columns from column 68.
TEST_F(ChartableSourcesTest, StatusLineAfterTheCycleShowsTheDevicesClock) {
    charts.write("SP_M---P.05M", sourceTemplate("SP_M---P.05M", 'M'));
    std::tm moment{};
    moment.tm_year = 126;
    moment.tm_mon = 11;
    moment.tm_mday = 22;
    moment.tm_wday = 2;
    moment.tm_hour = 9;
    moment.tm_min = 41;
    moment.tm_sec = 7;
    w.devices.clock = [&] { return moment; };
    session.level = 4;
    // One key is enough, as calling editAndCompile directly skips the menu, the picker and the
    // confirmation.
    keys({Enter});  // compile: editor and compiler succeed, so the program is installed
    editAndCompile(w.devices, session, "SP_M---P.05M");
    EXPECT_EQ(w.console.screen().text(68, 25, 12), "9:41:07 a.m.");
    EXPECT_EQ(w.console.screen().text(37, 25, 7), "LEVEL=4");
}

// Two keys cover the source and the confirmation; no compile question follows, so the script runs
// out at the key wait. The 0 before the edit line is the editor's exit code, printed straight in
// front of the text.
TEST_F(ChartableSourcesTest, MissingCompilerIsSaid) {
    session.settings.compilerName = work.file("NOPE.EXE");
    charts.write("MACD---P.05I", sourceTemplate("MACD---P.05I", 'I'));
    text("I");
    keys({Enter, Enter});
    EXPECT_THROW(runChartableSources(w.devices, session), console::ScriptExhausted);
    EXPECT_THAT(screenText(), HasSubstr("0#### DONE WITH EDIT ####" + charts.file("MACD---P.05I")));
    EXPECT_THAT(screenText(), HasSubstr("CAN'T FINE THE COMPILER - " + work.file("NOPE.EXE")));
    ASSERT_EQ(w.programs.starts.size(), 1u) << "only the editor ran";
}

// N refuses the confirmation, which leads back to the first menu, where Q quits.
TEST_F(ChartableSourcesTest, NoToAreYouSureStartsNothing) {
    charts.write("MACD---P.05I", sourceTemplate("MACD---P.05I", 'I'));
    text("I");
    keys({Enter});
    text("NQ");
    runChartableSources(w.devices, session);
    EXPECT_TRUE(w.programs.starts.empty());
}

TEST_F(ChartableSourcesTest, HeaderAndMenu) {
    // With no keys queued, the first menu is drawn once and its wait throws, leaving the opening
    // screen to be checked.
    EXPECT_THROW(runChartableSources(w.devices, session), console::ScriptExhausted);
    // Centred on 80 columns: the 34 characters of the title start at (80 - 34) / 2 = 23, and the 8
    // of the description below at 36.
    EXPECT_EQ(w.console.screen().text(23, 3, 34), "SELECT CHARTABLE TO EDIT & COMPILE");
    EXPECT_EQ(w.console.colorsAt(23, 3), (console::Colors{formats::BLACK, formats::LIGHTGRAY}));
    EXPECT_EQ(w.console.screen().text(36, 4, 8), "MY LEVEL");
    for (const char* item : {"NEW", "Market", "Indicators", "Profit", "Quit", "CHARTABLE TYPE"}) {
        EXPECT_THAT(screenText(), HasSubstr(item));
    }
}

// The real compiler driver turns a template written by NEW into an installed program.
TEST_F(ChartableSourcesTest, RealCompileOfANewSource) {
    dos::SystemProcessRunner system;
    testsupport::HeadlessWorkbench real(&system);
    // The compiler name field holds 41 characters, fewer than a build tree's path may
    // need: the working directory gets the driver under a short name, as a user's has.
    fs::remove(compiler);
    // The placeholder is removed just before this because a symbolic link cannot be created over
    // an existing file.
    fs::create_symlink(TPC_PROGRAM, compiler);
    session.settings.compilerName = compiler;
    ASSERT_EQ(session.settings.compilerName.str(), compiler) << "the name must fit the field";
    real.console.pushText("NPmyrule");
    real.console.pushKey(Enter);
    real.console.pushKey(Enter);  // the new source is the only one
    real.console.pushKey(Enter);  // sure
    real.console.pushKey(Enter);  // compile
    real.console.pushText("Q");
    runChartableSources(real.devices, session);
    struct stat st {};
    // Stops here when the program is missing, since st would hold no file mode to check; the
    // screen text in the message shows what the compiler said. MYRULE has six letters, so a single
    // '-' fills it to seven.
    ASSERT_EQ(::stat(charts.file("MYRULE-C.05P").c_str(), &st), 0) << real.console.screenText();
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_FALSE(fs::exists(charts.file("MYRULE-P.EXE")));
}

}  // namespace
}  // namespace workbench
