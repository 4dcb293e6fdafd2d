#pragma once
// OCHRTLST.SET in the working directory: six chart list records, level k at index k-1.
// Every operation opens the file, does its work and closes it again.

#include <string>
#include <string_view>

#include "runtime/formats/chart_list_record.hpp"
#include "workbench/common/fatal.hpp"
#include "workbench/common/notices.hpp"

namespace workbench {

inline constexpr std::string_view kChartListFileName = "OCHRTLST.SET";
inline constexpr std::string_view kBadListFile = "BAD LISTFILE -- DELETE \"OCHRTLST.SET\"";
inline constexpr std::string_view kChartablesUnreadable = "CAN'T READ CHARTABLES DIRECTORY - ";

// Reads the level's record, creating a file of six empty records first when there is none.
OrFatal<formats::ChartListRecord> readChartList(int level);
OrFatal<void> writeChartList(int level, const formats::ChartListRecord& list);

// The chart list of the current level as the workbench holds it in memory. Each change is
// written to the file at once.
class ChartList {
  public:
    ChartList(int level, formats::ChartListRecord record, Notices& notices)
        : level_(level), record_(record), notices_(notices) {}

    const formats::ChartListRecord& record() const { return record_; }

    // A name already among indicators 1..17 beeps and changes nothing (but is still written).
    OrFatal<void> insertIndicator(std::string_view name, int p);
    OrFatal<void> removeEntry(int p);
    OrFatal<void> setMarket(std::string_view name);
    OrFatal<void> setProfit(std::string_view name);
    // Drops every entry whose chartable file is not in the chartables directory. A directory
    // that cannot be read drops nothing: a line on row 24 says so.
    OrFatal<void> removeMissingChartables(std::string_view chartablesPath);

  private:
    OrFatal<void> write() { return writeChartList(level_, record_); }

    int level_;
    formats::ChartListRecord record_;
    Notices& notices_;
};

}  // namespace workbench
