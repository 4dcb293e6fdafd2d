/*
 * Drives visitDosShell with a scripted keyboard and a recording process runner, then checks which
 * programs were started, what the screen showed and which directory the process is in. Each test
 * queues its whole input before the visit. A script without EXIT ends the visit with
 * ScriptExhausted, which leaves the prompts on the screen to be read. Outcomes queued in
 * w.programs.outcomes are used up in the order of the starts, so their order has to follow the
 * typed lines and their retries. The working directory and the environment belong to the whole
 * test process, which is why the fixture works in a temporary directory.
 */
#include "workbench/shell/dos_shell.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/headless_workbench.hpp"
#include "tests/support/temp_dir.hpp"

namespace workbench {
namespace {

using ::testing::HasSubstr;

class DosShellTest : public ::testing::Test {
  protected:
    // COMSPEC comes before SHELL in the choice of interpreter, so setting it makes the expected
    // program /bin/sh whatever shell the tests run from.
    void SetUp() override { ::setenv("COMSPEC", "/bin/sh", 1); }
    testsupport::TempDir dir;
    // Declared after dir because members are built in order and destroyed in reverse: the
    // directory exists before it is entered and is left before dir is destroyed.
    testsupport::WorkingDirectory inDir{dir.path()};
    testsupport::HeadlessWorkbench w;
};

TEST_F(DosShellTest, PromptLinesAsTypedAndExitWithBlanks) {
    w.console.pushText("dir /w");
    w.console.pushKey(console::keys::Enter);
    w.console.pushKey(console::keys::Enter);  // an empty line goes to the interpreter too
    w.console.pushText("  exit  ");
    w.console.pushKey(console::keys::Enter);
    ASSERT_TRUE(visitDosShell(w.devices, "ORLENTA"));

    // Three lines were typed but only two starts are recorded: EXIT is recognized in lower case
    // and between blanks, and never reaches the interpreter.
    ASSERT_EQ(w.programs.starts.size(), 2u);
    EXPECT_EQ(w.programs.starts[0].program, "/bin/sh");
    // The line travels as one argument after -c, so the interpreter does the splitting and
    // quoting.
    EXPECT_EQ(w.programs.starts[0].arguments, (std::vector<std::string>{"-c", "dir /w"}));
    EXPECT_EQ(w.programs.starts[1].arguments, (std::vector<std::string>{"-c", ""}));
}

TEST_F(DosShellTest, PromptShowsMemoryExitAndDirectory) {
    // Stop before EXIT so that the screen still shows the prompt.
    w.console.pushText("echo hi");
    w.console.pushKey(console::keys::Enter);
    EXPECT_THROW((void)visitDosShell(w.devices, "ORLENTA"), console::ScriptExhausted);
    const std::string first = w.console.rowText(1);
    EXPECT_THAT(first,
                ::testing::MatchesRegex("Temporarily in DOS \\([0-9]+K available\\) \\.\\.\\. "
                                        "Type EXIT to return to ORLENTA *"));
    // find counts from 0 and screen columns from 1. With "(640K available)" EXIT is at index 45,
    // column 46; the number of digits varies, so the place is searched for.
    const auto exitAt = static_cast<int>(first.find("EXIT")) + 1;
    EXPECT_EQ(w.console.colorsAt(exitAt, 1), (console::Colors{formats::BLACK, formats::LIGHTGRAY}));
    EXPECT_EQ(w.console.colorsAt(1, 1), (console::Colors{formats::LIGHTGRAY, formats::BLACK}));
    const std::string cwd = std::filesystem::current_path().string();
    // The 8 is the length of ">echo hi"; cutting there leaves out the blanks that fill the row.
    EXPECT_EQ(w.console.rowText(2).substr(0, cwd.size() + 8), cwd + ">echo hi");
    // The first prompt took rows 1 and 2 and row 3 lies between, so the prompt for the next line
    // begins on row 4.
    EXPECT_THAT(w.console.rowText(4), HasSubstr("Temporarily in DOS ("));
}

TEST_F(DosShellTest, AFailedLineIsRetriedAsAProgram) {
    dir.write("TOOL.bat", std::string("echo batch"));  // a batch file in any case
    dir.write("PROG.EXE", std::string("binary"));
    // One pair for each start, where a second number of 1 means failure: "tool" fails and TOOL.bat
    // succeeds, "Prog" fails and PROG.EXE succeeds, "NOWHERE" fails and has no program to retry.
    w.programs.outcomes = {{0, 1}, {0, 0}, {0, 1}, {0, 0}, {0, 1}};
    // The program's name matches the file's in any case.
    for (const char* line : {"tool /X A", "Prog a b", "NOWHERE x", "EXIT"}) {
        w.console.pushText(line);
        w.console.pushKey(console::keys::Enter);
    }
    ASSERT_TRUE(visitDosShell(w.devices, "ORLENTA"));
    const auto here = std::filesystem::current_path().string() + "/";
    ASSERT_EQ(w.programs.starts.size(), 5u);
    EXPECT_EQ(w.programs.starts[1].program, "/bin/sh");
    // A batch file is run by the interpreter, with its full path in place of -c, and the
    // parameters " /X A" become two separate arguments.
    EXPECT_EQ(w.programs.starts[1].arguments,
              (std::vector<std::string>{here + "TOOL.bat", "/X", "A"}));
    EXPECT_EQ(w.programs.starts[0].arguments, (std::vector<std::string>{"-c", "tool /X A"}))
        << "the line itself as typed";
    // An .EXE is started directly, without the interpreter.
    EXPECT_EQ(w.programs.starts[3].program, here + "PROG.EXE");
    EXPECT_EQ(w.programs.starts[3].arguments, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(w.programs.starts[4].arguments, (std::vector<std::string>{"-c", "NOWHERE x"}))
        << "nothing found: no second start";
}

TEST_F(DosShellTest, AProgramFoundAlongARelativePathEntryStartsByItsFullName) {
    std::filesystem::create_directory(dir.path() / "bin");
    dir.write("bin/SOLO.COM", std::string("binary"));
    // Copied into a string before PATH is changed, because setenv may invalidate the pointer that
    // getenv returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "bin", 1);
    w.programs.outcomes = {{0, 1}};
    for (const char* line : {"SOLO", "EXIT"}) {
        w.console.pushText(line);
        w.console.pushKey(console::keys::Enter);
    }
    // The result is only noted here so that PATH is put back first; a failing ASSERT returns from
    // the test at once and would leave "bin" as the PATH of later tests.
    const bool visited = visitDosShell(w.devices, "ORLENTA").has_value();
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(visited);
    ASSERT_EQ(w.programs.starts.size(), 2u);
    EXPECT_EQ(w.programs.starts[1].program,
              std::filesystem::current_path().string() + "/bin/SOLO.COM");
}

// Stands for a command that moves the workbench's own directory while the user is in the shell.
class ChangingDirectoryRunner : public dos::ProcessRunner {
  public:
    explicit ChangingDirectoryRunner(std::filesystem::path to) : to_(std::move(to)) {}
    dos::ChildOutcome run(const std::string&, const std::vector<std::string>&) override {
        std::filesystem::current_path(to_);
        return {};
    }
    // Both other ways of starting go through run, so the directory moves whichever one the shell
    // uses.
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

  private:
    std::filesystem::path to_;
};

TEST_F(DosShellTest, TheDirectoryIsRestoredAfterExit) {
    std::filesystem::create_directory(dir.path() / "SUB");
    const auto before = std::filesystem::current_path();
    // Declared before the workbench that holds its address, so that it outlives it.
    ChangingDirectoryRunner moving(dir.path() / "SUB");
    testsupport::HeadlessWorkbench shell(&moving);
    for (const char* line : {"MOVEME", "EXIT"}) {
        shell.console.pushText(line);
        shell.console.pushKey(console::keys::Enter);
    }
    ASSERT_TRUE(visitDosShell(shell.devices, "ORLENTA"));
    ASSERT_EQ(shell.programs.starts.size(), 1u);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(DosShellTest, CdMovesTheWorkbenchAndThePrompt) {
    std::filesystem::create_directory(dir.path() / "SUB");
    const std::string home = std::filesystem::current_path().string();
    const std::string sub = home + "/SUB";
    // Stop before EXIT so that the screen still shows the prompts.
    for (const char* line : {"cd SUB", "CD NOSUCH", "cd..", "cd SUB"}) {
        w.console.pushText(line);
        w.console.pushKey(console::keys::Enter);
    }
    EXPECT_THROW((void)visitDosShell(w.devices, "ORLENTA"), console::ScriptExhausted);
    EXPECT_TRUE(w.programs.starts.empty()) << "a directory change starts no interpreter";
    std::string text;
    // Joins the rows without their trailing blanks. On an empty row find_last_not_of gives npos,
    // and npos + 1 wraps to 0, which leaves just the line break.
    for (int row = 1; row <= 25; ++row) {
        const std::string line = w.console.rowText(row);
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    EXPECT_THAT(text, HasSubstr(home + ">cd SUB\n\nTemporarily in DOS ("));
    // The refused change leaves the directory alone: the next prompt, the one for "cd..", still
    // shows SUB.
    EXPECT_THAT(text, HasSubstr(sub + ">CD NOSUCH\nInvalid directory\n"));
    EXPECT_THAT(text, HasSubstr(sub + ">cd..\n"));
    EXPECT_THAT(text, HasSubstr(home + ">cd SUB\n\nTemporarily in DOS ("));
    EXPECT_THAT(text, HasSubstr(sub + ">"));
}

TEST_F(DosShellTest, ExitAfterCdIsBackInTheFirstDirectory) {
    std::filesystem::create_directory(dir.path() / "SUB");
    const auto before = std::filesystem::current_path();
    for (const char* line : {"cd SUB", "EXIT"}) {
        w.console.pushText(line);
        w.console.pushKey(console::keys::Enter);
    }
    ASSERT_TRUE(visitDosShell(w.devices, "ORLENTA"));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(DosShellTest, ACdWithMoreInTheLineGoesToTheInterpreter) {
    std::filesystem::create_directory(dir.path() / "SUB");
    for (const char* line : {"cd SUB && ls", "EXIT"}) {
        w.console.pushText(line);
        w.console.pushKey(console::keys::Enter);
    }
    ASSERT_TRUE(visitDosShell(w.devices, "ORLENTA"));
    ASSERT_EQ(w.programs.starts.size(), 1u);
    // The whole line goes over unchanged, because "&&" means something only to the interpreter.
    EXPECT_EQ(w.programs.starts[0].arguments, (std::vector<std::string>{"-c", "cd SUB && ls"}));
}

TEST(DosShellParts, SplitAndInterpreter) {
    EXPECT_EQ(splitCommand("DIR /W").program, "DIR");
    EXPECT_EQ(splitCommand("DIR /W").parameters, " /W");
    EXPECT_EQ(splitCommand("DIR/W").program, "DIR");
    EXPECT_EQ(splitCommand("DIR/W").parameters, "/W");
    // The blank at index 4 comes before the "/" at index 6, so the cut is at the blank and the
    // slash stays inside the parameters.
    EXPECT_EQ(splitCommand("COPY A/B C").parameters, " A/B C");
    EXPECT_EQ(splitCommand("TOOL").parameters, "");
    ::setenv("COMSPEC", "/usr/bin/zsh", 1);
    EXPECT_EQ(commandInterpreterPath(), "/usr/bin/zsh");
    ::unsetenv("COMSPEC");
    ::setenv("SHELL", "/bin/bash", 1);
    EXPECT_EQ(commandInterpreterPath(), "/bin/bash");
    ::unsetenv("SHELL");
    // Each step takes away the variable that won the step before; with both gone the fixed path is
    // left.
    EXPECT_EQ(commandInterpreterPath(), "/bin/sh");
}

}  // namespace
}  // namespace workbench
