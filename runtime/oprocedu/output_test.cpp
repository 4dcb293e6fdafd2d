// Indicator and profit chartables: walking the market file, the indicator window, their
// inputs, year changes, and the failures of the input opens.

#include <gtest/gtest.h>

#include "runtime/oprocedu/test_fixture.hpp"
#include "tests/support/file_size_limit.hpp"

namespace oprocedu {
namespace {

using formats::IndicatorRecord;
using testing::dayOfQuotes;
using testing::Level;
using testing::Workdir;

// Colour bytes as the records hold them. The yellow must equal the one that createOutputYearFile
// puts in a new year's first record, since several tests expect that record unchanged.
constexpr std::uint8_t kGreen = 2, kRed = 4, kYellow = 14;

// Each test builds its settings, list and market year files in a work directory, runs a chartable
// over them and reads the resulting year files back. A run that completes gives exit code 4, from
// Runtime::done(); 2 is a failure with a text, and other codes are run-time errors.
class IndicatorTest : public ::testing::Test {
  protected:
    // Starts from the default level; a test that needs other dates or an indicator window calls
    // setLevel again before howtochart.
    void SetUp() override { setLevel(Level{}); }
    void setLevel(const Level& level) {
        work.writeSettings(level);
        // The order of the list counts: a chartable may open only inputs listed before it. MOVEAV
        // at 1 can therefore feed COPY at 2 and PROFIT at 20.
        work.writeList(
            {{1, "MOVEAV-P.05I"}, {2, "COPY---P.05I"}, {19, "SP_M---P.05M"}, {20, "PROFIT-P.05P"}});
    }
    // An indicator that writes the market price in green.
    Halt runPriceIndicator(const std::string& listName = "MOVEAV-P.05I") {
        // When set-up halts, its status is returned in place of the loop's, so a caller checking
        // for 4 sees the failure and no step is taken.
        if (auto halt = runtime.howtochart(3, 4, listName)) {
            return *halt;
        }
        // The callback computes one step. The market read has to come first, because it fills the
        // marketdata that the value is taken from.
        return testing::runLoop(runtime, [](Runtime& r) -> Outcome {
            if (auto halt = r.readmarketfile()) {
                return halt;
            }
            r.indicatordata().data = r.marketdata().last;
            r.indicatordata().color = kGreen;
            return std::nullopt;
        });
    }
    // Declared before runtime and so destroyed after it: the runtime lets go of its files while
    // the work directory object still exists.
    Workdir work;
    Runtime runtime;
};

TEST_F(IndicatorTest, StepsOutsideTheIndicatorWindowRepeatTheRecordBefore) {
    Level level;
    level.indicatorStart = "1000";
    level.indicatorEnd = "1500";
    setLevel(level);
    // Quotes lie five minutes apart with both ends included, so 0930 to 1600 gives 79 of them, and
    // 1500 is number 66 (330 minutes / 5).
    const auto quotes = dayOfQuotes("19910102", 930, 1600);
    work.writeMarket("SP_M--91.05M", quotes);
    EXPECT_EQ(runPriceIndicator().exitCode, 4);
    const auto records = work.readIndicator("MOVEAV91.05I");
    ASSERT_EQ(records.size(), quotes.size());
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        // Drops the eight date characters and keeps HHMM. With four digits every time, comparing
        // as text gives the same order as comparing as times.
        const std::string time = quotes[k].stamp.substr(8);
        // The very first record is computed whatever its time; inside the window every
        // record is; outside it each one copies the one before.
        const bool computed = k == 0 || (time >= "1000" && time <= "1500");
        // At k = 0 computed is true, so records[k - 1] is never evaluated before the start.
        // Comparing with the record read back, not with a quote, lets a held value carry along a
        // whole run of steps outside the window.
        const auto expected = computed ? IndicatorRecord{quotes[k].last, kGreen} : records[k - 1];
        EXPECT_EQ(records[k], expected) << quotes[k].stamp;
    }
    EXPECT_EQ(records[5].data, quotes[0].last);       // 0955 still holds 0930
    EXPECT_EQ(records.back().data, quotes[66].last);  // 1600 holds 1500
}

TEST_F(IndicatorTest, YearChangeReopensInputsAndRestartsTheOutput) {
    Level level;
    level.start = "19911230";
    level.end = "19920103";
    setLevel(level);
    // Two days in each year, 78 + 79 = 157 steps, so the year changes in the middle of the run and
    // both sides of it have records to compare.
    const auto q91 = dayOfQuotes("19911230", 935, 1600) + dayOfQuotes("19911231", 930, 1600);
    const auto q92 = dayOfQuotes("19920102", 930, 1600) + dayOfQuotes("19920103", 930, 1555);
    work.writeMarket("SP_M--91.05M", q91);
    work.writeMarket("SP_M--92.05M", q92);
    ASSERT_EQ(runPriceIndicator().exitCode, 4);

    // A second indicator reads the first one as input 1 and copies it in red.
    Runtime copier;
    ASSERT_FALSE(copier.howtochart(3, 4, "COPY---P.05I"));
    // Opened once, by base name without a year. The run below still has to read MOVEAV91 and then
    // MOVEAV92, so the year change must reopen the input.
    ASSERT_FALSE(copier.openindicatorfile(1, "MOVEAV"));
    const Halt halt = testing::runLoop(copier, [](Runtime& r) -> Outcome {
        if (auto h = r.readindicatorfile(1)) {
            return h;
        }
        // Only the colour is replaced; the value stays as the read left it. Red then shows that a
        // record was written by the copier, while its value shows that the right input record was
        // read.
        r.indicatordata().color = kRed;
        return std::nullopt;
    });
    EXPECT_EQ(halt.exitCode, 4);
    // Each year's file is checked from its own record 0: positions in output and input must
    // restart at the year change, or the 1992 records would be shifted or the sizes wrong.
    for (auto [year, quotes] : {std::pair{"91", q91}, std::pair{"92", q92}}) {
        const auto records = work.readIndicator(std::string("COPY--") + year + ".05I");
        ASSERT_EQ(records.size(), quotes.size()) << year;
        for (std::size_t k = 0; k < quotes.size(); ++k) {
            EXPECT_EQ(records[k], (IndicatorRecord{quotes[k].last, kRed})) << quotes[k].stamp;
        }
    }
}

TEST_F(IndicatorTest, DiskFullAtTheYearChangeFailsTheRun) {
    Level level;
    level.start = "19911230";
    level.end = "19920103";
    setLevel(level);
    const auto q91 = dayOfQuotes("19911230", 935, 1600) + dayOfQuotes("19911231", 930, 1600);
    work.writeMarket("SP_M--91.05M", q91);
    work.writeMarket("SP_M--92.05M", dayOfQuotes("19920102", 930, 940));
    // The 1991 output needs 157 records of 7 bytes, 1099 in all, and the limit is 999, so its end
    // does not fit. The limit is set after the market files are written, leaving their set-up
    // unaffected.
    const testsupport::FileSizeLimit diskFull(q91.size() * IndicatorRecord::kSize - 100);
    const Halt halt = runPriceIndicator();
    // The failed write must not end as a complete run with code 4. The message has to name the
    // 1991 file, the one cut short, even though the run was on its way into 1992.
    EXPECT_EQ(halt.exitCode, kWriteError) << halt.message;
    EXPECT_NE(halt.message.find("MOVEAV91.05I"), std::string::npos) << halt.message;
}

TEST_F(IndicatorTest, EmptyMarketYearIsWalkedIntoTheNextYear) {
    Level level;
    level.start = "19911230";
    level.end = "19920103";
    setLevel(level);
    // No raw data in 1991: the market chartable left its 91 file with one empty record.
    work.writeMarket("SP_M--91.05M", {testing::Quote{}});
    const auto q92 = dayOfQuotes("19920102", 930, 1600);
    work.writeMarket("SP_M--92.05M", q92);
    ASSERT_EQ(runPriceIndicator().exitCode, 4);
    // The run's first record is computed even from an empty market record: the price 0 in green,
    // not the yellow record that the file was created with.
    EXPECT_EQ(work.readIndicator("MOVEAV91.05I"), (std::vector<IndicatorRecord>{{0, kGreen}}));
    const auto records = work.readIndicator("MOVEAV92.05I");
    ASSERT_EQ(records.size(), q92.size());
    EXPECT_EQ(records.front(), (IndicatorRecord{q92.front().last, kGreen}));
    EXPECT_EQ(records.back(), (IndicatorRecord{q92.back().last, kGreen}));
}

TEST_F(IndicatorTest, YearOfOneRecordOutsideTheWindowKeepsOneRecord) {
    Level level;
    level.start = "19911231";
    level.end = "19920131";
    level.indicatorStart = "1000";
    level.indicatorEnd = "1500";
    setLevel(level);
    // From 1000 to 1600 there are 73 quotes. Number 60 is 1500, the last inside the window; the
    // steps from 1505 on repeat its value, so that is what indicatordata holds when the year ends.
    const auto q91 = dayOfQuotes("19911231", 1000, 1600);
    work.writeMarket("SP_M--91.05M", q91);
    // The raw data ended in 1991: the market's 92 file holds its one empty record only.
    work.writeMarket("SP_M--92.05M", {testing::Quote{}});
    ASSERT_EQ(runPriceIndicator().exitCode, 4);
    EXPECT_EQ(work.readIndicator("MOVEAV91.05I").size(), q91.size());
    // One record per market record: the new year's first record, holding the value last
    // written, in yellow, and nothing repeated past it.
    EXPECT_EQ(work.readIndicator("MOVEAV92.05I"),
              (std::vector<IndicatorRecord>{{q91[60].last, kYellow}}));
}

TEST_F(IndicatorTest, InputMissingInTheNextYearFailsWithTheNewFileAtItsFirstRecord) {
    Level level;
    level.start = "19911230";
    level.end = "19920103";
    setLevel(level);
    const auto q91 = dayOfQuotes("19911231", 935, 1600);
    work.writeMarket("SP_M--91.05M", q91);
    work.writeMarket("SP_M--92.05M", dayOfQuotes("19920102", 930, 1600));
    // The input exists for 1991 only, with a constant 7 that cannot be confused with a value
    // carried over from the market.
    work.writeIndicator("MOVEAV91.05I", std::vector<IndicatorRecord>(q91.size(), {7, kGreen}));
    ASSERT_FALSE(runtime.howtochart(3, 4, "COPY---P.05I"));
    ASSERT_FALSE(runtime.openindicatorfile(1, "MOVEAV"));
    // The open before the loop succeeds; the halt comes from inside the loop, when the run reaches
    // 1992 and the input's new year file is not there.
    const Halt halt = testing::runLoop(runtime, [](Runtime& r) { return r.readindicatorfile(1); });
    EXPECT_EQ(halt.exitCode, 2);
    EXPECT_EQ(halt.message, "Can't OPENINDICATORFILE - " + work.chartPath() + "MOVEAV92.05I");
    // A halt leaves the output open, with its records perhaps still in the buffer and its file
    // under the scratch name. flushAll puts them where readIndicator looks.
    runtime.flushAll();
    EXPECT_EQ(work.readIndicator("COPY--91.05I"),
              std::vector<IndicatorRecord>(q91.size(), IndicatorRecord{7, kGreen}));
    // The value last held, in yellow.
    EXPECT_EQ(work.readIndicator("COPY--92.05I"), (std::vector<IndicatorRecord>{{7, kYellow}}));
}

// A market file missing at a later year is a normal end with code 4, unlike one missing at
// howtochart, which is a failure with code 2. No 1992 output may be left behind, or it would look
// like a year that was built.
TEST_F(IndicatorTest, MissingMarketYearEndsTheRunAtTheYearEnd) {
    Level level;
    level.start = "19911230";
    level.end = "19920103";
    setLevel(level);
    const auto q91 = dayOfQuotes("19911230", 935, 1600);
    work.writeMarket("SP_M--91.05M", q91);
    EXPECT_EQ(runPriceIndicator().exitCode, 4);
    EXPECT_EQ(work.readIndicator("MOVEAV91.05I").size(), q91.size());
    EXPECT_FALSE(work.exists("chart/MOVEAV92.05I"));
}

TEST_F(IndicatorTest, ProfitFollowsTheMarketAndItsIndicators) {
    const auto quotes = dayOfQuotes("19910102", 935, 1600);
    work.writeMarket("SP_M--91.05M", quotes);
    ASSERT_EQ(runPriceIndicator().exitCode, 4);
    // The same Runtime is set up again after a completed run, so howtochart must not depend on
    // anything left from the run before.
    ASSERT_FALSE(runtime.howtochart(3, 4, "PROFIT-P.05P"));
    ASSERT_FALSE(runtime.openindicatorfile(1, "MOVEAV"));
    const Halt halt = testing::runLoop(runtime, [](Runtime& r) -> Outcome {
        if (auto h = r.readmarketfile()) {
            return h;
        }
        const double last = r.marketdata().last;
        if (auto h = r.readindicatorfile(1)) {
            return h;
        }
        // MOVEAV holds the market price itself, so the difference is 0 when both reads stand at
        // the same step. If one input ran ahead or behind, it would show wherever neighbouring
        // prices differ.
        r.indicatordata().data = r.indicatordata().data - last;  // 0 when in step
        r.indicatordata().color = kYellow;
        return std::nullopt;
    });
    EXPECT_EQ(halt.exitCode, 4);
    const auto records = work.readIndicator("PROFIT91.05P");
    EXPECT_EQ(records, std::vector<IndicatorRecord>(quotes.size(), IndicatorRecord{0, kYellow}));
}

TEST_F(IndicatorTest, ProfitWithChartAdjust255KeepsOnlyTheLastStep) {
    const auto quotes = dayOfQuotes("19910102", 935, 1600);
    work.writeMarket("SP_M--91.05M", quotes);
    // With chartadjust 255 the 78 steps are all walked and computed, but the profit file ends with
    // a single record, that of the last step.
    ASSERT_FALSE(runtime.howtochart(3, 255, "PROFIT-P.05P"));
    const Halt halt = testing::runLoop(runtime, [](Runtime& r) -> Outcome {
        if (auto h = r.readmarketfile()) {
            return h;
        }
        r.indicatordata().data = r.marketdata().last;
        r.indicatordata().color = kGreen;
        return std::nullopt;
    });
    EXPECT_EQ(halt.exitCode, 4);
    EXPECT_EQ(work.readIndicator("PROFIT91.05P"),
              (std::vector<IndicatorRecord>{{quotes.back().last, kGreen}}));
}

TEST_F(IndicatorTest, InputOpenFailures) {
    // howtochart opens the market file for indicators and profits, so without this one each case
    // would halt there and never reach its own call.
    work.writeMarket("SP_M--91.05M", dayOfQuotes("19910102", 935, 1600));
    // LATER comes after COPY but before PROFIT, which gives a name that is in the list yet too
    // late for COPY. MACD is in no entry at all and must give the same kind of message.
    work.writeList({{1, "MOVEAV-P.05I"},
                    {2, "COPY---P.05I"},
                    {3, "LATER--P.05I"},
                    {19, "SP_M---P.05M"},
                    {20, "PROFIT-P.05P"}});
    // Puts a year file under COPY's own name, so that its attempt to read itself cannot fail
    // merely because no such file exists.
    work.writeIndicator("COPY--91.05I", std::vector<IndicatorRecord>(3, {7, kGreen}));
    // One refused open: the chartable to set up, the call made straight after set-up, and the
    // whole text expected, which is compared letter for letter.
    struct Case {
        const char* chartable;
        std::function<Outcome(Runtime&)> call;
        std::string message;
    } cases[] = {
        {"COPY---P.05I", [](Runtime& r) { return r.openindicatorfile(1, "LATER-"); },
         "Indicator file -LATER--P.05I- not in list before -COPY---P.05I"},
        {"PROFIT-P.05P", [](Runtime& r) { return r.openindicatorfile(1, "MACD--"); },
         "Indicator file -MACD---P.05I- not in list before -PROFIT-P.05P"},
        {"COPY---P.05I", [](Runtime& r) { return r.openindicatorfile(19, "MOVEAV"); },
         "INCIDATORFILE MUST BE 1..18, YOU USED- 19"},
        {"COPY---P.05I", [](Runtime& r) { return r.openindicatorfile(0, "MOVEAV"); },
         "INCIDATORFILE MUST BE 1..18, YOU USED- 0"},
        {"COPY---P.05I", [](Runtime& r) { return r.openindicatorfile(1, "MOVEAV"); },
         "Can't OPENINDICATORFILE - " + work.chartPath() + "MOVEAV91.05I"},
        // Its own year file, though a previous build left one under that name.
        {"COPY---P.05I", [](Runtime& r) { return r.openindicatorfile(1, "COPY--"); },
         "Can't OPENINDICATORFILE - " + work.chartPath() + "COPY--91.05I"},
        {"PROFIT-P.05P", [](Runtime& r) { return r.openrawstockfile(1, "SP_M--"); },
         "Profit cant openrawstockfile - use indicators"},
        {"COPY---P.05I", [](Runtime& r) { return r.openrawstockfile(0, "SP_M--"); },
         "RAWSTOCKFILE MUST BE 1..6, YOU USED- 0"},
    };
    for (const auto& c : cases) {
        // A new Runtime for each case, so that an open refused in one cannot affect the next.
        Runtime r;
        ASSERT_FALSE(r.howtochart(3, 4, c.chartable)) << c.message;
        const auto halt = c.call(r);
        ASSERT_TRUE(halt) << c.message;
        EXPECT_EQ(halt->exitCode, 2);
        EXPECT_EQ(halt->message, c.message);
    }
}

TEST_F(IndicatorTest, MissingMarketFileFailsAtHowtochart) {
    const auto halt = runtime.howtochart(3, 4, "MOVEAV-P.05I");
    ASSERT_TRUE(halt);
    EXPECT_EQ(halt->exitCode, 2);
    EXPECT_EQ(halt->message, "Can't OPENMARKETFILE - " + work.chartPath() + "SP_M--91.05M");
    // The output year file was created with its first record before the market was looked
    // for: that record is what the file holds when the program has ended.
    runtime.flushAll();
    // The value is 0 because no step has set indicatordata yet, and the yellow comes from the
    // file's creation.
    EXPECT_EQ(work.readIndicator("MOVEAV91.05I"), (std::vector<IndicatorRecord>{{0, kYellow}}));
}

TEST_F(IndicatorTest, ValueOutOfRangeNamesAGarbageStampInPrintableCharacters) {
    // Twelve characters with an escape sequence and a bell byte among them, which a terminal would
    // act on if they were printed as they are. The literal is split because a hex escape takes in
    // every hex digit after it: unsplit, the digits 093 would become part of the \x07.
    work.writeMarket("SP_M--91.05M", {{"1991\x1b[2J\x07"
                                       "093",
                                       1}});
    ASSERT_FALSE(runtime.howtochart(3, 4, "MOVEAV-P.05I"));
    // 1e39 is beyond the largest 6-byte real, about 1.7e38, so encoding the record fails. No loop
    // is needed: howtochart has already read the first market record, and its stamp is the one the
    // message names.
    runtime.indicatordata().data = 1e39;
    const auto halt = runtime.writechartdatafile();
    ASSERT_TRUE(halt);
    EXPECT_EQ(halt->exitCode, kRealOverflow);
    EXPECT_NE(halt->message.find("of 1991\\x1B[2J\\x07093 in"), std::string::npos) << halt->message;
}

TEST_F(IndicatorTest, TruncatedMarketFileIsAReadErrorAndAPartialTailIsIgnored) {
    const auto quotes = dayOfQuotes("19910102", 935, 1600);
    work.writeMarket("SP_M--91.05M", quotes);
    const auto whole = work.dir().read("chart/SP_M--91.05M");
    // Nothing, one byte, and 36 bytes, which is still short of one record. The file exists, so
    // this is a read error and not the failure that a missing market file gives.
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{36}}) {
        SCOPED_TRACE(bytes);
        work.dir().write("chart/SP_M--91.05M",
                         std::vector<std::uint8_t>(whole.begin(), whole.begin() + bytes));
        Runtime fresh;
        const auto halt = fresh.howtochart(3, 4, "MOVEAV-P.05I");
        ASSERT_TRUE(halt);
        EXPECT_EQ(halt->exitCode, kReadError);
        EXPECT_NE(halt->message.find("SP_M--91.05M"), std::string::npos) << halt->message;
    }
    auto cut = whole;
    // The source is whole, not cut: inserting a vector's own range into itself is not allowed, as
    // its iterators may become invalid when it grows.
    cut.insert(cut.end(), whole.begin(), whole.begin() + 36);
    work.dir().write("chart/SP_M--91.05M", cut);
    EXPECT_EQ(runPriceIndicator().exitCode, 4);
    // The 36 extra bytes make no record, so the run has exactly as many steps as there are whole
    // records.
    EXPECT_EQ(work.readIndicator("MOVEAV91.05I").size(), quotes.size());
}

TEST_F(IndicatorTest, TruncatedIndicatorInputIsAReadError) {
    const auto quotes = dayOfQuotes("19910102", 935, 1600);
    work.writeMarket("SP_M--91.05M", quotes);
    // An indicator record takes 7 bytes, so 6 is the longest file without a whole one. The open
    // accepts such a file, and the error comes at the first read.
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{6}}) {
        SCOPED_TRACE(bytes);
        work.dir().write("chart/MOVEAV91.05I", std::vector<std::uint8_t>(bytes, 0x41));
        Runtime fresh;
        ASSERT_FALSE(fresh.howtochart(3, 4, "COPY---P.05I"));
        ASSERT_FALSE(fresh.openindicatorfile(1, "MOVEAV"));
        const Halt halt =
            testing::runLoop(fresh, [](Runtime& r) { return r.readindicatorfile(1); });
        EXPECT_EQ(halt.exitCode, kReadError);
        EXPECT_NE(halt.message.find("MOVEAV91.05I"), std::string::npos) << halt.message;
    }
}

TEST_F(IndicatorTest, IndicatorShorterThanTheMarketIsAReadError) {
    work.writeMarket("SP_M--91.05M", dayOfQuotes("19910102", 935, 1600));
    // One input record against 78 market steps: step 0 reads it, step 1 finds nothing.
    work.writeIndicator("MOVEAV91.05I", {{1, kGreen}});
    ASSERT_FALSE(runtime.howtochart(3, 4, "COPY---P.05I"));
    ASSERT_FALSE(runtime.openindicatorfile(1, "MOVEAV"));
    const Halt halt = testing::runLoop(runtime, [](Runtime& r) { return r.readindicatorfile(1); });
    EXPECT_EQ(halt.exitCode, kReadError);
    // What was written before the error is on disk after flushAll, as at a program's end.
    runtime.flushAll();
    // One record, not two: step 0 writes at position 0, over the record that the file was created
    // with, and step 1 halts in its read before anything is written.
    EXPECT_EQ(work.readIndicator("COPY--91.05I").size(), 1u);
}

}  // namespace
}  // namespace oprocedu
