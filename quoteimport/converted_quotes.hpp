#pragma once
// The converted quote file of one stock as the cursor of its passes.
//
// The last line of the file never becomes a quote (the service ends the file with a line of
// its own), lines without a proper year are passed over, and a quote whose year differs from
// the quote before it starts a new year: it stays current and ends the pass.

#include <fstream>
#include <optional>
#include <string>

#include "quoteimport/merge_engine.hpp"
#include "quoteimport/quote_line.hpp"

namespace quoteimport {

class ConvertedQuotes : public QuoteCursor {
  public:
    // Opens the file and reads its first quote; nullopt when the file cannot be opened.
    static std::optional<ConvertedQuotes> open(const std::string& path);

    bool exhausted() const override { return exhausted_; }
    bool startsNewYear() const override { return newYear_; }
    const RecordBytes& current() const override { return current_; }
    void next() override;
    std::string where() const override { return path_ + " line " + std::to_string(quoteLine_); }

    // No quote was ever read: there is no year to work on.
    bool empty() const { return !haveQuote_; }
    // Starting a pass takes the current quote as one of the pass's own year.
    void beginPass() { newYear_ = false; }
    int year() const { return year_; }
    void close() { in_.close(); }

  private:
    ConvertedQuotes(std::ifstream in, std::string path)
        : in_(std::move(in)), path_(std::move(path)) {}
    bool atEnd();

    std::ifstream in_;
    std::string path_;
    std::size_t lineNumber_ = 0;  // of the line read last
    std::size_t quoteLine_ = 0;   // of the current quote
    std::string line_;
    RecordBytes current_{};
    std::string yearDigits_;
    int year_ = 0;
    bool haveQuote_ = false;
    bool exhausted_ = false;
    bool newYear_ = false;
};

}  // namespace quoteimport
