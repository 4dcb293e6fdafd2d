#pragma once
// A working directory with a raw data source and a destination directory, the level's
// settings pointing at them, headless devices, and raw files written and read back record by
// record, for the raw data editor's tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/formats/quote_record.hpp"
#include "tests/support/headless_workbench.hpp"
#include "tests/support/temp_dir.hpp"

namespace workbench::rawdata::testing {

using formats::QuoteRecord;
namespace keys = console::keys;

inline QuoteRecord quote(const char* timestamp, double last, double high, double low,
                         double volume) {
    QuoteRecord r;
    r.timestamp = timestamp;
    r.last = last;
    r.high = high;
    r.low = low;
    r.volume = volume;
    return r;
}

// Record i of a fixture: its time and last price say which record it is.
inline QuoteRecord numbered(int i) {
    return quote(("1991061209" + std::to_string(10 + i % 50)).c_str(), 100 + i, 101 + i, 99 + i,
                 1000.0 * i);
}

class RawFixture : public ::testing::Test {
  protected:
    RawFixture() {
        auto& s = session.settings;
        s.description = "MY LEVEL";
        s.backTestDayStart = "19910612";
        s.backTestDayEnd = "19910912";
        s.marketTimeStart = "0630";
        s.marketTimeEnd = "1315";
        s.indicatorTimeStart = "0630";
        s.indicatorTimeEnd = "1300";
        s.rawDataSourcePath = raw.prefix();
        s.rawDataDestinationPath = built.prefix();
        s.chartablesPath = work.prefix();
        s.timeIncrement = "05";
        session.level = 1;
    }

    void writeRecords(const testsupport::TempDir& dir, const std::string& name,
                      const std::vector<QuoteRecord>& records) {
        std::vector<std::uint8_t> bytes;
        for (const auto& r : records) {
            const auto b = *r.encode();
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        dir.write(name, bytes);
    }
    void writeRaw(const std::string& name, const std::vector<QuoteRecord>& records) {
        writeRecords(raw, name, records);
    }
    void writeNumbered(const std::string& name, int count) {
        std::vector<QuoteRecord> records;
        for (int i = 0; i < count; ++i) {
            records.push_back(numbered(i));
        }
        writeRaw(name, records);
    }
    std::vector<QuoteRecord> readRaw(const std::string& name) const {
        const auto bytes = raw.read(name);
        EXPECT_EQ(bytes.size() % QuoteRecord::kSize, 0u);
        std::vector<QuoteRecord> records;
        for (std::size_t at = 0; at + QuoteRecord::kSize <= bytes.size();
             at += QuoteRecord::kSize) {
            records.push_back(
                QuoteRecord::decode(std::span(bytes).subspan(at, QuoteRecord::kSize)));
        }
        return records;
    }

    void keys(std::initializer_list<console::Key> ks) {
        for (auto k : ks) {
            w.console.pushKey(k);
        }
    }
    void text(const std::string& t) { w.console.pushText(t); }
    // Field edits of the record form from its first field: the field number (1..5) and the
    // text that replaces its value, moving on with Down.
    void typeFields(const std::vector<std::pair<int, std::string>>& edits) {
        int at = 1;
        for (const auto& [field, value] : edits) {
            for (; at != field; at = at % 5 + 1) {
                w.console.pushKey(keys::Down);
            }
            w.console.pushKey(keys::Home);
            for (int i = 0; i < 12; ++i) {
                w.console.pushKey(keys::Del);
            }
            w.console.pushText(value);
        }
    }
    std::string row(int r) const { return w.console.rowText(r); }
    console::Colors colorsAt(int col, int r) const { return w.console.colorsAt(col, r); }
    // The text centred on an otherwise blank row.
    static std::string centred(std::string_view text) {
        std::string line(80, ' ');
        line.replace(static_cast<std::size_t>(console::centredColumn(text.size()) - 1), text.size(),
                     text);
        return line;
    }

    testsupport::TempDir work;
    testsupport::WorkingDirectory inWork{work.path()};
    testsupport::TempDir raw;
    testsupport::TempDir built;
    testsupport::HeadlessWorkbench w;
    Session session;
};

}  // namespace workbench::rawdata::testing
