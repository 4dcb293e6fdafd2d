#pragma once
// The statistics pass over a level's profit year files: where the files are, how many
// records each holds, and the pass itself, one record at a time (memory does not grow with
// the data). The report screen and backtest both run it.
//
// The year table has one count per year of the back-test window, at most 101 of them;
// counts are 32-bit, so a year file of any size is read whole.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "workbench/common/fatal.hpp"
#include "workbench/profitstats/profit_statistics.hpp"

namespace workbench::profitstats {

inline constexpr std::string_view kNoProfitData = "!!!!! WHERE IS THE \"PROFIT\" DATA !!!!!!!!";
inline constexpr std::string_view kWhereIs = "WHERE IS ";
inline constexpr std::string_view kWindowTooLong =
    "THE BACK TEST SPANS MORE THAN 101 YEARS -- SHORTEN IT IN SETUP";
inline constexpr std::string_view kBadWindowYears =
    "THE BACK TEST DAYS DO NOT START WITH A YEAR -- CORRECT THEM IN SETUP";

inline constexpr int kYearTableSize = 101;

// The profit year files of a level: the profit list name (empty when the list has no
// profit chartable) and the years of the back-test window, in the raw data destination
// directory.
struct ProfitFiles {
    std::string directory;
    std::string listName;
    int startYear = 0;
    int endYear = 0;

    // Directory and year file name.
    std::string path(int year) const;
    // Years in the window; none when it starts after it ends.
    int years() const { return endYear >= startYear ? endYear - startYear + 1 : 0; }
};

// The years from the first four characters of day start and day end. A window of more than
// 101 years, or days that do not start with a year, end the program (exit code 2) before
// any file is read.
OrFatal<ProfitFiles> profitFiles(const formats::LevelSettings& settings,
                                 const formats::ChartListRecord& list);

struct YearTable {
    std::vector<std::uint32_t> counts;  // records per year, index = year - start year
    std::int64_t total = 0;
};

// Records in each year file; a file that does not open counts 0.
YearTable countYearFiles(const ProfitFiles& files);

// Told how far the pass is, every few thousand records and at the end of each file.
class PassObserver {
  public:
    virtual ~PassObserver() = default;
    virtual void started(std::int64_t totalRecords) = 0;
    virtual void progress(std::int64_t recordsRead, std::int64_t steps) = 0;
};

// The pass over the counted files, each file's records from first to last. A counted file
// that does not open when its turn comes ends the program: "WHERE IS " and its path, exit
// code 2. A read error ends it with an I/O error.
OrFatal<StatisticsResult> readYearFiles(const ProfitFiles& files, const YearTable& table,
                                        PassObserver* observer = nullptr,
                                        const TradeSink& sink = {});

// All a report needs from one pass.
struct ProfitPass {
    std::string profitListName;
    std::string marketListName;
    ProfitFiles files;
    StatisticsResult result;
    std::vector<Trade> trades;  // only when asked for
};

// Finds, counts and reads the level's profit year files. No records at all (no profit
// chartable, no year files or only empty ones) ends the program with the "PROFIT" DATA
// line, exit code 2.
OrFatal<ProfitPass> runProfitPass(const formats::LevelSettings& settings,
                                  const formats::ChartListRecord& list,
                                  PassObserver* observer = nullptr, bool keepTrades = false);

}  // namespace workbench::profitstats
