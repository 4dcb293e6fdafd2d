/*
 * Starts programs with posix_spawn, waits for them and reports a start error, an exit code or the
 * killing signal. The system runner's methods all go through startAndWait and differ in where the
 * child's output goes and whether the terminal is lent out meanwhile. Piped output is read to its
 * end before the child is waited for. The recording runner starts no process itself: it notes each
 * start and answers from its queues or through another runner.
 */
#include "platform/dos/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string_view>

extern char** environ;

namespace dos {

namespace {

bool directoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The pointers lead into program and arguments, so both must outlive the vector. The null entry
// marks its end for posix_spawn.
std::vector<char*> argumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

void waitFor(pid_t pid, ChildOutcome& outcome) {
    int status = 0;
    pid_t waited;
    // A signal caught by this process can break off waitpid while the child still runs, so the
    // wait starts again.
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) {
        // The child's end cannot be known (SIGCHLD ignored, say): never count it a success.
        outcome.exitCode = 255;
        return;
    }
    if (WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status) & 0xFF;
    } else if (WIFSIGNALED(status)) {
        outcome.killedBy = WTERMSIG(status);
        // A child killed by signal 9 gives 128 + 9 = 137, the number a shell would report.
        outcome.exitCode = (128 + outcome.killedBy) & 0xFF;
    }
}

// Where the child's standard output goes.
enum class Output {
    Inherited,            // this process's own standard output
    CollectedWithErrors,  // a pipe to us, standard error too; no input
    PassedThrough,        // a pipe to us; standard error and input are inherited
};

using OutputTaker = ProcessRunner::OutputTaker;

// Starts the program, hands what it writes into the pipe (if any) to take, and waits for it.
ChildOutcome startAndWait(const std::string& program, const std::vector<std::string>& arguments,
                          Output output, const OutputTaker& take) {
    std::fflush(nullptr);
    auto argv = argumentVector(program, arguments);
    int pipeEnds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own two descriptors out of the child program; the copies made
    // by dup2 below lack that flag and stay open there.
    if (output != Output::Inherited && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return {startErrorFor(errno, program)};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::CollectedWithErrors) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Errors and output share one pipe, so the pieces arrive in the order in which the child
        // wrote them.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    }
    if (output != Output::Inherited) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    }
    pid_t pid = 0;
    // The error number is the return value here, not errno.
    const int spawnError =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) {
        ::close(pipeEnds[1]);  // the child's end: the pipe ends when the child's copy closes
    }

    ChildOutcome outcome;
    if (spawnError != 0) {
        outcome.startError = startErrorFor(spawnError, program);
    } else {
        std::array<char, 4096> chunk;
        // The pipe is emptied before the wait, since a child blocked on a full pipe would never
        // end. For Inherited there is no pipe, so the loop is skipped and the empty take is not
        // called.
        while (pipeEnds[0] >= 0) {
            const ssize_t n = ::read(pipeEnds[0], chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            take(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        }
        waitFor(pid, outcome);
    }
    if (pipeEnds[0] >= 0) {
        ::close(pipeEnds[0]);
    }
    return outcome;
}

// write may accept only part of the data: if 1000 of 4096 bytes go out, the next round starts with
// the remaining 3096.
void writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // our own output is gone; the child still runs to its end
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Hands the terminal to the child for the lifetime of this object.
class TerminalLent {
  public:
    explicit TerminalLent(TerminalHandoff* handoff) : handoff_(handoff) {
        if (handoff_ != nullptr) {
            handoff_->suspend();
        }
    }
    // Runs once the outcome has been computed, and also when an exception leaves the method, so
    // the terminal is taken back either way.
    ~TerminalLent() {
        if (handoff_ != nullptr) {
            handoff_->resume();
        }
    }
    TerminalLent(const TerminalLent&) = delete;
    TerminalLent& operator=(const TerminalLent&) = delete;

  private:
    TerminalHandoff* handoff_;
};

}  // namespace

ChildOutcome ProcessRunner::runShowingOutput(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             const OutputTaker& take) {
    std::string output;
    const ChildOutcome outcome = runCollectingOutput(program, arguments, output);
    // A child that wrote nothing causes no call, so take gets no empty piece.
    if (!output.empty()) {
        take(output);
    }
    return outcome;
}

int startErrorFor(int errorNumber, const std::string& program) {
    switch (errorNumber) {
        case ENOENT: {
            const auto slash = program.rfind('/');
            // Keeping the slash makes /tool look in the root directory rather than in an empty
            // path. For /usr/bin/tool, an existing /usr/bin/ means that the file is missing,
            // otherwise the path is.
            const std::string directory =
                slash == std::string::npos ? "." : program.substr(0, slash + 1);
            return directoryExists(directory) ? kErrorFileNotFound : kErrorPathNotFound;
        }
        case ENOTDIR:
            return kErrorPathNotFound;
        case ENOMEM:
        case E2BIG:
            return kErrorNotEnoughMemory;
        default:
            return kErrorAccessDenied;
    }
}

ChildOutcome SystemProcessRunner::run(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    TerminalLent lent(handoff_);
    return startAndWait(program, arguments, Output::Inherited, {});
}

ChildOutcome SystemProcessRunner::runCollectingOutput(const std::string& program,
                                                      const std::vector<std::string>& arguments,
                                                      std::string& output) {
    return startAndWait(program, arguments, Output::CollectedWithErrors,
                        [&output](std::string_view chunk) { output.append(chunk); });
}

ChildOutcome SystemProcessRunner::runShowingOutput(const std::string& program,
                                                   const std::vector<std::string>& arguments,
                                                   const OutputTaker& take) {
    return startAndWait(program, arguments, Output::CollectedWithErrors, take);
}

ChildOutcome SystemProcessRunner::runPassingOutputThrough(const std::string& program,
                                                          const std::vector<std::string>& arguments,
                                                          OutputSeen& seen) {
    TerminalLent lent(handoff_);
    return startAndWait(program, arguments, Output::PassedThrough, [&seen](std::string_view chunk) {
        writeAll(STDOUT_FILENO, chunk);
        seen.any = true;
        // At least one byte was read, so back() is valid. When the child writes nothing, seen
        // keeps what the caller put in.
        seen.lastByte = chunk.back();
    });
}

ChildOutcome RecordingProcessRunner::run(const std::string& program,
                                         const std::vector<std::string>& arguments) {
    starts.push_back({program, arguments});
    if (passOn_ != nullptr) {
        return passOn_->run(program, arguments);
    }
    if (outcomes.empty()) {
        return {};
    }
    const ChildOutcome next = outcomes.front();
    outcomes.erase(outcomes.begin());
    return next;
}

ChildOutcome RecordingProcessRunner::runCollectingOutput(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         std::string& output) {
    // The start is noted here because the call goes straight to the other runner's method of the
    // same kind. Without such a runner, run() at the end notes it, so each start appears once.
    if (passOn_ != nullptr) {
        starts.push_back({program, arguments});
        return passOn_->runCollectingOutput(program, arguments, output);
    }
    // Outputs and outcomes are separate queues. A plain run() between two collecting runs takes an
    // outcome but no output, so the second collecting run gets the second output and the third
    // outcome.
    if (!outputs.empty()) {
        output += outputs.front();
        outputs.erase(outputs.begin());
    }
    return run(program, arguments);
}

ChildOutcome RecordingProcessRunner::runShowingOutput(const std::string& program,
                                                      const std::vector<std::string>& arguments,
                                                      const OutputTaker& take) {
    if (passOn_ != nullptr) {
        starts.push_back({program, arguments});
        return passOn_->runShowingOutput(program, arguments, take);
    }
    // The base version calls back into runCollectingOutput above, which takes the next output and
    // notes the start through run().
    return ProcessRunner::runShowingOutput(program, arguments, take);
}

ChildOutcome RecordingProcessRunner::runPassingOutputThrough(
    const std::string& program, const std::vector<std::string>& arguments, OutputSeen& seen) {
    if (passOn_ != nullptr) {
        starts.push_back({program, arguments});
        return passOn_->runPassingOutputThrough(program, arguments, seen);
    }
    std::string output;
    if (!outputs.empty()) {
        output = outputs.front();
        outputs.erase(outputs.begin());
    }
    // The queued text is not written to standard output; only its last byte is reported, as if it
    // had passed through.
    if (!output.empty()) {
        seen = {true, output.back()};
    }
    return run(program, arguments);
}

}  // namespace dos
