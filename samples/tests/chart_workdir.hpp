#pragma once
// A working directory as the chart build leaves it for a chartable: ORLESET.SET (level 1),
// OSYSSET.SET, OCHRTLST.SET, OCHRTRE1.SET and raw data files, all in one temporary
// directory that also receives the chart data files. Chartables run in it as child programs.

#include <map>
#include <string>
#include <vector>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "samples/tests/child_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace samples_test {

struct LevelWindow {
    std::string startDate;  // YYYYMMDD
    std::string endDate;
    std::string marketStart = "0930";
    std::string marketEnd = "1600";
    std::string indicatorStart = "0930";
    std::string indicatorEnd = "1600";
};

// The list names of the samples, and the slots they take in the fixture's chart list.
inline constexpr const char* kMarketList = "SP_M---P.05M";
std::map<int, std::string> sampleIndicatorSlots();  // 1..6: STOCAS VOLITL EMV MACD MOMETM MOVEAV

class ChartWorkdir {
  public:
    explicit ChartWorkdir(const LevelWindow& window);

    const std::filesystem::path& dir() const { return temp_.path(); }
    std::string prefix() const { return temp_.prefix(); }

    // Writes level 1's chart list (slot -> list name) and a matching rebuild state file.
    void setChartList(const std::map<int, std::string>& slots) const;
    // Writes the raw year files of a stock (base name, e.g. "SP_M--"), one per year present.
    void writeRaw(const std::string& stock, const std::vector<formats::QuoteRecord>& quotes) const;

    ChildResult run(const std::string& program) const;

    // The rebuild-state record of a list slot (1..20), as the chartable left it.
    formats::RebuildRecord rebuildRecord(int slot) const;

    bool hasYearFile(const std::string& listName, int year) const;
    // The records of a year file; an empty vector when it is missing.
    std::vector<formats::QuoteRecord> market(int year) const;
    std::vector<formats::IndicatorRecord> series(const std::string& listName, int year) const;
    // Both years' records one after the other, as a chartable walks them.
    std::vector<formats::QuoteRecord> market(const std::vector<int>& years) const;
    std::vector<formats::IndicatorRecord> series(const std::string& listName,
                                                 const std::vector<int>& years) const;

  private:
    testsupport::TempDir temp_;
};

}  // namespace samples_test
