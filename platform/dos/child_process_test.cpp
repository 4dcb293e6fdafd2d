/*
 * Runs small shell scripts, written into a temporary directory, through a real runner and checks
 * exit codes, signals, start errors and the bytes that come back. The fixture gives each test a
 * new directory, a counting handoff and a runner that reports to that handoff, so a test can tell
 * whether the terminal was given up for the child. Output is checked as collected into a string,
 * as delivered in pieces and as passed through to standard output. The recording runner is checked
 * against outcomes and outputs queued beforehand.
 */
#include "platform/dos/child_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/support/temp_dir.hpp"

namespace dos {
namespace {

// Counts the calls instead of touching a terminal, so a test can check that a suspend was paired
// with a resume, or that neither happened.
class CountingHandoff : public TerminalHandoff {
  public:
    void suspend() override { ++suspended; }
    void resume() override { ++resumed; }
    int suspended = 0;
    int resumed = 0;
};

class ChildProcessTest : public ::testing::Test {
  protected:
    // An executable shell script in the temp directory.
    std::string script(const std::string& name, const std::string& body) {
        // The first line lets the system start the file as a program through /bin/sh. The execute
        // bit set next is needed too: without it the start is refused, as with NOTEXEC below.
        dir.write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(dir.file(name).c_str(), 0755);
        return dir.file(name);
    }
    std::string contents(const std::string& name) {
        std::ifstream in(dir.file(name));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testsupport::TempDir dir;
    // Declared before runner, which keeps its address: members are built in this order and
    // destroyed in reverse, so the handoff outlives the runner.
    CountingHandoff handoff;
    SystemProcessRunner runner{&handoff};
};

TEST_F(ChildProcessTest, ArgumentsStayWholeAndTheWorkingDirectoryIsInherited) {
    // The shell's printf repeats its format for each argument, so the count and every argument end
    // in "|". Had "/path with blanks/" been split at its blanks, the count would read 5 instead of
    // 3.
    const auto program =
        script("ECHOARGS", "printf '%s|' \"$#\" \"$@\" > out.txt; pwd >> out.txt; exit 4");
    testsupport::WorkingDirectory inDir(dir.path());
    const auto outcome = runner.run(program, {"/E", "/path with blanks/", "SRC.05M"});
    ASSERT_TRUE(outcome.started());
    EXPECT_EQ(outcome.exitCode, 4);
    // canonical resolves symbolic links in the temp path, so the comparison does not depend on how
    // that path was reached.
    EXPECT_EQ(contents("out.txt"), "3|/E|/path with blanks/|SRC.05M|" +
                                       std::filesystem::canonical(dir.path()).string() + "\n");
    EXPECT_EQ(handoff.suspended, 1);
    EXPECT_EQ(handoff.resumed, 1);
}

TEST_F(ChildProcessTest, EmptyCommandLineAndKilledChild) {
    // The script kills itself only when it got no arguments at all. A stray empty argument would
    // make $# 1 and the result a plain exit code 1.
    const auto program = script("NOARGS", "[ $# -eq 0 ] || exit 1; kill -9 $$");
    const auto outcome = runner.run(program, {});
    ASSERT_TRUE(outcome.started());
    // A death by signal is reported the way shells do it, as 128 plus the signal number, here 137.
    // Since a child can also exit with 137 by itself, killedBy is what tells the two apart.
    EXPECT_EQ(outcome.exitCode, 128 + 9);
    EXPECT_TRUE(outcome.killed());
    EXPECT_EQ(outcome.killedBy, 9);
    // An exit code that merely looks like a signal's is an exit.
    const auto exited = runner.run(script("EXIT137", "exit 137"), {});
    EXPECT_EQ(exited.exitCode, 137);
    EXPECT_FALSE(exited.killed());
}

TEST_F(ChildProcessTest, StartErrorsMapToTheirCodes) {
    dir.write("NOTEXEC", std::string("data"));
    EXPECT_EQ(runner.run(dir.file("MISSING.EXE"), {}).startError, kErrorFileNotFound);
    // The system gives the same error for a missing file and a missing directory on the way to it,
    // so the runner has to tell these two cases apart by the path.
    EXPECT_EQ(runner.run(dir.file("nodir/MISSING.EXE"), {}).startError, kErrorPathNotFound);
    EXPECT_EQ(runner.run(dir.file("NOTEXEC"), {}).startError, kErrorAccessDenied);
    // Running out of memory is hard to provoke with a real start, so the mapping is called
    // directly. It does not go through the runner, which is why the count below is 3 and not 4.
    EXPECT_EQ(startErrorFor(ENOMEM, "x"), kErrorNotEnoughMemory);
    EXPECT_EQ(handoff.resumed, 3) << "the terminal comes back after a failed start too";
}

TEST_F(ChildProcessTest, OutputCanBeCollectedInsteadOfShown) {
    // With no input, read fails at once and "got input" is not printed. The expected text also
    // shows that standard error lands in the same string as standard output, in the order written.
    const auto program =
        script("TALKER", "echo out; echo err >&2; read x && echo got input; exit 3");
    std::string output;
    const auto outcome = runner.runCollectingOutput(program, {}, output);
    ASSERT_TRUE(outcome.started());
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(output, "out\nerr\n") << "no input reaches the child";
    EXPECT_EQ(handoff.suspended, 0) << "the terminal stays the workbench's";
    EXPECT_EQ(runner.runCollectingOutput(dir.file("MISSING"), {}, output).startError,
              kErrorFileNotFound);
}

TEST_F(ChildProcessTest, OutputShownAsItComesWhileTheChildStillRuns) {
    // The child goes on only once the caller has seen its first line (or after 5 seconds).
    const auto program = script("COMPILER",
                                "echo first; echo warning >&2; i=0; "
                                "while [ ! -e seen ] && [ $i -lt 50 ]; do "
                                "sleep 0.1; i=$((i+1)); done; "
                                "[ -e seen ] && echo after-it-was-seen; exit 1");
    // The script looks for "seen" by a relative name, so it must run in the directory where the
    // callback creates that file.
    testsupport::WorkingDirectory inDir(dir.path());
    std::string shown;
    const auto outcome = runner.runShowingOutput(program, {}, [&](std::string_view piece) {
        // Only the first piece finds shown empty, and the file written then ends the script's
        // waiting loop. If the output were held back until the child ended, the 50 rounds would
        // run out and the last line would be missing.
        if (shown.empty()) {
            dir.write("seen", std::string("yes"));
        }
        shown += piece;
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(shown, "first\nwarning\nafter-it-was-seen\n");
    EXPECT_EQ(handoff.suspended, 0) << "the terminal stays the workbench's";

    // A runner without pieces of its own hands the whole output over at the end.
    RecordingProcessRunner recorded;
    recorded.outputs = {"all at once\n"};
    std::vector<std::string> pieces;
    recorded.runShowingOutput("./TPC.EXE", {"/E"},
                              [&](std::string_view piece) { pieces.emplace_back(piece); });
    EXPECT_EQ(pieces, std::vector<std::string>{"all at once\n"});
    ASSERT_EQ(recorded.starts.size(), 1u);
    EXPECT_EQ(recorded.starts[0].program, "./TPC.EXE");
}

// Standard output of this process goes to a file while it lives.
class StandardOutputInFile {
  public:
    explicit StandardOutputInFile(const std::string& path) {
        // Text still buffered belongs to the old standard output. Flushed after the switch, it
        // would end up in the file.
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    // Puts the old descriptor back without flushing, so text printed in the meantime is in the
    // file only if something flushed it earlier.
    ~StandardOutputInFile() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }

  private:
    int saved_ = -1;
};

TEST_F(ChildProcessTest, OutputPassedThroughShowsWhereTheCursorWasLeft) {
    struct Case {
        const char* body;
        // Only standard output is counted here and in lastByte. In the second case "err" and a
        // newline go to standard error last, yet lastByte stays 'e', the end of "half a line".
        // Without any output lastByte is 0.
        std::string shown;  // on our standard output
        bool any;
        char lastByte;
        int killedBy;
    };
    const Case cases[] = {
        {"echo one; printf 'two\\r\\n'", "one\ntwo\r\n", true, '\n', 0},
        {"printf 'half a line'; echo err >&2", "half a line", true, 'e', 0},
        {"exit 5", "", false, 0, 0},
        {"printf 'cut off'; kill -9 $$", "cut off", true, 'f', 9},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Numbered names give each case its own script and output file, from PASS0 and PASS0.OUT
        // to PASS3 and PASS3.OUT.
        const std::string name = "PASS" + std::to_string(n++);
        const auto program = script(name, c.body);
        OutputSeen seen;
        ChildOutcome outcome;
        {
            // The inner block ends the redirection before the checks, so failure messages from the
            // test framework do not go into the file.
            StandardOutputInFile out(dir.file(name + ".OUT"));
            // Without a newline, and with a file behind it, this text stays in the buffer. Unless
            // the runner flushes before the start, it would come after the child's output or miss
            // the file.
            std::printf("ours first ");  // flushed before the child starts
            outcome = runner.runPassingOutputThrough(program, {}, seen);
        }
        ASSERT_TRUE(outcome.started()) << c.body;
        EXPECT_EQ(contents(name + ".OUT"), "ours first " + c.shown) << c.body;
        EXPECT_EQ(seen.any, c.any) << c.body;
        EXPECT_EQ(seen.lastByte, c.lastByte) << c.body;
        EXPECT_EQ(outcome.killedBy, c.killedBy) << c.body;
    }
    // One handoff for each of the four cases, counted before the failed start below.
    EXPECT_EQ(handoff.suspended, 4) << "the child has the terminal";
    EXPECT_EQ(handoff.resumed, 4);
    OutputSeen seen;
    EXPECT_EQ(runner.runPassingOutputThrough(dir.file("MISSING"), {}, seen).startError,
              kErrorFileNotFound);
    EXPECT_FALSE(seen.any);
}

TEST(RecordingProcessRunner, RecordsStartsAndHandsOutOutcomes) {
    RecordingProcessRunner runner;
    // The second value comes back as the exit code. The one queued outcome serves the first run,
    // and the second run, with nothing left in the queue, ends with 0.
    runner.outcomes = {ChildOutcome{0, 2}};
    EXPECT_EQ(runner.run("/ch/SP_M---C.05M", {}).exitCode, 2);
    EXPECT_EQ(runner.run("./OEDIT.EDI", {"OHELP.HLP"}).exitCode, 0);
    ASSERT_EQ(runner.starts.size(), 2u);
    EXPECT_EQ(runner.starts[0].program, "/ch/SP_M---C.05M");
    EXPECT_TRUE(runner.starts[0].arguments.empty());
    EXPECT_EQ(runner.starts[1].arguments, std::vector<std::string>{"OHELP.HLP"});

    // Each pass-through run takes the next output: the first ends in 'G', and the empty one leaves
    // any false. The only outcome, a kill by signal 9, is used up by the first.
    runner.outputs = {"CONVERTING", ""};
    runner.outcomes = {ChildOutcome{0, 137, 9}};
    OutputSeen seen;
    const auto killed = runner.runPassingOutputThrough("/sl/util.EXE", {"convert"}, seen);
    EXPECT_TRUE(killed.killed());
    EXPECT_TRUE(seen.any);
    EXPECT_EQ(seen.lastByte, 'G');
    OutputSeen nothing;
    EXPECT_FALSE(runner.runPassingOutputThrough("/sl/util.EXE", {}, nothing).killed());
    EXPECT_FALSE(nothing.any);
    // Plain and pass-through runs are recorded in the same list, two of each.
    EXPECT_EQ(runner.starts.size(), 4u);
}

}  // namespace
}  // namespace dos
