#include "quoteimport/quote_line.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "runtime/formats/real6.hpp"

namespace quoteimport {

namespace {

std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',' || line[i] == '/' || line[i] == ':') {
            out.push_back(line.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return out;
}

std::string padded(std::string_view token) {
    std::string text = token.size() == 1 ? "0" : "";
    return text.append(token);
}

double decimal(std::string_view token) {
    while (!token.empty() && token.front() == ' ') {
        token.remove_prefix(1);
    }
    while (!token.empty() && token.back() == ' ') {
        token.remove_suffix(1);
    }
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc{} || end != token.data() + token.size() || token.empty()) {
        return 0;
    }
    return std::isfinite(value) && std::fabs(value) <= formats::kReal6Max ? value : 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int fullYear(int twoDigitYear) {
    return twoDigitYear < 80 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

std::optional<ConvertedQuote> parseConvertedLine(std::string_view line) {
    const auto t = tokens(line);
    auto token = [&t](std::size_t i) { return i < t.size() ? t[i] : std::string_view{}; };
    const std::string_view year = token(3);
    if (year.empty() || year.size() > 2 || !isDigit(year[0]) ||
        (year.size() == 2 && !isDigit(year[1]))) {
        return std::nullopt;
    }
    ConvertedQuote quote;
    quote.yearDigits = padded(year);
    quote.year = fullYear(std::stoi(quote.yearDigits));
    const std::string century = quote.year < 2000 ? "19" : "20";
    std::string stamp = century + quote.yearDigits + padded(token(1)) + padded(token(2)) +
                        padded(token(4)) + padded(token(5));
    stamp.resize(std::min<std::size_t>(stamp.size(), 12));
    quote.record.timestamp = stamp;
    quote.record.last = decimal(token(6));
    quote.record.high = decimal(token(7));
    quote.record.low = decimal(token(8));
    quote.record.volume = decimal(token(9));
    return quote;
}

}  // namespace quoteimport
