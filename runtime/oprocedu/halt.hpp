#pragma once
// How a chartable ends: the exit codes, the run-time error numbers of errors the runtime does
// not report itself, and the failure texts it does report.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/formats/file_error.hpp"

namespace oprocedu {

inline constexpr int kExitComplete = 4;  // a complete build
inline constexpr int kExitFailure = 2;   // a failure reported with the banner

// Run-time errors: never 2 or 4, so the workbench cannot take one for a reported failure or
// a complete build.
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadError = 100;
inline constexpr int kWriteError = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kRangeError = 201;
inline constexpr int kRealOverflow = 205;
inline constexpr int kInvalidReal = 207;

// The program ends: with exitCode, after message.
struct Halt {
    int exitCode = 0;
    // kExitFailure: the failure message (without the banner); a run-time error: what failed.
    std::string message;
};

// Every call that can end the program returns this: empty means carry on.
using Outcome = std::optional<Halt>;

inline Halt failure(std::string message) {
    return Halt{kExitFailure, std::move(message)};
}
inline Halt runError(int code, std::string message) {
    return Halt{code, std::move(message)};
}

// A file operation that failed where the runtime reports no failure of its own.
Halt runError(const formats::FileError& error, int systemCode);

// What the program writes to standard output before a failure exit: an empty line, the
// banner, an empty line, the message.
std::string failureText(std::string_view message);

inline constexpr std::string_view kBanner = " BAD BUILD - HALT=2";

// A text from a file as a message may show it: printable characters as they are, any other
// byte as \xNN, so a damaged record cannot put control characters on the user's screen.
std::string printable(std::string_view text);

// Back-test windows longer than this cannot be built: year files are told apart by the last
// two digits of their year, so a later year would be written over an earlier one.
inline constexpr int kLongestWindowYears = 100;

// The failure messages, in the words the user knows them by.
namespace msg {
inline constexpr std::string_view kNoLevelFile = "Can't find file 0-ORLESET.SET-";
inline constexpr std::string_view kNoSettingsFile = "Can't find file 3-OSYSSET.SET-.";
inline constexpr std::string_view kNoListFile = "Can't find file 2-OCHRTLST.SET-.";
std::string notInList(std::string_view datafilename);
std::string noRebuildFile(int level);
std::string badChartAdjust(int chartadjust);
inline constexpr std::string_view kMarketOpensMarket =
    "Market cant openmarketfile - just use rawstock";
std::string cantOpenMarket(std::string_view path);
inline constexpr std::string_view kMarketOpensIndicator =
    "Market cant openindicatorfile - just use rawstock";
std::string indicatorNotBefore(std::string_view listName, std::string_view own);
std::string cantOpenIndicator(std::string_view path);
std::string badIndicatorNumber(int n);
inline constexpr std::string_view kProfitOpensRaw = "Profit cant openrawstockfile - use indicators";
std::string badRawNumber(int n);
std::string wrongFileType(std::string_view yearFileBase);
std::string badDates(std::string_view start, std::string_view end);
std::string windowTooLong(std::string_view start, std::string_view end);
}  // namespace msg

}  // namespace oprocedu
