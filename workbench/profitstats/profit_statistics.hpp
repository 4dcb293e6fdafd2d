#pragma once
// The trade statistics over a profit series: fed one profit record at a time, in file
// order, it cuts the series into trades and keeps the win, loss and draw-down figures of the
// report, and the extended figures a back-tester shows. No screen, no files, no sound: the
// report screen, backtest and the tests all feed it.
//
// The rules of the pass:
// - Colours 14 (YELLOW) and 3 (CYAN) mean out of the market; any other colour is a
//   position, and any change of colour number a change of position.
// - A step is an in-market record, or the last out-of-market record of a file that ends
//   out of the market. Out-of-market records before a step are not steps themselves; they
//   mark the next step as closing a trade.
// - A trade closes at a step whose colour differs from the step before or that follows
//   out-of-market records. It opened where the trade before it closed; the first opens at
//   the very first record, which is thereby read twice (once to open, once as a step).
// - A trade that closes above its opening value wins. One that does not adds its amount to
//   the running sum of losses SL, and counts as a losing trade only once SL is not zero: a
//   flat trade before the first loss is not counted, one after it is.
// - Every step updates the draw-down against the highest value so far and the runs of
//   steps without a new peak.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/formats/colors.hpp"
#include "runtime/formats/indicator_record.hpp"

namespace workbench::profitstats {

constexpr bool isOutOfMarket(std::uint8_t color) {
    return color == formats::YELLOW || color == formats::CYAN;
}

// Where a profit record stands: its year file and its index there. The market record at the
// same place holds the step's time stamp.
struct RecordPosition {
    int year = 0;
    std::int32_t record = 0;
    friend bool operator==(const RecordPosition&, const RecordPosition&) = default;
};

// The position a trade held, from the colour that held it.
enum class Side { Long, Short, Other };
Side sideOf(std::uint8_t color);
// "long", "short", "other"
std::string_view sideName(Side side);

struct Trade {
    RecordPosition open, close;
    Side side = Side::Other;
    double openValue = 0;
    double closeValue = 0;
    // Records from the opening record to the closing one.
    std::int64_t steps = 0;

    double result() const { return closeValue - openValue; }
    friend bool operator==(const Trade&, const Trade&) = default;
};

// The working values of the pass, as the report prints them.
struct PassFigures {
    std::int32_t winningTrades = 0;         // NW
    std::int32_t losingTrades = 0;          // NL
    double sumWinning = 0;                  // SW
    double sumLosing = 0;                   // SL (amounts are absolute values)
    double largestWin = 0;                  // LW
    double largestLoss = 0;                 // LL
    double peak = 0;                        // PK: highest value so far
    double closedPeak = 0;                  // CPK: highest value at trade closes
    double drawdown = 0;                    // DD: lowest value - PK, never positive
    double closedDrawdown = 0;              // CDD: lowest value - CPK at losing closes
    std::int32_t longestDrawdownSteps = 0;  // TMAX
    std::int32_t drawdownSteps = 0;         // TSUM: steps that made no new peak
    std::int32_t newPeaks = 0;              // NPK
    friend bool operator==(const PassFigures&, const PassFigures&) = default;
};

// What a back-tester shows beyond the report, from the same trades. Here a trade's result
// is its closing value less its opening value; a win is a result above zero, a loss one
// below (a flat trade ends both runs of wins and losses). Nothing where a figure has no
// meaning.
struct ExtendedFigures {
    std::int32_t trades = 0;
    std::int32_t longTrades = 0;
    std::int32_t shortTrades = 0;
    std::optional<double> profitFactor;  // SW / SL; nothing without losses
    std::optional<double> expectancy;    // the mean result; nothing without trades
    std::int32_t maxConsecutiveWins = 0;
    std::int32_t maxConsecutiveLosses = 0;
    double exposurePercent = 0;  // in-market records over all records, in percent
    std::optional<double> averageTradeSteps;
    std::int64_t longestTradeSteps = 0;
    // sqrt(trades) x mean / standard deviation of the results; nothing under two trades
    // or when all results are equal.
    std::optional<double> sqn;
    std::optional<RecordPosition> firstStep, lastStep;  // the first and last record read
};

struct StatisticsResult {
    PassFigures figures;
    ExtendedFigures extended;
    std::int64_t records = 0;  // profit records read
    std::int64_t steps = 0;    // steps of the pass
};

using TradeSink = std::function<void(const Trade&)>;

class ProfitStatistics {
  public:
    // Each closed trade goes to the sink, if there is one; nothing else is kept per trade.
    explicit ProfitStatistics(TradeSink sink = {}) : sink_(std::move(sink)) {}

    // Records of a year file follow, from its record 0.
    void beginFile(int year) {
        year_ = year;
        index_ = 0;
        heldBack_ = false;
    }

    void add(double value, std::uint8_t color) {
        const RecordPosition at{year_, index_++};
        if (records_++ == 0) [[unlikely]] {
            open(value, color, at);
        }
        last_ = at;
        if (isOutOfMarket(color)) {
            out_ = true;
            heldBack_ = true;
            heldValue_ = value;
            heldColor_ = color;
            return;
        }
        ++inMarket_;
        heldBack_ = false;
        step(value, color, at);
    }
    void add(const formats::IndicatorRecord& record) { add(record.data, record.color); }

    // The file has no records left: one that ends out of the market makes its last record
    // a step.
    void endFile() {
        if (heldBack_) {
            heldBack_ = false;
            step(heldValue_, heldColor_, last_);
        }
    }

    std::int64_t records() const { return records_; }
    std::int64_t steps() const { return steps_; }

    // The figures after the records so far (call endFile() first).
    StatisticsResult result() const;

  private:
    void open(double value, std::uint8_t color, RecordPosition at);
    void step(double value, std::uint8_t color, RecordPosition at) {
        ++steps_;
        if (color != previousColor_ || out_) {
            closeTrade(value, at);
        }
        auto& f = figures_;
        if (value - f.peak < f.drawdown) {
            f.drawdown = value - f.peak;
        }
        if (value > f.peak) {
            ++f.newPeaks;
            f.peak = value;
            if (run_ > f.longestDrawdownSteps) {
                f.longestDrawdownSteps = run_;
            }
            run_ = 0;
        } else {
            ++run_;
            ++f.drawdownSteps;
        }
        previousColor_ = color;
    }
    void closeTrade(double value, RecordPosition at);

    TradeSink sink_;
    PassFigures figures_;

    // Where the records come from.
    int year_ = 0;
    std::int32_t index_ = 0;
    std::int64_t records_ = 0;
    std::int64_t inMarket_ = 0;
    std::int64_t steps_ = 0;
    RecordPosition first_, last_;

    // The pass: E, PC, OUT, T, and the out-of-market record held back as a possible step.
    double entry_ = 0;
    std::uint8_t previousColor_ = 0;
    bool out_ = false;
    std::int32_t run_ = 0;
    bool heldBack_ = false;
    double heldValue_ = 0;
    std::uint8_t heldColor_ = 0;

    // The open trade and the extended figures.
    RecordPosition openedAt_;
    std::int64_t openedRecord_ = 0;
    std::int32_t trades_ = 0, longTrades_ = 0, shortTrades_ = 0;
    std::int32_t wins_ = 0, losses_ = 0, maxWins_ = 0, maxLosses_ = 0;
    double resultMean_ = 0, resultSquares_ = 0;  // running mean and sum of squared deviations
    std::int64_t tradeSteps_ = 0, longestTrade_ = 0;
};

// One year file's records, for a pass over series held in memory.
struct YearSeries {
    int year = 0;
    std::vector<formats::IndicatorRecord> records;
};

// The whole pass over the year files in order.
StatisticsResult profitStatistics(std::span<const YearSeries> years, const TradeSink& sink = {});

}  // namespace workbench::profitstats
