// The demo as a new user gets it, end to end: scripts/setup-demo makes a working directory
// (the generated market, or real SPY bars imported with --csv) and backtest builds and draws
// every level of it with the real sample chartables, as child programs.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/quote_record.hpp"
#include "tests/support/png_image.hpp"
#include "tests/support/recording_notices.hpp"
#include "tests/support/backtest_output.hpp"
#include "tests/support/temp_dir.hpp"
#include "workbench/common/settings_files.hpp"

namespace {

namespace fs = std::filesystem;

// What a shell command left behind. The exit code stays -1 when the command did not exit normally,
// for example when a signal ended it, so it can't be taken for a success.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that can't be opened reads as an empty string, so a missing output shows up in the checks
// on its content.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sourceDir() {
    const char* root = std::getenv("WB_SOURCE_DIR");
    return root != nullptr ? root : SOURCE_DIR;
}

// The real bars of shared/data, beside the repository (or beside its main worktree).
std::optional<std::string> spyFile() {
    const std::string name = "/shared/data/SPY_5min_2018-2020.csv";
    // The directory beside this source tree is tried first, then the one beside the main worktree.
    std::vector<std::string> candidates = {sourceDir() + "/.." + name};
    // In a linked worktree the common directory is the main repository's .git, so its parent is
    // the main worktree: /a/repo/.git leads to /a/repo/../shared/data. Outside a repository git
    // prints nothing on its output and only the first candidate remains.
    const std::string command = "git -C '" + sourceDir() +
                                "' rev-parse --path-format=absolute --git-common-dir 2>/dev/null";
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[4096] = {};
        if (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::string common(line);
            // Cuts the newline fgets keeps; if the line were nothing but newlines, npos + 1 is 0
            // and all of it goes.
            common.erase(common.find_last_not_of("\n") + 1);
            candidates.push_back(fs::path(common).parent_path().string() + "/.." + name);
        }
        ::pclose(pipe);
    }
    for (const std::string& candidate : candidates) {
        if (fs::is_regular_file(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

using testsupport::jsonNumber;

class DemoEndToEnd : public ::testing::Test {
  protected:
    // The redirections attach to the end of the command, so it should be a single command and not
    // a chain. Each call overwrites the same two files, which is why their text is copied into the
    // result at once.
    Outcome shell(const std::string& command, const fs::path& in) {
        const std::string full = "cd '" + in.string() + "' && " + command + " >'" +
                                 dir.file("out") + "' 2>'" + dir.file("err") + "'";
        const int status = std::system(full.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir.file("out")),
                slurp(dir.file("err"))};
    }
    // Runs from the temporary directory, as wd is what the script has to create. BUILD_DIR is set
    // for this one command only.
    Outcome setupDemo(const std::string& options = "") {
        return shell("BUILD_DIR='" BUILD_DIR "' '" + sourceDir() + "/scripts/setup-demo' '" +
                         wd.string() + "' " + options,
                     dir.path());
    }
    // Runs inside wd, so relative names in the options, such as chart1.png, end up there.
    Outcome backtest(int level, const std::string& options) {
        return shell(
            "'" BUILD_DIR "/bin/backtest' --level " + std::to_string(level) + " " + options, wd);
    }

    // The report's figures agree with each other and with the trade list written beside it.
    void expectStatisticsAddUp(int level, const std::string& json, const fs::path& trades) {
        SCOPED_TRACE("level " + std::to_string(level));
        const double gross = jsonNumber(json, "gross_profit");
        // The losing sum is a positive amount that is taken off: 500 won and 200 lost must report
        // 300.
        EXPECT_NEAR(gross, jsonNumber(json, "sum_winning") - jsonNumber(json, "sum_losing"), 0.006);
        const auto list = testsupport::readTradeList(trades.string());
        EXPECT_EQ(list.header, "open_time,close_time,side,open_value,close_value,result,steps");
        double sum = 0;
        const int count = static_cast<int>(list.rows.size());
        for (const auto& fields : list.rows) {
            // Has to hold before fields[5], the result column of the header above, is read.
            ASSERT_EQ(fields.size(), 7u);
            sum += std::stod(fields[5]);
        }
        EXPECT_GT(count, 0) << "no trades";
        EXPECT_NEAR(sum, gross, 0.006) << "gross profit against the sum over the trade list";
        EXPECT_EQ(jsonNumber(json, "trades"), count);
        // Not an equality, so a trade that counts as neither won nor lost is allowed.
        EXPECT_LE(jsonNumber(json, "winning_trades") + jsonNumber(json, "losing_trades"), count);
    }

    testsupport::TempDir dir;
    // Declared after dir because its initial value is taken from dir; members are initialised in
    // the order they are declared.
    fs::path wd = dir.path() / "demo";
};

// The colours drawn in a rectangle of the picture, background and frame left out.
std::set<int> coloursIn(const testsupport::PngImage& png, int x1, int y1, int x2, int y2) {
    std::set<int> seen;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            seen.insert(png.at(x, y));
        }
    }
    seen.erase(8);  // DARKGRAY, the background
    return seen;
}

TEST_F(DemoEndToEnd, TheGeneratedMarketBuildsAndDrawsEveryLevel) {
    const auto setup = setupDemo();
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Each level gets its own names, so the files of one level can't stand in for those of
        // another.
        const std::string png = "chart" + std::to_string(level) + ".png";
        const std::string trades = "trades" + std::to_string(level) + ".csv";
        const auto run = backtest(level, "--png " + png + " --json --trades " + trades);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        expectStatisticsAddUp(level, run.out, wd / trades);

        // 640x480: the market pane is rows 20..348, the profit pane rows 370..478.
        const auto image = testsupport::readPngImage((wd / png).string());
        // The size is asserted before any pixel is read, since the scans below use fixed
        // coordinates.
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 480);
        const std::set<int> market = coloursIn(image, 1, 20, 638, 348);
        for (int colour : {2, 4, 7}) {  // the bars: green, red and light gray
            EXPECT_TRUE(market.contains(colour)) << "no colour " << colour << " in the market pane";
        }
        int profitColumns = 0;  // columns where the profit line shows
        for (int x = 1; x <= 638; ++x) {
            bool line = false;
            // One pixel of a line colour is enough for a column, and the scan then stops. Rows 371
            // to 477 lie just inside the pane's edges.
            for (int y = 371; y <= 477 && !line; ++y) {
                const int c = image.at(x, y);
                line = c == 2 || c == 4 || c == 10 || c == 12 || c == 14 || c == 3;
            }
            profitColumns += line;
        }
        // Of the 638 columns up to 37 may lack the line.
        EXPECT_GT(profitColumns, 600) << "the profit line spans the pane";
    }
    // Level 1 trades on four indicators at once.
    const auto report = backtest(1, "--no-chart");
    // The plain report opens with the name of the level's profit chartable; the 13 characters are
    // its 12 and the space after it.
    EXPECT_EQ(report.out.substr(0, 13), "TPROF--P.05P ");
}

TEST_F(DemoEndToEnd, TheSpyFileImportedBuildsEverySampleOver2018To2020) {
    const auto spy = spyFile();
    if (!spy) {
        GTEST_SKIP() << "shared/data/SPY_5min_2018-2020.csv is not beside the repository";
    }
    const auto setup = setupDemo("--csv '" + *spy + "'");
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
    {
        // readLevelSettings is given a level but no directory, so the test has to stand in wd
        // while it reads.
        testsupport::WorkingDirectory here(wd);
        testsupport::RecordingNotices notices;
        for (int level = 1; level <= 6; ++level) {
            const auto settings = workbench::readLevelSettings(level, notices);
            ASSERT_TRUE(settings);
            // The import must take the test period and market hours from the data itself: no
            // option of the command above gives them.
            EXPECT_EQ(settings->backTestDayStart, "20180102") << level;
            EXPECT_EQ(settings->backTestDayEnd, "20201231") << level;
            EXPECT_EQ(settings->marketTimeStart, "0935") << level;
            EXPECT_EQ(settings->marketTimeEnd, "1600") << level;
        }
    }
    for (int level = 1; level <= 6; ++level) {
        // Every level writes the same trades.csv, so it is checked before the next run replaces
        // it.
        const auto run = backtest(level, "--no-chart --json --trades trades.csv");
        ASSERT_EQ(run.exitCode, 0) << "level " << level << ": " << run.err;
        expectStatisticsAddUp(level, run.out, wd / "trades.csv");
    }
    // The one sample no level charts: PROFIT, in place of level 6's profit rule.
    const auto profit = shell("'" BUILD_DIR
                              "/tools/workdir/wbsettings' --level 6 --profit-chartable "
                              "PROFIT-P.05P",
                              wd);
    ASSERT_EQ(profit.exitCode, 0) << profit.err;
    // Level 6 runs again now that its settings name PROFIT. The files of the six earlier runs are
    // still in BUILT, so all the series listed below can be checked together.
    const auto run = backtest(6, "--no-chart");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // One year file per year for each chartable, each as long as the market file of its year.
    const std::vector<std::string> series = {
        "STOCAS24.05I", "VOLITL24.05I", "EMV---24.05I", "MACD--24.05I", "MOMETM24.05I",
        "MOVEAV24.05I", "MPROF-24.05P", "MOPROF24.05P", "MVPROF24.05P", "VPROF-24.05P",
        "STPROF24.05P", "TPROF-24.05P", "PROFIT24.05P"};
    for (const std::string year : {"18", "19", "20"}) {
        const fs::path market = wd / "BUILT" / ("SP_M--" + year + ".05M");
        ASSERT_TRUE(fs::exists(market)) << market;
        const auto steps = fs::file_size(market) / formats::QuoteRecord::kSize;
        // A remainder would mean a record cut short, which the division above drops silently.
        EXPECT_EQ(fs::file_size(market) % formats::QuoteRecord::kSize, 0u);
        // 78 steps a session, 0935 to 1600, over 250 sessions make 19500.
        EXPECT_GT(steps, 250u * 78u) << "a year of five-minute steps";
        for (std::string name : series) {
            // The year stands after a six-character stem, so STOCAS24.05I becomes STOCAS18.05I.
            // The loop works on a copy, which leaves the list as it was for the next year.
            name.replace(6, 2, year);
            const fs::path file = wd / "BUILT" / name;
            ASSERT_TRUE(fs::exists(file)) << name;
            EXPECT_EQ(fs::file_size(file), steps * formats::IndicatorRecord::kSize) << name;
        }
    }
    std::set<std::string> years;
    for (const auto& entry : fs::directory_iterator(wd / "BUILT")) {
        // Collects the year digits of every file in BUILT, so a file of a year outside the data,
        // such as 17 or 21, fails the comparison.
        years.insert(entry.path().filename().string().substr(6, 2));
    }
    EXPECT_EQ(years, (std::set<std::string>{"18", "19", "20"}));
}

}  // namespace
