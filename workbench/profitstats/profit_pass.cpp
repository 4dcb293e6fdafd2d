/*
 * Finds the profit year files of a back-test window, counts their records and streams them through
 * one ProfitStatistics. runProfitPass() runs the stages in order: profitFiles() settles names and
 * years, countYearFiles() fills the table, and readYearFiles() opens the counted files again and
 * feeds them in year order. The table's total does double duty, as the figure given to the
 * observer and as the sign that no file with records is left. Failures travel back as a Fatal in
 * the return value, and the first one stops the pass.
 */
#include "workbench/profitstats/profit_pass.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "runtime/formats/names.hpp"
#include "runtime/formats/record_file.hpp"

namespace workbench::profitstats {

namespace {

using formats::ChartListRecord;
using formats::IndicatorRecord;
using formats::RecordFile;

// How many records the pass reads between two reports to its observer: a few hundred
// microseconds' worth, so the observer's clock is read seldom and still often enough.
constexpr std::int64_t kRecordsPerReport = 4096;

std::unexpected<Fatal> badData(std::string line) {
    return std::unexpected(Fatal{kExitBadFile, std::move(line)});
}

// The year of a date YYYYMMDD: its first four characters, all digits.
std::optional<int> yearOf(std::string_view date) {
    // Without this check a short date such as "199" would pass the digit loop and be taken for the
    // year 199.
    if (date.size() < 4) {
        return std::nullopt;
    }
    int year = 0;
    for (char c : date.substr(0, 4)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        year = year * 10 + (c - '0');
    }
    return year;
}

// Reads one year file front to back into the statistics.
OrFatal<void> readFile(RecordFile& file, int year, ProfitStatistics& statistics,
                       PassObserver* observer) {
    statistics.beginFile(year);
    const std::int64_t count = file.count();
    for (std::int64_t k = 0; k < count;) {
        // Reading in batches keeps the observer out of the inner loop. For 10000 records the
        // batches end at 4096, 8192 and 10000.
        const std::int64_t end = std::min(count, k + kRecordsPerReport);
        for (; k < end; ++k) {
            auto bytes = file.view(k);
            if (!bytes) {
                return ioFailure(bytes.error());
            }
            const std::uint8_t* record = *bytes;
            // The value is decoded from the start of the record, and the colour is its last byte.
            statistics.add(formats::decodeReal6(record), record[IndicatorRecord::kSize - 1]);
        }
        // The last batch is not reported here, since the report after endFile() covers it and the
        // file's end would otherwise be reported twice.
        if (k < count && observer != nullptr) {
            observer->progress(statistics.records(), statistics.steps());
        }
    }
    // This must come before the final report: a file that ends out of the market gains one more
    // step here, and the observer should see it counted.
    statistics.endFile();
    if (observer != nullptr) {
        observer->progress(statistics.records(), statistics.steps());
    }
    return {};
}

}  // namespace

std::string ProfitFiles::path(int year) const {
    // No separator is put in between, so the directory has to end with one already.
    return directory + formats::yearFileName(listName, year);
}

OrFatal<ProfitFiles> profitFiles(const formats::LevelSettings& settings,
                                 const ChartListRecord& list) {
    const auto start = yearOf(settings.backTestDayStart.view());
    const auto end = yearOf(settings.backTestDayEnd.view());
    if (!start || !end) {
        return badData(std::string(kBadWindowYears));
    }
    ProfitFiles files;
    files.directory = settings.rawDataDestinationPath.str();
    files.listName = list.entry(ChartListRecord::kProfitSlot).str();
    files.startYear = *start;
    files.endYear = *end;
    // Both years count, so 1900 to 2000 is 101 years and fits, while 1900 to 2001 is 102 and is
    // refused.
    if (files.years() > kYearTableSize) {
        return badData(std::string(kWindowTooLong));
    }
    return files;
}

YearTable countYearFiles(const ProfitFiles& files) {
    YearTable table;
    table.counts.assign(static_cast<std::size_t>(files.years()), 0);
    if (files.listName.empty()) {
        return table;  // no profit chartable: no files to look for
    }
    for (int index = 0; index < files.years(); ++index) {
        auto file = RecordFile::open(files.path(files.startYear + index), IndicatorRecord::kSize,
                                     RecordFile::Mode::ReadOnly);
        if (file) {
            // The cap comes before the narrowing cast, which would otherwise wrap: a count of
            // 4294967296 would turn into 0 and the year would be passed over as empty.
            const auto count = static_cast<std::uint32_t>(
                std::min<std::int64_t>(file->count(), std::numeric_limits<std::uint32_t>::max()));
            table.counts[static_cast<std::size_t>(index)] = count;
            table.total += count;
        }
    }
    return table;
}

OrFatal<StatisticsResult> readYearFiles(const ProfitFiles& files, const YearTable& table,
                                        PassObserver* observer, const TradeSink& sink) {
    ProfitStatistics statistics(sink);
    if (observer != nullptr) {
        observer->started(table.total);
    }
    // An empty table has a total of 0, so the loop below ends before it touches counts[0].
    const std::size_t lastIndex = table.counts.empty() ? 0 : table.counts.size() - 1;
    std::int64_t runningTotal = 0;
    // Counts of 3, 0 and 3 make a total of 6: index 0 brings the running total to 3, the inner
    // loop skips index 1, and index 2 brings it to 6, which ends the loop. Empty years after that
    // are not visited.
    for (std::size_t index = 0; index <= lastIndex && runningTotal < table.total; ++index) {
        // The next file that holds records, each file's count added once, as it opens.
        while (table.counts[index] == 0 && index < lastIndex) {
            ++index;
        }
        runningTotal += table.counts[index];
        const int year = files.startYear + static_cast<int>(index);
        const std::string path = files.path(year);
        auto file = RecordFile::open(path, IndicatorRecord::kSize, RecordFile::Mode::ReadOnly);
        if (!file) {
            return badData(std::string(kWhereIs) + path);
        }
        // readFile() goes by the count of the file as it is now, not by the table, so a file that
        // has grown since counting can take the records read past the announced total.
        if (auto ok = readFile(*file, year, statistics, observer); !ok) {
            return std::unexpected(ok.error());
        }
    }
    return statistics.result();
}

OrFatal<ProfitPass> runProfitPass(const formats::LevelSettings& settings,
                                  const ChartListRecord& list, PassObserver* observer,
                                  bool keepTrades) {
    auto files = profitFiles(settings, list);
    if (!files) {
        return std::unexpected(files.error());
    }
    const YearTable table = countYearFiles(*files);
    if (table.total == 0) {
        return badData(std::string(kNoProfitData));
    }
    ProfitPass pass;
    pass.profitListName = list.entry(ChartListRecord::kProfitSlot).str();
    pass.marketListName = list.entry(ChartListRecord::kMarketSlot).str();
    pass.files = *files;
    TradeSink sink;
    if (keepTrades) {
        // The lambda refers to the local pass, so the sink must not be used after this function
        // returns. Left empty, it makes closeTrade() skip the hand-over and no trades are stored.
        sink = [&pass](const Trade& trade) { pass.trades.push_back(trade); };
    }
    auto result = readYearFiles(*files, table, observer, sink);
    if (!result) {
        return std::unexpected(result.error());
    }
    pass.result = *result;
    return pass;
}

}  // namespace workbench::profitstats
