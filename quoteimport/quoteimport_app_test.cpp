// quoteimport in process, with every outside program recorded: the exact program paths and
// argument vectors, and the command tails the interpreter gets.

#include "quoteimport/quoteimport_app.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/temp_dir.hpp"

namespace quoteimport {
namespace {

namespace fs = std::filesystem;

// One log of everything the program did outside its files, in order.
struct Log {
    std::vector<std::string> lines;
    dos::CommandInterpreter interpreter;  // the real one, on the test's directory
    std::size_t tailsNoted = 0;

    void note(std::string line) {
        noteTails();
        lines.push_back(std::move(line));
    }
    // The interpreter keeps its own log of tails; they join this one where they came.
    void noteTails() {
        for (; tailsNoted < interpreter.log().size(); ++tailsNoted) {
            lines.push_back("INTERPRETER \"" + interpreter.log()[tailsNoted] + "\"");
        }
    }
};

std::string startLine(const std::string& how, const std::string& program,
                      const std::vector<std::string>& args) {
    std::string line = how + " " + program + " ";
    for (const auto& a : args) {
        line += "[" + a + "]";
    }
    return line;
}

// Does what the editor and the service's utility would, and notes every start.
class FakeServicePrograms : public dos::ProcessRunner {
  public:
    explicit FakeServicePrograms(Log& log) : log_(log) {}

    dos::ChildOutcome run(const std::string& program,
                          const std::vector<std::string>& args) override {
        log_.note(startLine("RUN", program, args));
        return {};
    }
    dos::ChildOutcome runCollectingOutput(const std::string& program,
                                          const std::vector<std::string>& args,
                                          std::string&) override {
        log_.note(startLine("RUN COLLECTING OUTPUT", program, args));
        return {};
    }
    dos::ChildOutcome runPassingOutputThrough(const std::string& program,
                                              const std::vector<std::string>& args,
                                              dos::OutputSeen&) override {
        log_.note(startLine("RUN PASSING OUTPUT", program, args));
        if (args.size() == 3 && args[0] == "extract" && fs::exists(args[1] + ".LNK")) {
            const std::string ending = args[2] == "1" ? ".CLS" : ".05M";
            fs::copy_file(args[1] + ".LNK", args[1] + ending);
        }
        if (args.size() == 4 && args[0] == "convert" && fs::exists(args[2])) {
            fs::copy_file(args[2], args[3]);
        }
        return {};
    }

  private:
    Log& log_;
};

class NotedUser : public User {
  public:
    explicit NotedUser(Log& log) : log_(log) {}
    void waitForKey() override { log_.note("KEY"); }
    void tone(int hertz, int milliseconds) override {
        log_.note("TONE " + std::to_string(hertz) + " " + std::to_string(milliseconds));
    }

  private:
    Log& log_;
};

struct ImportRun {
    int code;
    std::string out;
    std::vector<std::string> log;
};

ImportRun runImport(const testsupport::TempDir& dir, const std::vector<std::string>& args) {
    testsupport::WorkingDirectory here(dir.path());
    Log log;
    FakeServicePrograms programs(log);
    NotedUser user(log);
    std::ostringstream out;
    const int code = runQuoteImport(args, Settings{"/sl/util.EXE", "OEDIT.EDI"}, out,
                                    {programs, log.interpreter, user});
    log.noteTails();
    return {code, out.str(), log.lines};
}

TEST(QuoteImportCommands, EveryProgramWithItsExactTail) {
    testsupport::TempDir dir;
    dir.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n"));
    dir.write("SP_M.LNK", std::string("S,3/4/91,7:00,1,1,1,1\nEND\n"));
    const ImportRun r = runImport(dir, {"05"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{
                         "KEY",
                         "RUN OEDIT.EDI [STOCKS.DAT]",
                         "RUN PASSING OUTPUT /sl/util.EXE [extract][SP_M][5]",
                         "RUN PASSING OUTPUT /sl/util.EXE [convert][7a][SP_M.05M][SP_M.05T]",
                         "INTERPRETER \"/c del SP_M.05M\"",
                         "INTERPRETER \" /C DEL SP_M.05T\"",
                         "TONE 600 500",
                     }));
    EXPECT_FALSE(fs::exists(dir.file("SP_M.05M")));
    EXPECT_FALSE(fs::exists(dir.file("SP_M.05T")));
}

TEST(QuoteImportCommands, ClosingValuesRenameBeforeTheConversion) {
    testsupport::TempDir dir;
    dir.write("STOCKS.DAT", std::string("SP_M-- 0630 1300\n"));
    dir.write("SP_M.LNK", std::string("S,3/4/91,7:00,1,1,1,1\nEND\n"));
    const ImportRun r = runImport(dir, {"CL"});
    EXPECT_EQ(r.code, 0);
    ASSERT_GE(r.log.size(), 5u);
    EXPECT_EQ(r.log[2], "RUN PASSING OUTPUT /sl/util.EXE [extract][SP_M][1]");
    EXPECT_EQ(r.log[3], "INTERPRETER \" /C RENAME SP_M.CLS SP_M.CLM\"");
    EXPECT_EQ(r.log[4], "RUN PASSING OUTPUT /sl/util.EXE [convert][7a][SP_M.CLM][SP_M.CLT]");
    EXPECT_TRUE(fs::exists(dir.file("SP_M--91.CLR")));
}

TEST(QuoteImportCommands, StockListThatCannotBeReadIsCode1) {
    testsupport::TempDir dir;
    fs::create_directory(dir.file("STOCKS.DAT"));
    const ImportRun r = runImport(dir, {"05"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.ends_with("\n\n\nHAY! HAY! HAY!,,, WHERE IS THE \"STOCKS.DAT\" FILE!!!\n"));
}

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

// The tails quoteimport hands the interpreter, carried out in the current directory.
TEST(CommandInterpreter, DeletesAndRenamesLikeDos) {
    testsupport::TempDir dir;
    testsupport::WorkingDirectory here(dir.path());
    dos::CommandInterpreter interpreter;
    dir.write("A.TMP", std::string("a"));
    dir.write("B.05R", std::string("b"));
    EXPECT_EQ(interpreter.run(" /C RENAME A.TMP B.05R"), 1);  // target exists
    EXPECT_EQ(interpreter.run("/c del B.05R"), 0);
    EXPECT_EQ(interpreter.run(" /C RENAME A.TMP B.05R"), 0);
    EXPECT_EQ(dir.read("B.05R"), std::vector<std::uint8_t>{'a'});
    EXPECT_EQ(interpreter.run(" /C DEL MISSING.OLD"), 1);
    EXPECT_EQ(interpreter.run(" /C FORMAT C:"), 1);
    EXPECT_EQ(interpreter.run(" DEL B.05R"), 1);
    EXPECT_TRUE(fs::exists(dir.file("B.05R")));
}

}  // namespace
}  // namespace quoteimport
