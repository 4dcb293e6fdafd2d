#include "tools/tpc/compile.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tpc {

namespace {

namespace fs = std::filesystem;

constexpr const char* kScratchName = "program";

class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern = (fs::temp_directory_path() / "tpc-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!path_.empty()) {
            fs::remove_all(path_, ignored);
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Runs a program with an argument vector (no shell) in a working directory; its exit code, or
// -1 when it could not be started.
int run(const std::vector<std::string>& argv, const std::string& workingDirectory) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        if (::chdir(workingDirectory.c_str()) == 0) {
            ::execvp(args[0], args.data());
        }
        std::perror(args[0]);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes the program beside its final name first, so a failed copy leaves no half program.
bool install(const fs::path& from, const fs::path& to) {
    std::error_code error;
    const fs::path partial = to.string() + ".tmp";
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    if (!error) {
        fs::permissions(partial,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        error);
    }
    if (!error) {
        fs::rename(partial, to, error);
    }
    if (error) {
        std::fprintf(stderr, "tpc: cannot write %s: %s\n", to.c_str(), error.message().c_str());
        fs::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> fpcArguments(const Toolchain& toolchain, const std::string& source,
                                      const std::string& scratchDirectory,
                                      const std::string& program) {
    // The options that decide how a chartable computes are set here, whatever the machine's
    // Free Pascal settings say, so that every build of a chartable writes the same values:
    // SSE arithmetic on doubles, and no fast math (which -O4 or -OoFASTMATH in an fpc.cfg
    // would turn on: it divides by multiplying with the reciprocal, which rounds otherwise).
    // Level 2 is as fast as any: measured over two million steps, level 3 gains nothing on
    // any sample, level 4 changes results. Constants with a fraction stay in extended
    // precision whatever -CF says, as the samples' values require.
    std::vector<std::string> args = {
        "-O2",
        "-OoNOFASTMATH",
        "-CfSSE64",
        "-Fu" + toolchain.unitDirectory,
        "-Fl" + toolchain.unitDirectory,
    };
    // Every step copies the market record twice: on a processor with AVX the compiler moves
    // it sixteen bytes at a time (and encodes the same SSE arithmetic the newer way). The
    // program runs where it is compiled, as the workbench compiles it before it runs it.
    if (__builtin_cpu_supports("avx")) {
        args.push_back("-CpCOREAVX");
    }
    for (const auto& dir : toolchain.libraryDirs) {
        args.push_back("-Fl" + dir);
    }
    // The C++ runtime inside liboprocedu unwinds its own exceptions: the linker must keep
    // the frame index that the unwinder looks for.
    args.push_back("-k--eh-frame-hdr");
    args.push_back("-FU" + scratchDirectory);
    args.push_back("-FE" + scratchDirectory);
    args.push_back("-o" + program);
    args.push_back(source);
    return args;
}

int compileChartable(const CompileRequest& request, const Toolchain& toolchain) {
    std::error_code error;
    const fs::path source = fs::absolute(request.sourcePath, error);
    if (error || !fs::is_regular_file(source, error)) {
        std::fprintf(stderr, "tpc: cannot find the source %s\n", request.sourcePath.c_str());
        return 1;
    }
    ScratchDirectory scratch;
    if (scratch.path().empty()) {
        std::perror("tpc: cannot make a scratch directory");
        return 1;
    }
    const fs::path program = fs::path(scratch.path()) / kScratchName;
    std::vector<std::string> argv = {toolchain.fpc};
    for (auto& arg : fpcArguments(toolchain, source.string(), scratch.path(), program.string())) {
        argv.push_back(std::move(arg));
    }
    const int code = run(argv, scratch.path());
    if (code != 0 || !fs::is_regular_file(program, error)) {
        std::fprintf(stderr, "tpc: %s not compiled (%s exit code %d)\n", request.sourcePath.c_str(),
                     toolchain.fpc.c_str(), code);
        return 1;
    }
    return install(program, request.outputPath) ? 0 : 1;
}

}  // namespace tpc
