#pragma once
// What backtest makes of a level's profit statistics: the pass from the level's files, the
// figures as one JSON object, and the trade list as CSV with the market time stamps of its
// steps.

#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/typed_file.hpp"
#include "workbench/common/fatal.hpp"
#include "workbench/common/notices.hpp"
#include "workbench/profitstats/profit_pass.hpp"

namespace workbench::profitstats {

inline constexpr std::string_view kNoMarketChartable = "NO MARKET CHARTABLE IN THE CHART LIST";
inline constexpr std::string_view kTradeListHeader =
    "open_time,close_time,side,open_value,close_value,result,steps";

// The report's pass for a level, from the settings and chart list files in the working
// directory (made with defaults where missing, as the workbench does, with the same
// messages) and the level's profit year files. The trade list is kept.
OrFatal<ProfitPass> runLevelProfitPass(int level, Notices& notices);

// The time stamps of the market records at the positions of profit records: the market
// year file of the same year, the record of the same index. One file is open at a time.
class MarketTimes {
  public:
    MarketTimes(std::string directory, std::string marketListName)
        : directory_(std::move(directory)), listName_(std::move(marketListName)) {}
    explicit MarketTimes(const ProfitPass& pass)
        : MarketTimes(pass.files.directory, pass.marketListName) {}

    // "YYYY-MM-DD HH:MM". A missing market file is "WHERE IS " and its path; a missing
    // record or one without a time stamp says so; all with exit code 2.
    OrFatal<std::string> at(RecordPosition position);

  private:
    std::string directory_;
    std::string listName_;
    int year_ = 0;
    std::optional<formats::TypedFile<formats::QuoteRecord>> file_;
};

// The time stamps of the first and last record of the pass, where it read any.
struct StepTimes {
    std::optional<std::string> first, last;
};
OrFatal<StepTimes> stepTimes(const StatisticsResult& result, MarketTimes& times);

// The figures as a JSON object (no line end after its closing brace): the report's figures
// under the keys of its rows with the report's rounding, the verdict, and "extended".
std::string backtestJson(const StatisticsResult& result, const StepTimes& times);

// The header line, then one line per trade: its time stamps, side, values, result and
// steps. Values are written to the precision the profit files hold them.
OrFatal<void> writeTradeList(std::ostream& out, std::span<const Trade> trades, MarketTimes& times);
// The same into a file, made or replaced; a file that cannot be written says so (exit 2).
OrFatal<void> writeTradeListFile(const std::string& path, std::span<const Trade> trades,
                                 MarketTimes& times);

// A value with at most twelve significant digits, as a Real6 holds it, in plain decimals
// without trailing zeros: "250.37", "-1.5", "0".
std::string plainNumber(double value);

}  // namespace workbench::profitstats
