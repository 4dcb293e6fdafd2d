#include "platform/dos/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace dos {

namespace {

bool directoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

int exitCodeOf(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status) & 0xFF;
    }
    if (WIFSIGNALED(status)) {
        return (128 + WTERMSIG(status)) & 0xFF;
    }
    return 0;
}

}  // namespace

int startErrorFor(int errorNumber, const std::string& program) {
    switch (errorNumber) {
        case ENOENT: {
            const auto slash = program.rfind('/');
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
    auto argv = argumentVector(program, arguments);
    if (handoff_ != nullptr) {
        handoff_->suspend();
    }
    pid_t pid = 0;
    const int spawnError =
        ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    ChildOutcome outcome;
    if (spawnError != 0) {
        outcome.startError = startErrorFor(spawnError, program);
    } else {
        outcome.exitCode = exitCodeOf(pid);
    }
    if (handoff_ != nullptr) {
        handoff_->resume();
    }
    return outcome;
}

ChildOutcome SystemProcessRunner::runCollectingOutput(const std::string& program,
                                                      const std::vector<std::string>& arguments,
                                                      std::string& output) {
    auto argv = argumentVector(program, arguments);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return {startErrorFor(errno, program), 0};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    pid_t pid = 0;
    const int spawnError =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);

    ChildOutcome outcome;
    if (spawnError != 0) {
        outcome.startError = startErrorFor(spawnError, program);
    } else {
        std::array<char, 4096> chunk;
        for (;;) {
            const ssize_t n = ::read(pipeEnds[0], chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            output.append(chunk.data(), static_cast<std::size_t>(n));
        }
        outcome.exitCode = exitCodeOf(pid);
    }
    ::close(pipeEnds[0]);
    return outcome;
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
    if (passOn_ != nullptr) {
        starts.push_back({program, arguments});
        return passOn_->runCollectingOutput(program, arguments, output);
    }
    if (!outputs.empty()) {
        output += outputs.front();
        outputs.erase(outputs.begin());
    }
    return run(program, arguments);
}

}  // namespace dos
