/*
 * Runs mergePass over small in-memory lists and checks both the records written and the steps that
 * led to them. Most tests go through merge(), which joins a ListCursor, a ListSource, a ListSink
 * and a TextTrace, runs one pass and returns what the sink and the trace collected. Two tests
 * build these pieces themselves because they look at the cursor after the pass. Where a trace
 * string is compared, the same records reached by other steps still fail the test.
 */
#include "quoteimport/merge_engine.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quoteimport {
namespace {

// High and low follow from last, so one number is enough to tell records with equal stamps apart.
// ListCursor reads the year from the first four characters of the stamp.
RecordBytes record(const std::string& stamp, double last, double volume = 0) {
    return formats::QuoteRecord{formats::PString<12>(stamp), last, last + 1, last - 1, volume}
        .encode()
        .value();
}

// One string comparison checks the number, choice and order of records. Prices are not covered, so
// a test that cares about them compares whole records.
std::string stamps(const std::vector<RecordBytes>& records) {
    std::string out;
    for (const auto& r : records) {
        out += std::string(out.empty() ? "" : " ") + std::string(stampOf(r));
    }
    return out;
}

// Quotes of one pass; a quote stamped with another year prefix starts a new year.
class ListCursor : public QuoteCursor {
  public:
    // The cursor owns its list, so a test may pass a temporary; VectorCursor keeps only a
    // reference.
    explicit ListCursor(std::vector<RecordBytes> quotes) : quotes_(std::move(quotes)) {}
    bool exhausted() const override { return next_ >= quotes_.size(); }
    bool startsNewYear() const override {
        // The year is compared with that of the first quote in the list, not of the quote before,
        // so this cursor suits a single pass. exhausted() is asked first because next_ then lies
        // past the end.
        return !exhausted() &&
               stampOf(quotes_[next_]).substr(0, 4) != stampOf(quotes_[0]).substr(0, 4);
    }
    const RecordBytes& current() const override {
        // Past the end the last quote stays current, as QuoteCursor demands; this needs a list of
        // at least one quote.
        return quotes_[exhausted() ? quotes_.size() - 1 : next_];
    }
    void next() override { ++next_; }

  private:
    std::vector<RecordBytes> quotes_;
    std::size_t next_ = 0;
};

class ListSource : public RawSource {
  public:
    explicit ListSource(std::vector<RecordBytes> records) : records_(std::move(records)) {}
    bool pending() const override { return next_ < records_.size(); }
    // Valid only while pending() is true, as the index is not checked.
    const RecordBytes& record() const override { return records_[next_]; }
    std::expected<void, formats::FileError> next() override {
        ++next_;
        return {};
    }
    bool onlyPlaceholder() const override {
        // Looks at the whole list and not at next_, so the answer stays the same while the pass
        // advances.
        return records_.size() == 1 && records_[0] == placeholderRecord();
    }

  private:
    std::vector<RecordBytes> records_;
    std::size_t next_ = 0;
};

class ListSink : public RecordSink {
  public:
    std::expected<void, formats::FileError> write(const RecordBytes& r) override {
        written.push_back(r);
        return {};
    }
    std::vector<RecordBytes> written;
};

class TextTrace : public MergeTrace {
  public:
    void step(bool plus) override { text += plus ? '+' : '-'; }
    void wroteQuote() override { text += "NEW"; }
    void wroteRaw() override { text += "OLD"; }
    std::string text;
};

struct Merged {
    std::vector<RecordBytes> records;
    std::string trace;
    PassResult result;
};

Merged merge(std::vector<RecordBytes> quotes, std::vector<RecordBytes> raw,
             TimeWindow window = {}) {
    ListCursor cursor(std::move(quotes));
    ListSource source(std::move(raw));
    ListSink sink;
    TextTrace trace;
    auto result = mergePass(cursor, source, sink, window, &trace);
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function returning
    // Merged cannot do. On an error value_or then supplies an empty result instead of throwing.
    EXPECT_TRUE(result.has_value());
    return {sink.written, trace.text, result.value_or(PassResult{})};
}

TEST(MergePass, InterleavesInTimeOrderAndAppendsLaterQuotes) {
    const auto m =
        merge({record("199101020935", 1), record("199101021000", 2), record("199101021100", 3)},
              {record("199101020930", 9), record("199101020940", 9)});
    EXPECT_EQ(stamps(m.records),
              "199101020930 199101020935 199101020940 199101021000 199101021100");
    // Five steps write the five records. The sixth finds nothing left to write and still shows
    // '+', because the exhausted cursor keeps the 1100 quote as its current one.
    EXPECT_EQ(m.trace, "+OLD+NEW+OLD+NEW+NEW+");
    EXPECT_EQ(m.result.quotesWritten, 3);
    EXPECT_EQ(m.result.rawWritten, 2);
    EXPECT_FALSE(m.result.endedByNewYear);
}

TEST(MergePass, EqualStampKeepsTheRecordAlreadyInTheFile) {
    const RecordBytes old = record("199101020935", 100, 5);
    const auto m = merge({record("199101020935", 1), record("199101020940", 2)}, {old});
    ASSERT_EQ(m.records.size(), 2u);
    EXPECT_EQ(m.records[0], old);
    EXPECT_EQ(stampOf(m.records[1]), "199101020940");
    // One step settles both records stamped 0935: the raw one is written and the quote is only
    // counted, so a single OLD stands before the NEW of 0940.
    EXPECT_EQ(m.trace, "+OLD+NEW+");
    EXPECT_EQ(m.result.quotesKept, 1);
}

TEST(MergePass, RawRecordsAfterTheLastQuoteAreCopied) {
    const auto m =
        merge({record("199101020935", 1)}, {record("199101021000", 9), record("199101021005", 9)});
    EXPECT_EQ(stamps(m.records), "199101020935 199101021000 199101021005");
    // After the last quote the trace still shows where that quote stood.
    EXPECT_EQ(m.trace, "+NEW+OLD+OLD");
}

TEST(MergePass, WindowEndsAreInside) {
    const TimeWindow window{false, "0630", "1303"};
    const auto m = merge({record("199101020629", 1), record("199101020630", 2),
                          record("199101021303", 3), record("199101021304", 4)},
                         {}, window);
    EXPECT_EQ(stamps(m.records), "199101020630 199101021303");
    // 0629 gives '-', 0630 and 1303 give '+NEW' each, 1304 gives '-'. The last '-' is the closing
    // step with 1304 still current, and it does not raise quotesDropped again.
    EXPECT_EQ(m.trace, "-+NEW+NEW--");
    EXPECT_EQ(m.result.quotesDropped, 2);
}

TEST(MergePass, PlaceholderAloneGivesWayToQuotes) {
    const auto m =
        merge({record("199101020935", 1), record("199101020940", 2)}, {placeholderRecord()});
    EXPECT_EQ(stamps(m.records), "199101020935 199101020940");
    EXPECT_EQ(m.trace, "+NEW+NEW+");
}

TEST(MergePass, PlaceholderAloneStaysWhenNoQuoteIsInTheWindow) {
    const TimeWindow window{false, "0930", "1603"};
    const auto m = merge({record("199101020800", 1), record("199101021700", 2)},
                         {placeholderRecord()}, window);
    ASSERT_EQ(m.records.size(), 1u);
    EXPECT_EQ(m.records[0], placeholderRecord());
    // Two steps drop the quotes; the third, still showing the last quote outside the window,
    // writes the placeholder, so the output is not left without a record.
    EXPECT_EQ(m.trace, "---OLD");
}

TEST(MergePass, PlaceholderAmongOtherRecordsIsCopiedLikeAnyOther) {
    const auto m =
        merge({record("199101020935", 1)}, {placeholderRecord(), record("199101021000", 9)});
    // The placeholder's stamp begins with 1900, so plain stamp order puts it before the quote.
    EXPECT_EQ(stamps(m.records), "190001010001 199101020935 199101021000");
}

TEST(MergePass, QuoteOfTheNextYearEndsThePassAfterTheRawRecords) {
    ListCursor cursor({record("199112310955", 1), record("199201020935", 2)});
    ListSource source({record("199112311000", 9)});
    ListSink sink;
    TextTrace trace;
    auto result = mergePass(cursor, source, sink, {}, &trace);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->endedByNewYear);
    EXPECT_EQ(stamps(sink.written), "199112310955 199112311000");
    // The second step already has the 1992 quote in hand and yet writes the raw record: a new year
    // stops the quotes, not the copying.
    EXPECT_EQ(trace.text, "+NEW+OLD");
    EXPECT_EQ(stampOf(cursor.current()), "199201020935");  // still pending for the next pass
}

TEST(MergePass, QuoteEarlierThanTheOneBeforeItStopsThePass) {
    // An equal quote may follow, and one outside the window is dropped whenever it comes.
    const TimeWindow window{false, "0930", "1603"};
    // 1700 and 0800 are dropped and do not count for the order, so 0940 is measured against 0935
    // and passes; 0937 is then earlier than 0940 and stops the pass.
    ListCursor cursor({record("199101020935", 1), record("199101020935", 2),
                       record("199101021700", 3), record("199101020800", 3),
                       record("199101020940", 4), record("199101020937", 5)});
    ListSource source({record("199101021000", 9)});
    ListSink sink;
    auto result = mergePass(cursor, source, sink, window);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->outOfOrder);
    // The cursor has not moved past the quote that stopped the pass, so a caller can still ask for
    // it.
    EXPECT_EQ(stampOf(cursor.current()), "199101020937");
}

}  // namespace
}  // namespace quoteimport
