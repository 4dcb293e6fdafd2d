// Market chartables: the time grid, the alignment of the raw data to it, year changes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "runtime/oprocedu/test_fixture.hpp"
#include "tests/support/file_size_limit.hpp"

namespace oprocedu {
namespace {

using testing::dayOfQuotes;
using testing::Level;
using testing::Quote;
using testing::Workdir;

// The steps of one day every five minutes from `first` to `last` (HHMM).
std::vector<std::string> steps(const std::string& date, int first, int last) {
    std::vector<std::string> stamps;
    for (const auto& q : dayOfQuotes(date, first, last)) {
        stamps.push_back(q.stamp);
    }
    return stamps;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class MarketSteppingTest : public ::testing::Test {
  protected:
    void SetUp() override { setLevel(Level{}); }
    void setLevel(const Level& level) {
        work.writeSettings(level);
        work.writeList({{19, "SP_M---P." + level.increment + "M"}});
    }
    Halt run(const std::string& listName = "SP_M---P.05M") {
        return testing::runMarketChartable(runtime, listName);
    }
    Workdir work;
    Runtime runtime;
};

TEST_F(MarketSteppingTest, StepsRunTheMarketDayAndEndOneStepAfterTheData) {
    work.writeRaw("SP_M--91.05R",
                  dayOfQuotes("19910102", 930, 1555) + dayOfQuotes("19910103", 930, 1555));
    EXPECT_EQ(run().exitCode, 4);
    const auto market = work.readMarket("SP_M--91.05M");
    // The first step follows the start time; the market end time is a step; the next day
    // starts at the market start time.
    EXPECT_EQ(testing::stampsOf(market),
              steps("19910102", 935, 1600) + steps("19910103", 930, 1600));
    // Each step carries the raw record of its time, the last step of a day the day's last.
    EXPECT_EQ(market.front().last, 20000 + 9 * 60 + 35);
    EXPECT_EQ(market[77].timestamp, "199101021600");
    EXPECT_EQ(market[77].last, 20000 + 15 * 60 + 55);
    EXPECT_EQ(market[78].last, 30000 + 9 * 60 + 30);
    EXPECT_EQ(market[78].high, 30000 + 9 * 60 + 30 + 0.5);
    EXPECT_EQ(market[78].volume, 9 * 60 + 30);
    EXPECT_FALSE(work.exists("chart/SP_M--92.05M"));
}

TEST_F(MarketSteppingTest, RecordsMatchWithinTheTolerance) {
    work.writeRaw(
        "SP_M--91.05R",
        {{"199101020930", 1}, {"199101020937", 2}, {"199101020944", 3}, {"199101020950", 4}});
    EXPECT_EQ(run().exitCode, 4);
    const auto market = work.readMarket("SP_M--91.05M");
    ASSERT_GE(market.size(), 4u);
    EXPECT_EQ(testing::stampsOf(market),
              (std::vector<std::string>{"199101020935", "199101020940", "199101020945",
                                        "199101020950", "199101020955"}));
    // 0935 takes 0937; at 0940 the 0944 record is ahead, so 0937 holds; 0945 takes 0944.
    EXPECT_EQ(market[0].last, 2);
    EXPECT_EQ(market[1].last, 2);
    EXPECT_EQ(market[2].last, 3);
    EXPECT_EQ(market[3].last, 4);
    EXPECT_EQ(market[4].last, 4);  // after the last record the input holds it
}

TEST_F(MarketSteppingTest, DaysWithoutDataHaveNoStepsAndEarlyStepsHoldTheDayBefore) {
    work.writeRaw("SP_M--91.05R",
                  dayOfQuotes("19910102", 930, 1555) + dayOfQuotes("19910104", 1000, 1555));
    EXPECT_EQ(run().exitCode, 4);
    const auto market = work.readMarket("SP_M--91.05M");
    EXPECT_EQ(testing::stampsOf(market),
              steps("19910102", 935, 1600) + steps("19910104", 930, 1600));
    // 0930..0955 on the 4th come before its first record: they hold the 2nd's last one.
    for (std::size_t k = 78; k < 84; ++k) {
        EXPECT_EQ(market[k].last, 20000 + 15 * 60 + 55) << market[k].timestamp.str();
    }
    EXPECT_EQ(market[84].last, 40000 + 10 * 60);
}

TEST_F(MarketSteppingTest, ThreeStepsMakeThreeRecordsEvenOnOneRawRecord) {
    work.writeRaw("SP_M--91.05R", {{"199101020930", 1}, {"199101020935", 2}, {"199101020940", 3}});
    EXPECT_EQ(run().exitCode, 4);
    EXPECT_EQ(work.dir().read("chart/SP_M--91.05M").size(), 3u * 37);
    const auto market = work.readMarket("SP_M--91.05M");
    EXPECT_EQ(testing::stampsOf(market),
              (std::vector<std::string>{"199101020935", "199101020940", "199101020945"}));
    EXPECT_EQ(market[2].last, 3);
}

TEST_F(MarketSteppingTest, ClosingValuesStepOneDayAtATime) {
    Level level;
    level.increment = "CL";
    setLevel(level);
    work.writeRaw(
        "SP_M--91.CLR",
        {{"199101021600", 2}, {"199101031600", 3}, {"199101041600", 4}, {"199101071600", 7}});
    EXPECT_EQ(run("SP_M---P.CLM").exitCode, 4);
    const auto market = work.readMarket("SP_M--91.CLM");
    EXPECT_EQ(testing::stampsOf(market),
              (std::vector<std::string>{"199101030930", "199101040930", "199101070930"}));
    EXPECT_EQ(market[0].last, 3);
    EXPECT_EQ(market[2].last, 7);
}

TEST_F(MarketSteppingTest, NewYearReopensTheRawInputAndRestartsTheOutput) {
    Level level;
    level.start = "19911230";
    level.end = "19920103";
    setLevel(level);
    work.writeRaw("SP_M--91.05R",
                  dayOfQuotes("19911230", 930, 1555) + dayOfQuotes("19911231", 930, 1555));
    work.writeRaw("SP_M--92.05R",
                  dayOfQuotes("19920102", 930, 1555) + dayOfQuotes("19920103", 930, 1555));
    EXPECT_EQ(run().exitCode, 4);
    EXPECT_EQ(testing::stampsOf(work.readMarket("SP_M--91.05M")),
              steps("19911230", 935, 1600) + steps("19911231", 930, 1600));
    const auto market92 = work.readMarket("SP_M--92.05M");
    // Data that runs out on the end date ends the run at once: no held step after it.
    EXPECT_EQ(testing::stampsOf(market92),
              steps("19920102", 930, 1600) + steps("19920103", 930, 1555));
    EXPECT_EQ(market92[0].last, 20000 + 9 * 60 + 30);
}

TEST_F(MarketSteppingTest, DiskFullAtTheYearChangeFailsTheRun) {
    Level level;
    level.start = "19911230";
    level.end = "19920102";
    setLevel(level);
    work.writeRaw("SP_M--91.05R",
                  dayOfQuotes("19911230", 930, 1555) + dayOfQuotes("19911231", 930, 1555));
    work.writeRaw("SP_M--92.05R", dayOfQuotes("19920102", 930, 940));
    // The 91 file's last records go to disk when it is closed at the year change; the 92
    // file would fit.
    const testsupport::FileSizeLimit diskFull(4096);
    const Halt halt = run();
    EXPECT_EQ(halt.exitCode, kWriteError) << halt.message;
    EXPECT_NE(halt.message.find("SP_M--91.05M"), std::string::npos) << halt.message;
}

TEST_F(MarketSteppingTest, BuildKilledMidYearLeavesThePreviousBuildsYearWhole) {
    // The previous build covered far more steps than this one gets through before the kill.
    std::vector<Quote> previous(40000, Quote{"199001010000", 1});
    work.writeMarket("SP_M--91.05M", previous);
    const auto previousBytes = work.dir().read("chart/SP_M--91.05M");
    std::vector<Quote> quotes;
    for (int day = 2; day <= 31; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "199101%02d", day);
        quotes = quotes + dayOfQuotes(date, 930, 1555);
    }
    work.writeRaw("SP_M--91.05R", quotes);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Runtime killed;
        if (!killed.howtochart(1, 4, "SP_M---P.05M") && !killed.openrawstockfile(1, "SP_M--")) {
            for (int step = 0; step < 1800; ++step) {  // 66 kB of records, some on disk
                if (killed.readrawstockfile(1) || killed.writechartdatafile() ||
                    killed.nexttime()) {
                    break;
                }
            }
        }
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Not one record of the killed build under the year file's name.
    EXPECT_EQ(work.dir().read("chart/SP_M--91.05M"), previousBytes);
    // The next build is complete and whole.
    EXPECT_EQ(run().exitCode, 4);
    const auto market = work.readMarket("SP_M--91.05M");
    // 0935..1600 on the 2nd, 0930..1600 on the 28 days after, 0930..1555 on the end date.
    EXPECT_EQ(market.size(), 78u + 28 * 79 + 78);
    EXPECT_EQ(market.back().timestamp, "199101311555");
    EXPECT_FALSE(work.exists("chart/SP_M--91.05M.TMP"));
}

TEST_F(MarketSteppingTest, DamagedRawRecordIsSkippedWithALineAndTheRestOfTheYearIsBuilt) {
    const auto good = dayOfQuotes("19910102", 930, 1555) + dayOfQuotes("19910103", 930, 1555);
    // The market file built from the raw quotes as given, and the lines about them.
    const auto build = [&](const std::vector<Quote>& quotes) {
        work.writeRaw("SP_M--91.05R", quotes);
        Runtime fresh;
        std::vector<std::string> lines;
        fresh.setWarnings([&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(testing::runMarketChartable(fresh).exitCode, 4);
        return std::pair{work.dir().read("chart/SP_M--91.05M"), lines};
    };
    struct Case {
        std::size_t at;
        std::string stamp;
        std::string shown;  // in the line
    } cases[] = {
        {40, "199901021250", "199901021250"},  // the year's digit flipped: a later year
        {40, "198101021250", "198101021250"},  // an earlier year
        {90, "1991010310O0", "1991010310O0"},  // a letter for a digit
        {90, "19910103110", "19910103110"},    // a digit short
        {90, "", ""},                          // no stamp at all
        {90,
         "1991010311\x1b"
         "5",
         "1991010311\\x1B5"},
        {0, "199A01020930", "199A01020930"},    // the first record: the next one stands in
        {155, "2991010315 5", "2991010315 5"},  // the last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        SCOPED_TRACE(c.shown);
        auto damaged = good;
        damaged[c.at].stamp = c.stamp;
        auto without = good;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(c.at));
        const auto [expected, none] = build(without);
        EXPECT_TRUE(none.empty());
        const auto [built, lines] = build(damaged);
        EXPECT_EQ(built, expected);
        EXPECT_EQ(lines, std::vector<std::string>{
                             "SKIPPED RECORD " + std::to_string(c.at) + " OF " + work.rawPath() +
                             "SP_M--91.05R - BAD TIME STAMP -" + c.shown + "-"});
    }
    // The placeholder of a file the importer made is stepped over as it always was, silently.
    const auto [expected, none] = build(good);
    const auto [built, lines] = build(std::vector<Quote>{{"190001010001", 1, 2, 3, 4}} + good);
    EXPECT_EQ(built, expected);
    EXPECT_TRUE(lines.empty());
}

TEST_F(MarketSteppingTest, RawFileWithoutAWholeRecordIsAReadErrorAndAPartialTailIsIgnored) {
    const auto day = dayOfQuotes("19910102", 930, 1555);
    work.writeRaw("SP_M--91.05R", day);
    const auto whole = work.dir().read("raw/SP_M--91.05R");
    ASSERT_EQ(run().exitCode, 4);
    const auto built = work.dir().read("chart/SP_M--91.05M");
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{36}}) {
        SCOPED_TRACE(bytes);
        work.dir().write("raw/SP_M--91.05R",
                         std::vector<std::uint8_t>(whole.begin(), whole.begin() + bytes));
        Runtime fresh;
        const Halt halt = testing::runMarketChartable(fresh);
        EXPECT_EQ(halt.exitCode, kReadError);
        EXPECT_NE(halt.message.find("SP_M--91.05R"), std::string::npos) << halt.message;
    }
    // A file cut inside its last record (36 bytes of it left) reads as the records before.
    auto cut = whole;
    cut.insert(cut.end(), whole.begin(), whole.begin() + 36);
    work.dir().write("raw/SP_M--91.05R", cut);
    Runtime fresh;
    EXPECT_EQ(testing::runMarketChartable(fresh).exitCode, 4);
    EXPECT_EQ(work.dir().read("chart/SP_M--91.05M"), built);
}

TEST_F(MarketSteppingTest, MissingRawYearIsSkipped) {
    Level level;
    level.start = "19911230";
    level.end = "19920103";
    setLevel(level);
    work.writeRaw("SP_M--92.05R", dayOfQuotes("19920102", 930, 1000));
    EXPECT_EQ(run().exitCode, 4);
    // The 91 file never got a step; the 92 one starts with the first raw record.
    EXPECT_EQ(work.dir().read("chart/SP_M--91.05M"), std::vector<std::uint8_t>(37, 0));
    EXPECT_EQ(testing::stampsOf(work.readMarket("SP_M--92.05M")), steps("19920102", 930, 1005));
}

TEST_F(MarketSteppingTest, EndDateEndsTheRunWithDataLeft) {
    Level level;
    level.end = "19910102";
    setLevel(level);
    work.writeRaw("SP_M--91.05R",
                  dayOfQuotes("19910102", 930, 1555) + dayOfQuotes("19910103", 930, 1555));
    EXPECT_EQ(run().exitCode, 4);
    EXPECT_EQ(testing::stampsOf(work.readMarket("SP_M--91.05M")), steps("19910102", 935, 1600));
}

// The market sample's loop, given up after `limit` steps: a run that never ends fails the
// test instead of hanging it.
std::optional<Halt> runMarketAtMost(Runtime& runtime, int limit) {
    if (auto halt = runtime.howtochart(1, 4, "SP_M---P.05M")) {
        return *halt;
    }
    if (auto halt = runtime.openrawstockfile(1, "SP_M--")) {
        return *halt;
    }
    for (int step = 0; step < limit; ++step) {
        if (auto halt = runtime.readrawstockfile(1)) {
            return *halt;
        }
        if (auto halt = runtime.writechartdatafile()) {
            return *halt;
        }
        if (auto halt = runtime.nexttime()) {
            return *halt;
        }
        if (runtime.alldone()) {
            return runtime.done();
        }
    }
    return std::nullopt;
}

TEST_F(MarketSteppingTest, MarketEndTimeNoClockReachesStillEndsEachDay) {
    // "9999" and letters typed through the number picture compare above every time a stamp
    // can hold: the day ends at the latest one, 99:55 with five-minute steps.
    for (const char* end : {"9999", "EEEE"}) {
        SCOPED_TRACE(end);
        Level level;
        level.end = "19910103";
        level.marketEnd = end;
        setLevel(level);
        work.writeRaw("SP_M--91.05R",
                      dayOfQuotes("19910102", 930, 1555) + dayOfQuotes("19910103", 930, 1555));
        Runtime fresh;
        const auto halt = runMarketAtMost(fresh, 10000);
        ASSERT_TRUE(halt) << "the run never ended";
        EXPECT_EQ(halt->exitCode, 4) << halt->message;
        const auto stamps = testing::stampsOf(work.readMarket("SP_M--91.05M"));
        const std::size_t secondDay = (99 * 60 + 55 - (9 * 60 + 35)) / 5 + 1;
        ASSERT_EQ(stamps.size(), secondDay + steps("19910103", 930, 1555).size());
        EXPECT_EQ(stamps.front(), "199101020935");
        EXPECT_EQ(stamps[secondDay - 1], "199101029955");
        EXPECT_EQ(stamps[secondDay], "199101030930");
    }
}

TEST_F(MarketSteppingTest, LastDayAStampCanHoldEndsTheRun) {
    Level level;
    level.start = "99991230";
    level.end = "99991231";
    setLevel(level);
    // The data stops before the end date, so the clock runs on past the last day: the year
    // after 9999 cannot be stepped into.
    work.writeRaw("SP_M--99.05R", dayOfQuotes("99991230", 930, 1555));
    const auto halt = runMarketAtMost(runtime, 10000);
    ASSERT_TRUE(halt) << "the run never ended";
    EXPECT_EQ(halt->exitCode, 4) << halt->message;
    EXPECT_EQ(testing::stampsOf(work.readMarket("SP_M--99.05M")), steps("99991230", 935, 1600));
    EXPECT_FALSE(work.exists("chart/SP_M--00.05M"));
}

TEST_F(MarketSteppingTest, MarketChartableMayNotOpenMarketOrIndicatorFiles) {
    work.writeRaw("SP_M--91.05R", dayOfQuotes("19910102", 930, 1555));
    ASSERT_FALSE(runtime.howtochart(1, 4, "SP_M---P.05M"));
    const auto market = runtime.openmarketfile();
    ASSERT_TRUE(market);
    EXPECT_EQ(market->exitCode, 2);
    EXPECT_EQ(market->message, "Market cant openmarketfile - just use rawstock");
    const auto indicator = runtime.openindicatorfile(1, "MACD--");
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->message, "Market cant openindicatorfile - just use rawstock");
    const auto raw = runtime.openrawstockfile(7, "SP_M--");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->exitCode, 2);
    EXPECT_EQ(raw->message, "RAWSTOCKFILE MUST BE 1..6, YOU USED- 7");
}

TEST_F(MarketSteppingTest, DoneWithoutInputsClosesTheOutputAndCompletes) {
    ASSERT_FALSE(runtime.howtochart(1, 4, "SP_M---P.05M"));
    EXPECT_EQ(runtime.done().exitCode, 4);
    EXPECT_EQ(work.dir().read("chart/SP_M--91.05M").size(), 37u);
}

TEST_F(MarketSteppingTest, ValueTooLargeForAFileIsARunTimeError) {
    work.writeRaw("SP_M--91.05R", dayOfQuotes("19910102", 930, 1555));
    ASSERT_FALSE(runtime.howtochart(1, 4, "SP_M---P.05M"));
    ASSERT_FALSE(runtime.openrawstockfile(1, "SP_M--"));
    ASSERT_FALSE(runtime.readrawstockfile(1));
    runtime.marketdata().last = 1e39;
    const auto halt = runtime.writechartdatafile();
    ASSERT_TRUE(halt);
    EXPECT_EQ(halt->exitCode, kRealOverflow);
}

}  // namespace
}  // namespace oprocedu
