#include "quoteimport/quoteimport_app.hpp"

#include <fstream>
#include <optional>
#include <set>

#include "quoteimport/command_interpreter.hpp"
#include "quoteimport/converted_quotes.hpp"
#include "quoteimport/raw_pass.hpp"
#include "quoteimport/stock_list.hpp"

namespace quoteimport {

namespace {

constexpr const char* kBanner[] = {
    "            USE PARAMERER [ 05,15,30,60, OR CL ]",
    "        THIS PROGRAM IS FOR \"$LINK\" DATA FILES ONLY",
    "        $LINK'S \"UTIL.EXE\" MUST BE IN DIRECTORY \"/SL\"",
    "THIS PROGRAM WILL EXTRACT ALL STOCKS LISTED IN THE \"STOCKS.DAT\" FILE",
    "",
    "  [WHICH SHOULD BE IN THE SAME DIRECTORY (FORMAT:SP_M-- 0600 1300)]",
    "",
    "FROM ALL THE \".05M\" FILES IN THIS DIRECTORY.   IT WILL THEN CONVERT ",
    "THEM TO ASCII AND INSERT THEM IN ORDER INTO THEIR RESPECTIVE FILES.",
};
constexpr const char* kNeedParameter =
    "!!!!!!!!!!!!! WE NEED A PARAMETER HERE!!! ie.. 05 !!!!!!!!!!!!";
constexpr const char* kPressAnyKey =
    "PRESS ANY KEY TO VIEW STOCKS SELECTED.....(THEN PRESS ESC TO CONTINUE)";
constexpr const char* kNoStockList = "HAY! HAY! HAY!,,, WHERE IS THE \"STOCKS.DAT\" FILE!!!";
constexpr const char* kEmptyStockList = "!!! NO STOCKS LISTED IN THE \"STOCKS.DAT\" FILE !!!";
constexpr const char* kTooManyStocks = "!!! MORE THAN 15 STOCKS IN THE \"STOCKS.DAT\" FILE !!!";
constexpr const char* kBadStockName = "!!! BAD STOCK NAME \"";
constexpr const char* kBadStockNameLine = "\" IN LINE ";
constexpr const char* kBadStockNameRule =
    " OF THE \"STOCKS.DAT\" FILE: 1 TO 6 LETTERS, DIGITS, \"_\" OR \"-\" !!!";
constexpr const char* kUtilityFailed = "- !!! SOMETHING WRONG WITH EXTRACT OR CONVERT !!!";
constexpr const char* kCantOpen = "CAN'T OPEN FILE -> ";
constexpr const char* kCreated = "CREATED FILE \"";
constexpr const char* kFileError = "!!! FILE ERROR: ";
constexpr const char* kDone = "             ------- DONE -------";
constexpr const char* kStockList = "STOCKS.DAT";
constexpr const char* kInterpreter = "/COMMAND.COM";
constexpr const char* kInterpreterLower = "/command.com";

enum class StockOutcome { Merged, CantOpen, FileError };

// Prints the trace of a pass: '+' or '-' per step, "NEW" or "OLD" per record written.
class PrintedTrace : public MergeTrace {
  public:
    explicit PrintedTrace(std::ostream& out) : out_(out) {}
    void step(bool plus) override { out_.put(plus ? '+' : '-'); }
    void wroteQuote() override { out_ << "NEW"; }
    void wroteRaw() override { out_ << "OLD"; }

  private:
    std::ostream& out_;
};

// A text as it may go to the terminal: any byte that is not printable as '?'.
std::string shown(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            c = '?';
        }
    }
    return out;
}

// Nothing when the file cannot be opened or read (a directory opens, but does not read).
std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

class StockImport {
  public:
    StockImport(const StockEntry& stock, const Increment& increment, const Settings& settings,
                std::ostream& out, Outside& outside, std::set<std::string>& replaced)
        : stock_(stock),
          increment_(increment),
          settings_(settings),
          out_(out),
          outside_(outside),
          replaced_(replaced),
          extractFile_(stock.stripped + "." + increment.code + "M"),
          convertedFile_(stock.stripped + "." + increment.code + "T") {}

    // Extract and convert; false when the utility left the cursor inside a line.
    bool extractAndConvert() {
        bool atLineStart = true;
        auto utility = [&](std::vector<std::string> args) {
            std::string tail;
            for (const auto& a : args) {
                tail += " " + a;
            }
            out_.flush();
            const UtilityOutput printed =
                outside_.runUtility({settings_.utility, tail, std::move(args)});
            if (printed.wroteOutput) {
                atLineStart = printed.lastOutput == '\n' || printed.lastOutput == '\r';
            }
        };
        // The period code carries its own leading blank.
        utility({"extract", stock_.stripped, increment_.periodCode.substr(1)});
        if (increment_.closeOnly) {
            const std::string extracted = extractFile_.substr(0, extractFile_.size() - 1) + "S";
            interpreter(kInterpreter, " /C RENAME " + extracted + " " + extractFile_);
        }
        utility({"convert", "7a", extractFile_, convertedFile_});
        return atLineStart;
    }

    void deleteExtract() { interpreter(kInterpreterLower, "/c del " + extractFile_); }

    StockOutcome merge() {
        auto quotes = ConvertedQuotes::open(convertedFile_);
        if (!quotes) {
            out_ << kCantOpen << convertedFile_ << "\n";
            return StockOutcome::CantOpen;
        }
        if (quotes->empty()) {  // no year to work on: the stock is passed over
            quotes->close();
            interpreter(kInterpreter, " /C DEL " + convertedFile_);
            return StockOutcome::Merged;
        }
        const TimeWindow window{increment_.closeOnly, stock_.start, stock_.end};
        PrintedTrace trace(out_);
        for (;;) {
            quotes->beginPass();
            const PassFiles files = passFiles("", stock_.name, quotes->year(), increment_.code);
            auto pass = mergeToTemporary(files, *quotes, window, &trace);
            out_ << "\n";
            if (!pass) {
                out_ << kFileError << pass.error() << " !!!\n";
                return StockOutcome::FileError;
            }
            // In place of deleting the backup and renaming twice: the raw data file's name
            // must never be without a file. A file this run replaced already (quotes whose
            // years go back and forth, a stock listed twice) keeps the backup made then: the
            // backup of a run is the file as it was before the run.
            const bool backupMade = replaced_.contains(files.raw);
            if (auto ok = replaceKeepingBackup(files, backupMade); !ok) {
                out_ << kFileError << ok.error() << " !!!\n";
                return StockOutcome::FileError;
            }
            replaced_.insert(files.raw);
            if (!pass->endedByNewYear) {
                quotes->close();
                interpreter(kInterpreter, " /C DEL " + convertedFile_);
            }
            out_ << "\n" << kCreated << files.raw << "\"\n";
            if (!pass->endedByNewYear) {
                return StockOutcome::Merged;
            }
        }
    }

  private:
    void interpreter(const char* program, std::string tail) {
        outside_.runInterpreter({program, tail, tailWords(tail)});
    }

    const StockEntry& stock_;
    const Increment& increment_;
    const Settings& settings_;
    std::ostream& out_;
    Outside& outside_;
    std::set<std::string>& replaced_;  // raw data files this run has replaced
    std::string extractFile_;
    std::string convertedFile_;
};

}  // namespace

int runQuoteImport(const std::vector<std::string>& args, const Settings& settings,
                   std::ostream& out, Outside& outside) {
    for (const char* line : kBanner) {
        out << line << "\n";
    }
    const auto increment = args.empty() ? std::nullopt : incrementFromParameter(args.front());
    if (!increment) {
        out << "\n" << kNeedParameter << "\n";
        return 2;
    }
    out << "\n" << kPressAnyKey << "\n";
    out.flush();
    outside.waitForKey();
    outside.runEditor({settings.editor, std::string(" ") + kStockList, {kStockList}});

    const auto text = readText(kStockList);
    if (!text) {
        out << "\n\n" << kNoStockList << "\n";
        return 1;
    }
    const auto stocks = parseStockList(*text, *increment);
    if (stocks.empty() || stocks.size() > kMaxStocks) {
        out << "\n" << (stocks.empty() ? kEmptyStockList : kTooManyStocks) << "\n";
        return 1;
    }
    // Every name is checked before any file is touched: a name such as "../X--" would have
    // the raw data files written outside the working directory.
    for (const StockEntry& stock : stocks) {
        if (!isSafeStockName(stock.name)) {
            out << "\n"
                << kBadStockName << shown(stock.name) << kBadStockNameLine << stock.line
                << kBadStockNameRule << "\n";
            return 1;
        }
    }
    std::set<std::string> replaced;
    for (std::size_t n = 0; n < stocks.size(); ++n) {
        out << "STOCKNUMBER= " << n + 1 << "\n";
        StockImport stock(stocks[n], *increment, settings, out, outside, replaced);
        if (!stock.extractAndConvert()) {
            out << kUtilityFailed << "\n";
            return 1;
        }
        stock.deleteExtract();
        const StockOutcome outcome = stock.merge();
        if (outcome == StockOutcome::CantOpen) {
            return 0;
        }
        if (outcome == StockOutcome::FileError) {
            return 1;
        }
    }
    out << kDone << "\n";
    out.flush();
    outside.tone(600, 500);
    return 0;
}

}  // namespace quoteimport
