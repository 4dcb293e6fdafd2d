/*
 * Runs the importer end to end in temporary directories and reads the raw files back. Most tests
 * call parseOptions and runImport in process through import, which captures the exit code and both
 * streams; the command line test also starts the real program. Expected values come from a slice
 * of real bars covering one day of 2018 and two of 2019, or from small CSV texts written by the
 * test itself. Failure cases compare the raw file before and after and look for leftover temporary
 * and backup files.
 */
#include "quoteimport/csv/csv_import.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "quoteimport/merge_engine.hpp"
#include "quoteimport/test_process.hpp"
#include "runtime/formats/typed_file.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/temp_dir.hpp"

namespace csvimport {
namespace {

namespace fs = std::filesystem;
using formats::QuoteRecord;

// Falls back to the current directory when WB_SOURCE_DIR is not set, so the tests then have to be
// started from the source root.
std::string sourceFile(const std::string& relative) {
    const char* root = std::getenv("WB_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/" + relative;
}

std::vector<QuoteRecord> readRaw(const std::string& path) {
    std::vector<QuoteRecord> out;
    auto file = formats::TypedFile<QuoteRecord>::open(path, formats::RecordFile::Mode::ReadOnly);
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value. The loop condition tests the file again, so a failed open yields an empty vector.
    EXPECT_TRUE(file) << path;
    for (std::int64_t k = 0; file && k < file->count(); ++k) {
        out.push_back(file->read(k).value());
    }
    return out;
}

struct Run {
    int code;
    std::string out;
    std::string err;
};

Run import(const std::vector<std::string>& args) {
    auto options = parseOptions(args);
    EXPECT_TRUE(options) << options.error();
    std::ostringstream out, err;
    // -1 is a code runImport does not return, so arguments that fail to parse cannot pass for a
    // failed import.
    const int code = options ? runImport(*options, out, err) : -1;
    return {code, out.str(), err.str()};
}

// A record as the file holds it: values rounded to Real6.
void expectRecord(const QuoteRecord& r, const std::string& stamp, double last, double high,
                  double low, double volume) {
    EXPECT_EQ(r.timestamp.view(), stamp);
    // Prices are compared with a tolerance because the stored values are rounded; volumes are
    // whole numbers and must match exactly.
    EXPECT_NEAR(r.last, last, 1e-9) << stamp;
    EXPECT_NEAR(r.high, high, 1e-9) << stamp;
    EXPECT_NEAR(r.low, low, 1e-9) << stamp;
    EXPECT_EQ(r.volume, volume) << stamp;
}

// Set while the program starts, before any test runs, so WB_SOURCE_DIR has to be in the
// environment by then.
const std::string kSlice = sourceFile("quoteimport/testdata/spy_slice.csv");

// From 09:35 to 16:00 in steps of five minutes there are 385 / 5 + 1 = 78 stamps a day, hence 78
// records for the one day of 2018 and 156 for the two of 2019. The file stamps its bars by their
// start, so the 09:30 bar appears as 0935.
TEST(CsvImport, TwoYearsInOneFileGiveTwoRawFilesStampedAtBarEnd) {
    testsupport::TempDir dir;
    const auto run = import({"--stock", "spy", "--increment", "05", "--window", "0935-1600",
                             "--dir", dir.path().string(), kSlice});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "CREATED FILE \"" + dir.prefix() +
                           "SPY---18.05R\": 78 RECORDS, 78 NEW, 0 ALREADY THERE\n"
                           "CREATED FILE \"" +
                           dir.prefix() +
                           "SPY---19.05R\": 156 RECORDS, 156 NEW, 0 ALREADY THERE\n");
    const auto y18 = readRaw(dir.file("SPY---18.05R"));
    const auto y19 = readRaw(dir.file("SPY---19.05R"));
    ASSERT_EQ(y18.size(), 78u);
    ASSERT_EQ(y19.size(), 156u);
    expectRecord(y18.front(), "201812310935", 250.03, 250.07, 249.29, 25406);
    expectRecord(y18.back(), "201812311600", 250.06, 250.07, 248.06, 893033);
    expectRecord(y19.front(), "201901020935", 246.3, 246.59, 245.95, 30135);
    // The bar without trades leaves the running volume where it was.
    const auto zero = std::find_if(y19.begin(), y19.end(), [](const QuoteRecord& r) {
        return r.timestamp == std::string_view("201901231415");
    });
    // ASSERT, because the lines below dereference the iterator and the record before it. That one
    // exists, as the year starts with an earlier day.
    ASSERT_NE(zero, y19.end());
    EXPECT_EQ(zero->volume, 479959);
    EXPECT_EQ((zero - 1)->volume, 479959);
}

TEST(CsvImport, PerBarVolumeBecomesTheDaysRunningVolume) {
    testsupport::TempDir dir;
    // The same slice without its running-volume column: the sums must match it.
    ASSERT_EQ(import({"--stock", "A", "--increment", "05", "--dir", dir.prefix(), kSlice}).code, 0);
    // The dashes drop the last three columns, which leaves the volume of each bar as the only
    // source, to be summed up by the importer.
    ASSERT_EQ(import({"--stock", "B", "--increment", "05", "--dir", dir.prefix(), "--columns",
                      "datetime,open,high,low,close,volume,-,-,-", kSlice})
                  .code,
              0);
    // The files are compared byte for byte, so prices and stamps have to agree as well as volumes.
    EXPECT_EQ(dir.read("A-----19.05R"), dir.read("B-----19.05R"));
    EXPECT_EQ(dir.read("A-----18.05R"), dir.read("B-----18.05R"));

    // Bars outside the window still count towards the day's volume; a new day starts at 0.
    dir.write("v.csv", std::string("date,time,high,low,close,volume\n"
                                   "2019-01-02,09:30,2,1,1.5,10\n"
                                   "2019-01-02,09:35,2,1,1.5,5\n"
                                   "2019-01-03,09:35,2,1,1.5,7\n"));
    ASSERT_EQ(import({"--stock", "V", "--increment", "05", "--window", "0940-1600", "--dir",
                      dir.prefix(), dir.file("v.csv")})
                  .code,
              0);
    const auto v = readRaw(dir.file("V-----19.05R"));
    ASSERT_EQ(v.size(), 2u);
    // The 09:30 bar ends at 09:35, before the window opens, and gets no record, but its 10 is in
    // the 15 of the next bar. The following day shows 7, not 22.
    expectRecord(v[0], "201901020940", 1.5, 2, 1, 15);
    expectRecord(v[1], "201901030940", 1.5, 2, 1, 7);
}

// Combining has to take the price and running volume from the last bar but the high and low from
// all of them. The slice is used with increments of 15 minutes and of a whole day.
TEST(CsvImport, ShortBarsAreCombinedIntoBarsOfTheIncrement) {
    testsupport::TempDir dir;
    ASSERT_EQ(import({"--stock", "SPY", "--increment", "15", "--dir", dir.prefix(), kSlice}).code,
              0);
    const auto y18 = readRaw(dir.file("SPY---18.15R"));
    // The trading day of 390 minutes gives 390 / 15 = 26 bars.
    ASSERT_EQ(y18.size(), 26u);
    // 09:30, 09:35 and 09:40 end at 09:45: the last one's price and running volume.
    expectRecord(y18.front(), "201812310945", 249.65, 250.16, 249.29, 49488);
    // The last five-minute bar of the day has the same price, high, low and volume.
    expectRecord(y18.back(), "201812311600", 250.06, 250.07, 248.06, 893033);

    // CL makes one record per day, stamped with the day's last bar inside the window.
    ASSERT_EQ(import({"--stock", "SPY", "--increment", "CL", "--window", "0935-1600", "--dir",
                      dir.prefix(), kSlice})
                  .code,
              0);
    const auto closes = readRaw(dir.file("SPY---19.CLR"));
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[0].timestamp.view(), "201901021600");
    EXPECT_EQ(closes[1].timestamp.view(), "201901231600");
    // High and low span the whole day: 250.16 was reached in the first quarter of an hour, and
    // 247.47 is below the 248.06 of the closing bar. Price and volume are those of the 16:00 bar.
    expectRecord(readRaw(dir.file("SPY---18.CLR")).at(0), "201812311600", 250.06, 250.16, 247.47,
                 893033);

    // Bars longer than the increment cannot be split.
    dir.write("h.csv", std::string("datetime,high,low,close,volume\n"
                                   "2019-01-02 09:30,2,1,1.5,10\n"
                                   "2019-01-02 10:30,2,1,1.5,5\n"));
    // The two bars are 60 minutes apart, which is taken as the bar length and is more than the 30
    // asked for.
    const auto run =
        import({"--stock", "H", "--increment", "30", "--dir", dir.prefix(), dir.file("h.csv")});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "csvimport: " + dir.file("h.csv") +
                           ": the bars are 60 minutes apart, longer than the increment 30\n"
                           "Nothing was written.\n");
    EXPECT_FALSE(fs::exists(dir.file("H-----19.30R")));
}

// The bad value sits in the last line, after a good bar of 2018 and one of 2019. Neither year may
// be touched, which shows that the whole file is read before the first merge.
TEST(CsvImport, BadLineIsReportedAndNothingIsWritten) {
    testsupport::TempDir dir;
    dir.write("bad.csv", std::string("datetime,open,high,low,close,volume\n"
                                     "2018-12-31 15:55:00,1,2,1,1.5,10\n"
                                     "2019-01-02 09:30:00,1,2,1,1.5,10\n"
                                     "2019-01-02 09:35:00,1,2,1,1.5,ten\n"));
    const QuoteRecord old{formats::PString<12>("201901020935"), 9, 9, 9, 9};
    {
        // The inner block closes the file and ends its handle before the bytes are read for
        // comparison.
        auto file = formats::TypedFile<QuoteRecord>::create(dir.file("SPY---19.05R"), old);
        ASSERT_TRUE(file->close());
    }
    const auto before = dir.read("SPY---19.05R");
    const auto run =
        import({"--stock", "SPY", "--increment", "05", "--dir", dir.prefix(), dir.file("bad.csv")});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "csvimport: " + dir.file("bad.csv") +
                           ": line 4, column 6 (volume): \"ten\" is not a number\n"
                           "Nothing was written.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.read("SPY---19.05R"), before);
    // The 2018 file would be there if the good first bar had been merged; the other two names are
    // the backup and the temporary file of 2019.
    for (const char* name : {"SPY---18.05R", "SPY---19.OLD", "SPY---19.TMP"}) {
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    }
}

TEST(CsvImport, ExistingRecordsStayAndThePreviousFileBecomesTheBackup) {
    testsupport::TempDir dir;
    // The odd values of 9 differ from every bar in the CSV, so it shows which of two records with
    // the same stamp has survived.
    const QuoteRecord old{formats::PString<12>("201901020935"), 9, 9, 9, 9};
    {
        auto file = formats::TypedFile<QuoteRecord>::create(dir.file("SPY---19.05R"), old);
        ASSERT_TRUE(file->close());
    }
    const auto before = dir.read("SPY---19.05R");
    dir.write("end.csv", std::string("datetime,high,low,close,volume\n"
                                     "2019-01-02 09:30,2,1,1.5,10\n"
                                     "2019-01-02 09:35,2,1,1.5,5\n"
                                     "2019-01-02 09:40,2,1,1.5,5\n"));
    // With end stamps the times are kept as they are, so the 09:35 bar meets the old record at
    // 0935.
    const auto run = import({"--stock", "SPY", "--increment", "05", "--stamps", "end", "--dir",
                             dir.prefix(), dir.file("end.csv")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "CREATED FILE \"" + dir.prefix() +
                           "SPY---19.05R\": 3 RECORDS, 2 NEW, 1 ALREADY THERE\n");
    const auto merged = readRaw(dir.file("SPY---19.05R"));
    ASSERT_EQ(merged.size(), 3u);
    expectRecord(merged[0], "201901020930", 1.5, 2, 1, 10);
    EXPECT_EQ(merged[1], old);
    // The volume is 10 + 5 + 5 = 20: the 09:35 bar gave way to the old record, but its volume
    // still counts in the running sum.
    expectRecord(merged[2], "201901020940", 1.5, 2, 1, 20);
    EXPECT_EQ(dir.read("SPY---19.OLD"), before);

    // The same bars again change nothing: the file and its backup stay as they are.
    const auto merged19 = dir.read("SPY---19.05R");
    const auto again = import({"--stock", "SPY", "--increment", "05", "--stamps", "end", "--dir",
                               dir.prefix(), dir.file("end.csv")});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "UNCHANGED FILE \"" + dir.prefix() +
                             "SPY---19.05R\": 3 RECORDS, 0 NEW, 3 ALREADY THERE\n");
    EXPECT_EQ(dir.read("SPY---19.05R"), merged19);
    // Had the second run replaced the file, the backup would now hold the merged records and the
    // original would be gone.
    EXPECT_EQ(dir.read("SPY---19.OLD"), before);
    EXPECT_FALSE(fs::exists(dir.file("SPY---19.TMP")));
}

// The write fails partway through the temporary file, at a point where the raw file has not been
// renamed or changed. Afterwards there must be no temporary file and no backup either.
TEST(CsvImport, DiskFullLeavesTheRawFileAsItWas) {
    testsupport::TempDir dir;
    const QuoteRecord old{formats::PString<12>("201901020935"), 9, 9, 9, 9};
    {
        auto file = formats::TypedFile<QuoteRecord>::create(dir.file("SPY---19.05R"), old);
        ASSERT_TRUE(file->close());
    }
    const auto before = dir.read("SPY---19.05R");
    std::string csv = "datetime,high,low,close,volume\n";
    // One bar every five minutes around the clock: 1440 / 5 = 288 lines.
    for (int minute = 0; minute < 24 * 60; minute += 5) {
        char line[64];
        std::snprintf(line, sizeof line, "2019-01-03 %02d:%02d,2,1,1.5,10\n", minute / 60,
                      minute % 60);
        csv += line;
    }
    dir.write("day.csv", csv);
    // The qualified name is needed: inside a test body, plain Run finds the member function of
    // testing::Test. The variable is declared outside the block so that the result outlives the
    // limit.
    csvimport::Run run;
    {
        const testsupport::FileSizeLimit diskFull(4096);  // the day's 288 records need 10 kB
        run = import(
            {"--stock", "SPY", "--increment", "05", "--dir", dir.prefix(), dir.file("day.csv")});
    }
    EXPECT_EQ(run.code, 1);
    // The text is the system's message for exceeding a file size limit, which stands in here for a
    // full disk.
    EXPECT_NE(run.err.find("SPY---19.TMP: File too large"), std::string::npos) << run.err;
    EXPECT_EQ(dir.read("SPY---19.05R"), before);
    EXPECT_FALSE(fs::exists(dir.file("SPY---19.TMP")));
    EXPECT_FALSE(fs::exists(dir.file("SPY---19.OLD")));
}

TEST(CsvImport, CommandLine) {
    testsupport::TempDir dir;
    {
        quoteimport::testing::TestProcess help(CSVIMPORT_EXE, {"--help"}, dir.path());
        EXPECT_EQ(help.finish(), 0);
        EXPECT_EQ(help.output(), kHelp);
    }
    // In turn: no stock, an increment that is not offered, a slash in the stock name, a window
    // that ends before it starts, and no CSV file.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--increment", "05", "x.csv"},
          {"--stock", "SPY", "--increment", "07", "x.csv"},
          {"--stock", "S/P", "--increment", "05", "x.csv"},
          {"--stock", "SPY", "--increment", "05", "--window", "1600-0930", "x.csv"},
          {"--stock", "SPY", "--increment", "05"}}) {
        EXPECT_FALSE(parseOptions(args));
        // The same arguments go to the real program, since the exit code 2 for a bad command line
        // is set outside runImport.
        quoteimport::testing::TestProcess process(CSVIMPORT_EXE, args, dir.path());
        EXPECT_EQ(process.finish(), 2);
    }
}

// The whole SPY file of the shared data, when it is there.
TEST(CsvImport, WholeSpyFile) {
    const std::string spy = "/work/shared/data/SPY_5min_2018-2020.csv";
    if (!fs::exists(spy)) {
        // GTEST_SKIP also returns from the test, so nothing below runs without the file.
        GTEST_SKIP() << spy << " is not there";
    }
    testsupport::TempDir dir;
    const auto run = import({"--stock", "SPY", "--increment", "05", "--window", "0935-1600",
                             "--dir", dir.prefix(), spy});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto y18 = readRaw(dir.file("SPY---18.05R"));
    const auto y19 = readRaw(dir.file("SPY---19.05R"));
    const auto y20 = readRaw(dir.file("SPY---20.05R"));
    EXPECT_EQ(y18.size(), 19290u);
    EXPECT_EQ(y19.size(), 19308u);
    EXPECT_EQ(y20.size(), 19422u);
    expectRecord(y18.front(), "201801020935", 267.47, 267.89, 267.46, 25179);
    expectRecord(y18.back(), "201812311600", 250.06, 250.07, 248.06, 893033);
    expectRecord(y19.front(), "201901020935", 246.3, 246.59, 245.95, 30135);
    expectRecord(y20.back(), "202012311600", 373.87, 374.66, 373.83, 412839);
    // The feed outage of 2020-12-07: three flat bars without volume open the day.
    const auto outage = std::find_if(y20.begin(), y20.end(), [](const QuoteRecord& r) {
        return r.timestamp.view().substr(0, 8) == "20201207";
    });
    // The checks below index up to three records past this one, so the test must stop if the day
    // is not found.
    ASSERT_NE(outage, y20.end());
    EXPECT_EQ(outage->timestamp.view(), "202012070935");
    expectRecord(outage[0], "202012070935", 368.31, 368.31, 368.31, 0);
    expectRecord(outage[2], "202012070945", 368.31, 368.31, 368.31, 0);
    // Trading volume starts with this bar, so the running volume of the day equals its own 7395.
    expectRecord(outage[3], "202012070950", 369.13, 369.29, 368.1, 7395);
    // Every stamp lies after the one before it, and inside the window.
    for (const auto* year : {&y18, &y19, &y20}) {
        for (std::size_t k = 0; k < year->size(); ++k) {
            // The stamp is YYYYMMDDHHMM, so the text from position 8 is the time of day. With a
            // fixed width and leading zeros, comparing as text gives the order in time.
            const auto time = (*year)[k].timestamp.view().substr(8);
            ASSERT_TRUE(time >= "0935" && time <= "1600") << (*year)[k].timestamp.str();
            if (k > 0) {
                // Strictly less, so a stamp that occurs twice fails as well as one out of order.
                ASSERT_LT((*year)[k - 1].timestamp.view(), (*year)[k].timestamp.view());
            }
        }
    }
}

}  // namespace
}  // namespace csvimport
