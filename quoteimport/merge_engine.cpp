/*
 * Merges time-ordered quotes into the records of one raw source and writes the result to a sink.
 * In each round Pass compares the current quote with the current raw record and writes the earlier
 * one, or drops a quote outside the window. When the quotes run out or the next one starts a new
 * year, the remaining raw records are written and the pass ends, leaving that quote current for a
 * following pass. Raw records are taken to be in order; only the quotes are checked.
 */
#include "quoteimport/merge_engine.hpp"

#include <algorithm>
#include <array>

namespace quoteimport {

// The first byte holds the length of the text after it, capped at 12 so that a damaged length
// cannot stretch the view past the stamp. The view points into the record and must not outlive it.
std::string_view stampOf(const RecordBytes& record) {
    const std::size_t count = std::min<std::size_t>(record[0], 12);
    return {reinterpret_cast<const char*>(record.data() + 1), count};
}

const RecordBytes& placeholderRecord() {
    static const RecordBytes bytes =
        formats::QuoteRecord{formats::PString<12>("190001010001"), 1.0, 2.0, 3.0, 4.0}
            .encode()
            .value();
    return bytes;
}

// The time is characters 8 to 11: 201901020935 gives 0935. Both bounds are inclusive. A stamp of 8
// characters or fewer has an empty time, which sorts before any non-empty start and so lies
// outside.
bool TimeWindow::contains(std::string_view stamp) const {
    if (everything) {
        return true;
    }
    const std::string_view time = stamp.size() > 8 ? stamp.substr(8, 4) : std::string_view{};
    return !(time < start) && !(time > end);
}

namespace {

class Pass {
  public:
    Pass(QuoteCursor& quotes, RawSource& raw, RecordSink& out, const TimeWindow& window,
         MergeTrace* trace)
        : quotes_(quotes),
          raw_(raw),
          out_(out),
          window_(window),
          trace_(trace),
          // A placeholder alone stands aside: it is written only if no quote comes.
          placeholderAside_(raw.onlyPlaceholder()) {}

    std::expected<PassResult, formats::FileError> run() {
        for (;;) {
            const bool newYear = quotes_.startsNewYear();
            // current() is called before exhausted() is checked, so a cursor has to return a
            // readable record even at its end.
            const bool inside = window_.contains(stampOf(quotes_.current()));
            // Only a quote to be merged counts: one outside the window is dropped anyway.
            if (!quotes_.exhausted() && !newYear && inside &&
                !inOrder(stampOf(quotes_.current()))) {
                // The remaining raw records are not written in this case, so the output is
                // incomplete whenever outOfOrder is set.
                result_.outOfOrder = true;
                return result_;
            }
            if (trace_ != nullptr) {
                trace_->step(inside || newYear);
            }
            if (quotes_.exhausted() || newYear) {
                if (auto ok = finishRaw(); !ok) {
                    return std::unexpected(ok.error());
                }
                if (!rawLeft()) {
                    result_.endedByNewYear = newYear && !quotes_.exhausted();
                    return result_;
                }
                continue;
            }
            std::expected<void, formats::FileError> ok;
            if (!inside) {
                ++result_.quotesDropped;
                quotes_.next();
            } else if (!realRawPending()) {
                ok = writeQuote();
            } else {
                const auto q = stampOf(quotes_.current());
                const auto r = stampOf(raw_.record());
                if (q < r) {
                    ok = writeQuote();
                } else if (q == r) {  // the record already in the file wins
                    ++result_.quotesKept;
                    ok = writeRaw();
                    // Both sides move on; otherwise this quote would meet the next raw record and
                    // be written after all.
                    quotes_.next();
                } else {
                    ok = writeRaw();
                }
            }
            if (!ok) {
                return std::unexpected(ok.error());
            }
        }
    }

  private:
    // The quotes a pass merges come in time order; the same quote may be looked at again.
    bool inOrder(std::string_view stamp) {
        // Equal stamps pass, since a quote stays current while earlier raw records are written.
        // The text is copied because the view points into a record that the cursor may replace.
        if (std::string_view(lastQuote_.data(), lastQuoteLength_) > stamp) {
            return false;
        }
        lastQuoteLength_ = std::min(stamp.size(), lastQuote_.size());
        std::copy_n(stamp.data(), lastQuoteLength_, lastQuote_.data());
        return true;
    }

    bool realRawPending() const { return !placeholderAside_ && raw_.pending(); }
    // Counts quotes written, not quotes seen: if the window drops them all, the placeholder is
    // still written.
    bool placeholderDue() const { return placeholderAside_ && result_.quotesWritten == 0; }
    bool rawLeft() const { return realRawPending() || placeholderDue(); }

    // One step of the no-more-quotes branch: the next raw record, or the placeholder.
    std::expected<void, formats::FileError> finishRaw() {
        if (realRawPending()) {
            return writeRaw();
        }
        if (placeholderDue()) {
            // Cleared first, or placeholderDue would stay true and the loop would never end.
            placeholderAside_ = false;
            return writeRaw();
        }
        return {};
    }

    std::expected<void, formats::FileError> writeQuote() {
        if (auto ok = out_.write(quotes_.current()); !ok) {
            return ok;
        }
        ++result_.quotesWritten;
        if (trace_ != nullptr) {
            trace_->wroteQuote();
        }
        quotes_.next();
        return {};
    }

    std::expected<void, formats::FileError> writeRaw() {
        if (auto ok = out_.write(raw_.record()); !ok) {
            return ok;
        }
        ++result_.rawWritten;
        if (trace_ != nullptr) {
            trace_->wroteRaw();
        }
        // Moving on can fail too, which ends the pass although this record is already written and
        // counted.
        return raw_.next();
    }

    QuoteCursor& quotes_;
    RawSource& raw_;
    RecordSink& out_;
    const TimeWindow& window_;
    MergeTrace* trace_;
    bool placeholderAside_;
    std::array<char, 12> lastQuote_{};
    std::size_t lastQuoteLength_ = 0;
    PassResult result_;
};

}  // namespace

std::expected<PassResult, formats::FileError> mergePass(QuoteCursor& quotes, RawSource& raw,
                                                        RecordSink& out, const TimeWindow& window,
                                                        MergeTrace* trace) {
    return Pass(quotes, raw, out, window, trace).run();
}

}  // namespace quoteimport
