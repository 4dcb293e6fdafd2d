// quoteimport in process, with every outside program recorded: the exact program paths,
// command tails and argument vectors.

#include "quoteimport/quoteimport_app.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "quoteimport/command_interpreter.hpp"
#include "runtime/formats/quote_record.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/temp_dir.hpp"

namespace quoteimport {
namespace {

namespace fs = std::filesystem;

// Does what the service's utility and the interpreter would, and notes every start.
class RecordingOutside : public Outside {
  public:
    void waitForKey() override { log.push_back("KEY"); }
    void runEditor(const ChildCommand& c) override { note("EDITOR", c); }
    // Copies files in place of the service's work: extract turns SP_M.LNK into SP_M.CLS for
    // selector 1 and into SP_M.05M for any other, and convert copies its third argument to its
    // fourth. Nothing is translated, so a .LNK fixture must already hold converted text. Without a
    // .LNK file the call is only logged.
    UtilityOutput runUtility(const ChildCommand& c) override {
        note("UTILITY", c);
        if (c.args.size() == 3 && c.args[0] == "extract" && fs::exists(c.args[1] + ".LNK")) {
            const std::string ending = c.args[2] == "1" ? ".CLS" : ".05M";
            // Plain copy_file throws when the target exists, so a stock listed twice gets through
            // only because the first extract was deleted in between.
            fs::copy_file(c.args[1] + ".LNK", c.args[1] + ending);
        }
        if (c.args.size() == 4 && c.args[0] == "convert" && fs::exists(c.args[2])) {
            fs::copy_file(c.args[2], c.args[3]);
        }
        return {};
    }
    // Logged, then really carried out, because later steps need the renamed file and the
    // deletions.
    void runInterpreter(const ChildCommand& c) override {
        note("INTERPRETER", c);
        (void)interpreter_.run(c.program, c.tail);
    }
    void tone(int hertz, int milliseconds) override {
        log.push_back("TONE " + std::to_string(hertz) + " " + std::to_string(milliseconds));
    }

    std::vector<std::string> log;

  private:
    // Quotes make a leading blank in the tail visible, and brackets show where each argument ends,
    // as in [extract][SP_M][5].
    void note(const std::string& what, const ChildCommand& c) {
        std::string args;
        for (const auto& a : c.args) {
            args += "[" + a + "]";
        }
        log.push_back(what + " " + c.program + " \"" + c.tail + "\" " + args);
    }
    FileSystemInterpreter interpreter_;
};

struct ImportRun {
    int code;
    std::string out;
    std::vector<std::string> log;
};

// Runs the import inside dir, since the names it opens are relative. Each call has a fresh
// recorder, so the log covers one run, while the files stay for the next.
ImportRun runImport(const testsupport::TempDir& dir, const std::vector<std::string>& args) {
    testsupport::WorkingDirectory here(dir.path());
    RecordingOutside outside;
    std::ostringstream out;
    const int code = runQuoteImport(args, Settings{"/sl/util.EXE", "OEDIT.EDI"}, out, outside);
    return {code, out.str(), outside.log};
}

// The order is fixed: key, editor, extract, convert, two deletions, tone. The list pads the name
// to SP_M--, but the utility gets it without the dashes. The differing case and leading blank of
// the two DEL commands are part of what is compared.
TEST(QuoteImportCommands, EveryProgramWithItsExactTail) {
    testsupport::TempDir dir;
    dir.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n"));
    dir.write("SP_M.LNK", std::string("S,3/4/91,7:00,1,1,1,1\nEND\n"));
    const ImportRun r = runImport(dir, {"05"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{
                         "KEY",
                         "EDITOR OEDIT.EDI \" STOCKS.DAT\" [STOCKS.DAT]",
                         "UTILITY /sl/util.EXE \" extract SP_M 5\" [extract][SP_M][5]",
                         "UTILITY /sl/util.EXE \" convert 7a SP_M.05M SP_M.05T\" "
                         "[convert][7a][SP_M.05M][SP_M.05T]",
                         "INTERPRETER /command.com \"/c del SP_M.05M\" [/c][del][SP_M.05M]",
                         "INTERPRETER /COMMAND.COM \" /C DEL SP_M.05T\" [/C][DEL][SP_M.05T]",
                         "TONE 600 500",
                     }));
    EXPECT_FALSE(fs::exists(dir.file("SP_M.05M")));
    EXPECT_FALSE(fs::exists(dir.file("SP_M.05T")));
}

// CL asks the utility for selector 1, and the extract arrives as SP_M.CLS. It must be renamed to
// SP_M.CLM first, because convert reads that name. The 91 in SP_M--91.CLR comes from the quote's
// date.
TEST(QuoteImportCommands, ClosingValuesRenameBeforeTheConversion) {
    testsupport::TempDir dir;
    dir.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n"));
    dir.write("SP_M.LNK", std::string("S,3/4/91,7:00,1,1,1,1\nEND\n"));
    const ImportRun r = runImport(dir, {"CL"});
    EXPECT_EQ(r.code, 0);
    // Fatal, because the entries up to index 4 are read next.
    ASSERT_GE(r.log.size(), 5u);
    EXPECT_EQ(r.log[2], "UTILITY /sl/util.EXE \" extract SP_M 1\" [extract][SP_M][1]");
    EXPECT_EQ(r.log[3],
              "INTERPRETER /COMMAND.COM \" /C RENAME SP_M.CLS SP_M.CLM\" "
              "[/C][RENAME][SP_M.CLS][SP_M.CLM]");
    EXPECT_EQ(r.log[4],
              "UTILITY /sl/util.EXE \" convert 7a SP_M.CLM SP_M.CLT\" "
              "[convert][7a][SP_M.CLM][SP_M.CLT]");
    EXPECT_TRUE(fs::exists(dir.file("SP_M--91.CLR")));
}

// A directory under the list's name exists but cannot be read as a file; it gets the message of a
// list that is absent.
TEST(QuoteImportCommands, StockListThatCannotBeReadIsCode1) {
    testsupport::TempDir dir;
    fs::create_directory(dir.file("STOCKS.DAT"));
    const ImportRun r = runImport(dir, {"05"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.ends_with("\n\n\nHAY! HAY! HAY!,,, WHERE IS THE \"STOCKS.DAT\" FILE!!!\n"));
}

// Two empty lines name no stock; sixteen lines, S0 to S15, are one more than the fifteen allowed.
// From S10 on the padded names have seven characters, yet the count message is the one expected.
TEST(QuoteImportCommands, EmptyOrOverlongStockListsAreRefused) {
    testsupport::TempDir dir;
    dir.write("STOCKS.DAT", std::string("\n\n"));
    ImportRun r = runImport(dir, {"05"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.ends_with("\n!!! NO STOCKS LISTED IN THE \"STOCKS.DAT\" FILE !!!\n"));
    std::string list;
    for (int i = 0; i < 16; ++i) {
        list.append("S").append(std::to_string(i)).append("---- 0630 1300\n");
    }
    dir.write("STOCKS.DAT", list);
    r = runImport(dir, {"05"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.ends_with("\n!!! MORE THAN 15 STOCKS IN THE \"STOCKS.DAT\" FILE !!!\n"));
    EXPECT_EQ(r.log.size(), 2u);  // the key and the editor, no utility
}

// Each bad name is six characters long, so its length passes and its other characters get it
// refused. It stands behind a good stock with quotes waiting: that no SP_M--91.05R appears shows
// that the whole list is checked before the first stock is started.
TEST(QuoteImportCommands, StockNamesThatLeaveTheDirectoryAreRefusedBeforeAnyFileIsTouched) {
    for (const char* name : {"../X--", "SUB/X-", "/TMP/X"}) {
        SCOPED_TRACE(name);
        testsupport::TempDir dir;
        fs::create_directory(dir.file("SUB"));
        dir.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n") + name + " 0630 1300\n");
        dir.write("SP_M.LNK", std::string("S,3/4/91,7:00,1,1,1,1\nEND\n"));
        const ImportRun r = runImport(dir, {"05"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.ends_with(std::string("\n!!! BAD STOCK NAME \"") + name +
                                    "\" IN LINE 2 OF THE \"STOCKS.DAT\" FILE: 1 TO 6 LETTERS, "
                                    "DIGITS, \"_\" OR \"-\" !!!\n"))
            << r.out;
        EXPECT_EQ(r.log.size(), 2u);  // the key and the editor, no utility
        EXPECT_FALSE(fs::exists(dir.file("SP_M--91.05R")));
        EXPECT_TRUE(fs::is_empty(dir.file("SUB")));
    }
}

// One run can merge into the same raw file twice, and the second merge must not replace the backup
// with the first one's result. The first case gets there with quotes going 92, 91, 92, the second
// by listing the stock twice.
TEST(QuoteImportCommands, BackupOfARunIsTheFileAsItWasBeforeTheRun) {
    struct Case {
        const char* list;
        const char* quotes;  // the converted file: years back and forth, or one year
    } cases[] = {
        {"SP_M-- 0630 1300\n",
         "S,3/4/92,7:00,1,1,1,1\nS,3/4/91,7:00,1,1,1,1\nS,3/5/92,7:00,1,1,1,1\nEND\n"},
        {"SP_M-- 0630 1300\nSP_M-- 0630 1300\n", "S,3/5/92,7:00,1,1,1,1\nEND\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        SCOPED_TRACE(c.quotes);
        testsupport::TempDir dir;
        dir.write("STOCKS.DAT", std::string(c.list));
        dir.write("SP_M.LNK", std::string(c.quotes));
        const auto before =
            formats::QuoteRecord{formats::PString<12>("199201020930"), 7, 8, 6, 9}.encode().value();
        dir.write("SP_M--92.05R", std::vector<std::uint8_t>(before.begin(), before.end()));
        const ImportRun r = runImport(dir, {"05"});
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(dir.read("SP_M--92.OLD"),
                  std::vector<std::uint8_t>(before.begin(), before.end()));
        // A record takes 37 bytes. Three are expected after the first case and two after the
        // second, whose repeated quote has a stamp already in the file.
        EXPECT_EQ(dir.read("SP_M--92.05R").size() % 37, 0u);
        EXPECT_GT(dir.read("SP_M--92.05R").size(), 37u);
    }
}

TEST(QuoteImportCommands, QuotesOutOfTimeOrderAreRefusedAndTheRawFileIsLeftAsItWas) {
    testsupport::TempDir dir;
    dir.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n"));
    dir.write("SP_M.LNK", std::string("S,3/5/92,7:00,1,1,1,1\nS,3/4/92,7:00,2,2,2,2\n"
                                      "S,3/6/92,7:00,3,3,3,3\nEND\n"));
    const auto before =
        formats::QuoteRecord{formats::PString<12>("199201020930"), 7, 8, 6, 9}.encode().value();
    dir.write("SP_M--92.05R", std::vector<std::uint8_t>(before.begin(), before.end()));
    const ImportRun r = runImport(dir, {"05"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(
        r.out.ends_with("!!! FILE ERROR: SP_M.05T line 2: quote 199203040700 is earlier "
                        "than the quote before it; SP_M--92.05R is left as it was !!!\n"))
        << r.out;
    EXPECT_EQ(dir.read("SP_M--92.05R"), std::vector<std::uint8_t>(before.begin(), before.end()));
    EXPECT_FALSE(fs::exists(dir.file("SP_M--92.TMP")));
    EXPECT_FALSE(fs::exists(dir.file("SP_M--92.OLD")));
}

// Stamps rise without repeats, and the day moves on every 60 records: k = 0 gives 199101021000 and
// k = 199 gives 199101051019. Up to 1800 records the day stays within January.
std::vector<std::uint8_t> rawRecords(int count) {
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < count; ++k) {
        char stamp[32];  // 10:00 to 10:59 of 2, 3, ... January
        std::snprintf(stamp, sizeof stamp, "199101%02d10%02d", 2 + k / 60, k % 60);
        const auto r = formats::QuoteRecord{formats::PString<12>(stamp), 1, 2, 0.5, 3}.encode();
        bytes.insert(bytes.end(), r->begin(), r->end());
    }
    return bytes;
}

// 4096 bytes have room for 110 whole records, so the temporary file cannot take the 200 old ones
// and the quote. The raw file may be replaced only by a finished temporary, so it must come out
// unchanged and without a backup.
TEST(QuoteImportCommands, DiskFullDuringAMergeLeavesTheRawFileAsItWas) {
    testsupport::TempDir dir;
    dir.write("STOCKS.DAT", std::string("SP_M-- 0000 2359\n"));
    dir.write("SP_M.LNK", std::string("S,1/2/91,23:00,1,1,1,1\nEND\n"));
    const auto before = rawRecords(200);  // 7400 bytes
    dir.write("SP_M--91.05R", before);
    ImportRun r;
    {
        const testsupport::FileSizeLimit diskFull(4096);
        r = runImport(dir, {"05"});
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("!!! FILE ERROR: SP_M--91.TMP: File too large !!!"), std::string::npos)
        << r.out;
    EXPECT_EQ(dir.read("SP_M--91.05R"), before);
    EXPECT_FALSE(fs::exists(dir.file("SP_M--91.TMP")));
    EXPECT_FALSE(fs::exists(dir.file("SP_M--91.OLD")));
}

// The result holds the old whole records and the new quote, which sorts last at 23:00. With three
// records and 36 bytes, 147 bytes go in and 148 come out, which is four records.
TEST(QuoteImportCommands, RawFileCutInsideARecordMergesItsWholeRecords) {
    // No whole record, or three and a record cut at 1 byte or one byte short.
    for (const auto& [records, tail] :
         {std::pair{0, 0}, std::pair{0, 1}, std::pair{0, 36}, std::pair{3, 1}, std::pair{3, 36}}) {
        SCOPED_TRACE(std::to_string(records) + " records and " + std::to_string(tail));
        testsupport::TempDir dir;
        dir.write("STOCKS.DAT", std::string("SP_M-- 0000 2359\n"));
        dir.write("SP_M.LNK", std::string("S,1/2/91,23:00,1,1,1,1\nEND\n"));
        auto before = rawRecords(records);
        before.insert(before.end(), std::size_t(tail), 0x41);
        dir.write("SP_M--91.05R", before);
        const ImportRun r = runImport(dir, {"05"});
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(dir.read("SP_M--91.05R").size(), std::size_t(records + 1) * 37);
        EXPECT_EQ(dir.read("SP_M--91.OLD"), before);  // the cut bytes are kept there
    }
}

// The steps build on each other: RENAME is refused while B.05R exists and works once it is
// deleted, and the content then shows that A.TMP took its place. An unsupported command or a tail
// without /C returns 1 and must leave B.05R there.
TEST(CommandInterpreter, DeletesAndRenamesLikeDos) {
    testsupport::TempDir dir;
    testsupport::WorkingDirectory here(dir.path());
    FileSystemInterpreter interpreter;
    dir.write("A.TMP", std::string("a"));
    dir.write("B.05R", std::string("b"));
    EXPECT_EQ(interpreter.run("/COMMAND.COM", " /C RENAME A.TMP B.05R"), 1);  // target exists
    EXPECT_EQ(interpreter.run("/command.com", "/c del B.05R"), 0);
    EXPECT_EQ(interpreter.run("/COMMAND.COM", " /C RENAME A.TMP B.05R"), 0);
    EXPECT_EQ(dir.read("B.05R"), std::vector<std::uint8_t>{'a'});
    EXPECT_EQ(interpreter.run("/COMMAND.COM", " /C DEL MISSING.OLD"), 1);
    EXPECT_EQ(interpreter.run("/COMMAND.COM", " /C FORMAT C:"), 1);
    EXPECT_EQ(interpreter.run("/COMMAND.COM", " DEL B.05R"), 1);
    EXPECT_TRUE(fs::exists(dir.file("B.05R")));
}

}  // namespace
}  // namespace quoteimport
