#include "workbench/shell/standard_output.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace workbench {
namespace {

// A child process with a terminal of its own and standard output redirected to a file writes
// while the terminal stands in, then after it gives standard output back. Returns what reached
// the terminal.
std::string runRedirectedOnATerminal(const std::string& file) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo terminal";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::close(out);
        // The terminal stays open until the end, or the parent could see it gone and hang up
        // on the child before it is done.
        StandardOutputOnTerminal onTerminal;
        std::fputs("the screen\n", stdout);
        onTerminal.giveBack();
        std::fputs("the last line\n", stdout);
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(slave);
    std::string seen;
    char chunk[256];
    for (;;) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // the child is gone and with it the terminal's last user
        }
        seen.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return seen;
}

TEST(StandardOutputOnTerminal, TheSessionGoesToTheTerminalAndTheLastLineToTheRedirection) {
    testsupport::TempDir dir;
    const std::string terminal = runRedirectedOnATerminal(dir.file("out.txt"));
    EXPECT_NE(terminal.find("the screen"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("the last line"), std::string::npos) << terminal;
    const auto redirected = dir.read("out.txt");
    EXPECT_EQ(std::string(redirected.begin(), redirected.end()), "the last line\n");
}

}  // namespace
}  // namespace workbench
