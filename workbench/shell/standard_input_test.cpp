#include "workbench/shell/standard_input.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace workbench {
namespace {

// What a line read from fd 0 gives: its text, or "end" when input has ended.
std::string readLine() {
    std::string line;
    char ch = 0;
    while (::read(STDIN_FILENO, &ch, 1) == 1 && ch != '\n') {
        line.push_back(ch);
    }
    return line.empty() ? "end" : line;
}

// A child process on a terminal of its own, with standard input redirected from /dev/null,
// reads a line while the terminal stands in and another after it gives standard input back.
// Writes what it saw to the file.
void runFromNullOnATerminal(const std::string& file) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo terminal";
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::close(null);
        std::string seen;
        {
            StandardInputFromTerminal fromTerminal;
            seen += (::isatty(STDIN_FILENO) ? "tty " : "not-tty ") + readLine() + " ";
        }
        seen += (::isatty(STDIN_FILENO) ? "tty " : "not-tty ") + readLine() + "\n";
        if (FILE* out = std::fopen(file.c_str(), "w")) {
            std::fputs(seen.c_str(), out);
            std::fclose(out);
        }
        ::_exit(0);
    }
    ::close(slave);
    const char keys[] = "typed\n";
    EXPECT_EQ(::write(master, keys, sizeof keys - 1), static_cast<ssize_t>(sizeof keys - 1));
    char chunk[256];
    for (;;) {  // the terminal's echo, until the child is gone
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(StandardInputFromTerminal, KeysComeFromTheTerminalAndTheRedirectionComesBack) {
    testsupport::TempDir dir;
    runFromNullOnATerminal(dir.file("seen.txt"));
    const auto seen = dir.read("seen.txt");
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "tty typed not-tty end\n");
}

}  // namespace
}  // namespace workbench
