#include "quoteimport/converted_quotes.hpp"

namespace quoteimport {

std::optional<ConvertedQuotes> ConvertedQuotes::open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    ConvertedQuotes quotes(std::move(in), path);
    quotes.next();
    return quotes;
}

// Nothing but a DOS end-of-file mark may follow the end of the text.
bool ConvertedQuotes::atEnd() {
    const auto c = in_.peek();
    return c == std::char_traits<char>::eof() || c == 0x1A;
}

void ConvertedQuotes::next() {
    std::string& line = line_;  // kept between calls: no allocation per line
    while (!exhausted_) {
        if (atEnd()) {
            exhausted_ = true;
            return;
        }
        std::getline(in_, line);
        ++lineNumber_;
        if (atEnd()) {
            exhausted_ = true;  // the last line is not used
            return;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        auto quote = parseConvertedLine(line);
        if (!quote) {
            continue;
        }
        newYear_ = !haveQuote_ || quote->yearDigits != yearDigits_;
        haveQuote_ = true;
        yearDigits_ = quote->yearDigits;
        year_ = quote->year;
        quoteLine_ = lineNumber_;
        current_ = quote->record.encode().value();  // every parsed value fits
        return;
    }
}

}  // namespace quoteimport
