// backtest as a user runs it, in a working directory set up like the demo's (the real
// sample chartables over a slice of real quotes).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/backtest_output.hpp"
#include "tests/support/headless_workbench.hpp"
#include "tests/support/png_image.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/settings_files.hpp"
#include "workbench/profitstats/profit_stats_screen.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the backtest program through the shell and judges it from outside, by its exit code, its
// two output streams and the files it leaves. One working directory is prepared for the suite, and
// SetUp copies it afresh for a test, so a test may change files in it freely. The backtest method
// changes into that copy, runs the program with its streams sent to files beside the copy, and
// reads them back into an Outcome. One test also runs the report screen inside the test process
// and compares its rows with the program's text.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BacktestProcess : public ::testing::Test {
  protected:
    // GoogleTest calls this once, before the suite's first test, so the slow demo setup is not
    // repeated for each one.
    static void SetUpTestSuite() {
        prepared_ = new testsupport::TempDir;
        // WB_SOURCE_DIR has to be set: getenv returns null otherwise, and a std::string must not
        // be built from null.
        const std::string source = std::getenv("WB_SOURCE_DIR");
        // BUILD_DIR is a string literal joined in at compile time. The single quotes keep paths
        // with spaces whole; a path with a single quote in it would end the quoting early.
        const std::string command =
            "BUILD_DIR='" BUILD_DIR "' DATA_CSV='" + source +
            "/samples/tests/testdata/SPY_5min_2018-12-20_2019-01-03.csv' '" + source +
            "/scripts/setup-demo' '" + prepared_->file("wd") + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // Level 1 over the whole slice with MACD and MPROF, where the profit sample makes a
        // few trades.
        const std::string days = "cd '" + prepared_->file("wd") +
                                 "' && '" BUILD_DIR
                                 "/tools/workdir/wbsettings' --level 1 --days 20181220 20190103"
                                 " --indicator-chartable MACD---P.05I"
                                 " --profit-chartable MPROF--P.05P >/dev/null";
        ASSERT_EQ(std::system(days.c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete prepared_;
        prepared_ = nullptr;
    }
    // Every test gets its own copy of the prepared working directory.
    void SetUp() override {
        // The directory has subdirectories such as DATA, BUILT and CHARTS; without the recursive
        // option only the files directly in it would be copied.
        fs::copy(prepared_->file("wd"), dir.file("wd"), fs::copy_options::recursive);
        wd = dir.file("wd");
    }

    // The arguments go to the shell unquoted, so it splits them at spaces; an argument with spaces
    // or a "?" needs its own quotes. A second call overwrites the out and err files, but an
    // earlier Outcome keeps its own strings.
    Outcome backtest(const std::string& arguments) {
        const std::string command = "cd '" + wd.string() + "' && '" BACKTEST_PROGRAM "' " +
                                    arguments + " >'" + dir.file("out") + "' 2>'" +
                                    dir.file("err") + "'";
        const int status = std::system(command.c_str());
        Outcome outcome;
        // system() returns a wait status, not the exit code: on Linux an exit with 2 comes back as
        // 512. A shell that did not end normally gives -1, which no test here expects.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = slurp(dir.file("out"));
        outcome.err = slurp(dir.file("err"));
        return outcome;
    }

    testsupport::TempDir dir;
    fs::path wd;
    // Static because the suite functions run without a test object; dir and wd belong to a single
    // test.
    static testsupport::TempDir* prepared_;
};

testsupport::TempDir* BacktestProcess::prepared_ = nullptr;

TEST_F(BacktestProcess, WritesTheChartAsAPaletteImageOfEitherSize) {
    struct Case {
        const char* size;
        // split is the pixel row of the position bar, counted from the top.
        int height, split;
    };
    for (const auto& c : {Case{"640x480", 480, 359}, Case{"640x350", 350, 262}}) {
        const auto run = backtest(std::string("--size ") + c.size + " --png c.png");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto png = testsupport::readPngImage((wd / "c.png").string());
        ASSERT_EQ(png.width, 640);
        ASSERT_EQ(png.height, c.height);
        EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(png.palette.size(), 16u);
        EXPECT_EQ(png.palette[0].red, 0x55);  // colour 0 as the background, dark gray
        EXPECT_EQ(png.palette[14].red, 0xFF);
        EXPECT_EQ(png.palette[14].blue, 0x55);
        EXPECT_EQ(png.at(0, 1), 7) << "the frames";
        EXPECT_EQ(png.at(639, c.height - 1), 7);
        // The position bar: white, with the dark gap of the screen's part (here all of it,
        // the data being shorter than a screen).
        for (int x = 1; x <= 638; ++x) {
            ASSERT_TRUE(png.at(x, c.split) == 0 || png.at(x, c.split) == 15) << x;
        }
        int marketColors = 0;
        std::vector<bool> seen(16);
        // Columns 0 and 639 stay out of the scan: the frames are colour 7 too and would pass for
        // light gray bars.
        for (int y = 20; y < c.split - 11; ++y) {
            for (int x = 1; x < 639; ++x) {
                seen[static_cast<std::size_t>(png.at(x, y))] = true;
            }
        }
        for (int color : {2, 4, 7}) {
            // A seen colour adds 1 however many pixels have it, so the sum is 3 only if all three
            // occur.
            marketColors += seen[static_cast<std::size_t>(color)];
        }
        EXPECT_EQ(marketColors, 3) << "bars in green, red and light gray";
    }
}

TEST_F(BacktestProcess, AnotherLevelLeavesTheStoredLevelAsItWas) {
    // Level 2 is the market and its profit over the same days.
    const std::string level2 = "cd '" + wd.string() + "' && '" BUILD_DIR
                               "/tools/workdir/wbsettings' --level 2 --days 20181220 20190103 "
                               "--raw DATA/ --dest BUILT/ --chartables CHARTS/ "
                               "--market-chartable SP_M---P.05M --indicator-chartable MACD---P.05I "
                               "--profit-chartable MPROF--P.05P "
                               ">/dev/null && printf '\\001' > ORLESET.SET";
    // The command's last step writes the single byte 1 to ORLESET.SET, so the stored level differs
    // from the one asked for below.
    ASSERT_EQ(std::system(level2.c_str()), 0);
    const auto run = backtest("--level 2 --no-chart");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(wd / "OCHRTRE2.SET"));
    EXPECT_EQ(slurp(wd / "ORLESET.SET"), std::string(1, '\1'));
}

TEST_F(BacktestProcess, SecondRunBuildsNothingAndDrawsTheSame) {
    ASSERT_EQ(backtest("--png first.png").exitCode, 0);
    // Taken between the two runs: an equal time afterwards shows that the second run did not write
    // the built file again.
    const auto built = fs::last_write_time(wd / "BUILT" / "SP_M--19.05M");
    const auto run = backtest("--png second.png");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fs::last_write_time(wd / "BUILT" / "SP_M--19.05M"), built);
    EXPECT_EQ(slurp(wd / "first.png"), slurp(wd / "second.png"));
    EXPECT_EQ(run.out.substr(0, 13), "MPROF--P.05P ") << "the report follows the chart";
}

TEST_F(BacktestProcess, FailingChartableEndsWithTheFatalLinesAndCode8) {
    // The profit program replaced by one that fails as a chartable does.
    const fs::path program = wd / "CHARTS" / "MPROF--C.05P";
    {
        // The inner block closes the stream before the run; until then the text could still be in
        // its buffer.
        std::ofstream script(program);
        script << "#!/bin/sh\necho ' BAD BUILD - HALT=2'\nexit 2\n";
    }
    // The file is to be started as a program, and ofstream gives a new file no execute permission.
    fs::permissions(program, fs::perms::owner_all);
    const auto run = backtest("--png c.png");
    // The 8 is backtest's own code; the script's exit code 2 is not passed on.
    EXPECT_EQ(run.exitCode, 8);
    EXPECT_NE(run.err.find("FILE NOT FOUND FOR CHARTS/MPROF--C.05P,"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" BAD BUILD - HALT=2"), std::string::npos) << "the child's output";
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(wd / "c.png"));
}

TEST_F(BacktestProcess, BadOptionsNameThemselvesAndTouchNothing) {
    for (const char* arguments : {"--bogus", "--level 0", "--level 7", "--size 800x600",
                                  "--start x", "--png", "--start 3 --end", "--script 'Tab'"}) {
        // The added --png means a run wrongly accepted would leave bad.png behind. For the bare
        // "--png" the line becomes "--png --png bad.png", which has to be refused as well.
        const auto run = backtest(std::string(arguments) + " --png bad.png");
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.err.find("backtest: "), std::string::npos) << arguments;
        // Exactly one newline: the error is a single line, without a usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments;
        EXPECT_FALSE(fs::exists(wd / "bad.png")) << arguments;
        EXPECT_FALSE(fs::exists(wd / "OCHRTRE1.SET")) << arguments << ": nothing was built";
    }
}

TEST_F(BacktestProcess, ScriptBrowsesAndTheTextsAndTonesAreWritten) {
    // The inner single quotes make the three events one argument and keep the shell from expanding
    // "?" as a file pattern.
    const auto run = backtest("--script 'PgDn ? move:300,150' --texts t.txt --tones n.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string texts = slurp(wd / "t.txt");
    EXPECT_NE(texts.find("576\t6\t12\t300, 150\n"), std::string::npos) << texts;
    // The expected text stops before the number, so the test does not depend on the indicator's
    // value.
    EXPECT_NE(texts.find("5\t1\t14\tINDICATOR 1 = MACD---P.05I    VALUE = "), std::string::npos);
    EXPECT_NE(texts.find("\tTOTAL PROFIT =$ "), std::string::npos);
    // "?" at the only indicator and PgDn at the start both sound the warning tone.
    EXPECT_NE(slurp(wd / "n.txt").find("800\t150\n600\t100\n"), std::string::npos);
}


TEST_F(BacktestProcess, RawViewPrintsTheRecordUnderTheHairs) {
    // 2019 holds the two January days of the slice: fewer bars than a screen, right-aligned.
    const std::int64_t bars = static_cast<std::int64_t>(fs::file_size(wd / "DATA" / "SP_M--19.05R") / 37);
    ASSERT_LT(bars, 635);
    const auto run = backtest("--raw SP_M--19.05R --script move:600,100 --png raw.png");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Right-aligned bars leave 637 - bars columns empty on the left. With 156 bars, for example,
    // that is 481, and the hairs at x = 600 give 600 - 2 - 481 = 117.
    EXPECT_EQ(run.out, std::to_string(600 - 2 - (637 - bars)) + "\n");
    EXPECT_FALSE(fs::exists(wd / "OCHRTRE1.SET")) << "the raw view builds nothing";
    const auto missing = backtest("--raw NONE--19.05R");
    EXPECT_EQ(missing.exitCode, 8);
    EXPECT_NE(missing.err.find("!!!!! WHERE IS THE \"RAW\" DATA !!!!!!!!"), std::string::npos);
}


using testsupport::jsonNumber;

TEST_F(BacktestProcess, ReportIsTheScreensAndTheTradesAddUp) {
    const auto text = backtest("--no-chart");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    std::vector<std::string> lines;
    std::istringstream in(text.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Fatal on a mismatch, because the code below indexes lines up to 17.
    ASSERT_EQ(lines.size(), 20u) << text.out;
    EXPECT_EQ(lines[0].substr(0, 12), "MPROF--P.05P");
    EXPECT_EQ(lines[0].substr(68), "SP_M---P.05M");

    // The report screen on the same level shows the same seventeen rows.
    {
        testsupport::WorkingDirectory here(wd);
        testsupport::HeadlessWorkbench wb;
        workbench::Session session;
        session.level = 1;
        session.settings = *workbench::readLevelSettings(1, wb.notices);
        session.chartList = *workbench::readChartList(1, wb.notices);
        wb.console.pushKey(console::keys::Enter);
        // Enter is the only key in the script, so the screen's next request for a key throws. That
        // is how the call ends here, with the report still on the console to be read.
        EXPECT_THROW((void)workbench::runProfitStats(wb.devices, session),
                     console::ScriptExhausted);
        for (int row = 3; row <= 19; ++row) {
            std::string shown = wb.console.screen().rowText(row).substr(2);
            // For a row of only blanks and box characters find_last_not_of returns npos; npos + 1
            // wraps to 0 and the whole string is erased, which matches an empty report line.
            shown.erase(shown.find_last_not_of(" \xBA") + 1);  // the box's right side
            // Screen row 3 is compared with lines[1] and row 19 with lines[17]; lines[0] is the
            // heading checked above.
            EXPECT_EQ(shown, lines[static_cast<std::size_t>(row - 2)]) << row;
        }
    }

    const auto json = backtest("--no-chart --json --trades trades.csv");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n") << "nothing but the object";
    const double gross = jsonNumber(json.out, "gross_profit");
    // The cast drops the cents: 1234.56 would be looked for as "1234".
    EXPECT_NE(lines[1].find(std::to_string(static_cast<long>(gross))), std::string::npos);
    const auto trades = testsupport::readTradeList((wd / "trades.csv").string());
    EXPECT_EQ(trades.header, "open_time,close_time,side,open_value,close_value,result,steps");
    double sum = 0;
    const int count = static_cast<int>(trades.rows.size());
    for (const auto& fields : trades.rows) {
        ASSERT_EQ(fields.size(), 7u);
        // Field 5 is the result column of the header above; the size check before it keeps the
        // index in range.
        sum += std::stod(fields[5]);
    }
    // Without a trade the sum would be 0 and the comparison below would prove little.
    EXPECT_GT(count, 0);
    // The tolerance is just over half a cent, which leaves room for rounding but not for a
    // difference of a whole cent.
    EXPECT_NEAR(sum, gross, 0.006);
    EXPECT_EQ(jsonNumber(json.out, "trades"), count);
}

}  // namespace
