#pragma once
// Chartable sources compiled by the real driver and Free Pascal, and run as child programs in
// a working directory with settings, chart list and data files: for the tests of the whole
// chain.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/oprocedu/test_fixture.hpp"

namespace chartable_run {

namespace fs = std::filesystem;
using oprocedu::testing::Level;
using oprocedu::testing::Workdir;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program with arguments in a directory, its output caught in files there.
inline ProgramRun runProgram(const std::vector<std::string>& argv, const fs::path& dir) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> args;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        if (::chdir(dir.c_str()) == 0) {
            ::execv(args[0], args.data());
        }
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

// A program with the chartable's list name and a body between BEGIN and END.
inline std::string program(const std::string& name, const std::string& body) {
    return "USES OPROCEDU;\nCONST datafilename='" + name + "';\nBEGIN\n" + body + "END.\n";
}

class ChartableRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(TPC_FPC)) {
            GTEST_SKIP() << "Free Pascal is not installed";
        }
        fs::create_directory(work.dir().path() / "charts");
        work.writeSettings(Level{});
        work.writeList({{1, "MYIND--P.05I"}, {19, "SP_M---P.05M"}});
    }
    std::string chartables() const { return work.dir().prefix() + "charts/"; }

    // Writes a source into the chartables directory and compiles it with the driver.
    ProgramRun compile(const std::string& fileName, const std::string& source) {
        work.dir().write("charts/" + fileName, source);
        return runProgram({TPC_PROGRAM, "/E", chartables(), chartables() + fileName},
                          work.dir().path());
    }
    ProgramRun compileAndRun(const std::string& fileName, const std::string& source) {
        const ProgramRun compiled = compile(fileName, source);
        EXPECT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;
        const std::string exe = chartables() + fileName.substr(0, fileName.size() - 4) + ".EXE";
        return runProgram({exe}, work.dir().path());
    }

    Workdir work;
};

}  // namespace chartable_run
