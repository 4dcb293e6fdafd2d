// quoteimport run as a process in a temporary directory, with the test stand-in for the data
// service's utility.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "quoteimport/merge_engine.hpp"
#include "quoteimport/test_process.hpp"
#include "runtime/formats/typed_file.hpp"
#include "tests/support/temp_dir.hpp"

namespace quoteimport {
namespace {

namespace fs = std::filesystem;
using formats::QuoteRecord;
using testing::TestProcess;

// Printed even by a run that is refused, and compared byte for byte, spelling and trailing blanks
// included.
const std::string kBanner =
    "            USE PARAMERER [ 05,15,30,60, OR CL ]\n"
    "        THIS PROGRAM IS FOR \"$LINK\" DATA FILES ONLY\n"
    "        $LINK'S \"UTIL.EXE\" MUST BE IN DIRECTORY \"/SL\"\n"
    "THIS PROGRAM WILL EXTRACT ALL STOCKS LISTED IN THE \"STOCKS.DAT\" FILE\n"
    "\n"
    "  [WHICH SHOULD BE IN THE SAME DIRECTORY (FORMAT:SP_M-- 0600 1300)]\n"
    "\n"
    "FROM ALL THE \".05M\" FILES IN THIS DIRECTORY.   IT WILL THEN CONVERT \n"
    "THEM TO ASCII AND INSERT THEM IN ORDER INTO THEIR RESPECTIVE FILES.\n";
const std::string kPressAnyKey =
    "\nPRESS ANY KEY TO VIEW STOCKS SELECTED.....(THEN PRESS ESC TO CONTINUE)\n";
// Appears only when the listed stocks were all worked through; a run can return 0 without it.
const std::string kDone = "             ------- DONE -------\n";

QuoteRecord quote(const std::string& stamp, double last) {
    return {formats::PString<12>(stamp), last, last, last, last};
}

// ASSERT_TRUE in a helper leaves only the helper, so a failed write is reported but the calling
// test goes on.
void writeRaw(const std::string& path, const std::vector<QuoteRecord>& records) {
    auto file = formats::TypedFile<QuoteRecord>::create(path);
    for (const auto& r : records) {
        ASSERT_TRUE(file->append(r));
    }
    ASSERT_TRUE(file->close());
}

// A file that does not open is reported and gives an empty list, because the loop tests file
// before asking for its count.
std::vector<QuoteRecord> readRaw(const std::string& path) {
    std::vector<QuoteRecord> out;
    auto file = formats::TypedFile<QuoteRecord>::open(path, formats::RecordFile::Mode::ReadOnly);
    EXPECT_TRUE(file) << path;
    for (std::int64_t k = 0; file && k < file->count(); ++k) {
        out.push_back(file->read(k).value());
    }
    return out;
}

std::string stamps(const std::vector<QuoteRecord>& records) {
    std::string out;
    for (const auto& r : records) {
        out.append(out.empty() ? "" : " ").append(r.timestamp.view());
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. Runs within one
// test share dir_, and output_ holds only the last run's output.
class QuoteImportProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        // The editor the program starts on STOCKS.DAT: it notes what it was given.
        dir_.write("OEDIT.EDI", std::string("#!/bin/sh\necho \"$@\" >> EDITOR.LOG\n"));
        fs::permissions(dir_.file("OEDIT.EDI"), fs::perms::owner_all);
    }

    int run(const std::vector<std::string>& args, TestProcess::Environment env = {}) {
        env.emplace_back("QUOTEIMPORT_UTIL", FAKE_UTIL_EXE);
        TestProcess process(QUOTEIMPORT_EXE, args, dir_.path(), "x", env);
        const int code = process.finish();
        output_ = process.output();
        return code;
    }
    // The output after the banner and the key prompt.
    std::string afterPrompt() const {
        const std::string head = kBanner + kPressAnyKey;
        EXPECT_EQ(output_.substr(0, head.size()), head);
        // The min keeps substr from throwing when the program stopped early; the check above has
        // then reported the difference.
        return output_.substr(std::min(head.size(), output_.size()));
    }
    std::string text(const std::string& name) const {
        const auto bytes = dir_.read(name);
        return {bytes.begin(), bytes.end()};
    }
    bool exists(const std::string& name) const { return fs::exists(dir_.file(name)); }

    testsupport::TempDir dir_;
    std::string output_;
};

// The parameter is checked before the key prompt and the editor, so neither log exists although a
// stock list is there.
TEST_F(QuoteImportProcess, WithoutParameterItStopsWithCode2AndTouchesNothing) {
    dir_.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n"));
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(output_,
              kBanner + "\n!!!!!!!!!!!!! WE NEED A PARAMETER HERE!!! ie.. 05 !!!!!!!!!!!!\n");
    EXPECT_FALSE(exists("EDITOR.LOG"));
    EXPECT_FALSE(exists("UTIL.LOG"));
    // A parameter that names no increment is refused the same way.
    EXPECT_EQ(run({"10"}), 2);
    EXPECT_FALSE(exists("UTIL.LOG"));
}

// The list is looked for only after the editor returns, so one created in the editor would still
// count.
TEST_F(QuoteImportProcess, MissingStockListIsCode1AfterTheEditorRan) {
    EXPECT_EQ(run({"05"}), 1);
    EXPECT_EQ(afterPrompt(), "\n\nHAY! HAY! HAY!,,, WHERE IS THE \"STOCKS.DAT\" FILE!!!\n");
    EXPECT_EQ(text("EDITOR.LOG"), "STOCKS.DAT\n");
}

// With the window 0630 to 1300, 06:25 gives the first dash, 06:30 is new, the old 10:00 and 12:30
// stay, 13:03 is still taken and 13:04 gives the second dash. The line dated 9X leaves neither a
// mark nor a record. The change to 92 starts a second file, where 9:5 becomes 0905.
TEST_F(QuoteImportProcess, MergesTwoYearsWithTheExactTrace) {
    dir_.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n"));
    const QuoteRecord kept = quote("199112311230", 20);
    writeRaw(dir_.file("SP_M--91.05R"), {quote("199112311000", 10), kept});
    const auto before = dir_.read("SP_M--91.05R");
    // A quote stands last here where the other inputs have END. Its 13:01 does not reach the file,
    // although 13:03 does under the same window: the last line is not merged.
    dir_.write("SP_M.LNK", std::string("SPM,12/31/91,06:25,1,1,1,1\n"
                                       "SPM,12/31/91,06:30,2,2,2,2\n"
                                       "SPM,12/31/91,12:30,3,3,3,3\n"
                                       "SPM,12/31/9X,12:40,4,4,4,4\n"
                                       "SPM,12/31/91,13:03,5,5,5,5\n"
                                       "SPM,12/31/91,13:04,6,6,6,6\n"
                                       "SPM,1/2/92,9:5,7,7,7,7\n"
                                       "SPM,1/2/92,13:00,8,8,8,8\n"
                                       "SPM,1/2/92,13:01,9,9,9,9\n"));
    EXPECT_EQ(run({"05"}, {{"FAKE_UTIL_SAYS_EXTRACT", "EXTRACTED\n"}}), 0);
    EXPECT_EQ(afterPrompt(),
              "STOCKNUMBER= 1\n"
              "EXTRACTED\n"
              "-+NEW+OLD+OLD+NEW-+\n"
              "\n"
              "CREATED FILE \"SP_M--91.05R\"\n"
              "+NEW+NEW+\n"
              "\n"
              "CREATED FILE \"SP_M--92.05R\"\n" +
                  kDone);
    EXPECT_EQ(text("UTIL.LOG"), "extract|SP_M|5\nconvert|7a|SP_M.05M|SP_M.05T\n");
    EXPECT_EQ(text("EDITOR.LOG"), "STOCKS.DAT\n");

    const auto merged = readRaw(dir_.file("SP_M--91.05R"));
    EXPECT_EQ(stamps(merged), "199112310630 199112311000 199112311230 199112311303");
    EXPECT_EQ(merged[2], kept);  // the equal stamp kept the record already there
    EXPECT_EQ(dir_.read("SP_M--91.OLD"), before);
    // The new year's file lost its placeholder; its backup is the placeholder file.
    EXPECT_EQ(stamps(readRaw(dir_.file("SP_M--92.05R"))), "199201020905 199201021300");
    EXPECT_EQ(stamps(readRaw(dir_.file("SP_M--92.OLD"))), "190001010001");
    for (const char* gone : {"SP_M.05M", "SP_M.05T", "SP_M--91.TMP", "SP_M--92.TMP"}) {
        EXPECT_FALSE(exists(gone)) << gone;
    }
}

// For IBM, 9:25 is before the window and 10:04 is four minutes past its end, one more than the
// 13:03 taken above. No quote is stored, yet their year still names a new file, which keeps the
// placeholder that an accepted quote would have pushed out.
TEST_F(QuoteImportProcess, StockWithEveryQuoteOutsideItsWindowKeepsThePlaceholder) {
    dir_.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\nIBM--- 0930 1000\n"));
    dir_.write("SP_M.LNK", std::string("S,3/4/91,7:00,1,1,1,1\nEND\n"));
    dir_.write("IBM.LNK", std::string("I,3/4/91,9:25,1,1,1,1\nI,3/4/91,10:04,1,1,1,1\nEND\n"));
    EXPECT_EQ(run({"05"}), 0);
    EXPECT_EQ(afterPrompt(),
              "STOCKNUMBER= 1\n+NEW+\n\nCREATED FILE \"SP_M--91.05R\"\n"
              "STOCKNUMBER= 2\n---OLD\n\nCREATED FILE \"IBM---91.05R\"\n" +
                  kDone);
    const auto raw = dir_.read("IBM---91.05R");
    const auto& placeholder = placeholderRecord();
    EXPECT_EQ(raw, std::vector<std::uint8_t>(placeholder.begin(), placeholder.end()));
}

// Both quotes are at 16:00, far outside 0930 to 1000, and both are stored. X.CLS disappears
// through the rename, X.CLM through the deletion after the merge.
TEST_F(QuoteImportProcess, ClosingValuesRenameTheExtractAndIgnoreTheWindow) {
    dir_.write("STOCKS.DAT", std::string("X----- 0930 1000\n"));
    dir_.write("X.LNK", std::string("X,3/4/91,16:00,1,1,1,1\nX,3/5/91,16:00,2,2,2,2\nEND\n"));
    EXPECT_EQ(run({"CL"}), 0);
    EXPECT_EQ(afterPrompt(),
              "STOCKNUMBER= 1\n+NEW+NEW+\n\nCREATED FILE \"X-----91.CLR\"\n" + kDone);
    EXPECT_EQ(text("UTIL.LOG"), "extract|X|1\nconvert|7a|X.CLM|X.CLT\n");
    EXPECT_EQ(stamps(readRaw(dir_.file("X-----91.CLR"))), "199103041600 199103051600");
    EXPECT_FALSE(exists("X.CLS"));
    EXPECT_FALSE(exists("X.CLM"));
}

// Output that stops without a line break counts as a failure, while EXTRACTED with its line break
// passes above. The message continues the open line, the converted quotes are not merged and IBM
// is not started.
TEST_F(QuoteImportProcess, UtilityLeavingTheCursorInALineIsCode1) {
    dir_.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\nIBM--- 0930 1000\n"));
    dir_.write("SP_M.LNK", std::string("S,3/4/91,7:00,1,1,1,1\nEND\n"));
    EXPECT_EQ(run({"05"}, {{"FAKE_UTIL_SAYS_CONVERT", "CONVERTING"}}), 1);
    EXPECT_EQ(afterPrompt(),
              "STOCKNUMBER= 1\nCONVERTING- !!! SOMETHING WRONG WITH EXTRACT OR CONVERT !!!\n");
    EXPECT_EQ(text("UTIL.LOG"), "extract|SP_M|5\nconvert|7a|SP_M.05M|SP_M.05T\n");
    EXPECT_FALSE(exists("SP_M--91.05R"));
}

// Killed, the utility finished nothing, however tidily its output ended: nothing of that
// stock is merged, and the remaining stocks are not started.
TEST_F(QuoteImportProcess, UtilityKilledByASignalIsCode1) {
    // The texts given to the utility both end with a line break, so only the signal can cause the
    // refusal.
    struct Case {
        const char* killedIn;
        const char* calls;  // UTIL.LOG
    };
    const Case cases[] = {
        {"extract", "extract|SP_M|5\n"},
        {"convert", "extract|SP_M|5\nconvert|7a|SP_M.05M|SP_M.05T\n"},
    };
    for (const Case& c : cases) {
        // Clears the calls of the previous case; on the first pass there is no file yet, and
        // remove just returns false.
        fs::remove(dir_.file("UTIL.LOG"));
        dir_.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\nIBM--- 0930 1000\n"));
        dir_.write("SP_M.LNK", std::string("S,3/4/91,7:00,1,1,1,1\nEND\n"));
        EXPECT_EQ(run({"05"}, {{"FAKE_UTIL_KILLED_IN", c.killedIn},
                               {"FAKE_UTIL_SAYS_EXTRACT", "EXTRACTED\n"},
                               {"FAKE_UTIL_SAYS_CONVERT", "CONVERTED\n"}}),
                  1)
            << c.killedIn;
        // What the killed call wrote is still shown. Killed in extract, convert never starts and
        // adds nothing.
        const std::string said =
            std::string(c.killedIn) == "extract" ? "EXTRACTED\n" : "EXTRACTED\nCONVERTED\n";
        EXPECT_EQ(afterPrompt(),
                  "STOCKNUMBER= 1\n" + said + "- !!! SOMETHING WRONG WITH EXTRACT OR CONVERT !!!\n")
            << c.killedIn;
        EXPECT_EQ(text("UTIL.LOG"), c.calls) << c.killedIn;
        EXPECT_FALSE(exists("SP_M--91.05R")) << c.killedIn;
    }
}

// There is no SP_M.LNK, so no SP_M.15T comes out. That ends the whole run with code 0, yet without
// the DONE line and without IBM, whose quotes were ready.
TEST_F(QuoteImportProcess, MissingConvertedFileEndsTheRunWithCode0) {
    dir_.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\nIBM--- 0930 1000\n"));
    dir_.write("IBM.LNK", std::string("I,3/4/91,9:30,1,1,1,1\nEND\n"));
    EXPECT_EQ(run({"15"}), 0);
    EXPECT_EQ(afterPrompt(), "STOCKNUMBER= 1\nCAN'T OPEN FILE -> SP_M.15T\n");
    EXPECT_EQ(text("UTIL.LOG"), "extract|SP_M|2\nconvert|7a|SP_M.15M|SP_M.15T\n");
    EXPECT_FALSE(exists("IBM---91.15R"));
}

// A converted file long enough that the merge takes a while: 200 quotes a day from 07:00.
std::string manyQuotes(int count) {
    // Months of 28 days keep each date valid, and stamps rise without repeats, as the merge
    // demands: i = 250 gives 1/2/91,7:50 and i = 59999 gives 11/20/91,10:19. Up to 67200 quotes
    // stay within 1991 and so in one raw file.
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 32);
    for (int i = 0; i < count; ++i) {
        const int day = i / 200;
        const int minute = i % 200;
        text += "S," + std::to_string(1 + day / 28) + "/" + std::to_string(1 + day % 28) + "/91," +
                std::to_string(7 + minute / 60) + ":" + std::to_string(minute % 60) + "," +
                std::to_string(100 + i % 7) + ",1,1," + std::to_string(i) + "\n";
    }
    return text + "END\n";
}

// A kill may leave the old bytes or the finished ones, nothing between. A complete run first
// supplies the finished bytes and the duration; then one kill strikes in mid-merge and twelve more
// at scattered moments.
TEST_F(QuoteImportProcess, KilledInTheMiddleTheRawFileIsAsItWasOrComplete) {
    // Its trace is several times what a pipe holds.
    const std::string quotes = manyQuotes(60000);
    // The first old record falls between the quotes of 1 and 2 January, the second after the last
    // quote. No stamp is shared, so the result must have exactly 60002 records.
    const std::vector<QuoteRecord> old = {quote("199101011500", 1), quote("199112311000", 2)};
    auto prepare = [&](const testsupport::TempDir& dir) {
        dir.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n"));
        dir.write("SP_M.LNK", quotes);
        writeRaw(dir.file("SP_M--91.05R"), old);
    };
    const TestProcess::Environment env = {{"QUOTEIMPORT_UTIL", FAKE_UTIL_EXE}};

    testsupport::TempDir complete;
    prepare(complete);
    std::chrono::microseconds mergeTime{};
    {
        TestProcess process(QUOTEIMPORT_EXE, {"05"}, complete.path(), "x", env);
        ASSERT_TRUE(process.readUntil("STOCKNUMBER= 1"));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(process.readUntil("CREATED FILE"));
        mergeTime = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        ASSERT_EQ(process.finish(), 0);
    }
    const auto done = complete.read("SP_M--91.05R");
    ASSERT_EQ(done.size(), (60000u + 2u) * QuoteRecord::kSize);

    testsupport::TempDir killed;
    prepare(killed);
    const auto before = killed.read("SP_M--91.05R");
    {
        // Not reading its output holds the process inside its trace, mid-merge.
        TestProcess process(QUOTEIMPORT_EXE, {"05"}, killed.path(), "x", env);
        // 60000 times +NEW makes 240000 bytes. With nobody reading, the pipe fills and the program
        // blocks before it can finish; the pause gives it time to get there.
        ASSERT_TRUE(process.readUntil("+NEW"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        process.kill();
    }
    EXPECT_EQ(killed.read("SP_M--91.05R"), before);

    // Killed at arbitrary moments while its output flows, up to a little after its end.
    std::mt19937 random(7);
    int sawOld = 0, sawDone = 0;
    for (int round = 0; round < 12; ++round) {
        testsupport::TempDir dir;
        prepare(dir);
        {
            TestProcess process(QUOTEIMPORT_EXE, {"05"}, dir.path(), "x", env);
            ASSERT_TRUE(process.readUntil("STOCKNUMBER= 1"));
            // Emptying the pipe lets the merge run at its own speed, so the kill can strike at any
            // stage. The thread is joined before finish so that the two do not use the process
            // object at once.
            std::thread reader([&process] { process.drain(); });
            // Waits 0 to 120 percent of the measured time: 100000 microseconds allow 0 to 120000.
            // The added 1 keeps the divisor from being 0.
            std::this_thread::sleep_for(
                std::chrono::microseconds(random() % (mergeTime.count() * 6 / 5 + 1)));
            process.sendKill();
            reader.join();
            (void)process.finish();
        }
        const auto after = dir.read("SP_M--91.05R");
        EXPECT_TRUE(after == before || after == done) << "round " << round;
        sawOld += after == before;
        sawDone += after == done;
    }
    // Which result a round meets depends on timing, so the counts are recorded and not asserted.
    RecordProperty("killed_as_it_was", sawOld);
    RecordProperty("killed_complete", sawDone);
}

}  // namespace
}  // namespace quoteimport
