/*
 * Runs a level's profit pass and turns its result into text: the figures as one JSON object and
 * the trades as CSV lines. Both outputs show market times, which MarketTimes looks up by year and
 * record index, keeping the last year file open between calls. Errors are handed up as Fatal
 * values to the caller and nothing is printed here.
 */
#include "workbench/profitstats/backtest_output.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/formats/names.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/settings_files.hpp"
#include "workbench/profitstats/report_text.hpp"

namespace workbench::profitstats {

namespace {

std::unexpected<Fatal> badData(std::string line) {
    return std::unexpected(Fatal{kExitBadFile, std::move(line)});
}

// "YYYYMMDDHHMM" as "YYYY-MM-DD HH:MM"; nothing unless it is twelve digits.
std::optional<std::string> readableTime(std::string_view stamp) {
    // The length is tested first, so the fixed substr positions below are in range: "199112300630"
    // becomes "1991-12-30 06:30".
    if (stamp.size() != 12 || stamp.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string text;
    text.append(stamp.substr(0, 4)).append("-").append(stamp.substr(4, 2)).append("-");
    text.append(stamp.substr(6, 2)).append(" ").append(stamp.substr(8, 2)).append(":");
    text.append(stamp.substr(10, 2));
    return text;
}

// Writes the members of a JSON object, one per line, with commas between them.
class JsonObject {
  public:
    // Only a reference to the text is held, so the string must outlive the writer, and a nested
    // object can append to the same string. The closing brace comes from close(), not from a
    // destructor.
    JsonObject(std::string& out, int indent) : out_(out), indent_(indent) { out_ += "{"; }

    void number(std::string_view key, const std::string& text) { member(key) += text; }
    void count(std::string_view key, std::int64_t n) { number(key, std::to_string(n)); }
    void fixed(std::string_view key, double value) { number(key, fixedTwo(value)); }
    // A figure without a value keeps its key and is written as a bare null, so a reader finds the
    // same keys in each report.
    void fixed(std::string_view key, const std::optional<double>& value) {
        number(key, value ? fixedTwo(*value) : "null");
    }
    // Our texts only: no characters that need escaping.
    void text(std::string_view key, const std::optional<std::string>& value) {
        number(key, value ? "\"" + *value + "\"" : "null");
    }
    // The separator goes in front of a member, not behind it, so the last one has no trailing
    // comma. The caller must append the value to the returned string before anything else is
    // written.
    std::string& member(std::string_view key) {
        out_ += first_ ? "\n" : ",\n";
        first_ = false;
        out_.append(static_cast<std::size_t>(indent_ + 2), ' ');
        return out_.append("\"").append(key).append("\": ");
    }
    void close() {
        out_ += "\n";
        out_.append(static_cast<std::size_t>(indent_), ' ');
        out_ += "}";
    }

  private:
    std::string& out_;
    int indent_;
    bool first_ = true;
};

}  // namespace

OrFatal<ProfitPass> runLevelProfitPass(int level, Notices& notices) {
    auto settings = readLevelSettings(level, notices);
    if (!settings) {
        return std::unexpected(settings.error());
    }
    // Reached only with good settings; an error from either file is passed on unchanged.
    auto list = readChartList(level, notices);
    if (!list) {
        return std::unexpected(list.error());
    }
    return runProfitPass(*settings, *list, nullptr, true);
}

OrFatal<std::string> MarketTimes::at(RecordPosition position) {
    if (listName_.empty()) {
        return badData(std::string(kNoMarketChartable));
    }
    const std::string path = directory_ + formats::yearFileName(listName_, position.year);
    // The file is reopened only when the year changes, so lookups in time order open each year
    // once. The old file is dropped first and year_ is set only after a successful open: a failed
    // open leaves no file, and the next call tries again instead of answering from the wrong year.
    if (!file_ || year_ != position.year) {
        file_.reset();
        auto file = formats::TypedFile<formats::QuoteRecord>::open(
            path, formats::RecordFile::Mode::ReadOnly);
        if (!file) {
            return badData(std::string(kWhereIs) + path);
        }
        file_.emplace(std::move(*file));
        year_ = position.year;
    }
    // Valid indexes run from 0 to count() - 1. Testing here gives a message with the path and the
    // index instead of a read error.
    if (position.record < 0 || position.record >= file_->count()) {
        return badData(path + " HAS NO RECORD " + std::to_string(position.record));
    }
    auto record = file_->read(position.record);
    if (!record) {
        return ioFailure(record.error());
    }
    auto text = readableTime(record->timestamp.view());
    if (!text) {
        return badData(path + " HAS NO TIME STAMP AT RECORD " + std::to_string(position.record));
    }
    return *text;
}

OrFatal<StepTimes> stepTimes(const StatisticsResult& result, MarketTimes& times) {
    StepTimes steps;
    // Pairs each optional position with the slot for its text, so both ends share one loop body. A
    // position that is not set leaves its slot empty, which the JSON shows as null.
    for (auto [position, text] : {std::pair{&result.extended.firstStep, &steps.first},
                                  std::pair{&result.extended.lastStep, &steps.last}}) {
        if (*position) {
            auto time = times.at(**position);
            if (!time) {
                return std::unexpected(time.error());
            }
            *text = *time;
        }
    }
    return steps;
}

std::string backtestJson(const StatisticsResult& result, const StepTimes& times) {
    const PassFigures& f = result.figures;
    const ReportFigures r = reportFigures(f);
    const ExtendedFigures& x = result.extended;
    std::string out;
    JsonObject report(out, 0);
    report.fixed("gross_profit", r.grossProfit);
    report.count("winning_trades", f.winningTrades);
    report.count("losing_trades", f.losingTrades);
    report.fixed("percent_profitable", r.percentProfitable);
    report.fixed("sum_winning", f.sumWinning);
    report.fixed("sum_losing", f.sumLosing);
    report.fixed("largest_win", f.largestWin);
    report.fixed("largest_loss", f.largestLoss);
    report.fixed("average_win", r.averageWin);
    report.fixed("average_loss", r.averageLoss);
    report.fixed("average_trade", r.averageTrade);
    report.fixed("win_loss_ratio", r.winLossRatio);
    report.fixed("largest_drawdown", f.drawdown);
    report.fixed("largest_closed_drawdown", f.closedDrawdown);
    report.count("longest_drawdown_steps", f.longestDrawdownSteps);
    report.number("average_drawdown_steps", roundedWhole(r.averageDrawdownSteps));
    report.fixed("relative_profit_factor", r.relativeProfitFactor);
    report.text("verdict", std::string(verdict(r.relativeProfitFactor)));

    report.member("extended");
    // Continues right after the "extended" key in the same string, so nothing may be added through
    // report until extended.close(). With indent 2, its members start at column 4 and its brace at
    // column 2.
    JsonObject extended(out, 2);
    extended.count("trades", x.trades);
    extended.count("long_trades", x.longTrades);
    extended.count("short_trades", x.shortTrades);
    extended.fixed("profit_factor", x.profitFactor);
    extended.fixed("expectancy", x.expectancy);
    extended.count("max_consecutive_wins", x.maxConsecutiveWins);
    extended.count("max_consecutive_losses", x.maxConsecutiveLosses);
    extended.fixed("exposure_percent", x.exposurePercent);
    extended.fixed("average_trade_steps", x.averageTradeSteps);
    extended.count("longest_trade_steps", x.longestTradeSteps);
    extended.fixed("sqn", x.sqn);
    extended.text("first_step", times.first);
    extended.text("last_step", times.last);
    extended.close();
    report.close();
    return out;
}

// Works in two roundings. "%.12g" cuts the value to twelve significant digits, dropping the noise
// a Real6 leaves behind; to_chars then writes the shortest plain decimals that give the same
// double. Printing the first text directly would show 1e15 as "1e+15".
std::string plainNumber(double value) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.12g", value);
    const double rounded = std::strtod(digits, nullptr);
    // Plain decimals can be long: the largest double has 309 digits, and the smallest need more
    // than 320 places.
    char text[400];
    // Minus zero compares equal to 0, so it is replaced and prints as "0", not "-0".
    const auto end = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                   std::chars_format::fixed);
    return std::string(text, end.ptr);
}

OrFatal<void> writeTradeList(std::ostream& out, std::span<const Trade> trades, MarketTimes& times) {
    out << kTradeListHeader << '\n';
    for (const Trade& trade : trades) {
        auto opened = times.at(trade.open);
        if (!opened) {
            return std::unexpected(opened.error());
        }
        // Both times are found before any of the row is written, so an error never leaves a
        // partial row, though earlier rows are already in the stream.
        auto closed = times.at(trade.close);
        if (!closed) {
            return std::unexpected(closed.error());
        }
        out << *opened << ',' << *closed << ',' << sideName(trade.side) << ','
            << plainNumber(trade.openValue) << ',' << plainNumber(trade.closeValue) << ','
            << plainNumber(trade.result()) << ',' << trade.steps << '\n';
    }
    return {};
}

OrFatal<void> writeTradeListFile(const std::string& path, std::span<const Trade> trades,
                                 MarketTimes& times) {
    // The whole list first: a time stamp that cannot be found leaves no half-written file.
    std::ostringstream list;
    if (auto ok = writeTradeList(list, trades, times); !ok) {
        return ok;
    }
    // An existing file is emptied only here, once the list is complete. Binary mode keeps the line
    // ends as '\n'.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << list.str();
    out.close();
    // Tested after close(), which flushes the buffer. A failed open, write or flush leaves the
    // stream in a failed state, so one test covers all three.
    if (!out) {
        return badData("CAN'T WRITE THE TRADE LIST " + path);
    }
    return {};
}

}  // namespace workbench::profitstats
