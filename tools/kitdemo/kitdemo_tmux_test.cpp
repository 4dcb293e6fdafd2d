// The kit demo on a real terminal: tmux runs it in a detached session of its own, keys go
// in with send-keys and the screen comes back with capture-pane.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.hpp"

namespace {

// Hands back everything the command prints, its error text included, so a failed tmux call shows
// up in the assertion messages. The exit status is dropped: a caller notices failure only by what
// the text holds or lacks, and a pipe that cannot be opened gives an empty string.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer;
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), got);
    }
    ::pclose(pipe);
    return out;
}

// Owns one tmux server for the length of a test. Every method starts a short-lived tmux client
// that talks to that server over the socket. The process id in the socket name keeps test programs
// running side by side apart; within one program the destructor ends the server before the next
// test uses the name again.
class TmuxSession {
  public:
    TmuxSession(int cols, int rows, const std::string& command)
        : socket_("wbkit" + std::to_string(::getpid())) {
        // The command stands in single quotes for the shell that popen starts, so it must hold no
        // single quote itself. With -d no client is attached, and -x and -y alone set the size the
        // demo sees.
        run(tmux() + " new-session -d -s demo -x " + std::to_string(cols) + " -y " +
            std::to_string(rows) + " '" + command + "'");
        // Keeps the pane and its text readable after its command has ended.
        run(tmux() + " set-option -t demo remain-on-exit on");
    }
    ~TmuxSession() { run(tmux() + " kill-server"); }

    // The socket of its own leaves a developer's running tmux alone, and the empty configuration
    // keeps personal key bindings and options out of the result.
    std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
    // -J joins lines the terminal wrapped, so a long message can be found as one string; -S -100
    // adds up to a hundred lines that have scrolled off the top.
    std::string capture() const { return run(tmux() + " capture-pane -p -J -S -100 -t demo"); }
    std::string captureWithColours() const { return run(tmux() + " capture-pane -p -e -t demo"); }
    // The single quotes stop the shell from taking "#" as the start of a comment. tmux ends its
    // answer with a newline, which is why the expected values read "1\n".
    std::string format(const std::string& f) const {
        return run(tmux() + " display-message -p -t demo '" + f + "'");
    }
    // The names go in unquoted, so the shell splits "Down Enter" into two keys.
    void keys(const std::string& names) const { run(tmux() + " send-keys -t demo " + names); }
    void resize(int cols, int rows) const {
        run(tmux() + " resize-window -t demo -x " + std::to_string(cols) + " -y " +
            std::to_string(rows));
    }

    // Waits up to five seconds for the text to show in the pane.
    bool waitFor(const std::string& text) const {
        // Looks before it sleeps, so text already on the screen returns at once. A test must
        // therefore wait for something the previous step did not show.
        for (int i = 0; i < 100; ++i) {
            if (capture().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    std::string socket_;
};

bool haveTmux() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// The demo inside a shell that marks the terminal before and the exit code after; the
// demo's process id goes to pidFile.
std::string demoCommand(const std::string& pidFile, const std::string& arguments = "") {
    // Three shells read this text. The escaped dollars pass through the pane's shell untouched, so
    // the inner sh writes its own process id, and exec then turns that same process into the demo.
    // $? is left to the pane's shell, which outlives the demo, and the sleep keeps that shell from
    // ending while the test still looks at the screen.
    return std::string(
               "printf \"BEFORE THE DEMO\\n\"; env TERM=tmux-256color LANG=C.UTF-8 sh -c "
               "\"echo \\$\\$ > ") +
           pidFile + "; exec " + KITDEMO_PATH + " " + arguments + "\"; echo EXIT=$?; sleep 30";
}

TEST(KitDemoInTmux, DrawsTheMenuHandlesKeysAndRestoresTheTerminal) {
    if (!haveTmux()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    // Declared before the session, so it is destroyed after it: the demo is gone before the
    // directory with its pid file is removed.
    testsupport::TempDir dir;
    TmuxSession session(80, 25, demoCommand(dir.file("pid")));
    ASSERT_TRUE(session.waitFor("Bounce-bar menu")) << session.capture();
    std::string screen = session.capture();
    EXPECT_NE(screen.find("Menus       Input       Screen      Quit"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\u2554\u2550\u2550"), std::string::npos) << "double-line bar box";
    // The demo draws on the alternate screen, which leaves the shell's own screen untouched
    // underneath.
    EXPECT_EQ(session.format("#{alternate_on}"), "1\n");

    session.keys("Right");  // opens the Input heading
    ASSERT_TRUE(session.waitFor("Yes/no question")) << session.capture();
    // Opening one heading must close the other: the first item of Menus may no longer show.
    EXPECT_EQ(session.capture().find("Bounce-bar menu"), std::string::npos);

    session.keys("Down Enter");  // Yes/no question, preset yes
    ASSERT_TRUE(session.waitFor("ARE YOU SURE? Y")) << session.capture();
    // Yellow on red, the answer bright white on red: the PC colours reach the terminal.
    EXPECT_NE(session.captureWithColours().find("\x1b[93m\x1b[41mARE YOU SURE? \x1b[97mY"),
              std::string::npos);
    // A single key answers the question; no Enter follows.
    session.keys("n");
    ASSERT_TRUE(session.waitFor("ANSWER: NO")) << session.capture();

    session.keys("Escape");           // Esc does not close this menu
    session.keys("Left Left Enter");  // back past Menus to Quit, and its only pick
    ASSERT_TRUE(session.waitFor("EXIT=0")) << session.capture();
    // Back on the shell's screen, with the demo's last screen left behind as plain text.
    screen = session.capture();
    EXPECT_NE(screen.find("BEFORE THE DEMO"), std::string::npos) << screen;
    EXPECT_NE(screen.find("ANSWER: NO\n"), std::string::npos) << screen;
    // The wait above has already found EXIT=0, so this compares two real positions: the demo's
    // last screen comes before what the shell prints next.
    EXPECT_LT(screen.find("ANSWER: NO"), screen.find("EXIT=0")) << screen;
    // The alternate screen is off and the cursor is visible again.
    EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag}"), "0 1\n");
}

TEST(KitDemoInTmux, AChildProgramGetsTheTerminalAndTheScreenComesBack) {
    if (!haveTmux()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testsupport::TempDir dir;
    TmuxSession session(80, 25, demoCommand(dir.file("pid")));
    ASSERT_TRUE(session.waitFor("Bounce-bar menu")) << session.capture();
    // From Menus the first Left wraps round to Quit and the second reaches Screen.
    session.keys("Left Left");  // the Screen heading
    ASSERT_TRUE(session.waitFor("Child program")) << session.capture();
    session.keys("Down Down Enter");
    ASSERT_TRUE(session.waitFor("A child program has the terminal now.")) << session.capture();
    // The child must find an ordinary terminal: the demo has left its alternate screen and turned
    // the cursor on before starting it.
    EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag}"), "0 1\n");
    session.keys("Enter");  // the child ends
    ASSERT_TRUE(session.waitFor("THE SCREEN IS BACK")) << session.capture();
    EXPECT_NE(session.capture().find("Menus       Input       Screen"), std::string::npos);
    EXPECT_EQ(session.format("#{alternate_on}"), "1\n");

    // Ctrl+C while the child runs ends the child, not the program.
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor("A child program has the terminal now.")) << session.capture();
    session.keys("C-c");
    ASSERT_TRUE(session.waitFor("THE SCREEN IS BACK")) << session.capture();
    // The shell prints EXIT= as soon as the demo ends, so its absence shows that the demo is still
    // running.
    EXPECT_EQ(session.capture().find("EXIT="), std::string::npos);
}

TEST(KitDemoInTmux, ASignalStillRestoresTheTerminal) {
    if (!haveTmux()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testsupport::TempDir dir;
    TmuxSession session(100, 30, demoCommand(dir.file("pid")));
    ASSERT_TRUE(session.waitFor("Bounce-bar menu")) << session.capture();
    std::string pid;
    // The inner shell writes the file before it becomes the demo, so once the menu shows the id is
    // there to read.
    std::ifstream(dir.file("pid")) >> pid;
    ASSERT_FALSE(pid.empty());
    // Goes to the demo itself, not to the shell around it, which must live on to print the exit
    // code.
    run("kill -TERM " + pid);
    ASSERT_TRUE(session.waitFor("EXIT=143")) << session.capture();  // 128 + SIGTERM
    EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag}"), "0 1\n");
    EXPECT_NE(session.capture().find("BEFORE THE DEMO"), std::string::npos);
}

TEST(KitDemoInTmux, AnUncaughtExceptionStillRestoresTheTerminal) {
    if (!haveTmux()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testsupport::TempDir dir;
    TmuxSession session(80, 25, demoCommand(dir.file("pid"), "--fatal-error"));
    // There is no menu to wait for first: with this argument the demo ends without a key. SIGABRT
    // is 6, hence 134.
    ASSERT_TRUE(session.waitFor("EXIT=134")) << session.capture();  // 128 + SIGABRT
    std::string screen = session.capture();
    EXPECT_NE(screen.find("a fatal error, on purpose"), std::string::npos) << screen;
    EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag}"), "0 1\n");
}

TEST(KitDemoInTmux, ATooSmallTerminalGetsAClearMessage) {
    if (!haveTmux()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testsupport::TempDir dir;
    TmuxSession session(70, 20, demoCommand(dir.file("pid")));
    ASSERT_TRUE(session.waitFor("EXIT=1")) << session.capture();
    std::string screen = session.capture();
    // The text sought is 63 characters long, so in a pane of 70 columns a few words before it are
    // enough to make the line wrap; the search relies on capture() joining it again.
    EXPECT_NE(screen.find("at least 80 columns and 25 rows; this one has 70 columns and 20"),
              std::string::npos)
        << screen;
    EXPECT_EQ(session.format("#{alternate_on}"), "0\n");
}

TEST(KitDemoInTmux, ATerminalShrinkingBelow80x25ShowsANoticeAndTheDemoGoesOnWhenItIsBack) {
    if (!haveTmux()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    testsupport::TempDir dir;
    TmuxSession session(80, 25, demoCommand(dir.file("pid")));
    ASSERT_TRUE(session.waitFor("Bounce-bar menu")) << session.capture();
    session.resize(79, 24);
    ASSERT_TRUE(session.waitFor("Enlarge the terminal to 80x25 to go on (it is 79x24)"))
        << session.capture();
    std::string screen = session.capture();
    EXPECT_EQ(screen.find("Bounce-bar menu"), std::string::npos) << screen;
    session.keys("Right");  // typed blind: dropped
    // Gives the demo time to read the key while the notice is up. Enlarged too soon, it could take
    // the key as meant for the menu.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.resize(80, 25);
    // Had the key counted, Input would be open and this item of Menus would not show.
    ASSERT_TRUE(session.waitFor("Bounce-bar menu")) << session.capture();
    screen = session.capture();
    EXPECT_EQ(screen.find("Enlarge the terminal"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Menus       Input       Screen      Quit"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("EXIT="), std::string::npos) << screen;
    // One Left wraps from Menus to Quit; from Input it would only reach Menus, so the clean exit
    // also proves that the key was dropped.
    session.keys("Left Enter");  // Quit, from the Menus heading where it was
    ASSERT_TRUE(session.waitFor("EXIT=0")) << session.capture();
    EXPECT_EQ(session.format("#{alternate_on} #{cursor_flag}"), "0 1\n");
}

}  // namespace
