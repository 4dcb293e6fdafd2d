/*
 * Turns failures into the exit codes and texts a chartable ends with. File errors are sorted by
 * kind, then by system error number, into run-time codes, and their message is made printable on
 * the way. The msg functions build failure sentences around names, numbers and dates, and
 * failureText() sets such a sentence under the banner.
 */
#include "runtime/oprocedu/halt.hpp"

#include <cerrno>

namespace oprocedu {

Halt runError(const formats::FileError& error, int systemCode) {
    using Kind = formats::FileError::Kind;
    // The name may come from a damaged settings record.
    const std::string message = printable(error.message());
    switch (error.kind) {
        case Kind::RealOverflow:
            return runError(kRealOverflow, message);
        // The system error number is not consulted here: kWriteError stays 101 and any other
        // systemCode becomes 100.
        case Kind::PastEnd:
            return runError(systemCode == kWriteError ? kWriteError : kReadError, message);
        case Kind::System:
            break;
    }
    switch (error.errorNumber) {
        case ENOENT:
        case ENOTDIR:
            return runError(kPathNotFound, message);
        case EACCES:
        case EPERM:
        case EROFS:
            return runError(kAccessDenied, message);
        // Any other system error, such as EIO, keeps the code the caller passed for its operation,
        // such as kReadError for a read.
        default:
            return runError(systemCode, message);
    }
}

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and index kHex out of
        // bounds; unsigned, it gives E and 9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            // Byte 0x1B gives high half 1 and low half 11, written \x1B. A backslash in the text
            // passes unchanged, so the result cannot be reliably turned back.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string failureText(std::string_view message) {
    std::string text = "\n";
    text += kBanner;
    text += "\n\n";
    text += message;
    text += "\n";
    return text;
}

namespace msg {

std::string notInList(std::string_view datafilename) {
    return "CANT FIND HOWTOCHART-" + std::string(datafilename) +
           "- \"programname=\" WRONG IN CHARTABLE.";
}

std::string noRebuildFile(int level) {
    return "Can't open file 1-OCHRTRE" + std::to_string(level) + ".SET-";
}

std::string badChartAdjust(int chartadjust) {
    return "chartadjust S/B 0..4 NOT -" + std::to_string(chartadjust);
}

std::string cantOpenMarket(std::string_view path) {
    return "Can't OPENMARKETFILE - " + std::string(path);
}

std::string indicatorNotBefore(std::string_view listName, std::string_view own) {
    return "Indicator file -" + std::string(listName) + "- not in list before -" + std::string(own);
}

std::string cantOpenIndicator(std::string_view path) {
    return "Can't OPENINDICATORFILE - " + std::string(path);
}

std::string badIndicatorNumber(int n) {
    return "INCIDATORFILE MUST BE 1..18, YOU USED- " + std::to_string(n);
}

std::string badRawNumber(int n) {
    return "RAWSTOCKFILE MUST BE 1..6, YOU USED- " + std::to_string(n);
}

std::string wrongFileType(std::string_view yearFileBase) {
    return "OOPS WRONG FILE TYPE-" + std::string(yearFileBase);
}

std::string badDates(std::string_view start, std::string_view end) {
    // These texts may not be dates at all, so both go through printable() before they reach the
    // message.
    return "BACK TEST DAYS S/B YYYYMMDD NOT -" + printable(start) + "-" + printable(end);
}

std::string windowTooLong(std::string_view start, std::string_view end) {
    return "BACK TEST WINDOW S/B " + std::to_string(kLongestWindowYears) + " YEARS OR LESS NOT -" +
           std::string(start) + "-" + std::string(end);
}

}  // namespace msg

}  // namespace oprocedu
