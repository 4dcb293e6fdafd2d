/*
 * Cuts a line into views, checks the year token first, and only then builds the record from the
 * other tokens. The month, day, hour and minute go into the stamp without a check, so the year
 * alone decides whether a line is a quote. Bad numbers turn into 0 instead of rejecting the line.
 */
#include "quoteimport/quote_line.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "runtime/formats/real6.hpp"

namespace quoteimport {

namespace {

// Tokens 0..9; later ones are not used. Missing tokens are empty.
using Tokens = std::array<std::string_view, 10>;

Tokens tokens(std::string_view line) {
    Tokens out{};
    std::size_t begin = 0;
    std::size_t n = 0;
    // The step at i == line.size() closes the last token, which no separator follows.
    for (std::size_t i = 0; i <= line.size() && n < out.size(); ++i) {
        if (i == line.size() || line[i] == ',' || line[i] == '/' || line[i] == ':') {
            out[n++] = line.substr(begin, i - begin);
            begin = i + 1;
        }
    }
    return out;
}

// "5" becomes "05"; an empty token adds nothing and a longer one goes in whole.
void appendPadded(std::string& text, std::string_view token) {
    if (token.size() == 1) {
        text += '0';
    }
    text.append(token);
}

double decimal(std::string_view token) {
    while (!token.empty() && token.front() == ' ') {
        token.remove_prefix(1);
    }
    while (!token.empty() && token.back() == ' ') {
        token.remove_suffix(1);
    }
    // from_chars accepts a minus sign but no plus.
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc{} || end != token.data() + token.size() || token.empty()) {
        return 0;
    }
    // from_chars also reads "inf" and "nan", hence the finite check.
    return std::isfinite(value) && std::fabs(value) <= formats::kReal6Max ? value : 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int fullYear(int twoDigitYear) {
    return 1900 + twoDigitYear;
}

std::optional<ConvertedQuote> parseConvertedLine(std::string_view line) {
    const Tokens token = tokens(line);
    const std::string_view year = token[3];
    if (year.empty() || year.size() > 2 || !isDigit(year[0]) ||
        (year.size() == 2 && !isDigit(year[1]))) {
        return std::nullopt;
    }
    ConvertedQuote quote;
    appendPadded(quote.yearDigits, year);
    quote.year = fullYear((quote.yearDigits[0] - '0') * 10 + (quote.yearDigits[1] - '0'));
    std::string stamp = "19";  // the converted quotes' century, always
    stamp.reserve(40);
    stamp += quote.yearDigits;
    // Tokens 1, 2, 4 and 5 are month, day, hour and minute; the year, token 3, already stands
    // before them.
    for (std::size_t i : {1, 2, 4, 5}) {
        appendPadded(stamp, token[i]);
    }
    // Overlong tokens can push the text past YYYYMMDDHHMM, so it is cut at 12 characters.
    quote.record.timestamp = std::string_view(stamp).substr(0, 12);
    quote.record.last = decimal(token[6]);
    quote.record.high = decimal(token[7]);
    quote.record.low = decimal(token[8]);
    quote.record.volume = decimal(token[9]);
    return quote;
}

}  // namespace quoteimport
