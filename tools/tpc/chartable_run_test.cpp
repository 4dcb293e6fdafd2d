// The whole chain: chartable sources compiled by the real driver and Free Pascal, run as
// child programs in a working directory with settings, chart list and data files.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/oprocedu/test_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using oprocedu::testing::dayOfQuotes;
using oprocedu::testing::Level;
using oprocedu::testing::Workdir;

// An exitCode of -1 means that a signal ended the program; 127 also comes back when it could not
// be started.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program with arguments in a directory, its output caught in files there.
ProgramRun runProgram(const std::vector<std::string>& argv, const fs::path& dir) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before the chdir below, so a relative dir still names the same place as in the
        // parent.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // The pointers borrow the strings of argv, which the forked child has in its own copy of
        // memory until execv replaces it. The list must end in a null pointer.
        std::vector<char*> args;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        // execv searches no PATH, so argv[0] must be a path. It returns only on failure, and _exit
        // then ends the child without running the exit handlers or flushing the buffers it
        // inherited from the test program.
        if (::chdir(dir.c_str()) == 0) {
            ::execv(args[0], args.data());
        }
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Read after the wait, when the child has written all it will write.
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

// The source template for a new indicator or profit chartable, line for line.
std::string templateSource(const std::string& name) {
    // The lines end in CR LF, unlike those of program(), so the tests that use the template also
    // take such a source through the compiler.
    return "USES OPROCEDU;\r\n\r\nCONST datafilename='" + name +
           "'; {DONT CHANGE!}\r\n\r\n\r\n BEGIN\r\n  Howtochart(line,autoadjust,datafilename);\r\n"
           "  REPEAT\r\n   indicatordata.data:=0;\r\n   indicatordata.color:=green;\r\n"
           "   Writechartdatafile;\r\n   Nexttime;\r\n  UNTIL Alldone;\r\n  Done;\r\n END.\r\n";
}

// The body brings its own line ends. The name goes into datafilename, which Howtochart looks up in
// the chart list.
std::string program(const std::string& name, const std::string& body) {
    return "USES OPROCEDU;\nCONST datafilename='" + name + "';\nBEGIN\n" + body + "END.\n";
}

// Gives each test a fresh working directory. The compile helpers put source and program in
// charts/, while the data files the programs write are read from chart/.
class ChartableRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(TPC_FPC)) {
            // A skip here leaves SetUp at once and keeps the test body from running too.
            GTEST_SKIP() << "Free Pascal is not installed";
        }
        fs::create_directory(work.dir().path() / "charts");
        work.writeSettings(Level{});
        // A chartable whose name is not in this list fails in Howtochart, so the sources that are
        // to succeed use one of these two names.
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
        // Must be EXPECT, since ASSERT cannot be used in a function that returns a value. After a
        // failed compile there is no program to start, and the run then gives 127.
        EXPECT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;
        // Cuts the extension with its dot: MYIND--P.05I becomes MYIND--P.EXE. The file name must
        // have at least four characters.
        const std::string exe = chartables() + fileName.substr(0, fileName.size() - 4) + ".EXE";
        return runProgram({exe}, work.dir().path());
    }

    Workdir work;
};

TEST_F(ChartableRunTest, TemplateCompilesToItsExeAndLeavesNothingElse) {
    const ProgramRun compiled = compile("MYIND--P.05I", templateSource("MYIND--P.05I"));
    EXPECT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(work.dir().path() / "charts")) {
        files.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order.
    std::sort(files.begin(), files.end());
    // The exact list also rules out object files and the driver's temporary copy.
    EXPECT_EQ(files, (std::vector<std::string>{"MYIND--P.05I", "MYIND--P.EXE"}));
}

TEST_F(ChartableRunTest, CompileErrorShowsTheMessageAndFails) {
    const ProgramRun compiled =
        compile("BROKEN-P.05I", program("BROKEN-P.05I", " Howtochart(line,autoadjust,nosuch);\n"));
    EXPECT_NE(compiled.exitCode, 0);
    // The compiler's own message, naming the undeclared word, must come through on the driver's
    // standard output.
    EXPECT_NE(compiled.out.find("nosuch"), std::string::npos) << compiled.out;
    EXPECT_FALSE(fs::exists(work.dir().path() / "charts/BROKEN-P.EXE"));
}

TEST_F(ChartableRunTest, MarketChartableBuildsItsYearFile) {
    // Five-minute quotes from 0930 to 1555 make 78 records.
    const auto quotes = dayOfQuotes("19910102", 930, 1555);
    work.writeRaw("SP_M--91.05R", quotes);
    const ProgramRun run = compileAndRun(
        "SP_M---P.05M", program("SP_M---P.05M",
                                " Howtochart(candlestick,autoadjust,datafilename);\n"
                                " openrawstockfile(1,'SP_M--');\n"
                                " REPEAT Readrawstockfile(1); Writechartdatafile; Nexttime;\n"
                                " UNTIL Alldone;\n Done;\n"));
    // A chartable that has run to its end exits with 4, not 0.
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    // Steps 0935..1600: each the raw record of its time, 1600 holding 1555.
    std::vector<std::uint8_t> expected;
    // Starts at 1 because the 0930 quote gets no step of its own. With 78 quotes, k = 77 takes the
    // 1555 quote under its own time, and k = 78 is held to index 77, so the same quote appears
    // again stamped 1600.
    for (std::size_t k = 1; k <= quotes.size(); ++k) {
        formats::QuoteRecord r;
        const auto& q = quotes[std::min(k, quotes.size() - 1)];
        r.timestamp = k < quotes.size() ? q.stamp : std::string("199101021600");
        r.last = q.last;
        r.high = q.high;
        r.low = q.low;
        r.volume = q.volume;
        const auto bytes = *r.encode();
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(work.dir().read("chart/SP_M--91.05M"), expected);
}

TEST_F(ChartableRunTest, TemplateIndicatorWritesZeroGreenPerMarketRecord) {
    work.writeMarket("SP_M--91.05M", dayOfQuotes("19910102", 935, 1600));
    const ProgramRun run = compileAndRun("MYIND--P.05I", templateSource("MYIND--P.05I"));
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    std::vector<std::uint8_t> expected;
    // From 0935 to 1600 is 385 minutes, so 385 / 5 + 1 = 78 records.
    for (int k = 0; k < 78; ++k) {
        // Seven bytes a record: data 0 and colour green come out as six zero bytes and a 2.
        expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 2});
    }
    EXPECT_EQ(work.dir().read("chart/MYIND-91.05I"), expected);
    EXPECT_EQ(run.out, "");
}

// Both sources compile; they fail only when run. The first names a file missing from the chart
// list, and its HELLO has no line end, so the expected text shows that the banner brings its own.
// The second writes before any Howtochart.
TEST_F(ChartableRunTest, ReportedFailuresPrintTheBannerAfterTheProgramsOwnOutput) {
    struct Case {
        const char* name;
        std::string body;
        std::string out;
    } cases[] = {
        {"NOTLIS-P.05I", " write('HELLO'); Howtochart(line,autoadjust,datafilename);\n",
         "HELLO\n BAD BUILD - HALT=2\n\nCANT FIND HOWTOCHART-NOTLIS-P.05I- \"programname=\" "
         "WRONG IN CHARTABLE.\n"},
        {"EARLY--P.05I", " Writechartdatafile;\n",
         "\n BAD BUILD - HALT=2\n\nOOPS WRONG FILE TYPE-\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = compileAndRun(std::string(c.name), program(c.name, c.body));
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(ChartableRunTest, ValueTooLargeForAFileIsARunTimeError) {
    work.writeMarket("SP_M--91.05M", dayOfQuotes("19910102", 935, 1600));
    const ProgramRun run = compileAndRun(
        "MYIND--P.05I", program("MYIND--P.05I",
                                " Howtochart(line,autoadjust,datafilename);\n"
                                " indicatordata.data:=1.0E39; Writechartdatafile;\n Done;\n"));
    // 1.0E39 is beyond the largest single-precision number, about 3.4E38, and 205 is Free Pascal's
    // run-time error for floating point overflow.
    EXPECT_EQ(run.exitCode, 205) << run.out << run.err;
    EXPECT_NE(run.err.find("MYIND-91.05I"), std::string::npos) << run.err;
}

// An indicator whose every value shows the last bits of a running average made by dividing:
// a division done as a multiplication by the reciprocal (fast math) shows in its values.
const std::string kDividingIndicator =
    "USES OPROCEDU;\nCONST datafilename='MYIND--P.05I';\nVAR average:real;\nBEGIN\n"
    " Howtochart(line,autoadjust,datafilename);\n average:=marketdata.last;\n REPEAT\n"
    "  Readmarketfile;\n  average:=(29*average+marketdata.last)/30;\n"
    "  indicatordata.data:=frac(average*1000000);\n  indicatordata.color:=green;\n"
    "  Writechartdatafile;\n  Nexttime;\n UNTIL Alldone;\n Done;\nEND.\n";

// Whatever the machine's Free Pascal settings ask for (here fast math, from the user's own
// ~/.fpc.cfg), the driver compiles a chartable to compute the same values.
TEST_F(ChartableRunTest, MachinesCompilerSettingsChangeNoValue) {
    work.writeMarket("SP_M--91.05M",
                     dayOfQuotes("19910102", 935, 1600) + dayOfQuotes("19910103", 935, 1600));
    // The reference run, made before HOME is changed.
    ASSERT_EQ(compileAndRun("MYIND--P.05I", kDividingIndicator).exitCode, 4);
    const auto plain = work.dir().read("chart/MYIND-91.05I");
    // Two days of 78 records of seven bytes, 1092 in all.
    ASSERT_EQ(plain.size(), 2u * 78 * 7);

    const fs::path home = work.dir().path() / "home";
    fs::create_directory(home);
    // Free Pascal reads this file in place of the system-wide one, so it includes that one first
    // to keep the usual settings, then adds fast math.
    work.dir().write("home/.fpc.cfg", std::string("#INCLUDE /etc/fpc.cfg\n-O4\n-OoFASTMATH\n"));
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. The pointer is kept only to tell
    // an unset HOME from an empty one.
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    const ProgramRun run = compileAndRun("MYIND--P.05I", kDividingIndicator);
    // Read now, because the FAST program below writes to the same file.
    const auto viaDriver = work.dir().read("chart/MYIND-91.05I");

    // The same settings without the driver's: the values do change.
    const std::string units = fs::path(OPROCEDU_LIBRARY).parent_path().string();
    // The control: same source, same libraries, but none of the driver's options for arithmetic.
    // Without it, equal values could simply mean that the settings file was never read.
    const ProgramRun direct =
        runProgram({TPC_FPC, "-Fu" + units, "-Fl" + units, "-Fl" TPC_CXX_LIBRARY_DIR,
                    "-k--eh-frame-hdr", "-FE" + chartables(), "-FU" + chartables(),
                    "-o" + chartables() + "FAST", chartables() + "MYIND--P.05I"},
                   work.dir().path());
    const ProgramRun fast = runProgram({chartables() + "FAST"}, work.dir().path());
    // Put back before the checks, since a failing ASSERT leaves the test and would hand the
    // changed HOME to the tests after it.
    oldHome != nullptr ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");

    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_EQ(viaDriver, plain);
    ASSERT_EQ(direct.exitCode, 0) << direct.out << direct.err;
    EXPECT_EQ(fast.exitCode, 4) << fast.out << fast.err;
    EXPECT_NE(work.dir().read("chart/MYIND-91.05I"), plain);
}

// Free Pascal's start-up code runs no C++ constructors: a namespace-scope object with one in
// the library would stay unbuilt in every chartable.
TEST(ChartableLibraryTest, HasNoStaticConstructors) {
    const std::string command = "objdump -h '" + std::string(OPROCEDU_LIBRARY) + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string sections;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        sections.append(buffer, n);
    }
    // If objdump failed, its listing would be empty and the two searches for constructor sections
    // would pass for nothing; this check and the one for .text rule that out.
    ASSERT_EQ(::pclose(pipe), 0) << command;
    EXPECT_NE(sections.find(".text"), std::string::npos);
    // Compilers list the constructors to run at start-up in .init_array, or in .ctors on older
    // toolchains.
    EXPECT_EQ(sections.find("init_array"), std::string::npos);
    EXPECT_EQ(sections.find(".ctors"), std::string::npos);
}

}  // namespace
