#pragma once
// The command-line parameter of quoteimport and its stock list STOCKS.DAT.
//
// STOCKS.DAT, one stock a line, fixed columns:
//   1-6 stock name ('-' filled), 7 separator, 8-11 window start HHMM, 12 separator,
//   13-16 window end HHMM; anything after column 16 is ignored.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quoteimport {

struct Increment {
    std::string code;        // "05", "15", "30", "60" or "CL": the raw file extension
    std::string periodCode;  // what the data service's utility is told, e.g. " 5"
    int endExtension = 0;    // minutes added to each window end
    bool closeOnly = false;  // "CL": no window
};

// Only the first two characters of the parameter count; lower case is taken as upper case.
std::optional<Increment> incrementFromParameter(std::string_view parameter);

struct StockEntry {
    std::size_t line = 0;  // of STOCKS.DAT, from 1
    std::string name;      // as listed (columns 1-6), upper case
    std::string start;     // HHMM as listed
    std::string end;       // HHMM, extended by the increment
    std::string stripped;  // the name without blanks and '-': what the service knows it by
};

inline constexpr std::size_t kMaxStocks = 15;

// Every non-blank line up to the end of the text (or a DOS end-of-file mark) is an entry.
std::vector<StockEntry> parseStockList(std::string_view text, const Increment& increment);

// Whether a listed name can name files in the working directory and nowhere else: one to
// six letters, digits, '_' or '-', not all '-'. A '/' or ".." would reach other directories,
// a blank or a control character would make names no one can type.
bool isSafeStockName(std::string_view name);

// HHMM plus minutes, as HHMM again (the hours are not taken round the clock).
std::string extendEnd(std::string_view hhmm, int minutes);

}  // namespace quoteimport
