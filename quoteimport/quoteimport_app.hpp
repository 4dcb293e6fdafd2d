#pragma once
// quoteimport: brings the quotes of the data service into the raw data files of the current
// directory, stock by stock as STOCKS.DAT lists them, through the service's own utility.

#include <ostream>
#include <string>
#include <vector>

namespace quoteimport {

// A program started with a command tail; the same pieces as an argument vector.
struct ChildCommand {
    std::string program;
    std::string tail;
    std::vector<std::string> args;
};

// Where the started program left the text cursor.
struct UtilityOutput {
    bool wroteOutput = false;
    char lastOutput = 0;
};

// Everything quoteimport does outside its own files.
class Outside {
  public:
    virtual ~Outside() = default;
    virtual void waitForKey() = 0;
    virtual void runEditor(const ChildCommand& command) = 0;
    virtual UtilityOutput runUtility(const ChildCommand& command) = 0;
    virtual void runInterpreter(const ChildCommand& command) = 0;
    virtual void tone(int hertz, int milliseconds) = 0;
};

struct Settings {
    std::string utility = "/sl/util.EXE";
    std::string editor = "OEDIT.EDI";
};

// Runs the whole program; returns its exit code (0, 1 or 2).
int runQuoteImport(const std::vector<std::string>& args, const Settings& settings,
                   std::ostream& out, Outside& outside);

}  // namespace quoteimport
