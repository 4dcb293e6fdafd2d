/*
 * Prepares the files a chartable needs, runs it as a child process and reads back what it wrote.
 * The constructor writes the level, settings and list files, so the directory is complete before
 * setChartList or writeRaw is called. Nothing is cached: each query opens the file anew and so
 * sees the state after the latest run. File errors are thrown as exceptions, while a missing file
 * reads as an empty list.
 */
#include "samples/tests/chart_workdir.hpp"

#include <filesystem>
#include <stdexcept>

#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "runtime/formats/typed_file.hpp"

namespace samples_test {

namespace {

constexpr int kLevel = 1;
constexpr int kLevels = 6;
constexpr const char* kIncrement = "05";

// Each step is checked, close included, because a write error may surface only when the file is
// closed.
template <typename Record>
void writeRecords(const std::string& path, const std::vector<Record>& records) {
    auto file = formats::TypedFile<Record>::create(path);
    if (!file) {
        throw std::runtime_error(file.error().message());
    }
    for (const auto& record : records) {
        if (auto ok = file->append(record); !ok) {
            throw std::runtime_error(ok.error().message());
        }
    }
    if (auto ok = file->close(); !ok) {
        throw std::runtime_error(ok.error().message());
    }
}

template <typename Record>
std::vector<Record> readRecords(const std::string& path) {
    std::vector<Record> records;
    // A missing file is an ordinary result here, since a chartable need not have written a given
    // year. A file that exists but cannot be opened or read throws.
    if (!std::filesystem::exists(path)) {
        return records;
    }
    auto file = formats::TypedFile<Record>::open(path, formats::RecordFile::Mode::ReadOnly);
    if (!file) {
        throw std::runtime_error(file.error().message());
    }
    for (std::int64_t k = 0; k < file->count(); ++k) {
        auto record = file->read(k);
        if (!record) {
            throw std::runtime_error(record.error().message());
        }
        records.push_back(*record);
    }
    return records;
}

// The level file is a single byte.
struct LevelByte {
    static constexpr std::size_t kSize = 1;
    using Bytes = std::array<std::uint8_t, kSize>;
    std::uint8_t level = kLevel;
    static LevelByte decode(std::span<const std::uint8_t> bytes) { return {bytes[0]}; }
    Bytes encode() const { return {level}; }
};

}  // namespace

std::map<int, std::string> sampleIndicatorSlots() {
    return {{1, "STOCAS-P.05I"}, {2, "VOLITL-P.05I"}, {3, "EMV----P.05I"},
            {4, "MACD---P.05I"}, {5, "MOMETM-P.05I"}, {6, "MOVEAV-P.05I"}};
}

ChartWorkdir::ChartWorkdir(const LevelWindow& window) {
    // Checked before any file is written. The longest path stored below is the prefix plus
    // TPC.EXE, so a prefix of 41 characters gives 48.
    if (prefix().size() > 41) {
        throw std::runtime_error("temporary directory too long for a settings path: " + prefix());
    }
    writeRecords(temp_.file("ORLESET.SET"), std::vector<LevelByte>{LevelByte{}});

    formats::LevelSettings settings;
    settings.description = "SAMPLE CHARTABLES";
    settings.backTestDayStart = window.startDate;
    settings.backTestDayEnd = window.endDate;
    settings.marketTimeStart = window.marketStart;
    settings.marketTimeEnd = window.marketEnd;
    settings.indicatorTimeStart = window.indicatorStart;
    settings.indicatorTimeEnd = window.indicatorEnd;
    settings.rawDataSourcePath = prefix();
    settings.rawDataDestinationPath = prefix();
    settings.chartablesPath = prefix();
    settings.timeIncrement = kIncrement;
    settings.compilerName = prefix() + "TPC.EXE";
    // All six levels get the same settings, so these do not depend on which record is read.
    writeRecords(temp_.file("OSYSSET.SET"), std::vector<formats::LevelSettings>(kLevels, settings));

    // Leaves both list files in place with no names, for tests that never set a list of their own.
    setChartList({});
}

void ChartWorkdir::setChartList(const std::map<int, std::string>& slots) const {
    formats::ChartListRecord list;
    std::vector<formats::RebuildRecord> rebuild(formats::RebuildRecord::kRecords);
    for (const auto& [slot, name] : slots) {
        list.entry(slot) = name;
        // Slots count from 1 and the vector from 0, so slot 6 is index 5. The name must equal the
        // one in the list, because the two files describe the same slots. at() throws for a slot
        // beyond the last record.
        rebuild.at(static_cast<std::size_t>(slot - 1)).name = name;
    }
    // Set before the list is copied into the six records below, so each copy carries it.
    list.status() = formats::kStatusListOk;
    writeRecords(temp_.file("OCHRTLST.SET"), std::vector<formats::ChartListRecord>(kLevels, list));
    writeRecords(temp_.file(formats::rebuildStateFileName(kLevel)), rebuild);
}

void ChartWorkdir::writeRaw(const std::string& stock,
                            const std::vector<formats::QuoteRecord>& quotes) const {
    std::map<int, std::vector<formats::QuoteRecord>> byYear;
    for (const auto& quote : quotes) {
        // The first four characters of the stamp are the year: 199101020935 goes to 1991. Quotes
        // keep their given order within a year, so the caller must pass them in time order.
        byYear[std::stoi(quote.timestamp.str().substr(0, 4))].push_back(quote);
    }
    for (const auto& [year, records] : byYear) {
        writeRecords(formats::rawFileName(prefix(), stock, year, kIncrement), records);
    }
}

// The child changes into dir() before it starts the program, so a relative program path would be
// resolved there and not against the test's own directory.
ChildResult ChartWorkdir::run(const std::string& program) const {
    return runChild(program, {}, dir());
}

formats::RebuildRecord ChartWorkdir::rebuildRecord(int slot) const {
    const auto records =
        readRecords<formats::RebuildRecord>(temp_.file(formats::rebuildStateFileName(kLevel)));
    // If the rebuild file is missing the list is empty and at() throws, so a test cannot mistake
    // that for a blank record.
    return records.at(static_cast<std::size_t>(slot - 1));
}

bool ChartWorkdir::hasYearFile(const std::string& listName, int year) const {
    // Tells a missing file from an empty one, which market and series both return as an empty
    // vector.
    return std::filesystem::exists(temp_.file(formats::yearFileName(listName, year)));
}

std::vector<formats::QuoteRecord> ChartWorkdir::market(int year) const {
    return readRecords<formats::QuoteRecord>(temp_.file(formats::yearFileName(kMarketList, year)));
}

std::vector<formats::IndicatorRecord> ChartWorkdir::series(const std::string& listName,
                                                           int year) const {
    return readRecords<formats::IndicatorRecord>(temp_.file(formats::yearFileName(listName, year)));
}

std::vector<formats::QuoteRecord> ChartWorkdir::market(const std::vector<int>& years) const {
    std::vector<formats::QuoteRecord> all;
    // Years are joined in the order given, without sorting, and a year without a file adds
    // nothing.
    for (int year : years) {
        auto records = market(year);
        all.insert(all.end(), records.begin(), records.end());
    }
    return all;
}

std::vector<formats::IndicatorRecord> ChartWorkdir::series(const std::string& listName,
                                                           const std::vector<int>& years) const {
    std::vector<formats::IndicatorRecord> all;
    for (int year : years) {
        auto records = series(listName, year);
        all.insert(all.end(), records.begin(), records.end());
    }
    return all;
}

}  // namespace samples_test
