/*
 * Turns the command-line parameter into an Increment and the stock list's text into entries. The
 * increment is needed first, because parseStockList adds its endExtension to each window end.
 * Parsing rejects no line: missing columns give short or empty fields, and names are not checked
 * until isSafeStockName is called on them.
 */
#include "quoteimport/stock_list.hpp"

#include <algorithm>
#include <cctype>

namespace quoteimport {

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Characters first..last (1-based) of a line, as far as the line reaches.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    // substr throws when it starts beyond the end, and short lines are allowed, so the field is
    // empty instead.
    if (first > line.size()) {
        return {};
    }
    return line.substr(first - 1, last - first + 1);
}

// The leading decimal digits of a field; anything else counts as 0.
int number(std::string_view text) {
    // There is no overflow check; extendEnd passes two characters at most, which keeps the value
    // below 100.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string twoDigits(int value) {
    std::string text = value < 10 ? "0" : "";
    return text.append(std::to_string(value));
}

}  // namespace

std::optional<Increment> incrementFromParameter(std::string_view parameter) {
    struct Row {
        const char* code;
        const char* period;
        int minutes;
    };
    static constexpr Row kRows[] = {
        {"05", " 5", 5}, {"15", " 2", 15}, {"30", " 7", 30}, {"60", " 3", 60}, {"CL", " 1", 0}};
    // A parameter shorter than two characters is taken as it is and matches no row.
    const std::string code = upper(parameter.substr(0, 2));
    for (const Row& row : kRows) {
        if (code == row.code) {
            // The window end grows by 0.6 of the increment, rounded to the nearest minute.
            const int extension = (row.minutes * 6 + 5) / 10;
            return Increment{row.code, row.period, extension, row.minutes == 0};
        }
    }
    return std::nullopt;
}

std::string extendEnd(std::string_view hhmm, int minutes) {
    // Going through minutes carries into the hour: "1258" and 3 make 781, which is 13 * 60 + 1, so
    // "1301". Past midnight the hour runs on: "2350" and 36 give "2426".
    const int total = number(columns(hhmm, 1, 2)) * 60 + number(columns(hhmm, 3, 4)) + minutes;
    return twoDigits(total / 60) + twoDigits(total % 60);
}

bool isSafeStockName(std::string_view name) {
    const auto allowed = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    };
    return !name.empty() && name.size() <= 6 && std::ranges::all_of(name, allowed) &&
           name.find_first_not_of('-') != std::string_view::npos;
}

std::vector<StockEntry> parseStockList(std::string_view text, const Increment& increment) {
    if (const auto mark = text.find('\x1A'); mark != std::string_view::npos) {
        text = text.substr(0, mark);
    }
    std::vector<StockEntry> entries;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank lines are skipped, so that entry.line matches the line in the file.
        ++lineNumber;
        const auto eol = text.find('\n');
        // Without a line break eol is npos, and substr then takes the whole rest as the last line.
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        StockEntry entry;
        entry.line = lineNumber;
        entry.name = upper(columns(line, 1, 6));
        entry.start = std::string(columns(line, 8, 11));
        entry.end = extendEnd(columns(line, 13, 16), increment.endExtension);
        // "IB-M--" becomes "IBM"; entry.name keeps its dashes.
        for (char c : entry.name) {
            if (c != ' ' && c != '-') {
                entry.stripped += c;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace quoteimport
