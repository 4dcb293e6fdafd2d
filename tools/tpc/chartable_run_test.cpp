// The whole chain: chartable sources compiled by the real driver and Free Pascal, run as
// child programs in a working directory with settings, chart list and data files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tools/tpc/chartable_run_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using chartable_run::ChartableRunTest;
using chartable_run::program;
using chartable_run::ProgramRun;
using chartable_run::runProgram;
using oprocedu::testing::dayOfQuotes;

// The source template for a new indicator or profit chartable, line for line.
std::string templateSource(const std::string& name) {
    // The line ends are CR LF, so each test that uses the template also shows that the compiler
    // takes DOS text. The name goes in as datafilename, and the loop writes one record before each
    // Nexttime.
    return "USES OPROCEDU;\r\n\r\nCONST datafilename='" + name +
           "'; {DONT CHANGE!}\r\n\r\n\r\n BEGIN\r\n  Howtochart(line,autoadjust,datafilename);\r\n"
           "  REPEAT\r\n   indicatordata.data:=0;\r\n   indicatordata.color:=green;\r\n"
           "   Writechartdatafile;\r\n   Nexttime;\r\n  UNTIL Alldone;\r\n  Done;\r\n END.\r\n";
}

TEST_F(ChartableRunTest, TemplateCompilesToItsExeAndLeavesNothingElse) {
    const ProgramRun compiled = compile("MYIND--P.05I", templateSource("MYIND--P.05I"));
    EXPECT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;
    std::vector<std::string> files;
    // Directory iteration has no fixed order, hence the sort before the comparison. The exact list
    // also catches stray files: objects and units belong in the driver's scratch directory, and
    // install renames its .tmp file away.
    for (const auto& entry : fs::directory_iterator(work.dir().path() / "charts")) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"MYIND--P.05I", "MYIND--P.EXE"}));
}

TEST_F(ChartableRunTest, CompileErrorShowsTheMessageAndFails) {
    const ProgramRun compiled =
        compile("BROKEN-P.05I", program("BROKEN-P.05I", " Howtochart(line,autoadjust,nosuch);\n"));
    // The driver returns 1 whatever code Free Pascal gave, so only non-zero is asked for here.
    EXPECT_NE(compiled.exitCode, 0);
    // The compiler inherits the driver's standard output, so its message lands in the text that
    // runProgram caught.
    EXPECT_NE(compiled.out.find("nosuch"), std::string::npos) << compiled.out;
    EXPECT_FALSE(fs::exists(work.dir().path() / "charts/BROKEN-P.EXE"));
}

TEST_F(ChartableRunTest, MarketChartableBuildsItsYearFile) {
    const auto quotes = dayOfQuotes("19910102", 930, 1555);
    work.writeRaw("SP_M--91.05R", quotes);
    const ProgramRun run = compileAndRun(
        "SP_M---P.05M", program("SP_M---P.05M",
                                " Howtochart(candlestick,autoadjust,datafilename);\n"
                                " openrawstockfile(1,'SP_M--');\n"
                                " REPEAT Readrawstockfile(1); Writechartdatafile; Nexttime;\n"
                                " UNTIL Alldone;\n Done;\n"));
    // A chartable that runs through to Done exits with 4 in these tests; 0 is not its success
    // code.
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    // Steps 0935..1600: each the raw record of its time, 1600 holding 1555.
    std::vector<std::uint8_t> expected;
    // The index starts at 1 because the first step is 0935, which leaves the 0930 quote out. With
    // 78 quotes, k = 78 is past the end: min gives index 77, the 1555 quote, and the stamp is set
    // to 1600.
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
    // A session from 0935 to 1600 has 78 five-minute steps. Each record is seven bytes: six for
    // the zero value, then the colour, where green is 2.
    for (int k = 0; k < 78; ++k) {
        expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 2});
    }
    EXPECT_EQ(work.dir().read("chart/MYIND-91.05I"), expected);
    EXPECT_EQ(run.out, "");
}

// The first name is missing from the list that SetUp writes, so Howtochart fails; the second
// program writes a record before it has called Howtochart. HELLO has no line end of its own, so
// the case also pins that text still pending in Pascal's output comes out ahead of the banner.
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

// A double holds 1.0E39, so the assignment passes and the failure belongs to storing the value in
// the file's smaller format. 205 is Pascal's run-time error for floating point overflow.
TEST_F(ChartableRunTest, ValueTooLargeForAFileIsARunTimeError) {
    work.writeMarket("SP_M--91.05M", dayOfQuotes("19910102", 935, 1600));
    const ProgramRun run = compileAndRun(
        "MYIND--P.05I", program("MYIND--P.05I",
                                " Howtochart(line,autoadjust,datafilename);\n"
                                " indicatordata.data:=1.0E39; Writechartdatafile;\n Done;\n"));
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
    ASSERT_EQ(compileAndRun("MYIND--P.05I", kDividingIndicator).exitCode, 4);
    const auto plain = work.dir().read("chart/MYIND-91.05I");
    // Two days of 78 records at seven bytes make 1092 bytes. Without this check, two empty files
    // would compare as equal further down.
    ASSERT_EQ(plain.size(), 2u * 78 * 7);

    const fs::path home = work.dir().path() / "home";
    fs::create_directory(home);
    // Free Pascal reads the first configuration file it finds, so the user's file must include the
    // system one to keep its unit paths.
    work.dir().write("home/.fpc.cfg", std::string("#INCLUDE /etc/fpc.cfg\n-O4\n-OoFASTMATH\n"));
    const char* oldHome = std::getenv("HOME");
    // The text is copied because setenv may invalidate what getenv returned. Later oldHome is only
    // compared with null, to tell an unset HOME from an empty one.
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    const ProgramRun run = compileAndRun("MYIND--P.05I", kDividingIndicator);
    // Read before the FAST program runs, since that writes the same chart file.
    const auto viaDriver = work.dir().read("chart/MYIND-91.05I");

    // The same settings without the driver's: the values do change.
    const std::string units = fs::path(OPROCEDU_LIBRARY).parent_path().string();
    // The child inherits the changed HOME, so this compile must also come before HOME is restored.
    const ProgramRun direct =
        runProgram({TPC_FPC, "-Fu" + units, "-Fl" + units, "-Fl" TPC_CXX_LIBRARY_DIR,
                    "-k--eh-frame-hdr", "-FE" + chartables(), "-FU" + chartables(),
                    "-o" + chartables() + "FAST", chartables() + "MYIND--P.05I"},
                   work.dir().path());
    const ProgramRun fast = runProgram({chartables() + "FAST"}, work.dir().path());
    oldHome != nullptr ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");

    // The checks wait until HOME is back: a failing ASSERT leaves the test at once and would pass
    // the changed HOME on to later tests.
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_EQ(viaDriver, plain);
    ASSERT_EQ(direct.exitCode, 0) << direct.out << direct.err;
    EXPECT_EQ(fast.exitCode, 4) << fast.out << fast.err;
    // This is the control: if the settings file had been ignored, the values would match here too,
    // and the equality above would prove nothing.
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
    // Reading goes on to the end of the output, so objdump cannot block on a full pipe while
    // pclose waits for it.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        sections.append(buffer, n);
    }
    ASSERT_EQ(::pclose(pipe), 0) << command;
    // A listing with .text shows that objdump really printed sections; otherwise empty output
    // would satisfy both searches below. Those look for the sections in which compilers register
    // start-up constructors.
    EXPECT_NE(sections.find(".text"), std::string::npos);
    EXPECT_EQ(sections.find("init_array"), std::string::npos);
    EXPECT_EQ(sections.find(".ctors"), std::string::npos);
}

}  // namespace
