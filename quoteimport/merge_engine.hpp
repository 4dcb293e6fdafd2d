#pragma once
// The merge of one pass: quotes of one year, in the order they arrive, into the records of one
// raw data file, written to a new file in ascending time-stamp order. The engine knows nothing
// of where quotes come from or where records go; the programs give it a cursor, a source and a
// sink, and an optional trace.
//
// One record of each input is held at a time, so inputs of any length work.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/formats/file_error.hpp"
#include "runtime/formats/quote_record.hpp"

namespace quoteimport {

using RecordBytes = formats::QuoteRecord::Bytes;

// The time stamp text of a record image (its count byte says how many characters count).
std::string_view stampOf(const RecordBytes& record);

// The placeholder record that a newly created raw data file holds as its only record.
const RecordBytes& placeholderRecord();

// The quotes offered to a pass.
class QuoteCursor {
  public:
    virtual ~QuoteCursor() = default;
    // No quote is left at all; current() keeps the last one.
    virtual bool exhausted() const = 0;
    // The current quote belongs to the next year: this pass takes no more quotes.
    virtual bool startsNewYear() const = 0;
    virtual const RecordBytes& current() const = 0;
    virtual void next() = 0;
    // Where the current quote comes from, for messages ("SP_M.05T line 3"); may be empty.
    virtual std::string where() const { return {}; }
};

// Quotes held in memory, all of one year (the pass's own).
class VectorCursor : public QuoteCursor {
  public:
    explicit VectorCursor(const std::vector<RecordBytes>& records) : records_(records) {}
    bool exhausted() const override { return next_ >= records_.size(); }
    bool startsNewYear() const override { return false; }
    const RecordBytes& current() const override {
        return records_[exhausted() ? records_.size() - 1 : next_];
    }
    void next() override { ++next_; }

  private:
    const std::vector<RecordBytes>& records_;
    std::size_t next_ = 0;
};

// The records of the raw data file, front to back.
class RawSource {
  public:
    virtual ~RawSource() = default;
    virtual bool pending() const = 0;  // a record not yet written is in hand
    virtual const RecordBytes& record() const = 0;
    virtual std::expected<void, formats::FileError> next() = 0;
    // The file holds nothing but the placeholder record.
    virtual bool onlyPlaceholder() const = 0;
};

class RecordSink {
  public:
    virtual ~RecordSink() = default;
    virtual std::expected<void, formats::FileError> write(const RecordBytes& record) = 0;
};

// Watches the steps of a pass (quoteimport prints them).
class MergeTrace {
  public:
    virtual ~MergeTrace() = default;
    virtual void step(bool plus) = 0;
    virtual void wroteQuote() = 0;
    virtual void wroteRaw() = 0;
};

// The daily window of times (HHMM, compared as text, both ends inside).
struct TimeWindow {
    bool everything = true;
    std::string start;
    std::string end;
    bool contains(std::string_view stamp) const;
};

struct PassResult {
    bool endedByNewYear = false;
    std::int64_t quotesWritten = 0;
    std::int64_t rawWritten = 0;
    std::int64_t quotesDropped = 0;  // outside the window
    std::int64_t quotesKept = 0;     // equal stamp: the raw record stayed
    // The pass stopped at a quote inside the window earlier than the one merged before it:
    // merged on, the records written would not be in time order. What was written is not
    // to be used.
    bool outOfOrder = false;
};

// Runs one pass until the raw records are written and no quote of the pass's year remains,
// or until a quote to merge comes earlier than the one before it (outOfOrder). The cursor must hold
// a current quote when the pass starts.
std::expected<PassResult, formats::FileError> mergePass(QuoteCursor& quotes, RawSource& raw,
                                                        RecordSink& out, const TimeWindow& window,
                                                        MergeTrace* trace = nullptr);

}  // namespace quoteimport
