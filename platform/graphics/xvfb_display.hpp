#pragma once
// A virtual X display for the tests of the SDL2 window: starts Xvfb on a free display
// number (Xvfb picks it and reports it through -displayfd) and points DISPLAY at it for
// the life of the object.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace graphics::testing {

class XvfbDisplay {
  public:
    // The Xvfb program on PATH, if there is one.
    static std::optional<std::string> program() {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / "Xvfb";
            if (::access(candidate.c_str(), X_OK) == 0) {
                return candidate.string();
            }
        }
        return std::nullopt;
    }

    // Starts the server with one screen of the given size; error() says why when not.
    XvfbDisplay(const std::string& program, const std::string& screen) {
        const char* previous = std::getenv("DISPLAY");
        if (previous != nullptr) {
            previousDisplay_ = previous;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            error_ = "pipe failed";
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {program.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                              screen.c_str(),  "-nolisten",  "tcp",      nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            // The server goes when the test does, even when the test dies of a fault.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            ::close(fds[0]);
            ::execv(program.c_str(), const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            error_ = "cannot start " + program;
            return;
        }
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (::poll(&wait, 1, 10000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb reported no display number";
            return;
        }
        display_ = ":" + number;
        ::setenv("DISPLAY", display_.c_str(), 1);
    }

    ~XvfbDisplay() {
        if (pid_ > 0) {
            // A SIGTERM that comes while the server is still setting up can go unheeded: it is
            // sent again now and then, and after two seconds the server is killed.
            int status = 0;
            bool ended = false;
            for (int tries = 0; tries < 100 && !ended; ++tries) {
                if (tries % 10 == 0) {
                    ::kill(pid_, SIGTERM);
                }
                ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
                if (!ended) {
                    ::usleep(20 * 1000);
                }
            }
            if (!ended) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
        }
        if (previousDisplay_) {
            ::setenv("DISPLAY", previousDisplay_->c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
    std::optional<std::string> previousDisplay_;
};

}  // namespace graphics::testing
