#pragma once
// Runs a program of ours as a process in a given directory, for the tests of the import
// programs: input text on standard input, standard output collected.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quoteimport::testing {

class TestProcess {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    TestProcess(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& directory, const std::string& input = "",
                const Environment& environment = {}) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            std::abort();
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            if (::chdir(directory.c_str()) != 0) {
                ::_exit(127);
            }
            for (const auto& [name, value] : environment) {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        if (!input.empty()) {
            (void)!::write(in[1], input.data(), input.size());
        }
        ::close(in[1]);
        out_ = out[0];
    }
    ~TestProcess() {
        if (pid_ > 0) {
            kill();
        }
        if (out_ >= 0) {
            ::close(out_);
        }
    }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    // Reads standard output until it holds the text (or the output ends), in small pieces,
    // so that little beyond the text is taken from the pipe.
    bool readUntil(const std::string& text) {
        while (output_.find(text) == std::string::npos) {
            if (!readSome(256)) {
                return false;
            }
        }
        return true;
    }
    // Reads all output and waits for the end; returns the exit code.
    int finish() {
        while (readSome()) {
        }
        return waitForExit();
    }
    void kill() {
        sendKill();
        (void)waitForExit();
    }
    // Only the signal: another thread may be reading the output meanwhile.
    void sendKill() { ::kill(pid_, SIGKILL); }
    void drain() {
        while (readSome()) {
        }
    }
    const std::string& output() const { return output_; }

  private:
    bool readSome(std::size_t most = 65536) {
        char buffer[65536];
        const ssize_t n = ::read(out_, buffer, std::min(most, sizeof buffer));
        if (n <= 0) {
            return false;
        }
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    int waitForExit() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return -1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

}  // namespace quoteimport::testing
