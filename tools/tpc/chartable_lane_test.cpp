// A compiled chartable takes the usual steps of a run without calling the runtime, and
// converts the records it reads and writes itself. Whatever it does on those
// steps, it leaves the files that the same calls made one by one through the runtime leave:
// each program below runs compiled, and again as C++ through oprocedu::Runtime, over a market
// of two years with over two thousand steps (a few lanes' worth).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/record_file.hpp"
#include "runtime/oprocedu/runtime.hpp"
#include "tools/tpc/chartable_run_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using chartable_run::ChartableRunTest;
using chartable_run::ProgramRun;
using oprocedu::Outcome;
using oprocedu::Runtime;
using oprocedu::testing::dayOfQuotes;
using oprocedu::testing::Level;
using oprocedu::testing::Quote;

class ChartableLaneTest : public ChartableRunTest {
  protected:
    void SetUp() override {
        ChartableRunTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        writeLevel("0930", "1600");
        work.writeList({{1, "INPT---P.05I"}, {2, "MYIND--P.05I"}, {19, "SP_M---P.05M"},
                        {20, "MYPROF-P.05P"}});
        // Weekdays of December 1991 and January 1992, and an indicator input beside them.
        for (const auto& [year, month] : {std::pair{"91", "199112"}, {"92", "199201"}}) {
            std::vector<Quote> quotes;
            for (int day = 1; day <= 31; ++day) {
                if (day % 7 == 0 || day % 7 == 1) {
                    continue;
                }
                char date[16];
                std::snprintf(date, sizeof date, "%s%02d", month, day);
                quotes = quotes + dayOfQuotes(date, 935, 1600);
            }
            writeMarketAndInput(year, quotes);
        }
    }

    // The market year file of `year` (two digits) and the indicator input beside it, one
    // record a quote.
    void writeMarketAndInput(const std::string& year, const std::vector<Quote>& quotes) {
        work.writeMarket("SP_M--" + year + ".05M", quotes);
        std::vector<formats::IndicatorRecord> input;
        for (std::size_t k = 0; k < quotes.size(); ++k) {
            input.push_back({double(k % 1000) / 8 - 40, std::uint8_t(k % 16)});
        }
        work.writeIndicator("INPT--" + year + ".05I", input);
    }

    // The level: December 1991 and January 1992, the indicator window as given.
    void writeLevel(const std::string& indicatorStart, const std::string& indicatorEnd) {
        Level level;
        level.start = "19911202";
        level.end = "19920131";
        level.indicatorStart = indicatorStart;
        level.indicatorEnd = indicatorEnd;
        work.writeSettings(level);
    }

    // The chart directory's files of a run.
    std::map<std::string, std::vector<std::uint8_t>> chartFiles() const {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& entry : fs::directory_iterator(work.dir().path() / "chart")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("MYIND-", 0) == 0 || name.rfind("MYPROF", 0) == 0 ||
                name.rfind("MYMKT-", 0) == 0) {
                files[name] = work.dir().read("chart/" + name);
            }
        }
        return files;
    }
    void removeOutputs() {
        for (const auto& [name, bytes] : chartFiles()) {
            fs::remove(work.dir().path() / "chart" / name);
        }
    }

    // Compiles and runs `source`, then runs `mirror` through a Runtime in the same directory
    // (the working directory of the test): the exit code of each, and the files of each.
    struct Both {
        int compiled = -1, mirrored = -1;
        std::string out;  // the compiled program's
        std::map<std::string, std::vector<std::uint8_t>> compiledFiles, mirroredFiles;
    };
    Both runBoth(const std::string& fileName, const std::string& source,
                 const std::function<int(Runtime&)>& mirror) {
        Both both;
        const ProgramRun run = compileAndRun(fileName, source);
        both.compiled = run.exitCode;
        both.out = run.out;
        both.compiledFiles = chartFiles();
        removeOutputs();
        {
            Runtime r;
            r.setWarnings([](std::string_view) {});
            both.mirrored = mirror(r);
            r.flushAll();
        }
        both.mirroredFiles = chartFiles();
        return both;
    }
};

// A whole source: the unit, the list name, then `rest` (declarations and the program block).
std::string source(const std::string& name, const std::string& rest) {
    return "USES OPROCEDU;\nCONST datafilename='" + name + "';\n" + rest + "END.\n";
}

// A chartable made as calls of the runtime: Howtochart(line, chartadjust, listName), indicator
// input 1 if one is named, then the loop of every chartable with `step`. The exit code.
int mirror(Runtime& r, const std::string& listName, int chartadjust, const std::string& input,
           const std::function<Outcome(Runtime&)>& step) {
    if (auto halt = r.howtochart(3, chartadjust, listName)) {
        return halt->exitCode;
    }
    if (!input.empty()) {
        if (auto halt = r.openindicatorfile(1, input)) {
            return halt->exitCode;
        }
    }
    return oprocedu::testing::runLoop(r, step).exitCode;
}

// An indicator that reads the market, an indicator input and the date on every step, and
// writes every kind of value a record can hold: zero and minus zero, the smallest and largest
// reals, values that round to zero or up to the smallest, and on some steps twice.
const std::string kUnusualIndicator = source("MYIND--P.05I", R"(
VAR k:longint; v:real; d:datetext;
BEGIN
 Howtochart(line,autoadjust,datafilename);
 openindicatorfile(1,'INPT--');
 k:=0;
 REPEAT
  Readmarketfile;
  Readindicatorfile(1);
  k:=k+1;
  d:=Currentdate;
  v:=indicatordata.data*indicatordata.color+marketdata.last/1000+ord(d[8]);
  CASE k MOD 16 OF
   0: v:=0;
   1: v:=-v;
   2: v:=2.9387358770557188E-39;
   3: v:=1.0E-39;
   6: v:=1.7E38;
   7: v:=-1.7E38;
   8: v:=0.1;
   9: BEGIN v:=0; v:=-v; END;
   10: v:=2.9387358770557185E-39;
  END;
  indicatordata.data:=v;
  indicatordata.color:=k MOD 16;
  Writechartdatafile;
  IF k MOD 16=5 THEN BEGIN indicatordata.data:=v+1; Writechartdatafile; END;
  Nexttime;
 UNTIL Alldone;
 Done;
)");

int unusualIndicator(Runtime& r) {
    long k = 0;
    return mirror(r, "MYIND--P.05I", 4, "INPT--", [&](Runtime& rt) -> Outcome {
        if (auto halt = rt.readmarketfile()) {
            return halt;
        }
        if (auto halt = rt.readindicatorfile(1)) {
            return halt;
        }
        ++k;
        const std::string_view d = rt.currentdate();
        double v = rt.indicatordata().data * rt.indicatordata().color +
                   rt.marketdata().last / 1000 + static_cast<unsigned char>(d[7]);
        switch (k % 16) {
            case 0: v = 0; break;
            case 1: v = -v; break;
            case 2: v = 2.9387358770557188E-39; break;
            case 3: v = 1.0E-39; break;
            case 6: v = 1.7E38; break;
            case 7: v = -1.7E38; break;
            case 8: v = 0.1; break;
            case 9: v = -0.0; break;
            case 10: v = 2.9387358770557185E-39; break;
            default: break;
        }
        rt.indicatordata().data = v;
        rt.indicatordata().color = static_cast<unsigned char>(k % 16);
        if (k % 16 == 5) {  // written twice: the loop writes v + 1 over v
            if (auto halt = rt.writechartdatafile()) {
                return halt;
            }
            rt.indicatordata().data = v + 1;
        }
        return std::nullopt;
    });
}

// Also with an indicator window inside the market's, whose steps outside it repeat the
// record before.
TEST_F(ChartableLaneTest, UnusualWritesAndReadsLeaveTheFilesOfTheSameCallsOneByOne) {
    for (const auto& [start, end] : {std::pair{"0930", "1600"}, {"1000", "1500"}}) {
        SCOPED_TRACE(std::string(start) + "-" + end);
        writeLevel(start, end);
        const Both both = runBoth("MYIND--P.05I", kUnusualIndicator, unusualIndicator);
        EXPECT_EQ(both.compiled, 4) << both.out;
        EXPECT_EQ(both.mirrored, 4);
        ASSERT_EQ(both.mirroredFiles.size(), 2u);
        EXPECT_GT(both.mirroredFiles.begin()->second.size(), 7u * 1500);
        EXPECT_TRUE(both.compiledFiles == both.mirroredFiles);
        removeOutputs();
    }
}

// An input year longer than its read window: the lane takes the input up to the window's
// end, and the runtime's call then reads the next window and takes the lane on from there.
TEST_F(ChartableLaneTest, AnInputLongerThanItsReadWindowIsReadAcrossTheWindows) {
    Level level;
    level.start = "19910101";
    level.end = "19910531";
    level.marketStart = level.indicatorStart = "0000";
    level.marketEnd = level.indicatorEnd = "2355";
    work.writeSettings(level);
    std::vector<Quote> quotes;
    for (int month = 1; month <= 5; ++month) {
        for (int day = 1; day <= 28; ++day) {
            char date[16];
            std::snprintf(date, sizeof date, "1991%02d%02d", month, day);
            quotes = quotes + dayOfQuotes(date, 0, 2355);
        }
    }
    const std::size_t window = formats::RecordFile::windowRecords(
        formats::IndicatorRecord::kSize, oprocedu::kYearFileBufferBytes);
    ASSERT_GT(quotes.size(), window + 1000);
    writeMarketAndInput("91", quotes);

    // Every record written is the input's, so that no step hides a wrong read.
    const std::string text = source("MYIND--P.05I", R"(
BEGIN
 Howtochart(line,autoadjust,datafilename);
 openindicatorfile(1,'INPT--');
 REPEAT
  Readmarketfile;
  Readindicatorfile(1);
  indicatordata.data:=indicatordata.data+marketdata.last/1000;
  Writechartdatafile;
  Nexttime;
 UNTIL Alldone;
 Done;
)");
    const Both both = runBoth("MYIND--P.05I", text, [](Runtime& r) {
        return mirror(r, "MYIND--P.05I", 4, "INPT--", [](Runtime& rt) -> Outcome {
            if (auto halt = rt.readmarketfile()) {
                return halt;
            }
            if (auto halt = rt.readindicatorfile(1)) {
                return halt;
            }
            rt.indicatordata().data += rt.marketdata().last / 1000;
            return std::nullopt;
        });
    });
    EXPECT_EQ(both.compiled, 4) << both.out;
    EXPECT_EQ(both.mirrored, 4);
    ASSERT_EQ(both.mirroredFiles.size(), 1u);
    EXPECT_EQ(both.mirroredFiles.begin()->second.size(), 7 * quotes.size());
    EXPECT_TRUE(both.compiledFiles == both.mirroredFiles);
}

// A profit that leaves the rebuild file alone writes its one record over and over.
TEST_F(ChartableLaneTest, AProfitThatLeavesTheRebuildFileWritesOneRecord) {
    const std::string text = source("MYPROF-P.05P", R"(
VAR total:real;
BEGIN
 Howtochart(line,255,datafilename);
 total:=0;
 REPEAT
  Readmarketfile;
  total:=total+marketdata.last/100000;
  indicatordata.data:=total;
  indicatordata.color:=green;
  Writechartdatafile;
  Nexttime;
 UNTIL Alldone;
 Done;
)");
    const Both both = runBoth("MYPROF-P.05P", text, [](Runtime& r) {
        double total = 0;
        return mirror(r, "MYPROF-P.05P", 255, "", [&](Runtime& rt) -> Outcome {
            if (auto halt = rt.readmarketfile()) {
                return halt;
            }
            total += rt.marketdata().last / 100000;
            rt.indicatordata().data = total;
            rt.indicatordata().color = 2;
            return std::nullopt;
        });
    });
    EXPECT_EQ(both.compiled, 4) << both.out;
    EXPECT_EQ(both.mirrored, 4);
    ASSERT_EQ(both.mirroredFiles.size(), 2u);
    EXPECT_EQ(both.mirroredFiles.begin()->second.size(), 7u);
    EXPECT_TRUE(both.compiledFiles == both.mirroredFiles);
}

// A value too large for a file, a step without a record, or a run-time error of the
// chartable's own, in the middle of a lane: the run ends there, and every record written
// before it is in the file.
TEST_F(ChartableLaneTest, AFailureInTheMiddleOfALaneKeepsTheRecordsBeforeIt) {
    struct Case {
        const char* failure;  // what step 1500 does
        int exitCode;
    } cases[] = {{"indicatordata.data:=1.0E39;", 205},
                 {"BEGIN Nexttime; k:=k+1; END;", 101},
                 {"k:=k DIV (k-k);", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        const std::string text = source("MYIND--P.05I", std::string(R"(
VAR k:longint;
BEGIN
 Howtochart(line,autoadjust,datafilename);
 k:=0;
 REPEAT
  Readmarketfile;
  k:=k+1;
  indicatordata.data:=marketdata.last/7;
  indicatordata.color:=k MOD 16;
  IF k=1500 THEN )") + c.failure + R"(
  Writechartdatafile;
  Nexttime;
 UNTIL Alldone;
 Done;
)");
        const Both both = runBoth("MYIND--P.05I", text, [&](Runtime& r) {
            long k = 0;
            return mirror(r, "MYIND--P.05I", 4, "", [&](Runtime& rt) -> Outcome {
                if (auto halt = rt.readmarketfile()) {
                    return halt;
                }
                ++k;
                rt.indicatordata().data = rt.marketdata().last / 7;
                rt.indicatordata().color = static_cast<unsigned char>(k % 16);
                if (k == 1500 && c.exitCode == 205) {
                    rt.indicatordata().data = 1.0E39;
                }
                if (k == 1500 && c.exitCode == 101) {
                    if (auto halt = rt.nexttime()) {
                        return halt;
                    }
                    ++k;
                }
                if (k == 1500 && c.exitCode == 200) {
                    return oprocedu::Halt{200, "division by zero"};
                }
                return std::nullopt;
            });
        });
        EXPECT_EQ(both.compiled, c.exitCode);
        EXPECT_EQ(both.mirrored, c.exitCode);
        ASSERT_EQ(both.mirroredFiles.size(), 1u);
        EXPECT_EQ(both.mirroredFiles.begin()->second.size(), 7u * 1499);
        EXPECT_TRUE(both.compiledFiles == both.mirroredFiles);
        removeOutputs();
    }
}

// Raw data of December 1991 and January 1992 with what a walk has to step around: gaps, a
// day that starts late, records off the time grid, the same stamp twice, a damaged stamp and
// a zero volume. Every record is told apart by its price.
std::map<std::string, std::vector<Quote>> unusualRawData() {
    std::map<std::string, std::vector<Quote>> byYear;
    int n = 0;
    for (const auto& [year, month] : {std::pair{"91", "199112"}, {"92", "199201"}}) {
        for (int day = 1; day <= 31; ++day) {
            if (day % 7 == 0 || day % 7 == 1) {
                continue;
            }
            const int first = day % 5 == 0 ? 11 * 60 : 9 * 60 + 35;
            for (int t = first; t <= 16 * 60; t += 5) {
                ++n;
                if (n % 37 == 0) {
                    continue;  // a gap
                }
                const int minute = n % 53 == 0 ? t + 2 : t;
                char stamp[48];
                std::snprintf(stamp, sizeof stamp, "%s%02d%02d%02d", month, day, minute / 60,
                              minute % 60);
                std::string text = stamp;
                if (n % 211 == 0) {
                    text[10] = 'X';
                }
                const double price = 300 + n * 0.25;
                Quote quote{text, price, price + 0.5, price - 0.5, n % 97 == 0 ? 0.0 : 100.0 * n};
                byYear[year].push_back(quote);
                if (n % 89 == 0) {
                    quote.last += 0.125;
                    byYear[year].push_back(quote);
                }
            }
        }
    }
    return byYear;
}

// A market chartable that, on some steps, leaves out its read, reads twice, writes twice,
// writes other values than it read or another stamp, or takes the date: every one of them
// as the same calls one by one through the runtime make them. On step 1500 it does `failure`.
struct MarketFailure {
    const char* pascal;
    int exitCode;
} const kMarketFailures[] = {{"", 4},
                             {"marketdata.last:=1.0E39;", 205},
                             {"Readmarketfile;", 103}};

std::string unusualMarket(const MarketFailure& failure) {
    return source("MYMKT--P.05M", std::string(R"(
VAR k:longint; d:datetext;
BEGIN
 Howtochart(candlestick,autoadjust,datafilename);
 openrawstockfile(1,'MYRAW-');
 k:=0;
 REPEAT
  k:=k+1;
  IF k MOD 5<>0 THEN Readrawstockfile(1);
  IF k MOD 9=0 THEN Readrawstockfile(1);
  IF k MOD 7=0 THEN marketdata.high:=marketdata.high+0.25;
  IF k MOD 3=0 THEN marketdata.timestamp:='X';
  IF k MOD 17=0 THEN BEGIN d:=Currentdate; marketdata.volume:=marketdata.volume+ord(d[8]); END;
  IF k=1500 THEN BEGIN )") + failure.pascal + R"( END;
  IF k MOD 13=0 THEN Writechartdatafile;
  Writechartdatafile;
  Nexttime;
 UNTIL Alldone;
 Done;
)");
}

int unusualMarketCalls(Runtime& r, const MarketFailure& failure) {
    if (auto halt = r.howtochart(1, 4, "MYMKT--P.05M")) {
        return halt->exitCode;
    }
    if (auto halt = r.openrawstockfile(1, "MYRAW-")) {
        return halt->exitCode;
    }
    long k = 0;
    return oprocedu::testing::runLoop(r, [&](Runtime& rt) -> Outcome {
        ++k;
        for (const bool read : {k % 5 != 0, k % 9 == 0}) {
            if (read) {
                if (auto halt = rt.readrawstockfile(1)) {
                    return halt;
                }
            }
        }
        oprocedu_market& m = rt.marketdata();
        if (k % 7 == 0) {
            m.high += 0.25;
        }
        if (k % 3 == 0) {
            m.timestamp[0] = 1;
            m.timestamp[1] = 'X';
        }
        if (k % 17 == 0) {
            m.volume += static_cast<unsigned char>(rt.currentdate()[7]);
        }
        if (k == 1500 && failure.exitCode == 205) {
            m.last = 1.0E39;
        }
        if (k == 1500 && failure.exitCode == 103) {
            if (auto halt = rt.readmarketfile()) {
                return halt;
            }
        }
        if (k % 13 == 0) {
            return rt.writechartdatafile();
        }
        return std::nullopt;
    }).exitCode;
}

// The market run's lane: the steps that the walk of the raw input takes in the usual way.
TEST_F(ChartableLaneTest, AMarketRunWritesTheFilesOfTheSameCallsOneByOne) {
    work.writeList({{19, "MYMKT--P.05M"}, {20, "MYPROF-P.05P"}});
    for (const auto& [year, quotes] : unusualRawData()) {
        work.writeRaw("MYRAW-" + year + ".05R", quotes);
    }
    for (const auto& failure : kMarketFailures) {
        SCOPED_TRACE(failure.pascal);
        const Both both =
            runBoth("MYMKT--P.05M", unusualMarket(failure),
                    [&](Runtime& r) { return unusualMarketCalls(r, failure); });
        EXPECT_EQ(both.compiled, failure.exitCode) << both.out;
        EXPECT_EQ(both.mirrored, failure.exitCode);
        ASSERT_FALSE(both.mirroredFiles.empty());
        std::size_t records = 0;
        for (const auto& [name, bytes] : both.mirroredFiles) {
            records += bytes.size() / formats::QuoteRecord::kSize;
        }
        EXPECT_GT(records, failure.exitCode == 4 ? 3000u : 1000u);
        EXPECT_TRUE(both.compiledFiles == both.mirroredFiles);
        removeOutputs();
    }
}

// Currentdateis(text) against Currentdate = text on every step of an indicator run and of a
// market run, inside their lanes and out: the date itself, the day before, texts of seven
// and nine characters, an eight-character text with its last character changed, and ''.
std::string dateTests(const std::string& name, const std::string& howtochart,
                      const std::string& read) {
    return source(name, R"(
VAR day,d,e:datetext; long:string; wrong,same,other:longint;
PROCEDURE Test(CONST text:string);
BEGIN
  IF Currentdateis(text)<>(Currentdate=text) THEN wrong:=wrong+1;
END;
BEGIN
 )" + howtochart + R"(
 day:='';
 wrong:=0; same:=0; other:=0;
 REPEAT
  )" + read + R"(
  d:=Currentdate;
  e:=d; e[8]:=chr(ord(e[8])+1);
  long:=d+'0';
  Test(d); Test(day); Test(copy(d,1,7)); Test(long); Test(e); Test('');
  IF Currentdateis(day) THEN same:=same+1 ELSE other:=other+1;
  day:=d;
  Writechartdatafile;
  Nexttime;
 UNTIL Alldone;
 writeln('WRONG ',wrong,' SAME ',same,' OTHER ',other);
 Done;
)");
}

TEST_F(ChartableLaneTest, CurrentdateisIsTheComparisonOfCurrentdate) {
    work.writeList({{2, "MYIND--P.05I"}, {19, "MYMKT--P.05M"}});
    for (const auto& [year, quotes] : unusualRawData()) {
        work.writeRaw("MYRAW-" + year + ".05R", quotes);
    }
    // The market first: the indicator run's market is the one it writes.
    const std::pair<std::string, std::string> runs[] = {
        {"MYMKT--P.05M",
         dateTests("MYMKT--P.05M",
                   "Howtochart(candlestick,autoadjust,datafilename); openrawstockfile(1,'MYRAW-');",
                   "Readrawstockfile(1);")},
        {"MYIND--P.05I", dateTests("MYIND--P.05I", "Howtochart(line,autoadjust,datafilename);",
                                   "Readmarketfile;")}};
    for (const auto& [name, text] : runs) {
        SCOPED_TRACE(name);
        const ProgramRun run = compileAndRun(name, text);
        EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
        int wrong = -1, same = 0, other = 0;
        ASSERT_EQ(std::sscanf(run.out.c_str(), " WRONG %d SAME %d OTHER %d", &wrong, &same, &other),
                  3)
            << run.out;
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(same, 3000);  // steps within a day
        EXPECT_GT(other, 30);   // the first step of each day
    }
}

}  // namespace
