/*
 * Turns a stream of profit records into trades and running totals, holding only the state of the
 * open trade. The per-record work calls closeTrade when a position changes; that books the trade,
 * passes it to the sink and opens the next one at the same record. result() then derives ratios
 * and averages from the totals.
 */
#include "workbench/profitstats/profit_statistics.hpp"

#include <algorithm>
#include <cmath>

namespace workbench::profitstats {

// A trade gets Other when the step before its close had an out-of-market colour, as after a file
// that ended in YELLOW.
Side sideOf(std::uint8_t color) {
    switch (color) {
        case formats::GREEN:
        case formats::LIGHTGREEN:
            return Side::Long;
        case formats::RED:
        case formats::LIGHTRED:
            return Side::Short;
        default:
            return Side::Other;
    }
}

std::string_view sideName(Side side) {
    switch (side) {
        case Side::Long:
            return "long";
        case Side::Short:
            return "short";
        case Side::Other:
            break;
    }
    return "other";
}

// Takes the first record's colour as the previous one, so an in-market first record then passes
// through step() without closing a trade.
void ProfitStatistics::open(double value, std::uint8_t color, RecordPosition at) {
    entry_ = value;
    previousColor_ = color;
    first_ = at;
    openedAt_ = at;
    openedRecord_ = 0;
}

void ProfitStatistics::closeTrade(double value, RecordPosition at) {
    // Cleared here, or every later step would close a trade too.
    out_ = false;
    auto& f = figures_;
    const double amount = std::fabs(value - entry_);
    if (value > entry_) {
        ++f.winningTrades;
        if (value > f.closedPeak) {
            f.closedPeak = value;
        }
        f.sumWinning += amount;
        if (amount > f.largestWin) {
            f.largestWin = amount;
        }
    } else {
        f.sumLosing += amount;
        // The running sum decides whether the trade counts, so a flat trade counts only
        // after a first loss; the closed peak and draw-down see every close of this kind.
        if (f.sumLosing != 0) {
            ++f.losingTrades;
        }
        // A losing close can still raise the closed peak, because opening values never enter it: a
        // first trade from 100 to 80 lifts it from 0 to 80.
        if (value > f.closedPeak) {
            f.closedPeak = value;
        }
        if (value - f.closedPeak < f.closedDrawdown) {
            f.closedDrawdown = value - f.closedPeak;
        }
        if (amount > f.largestLoss) {
            f.largestLoss = amount;
        }
    }

    // previousColor_ still holds the colour before this step, so the side is that of the trade
    // being closed. records_ already counts the current record, hence the minus one.
    const Trade trade{openedAt_, at,    sideOf(previousColor_),
                      entry_,    value, records_ - 1 - openedRecord_};
    const double result = trade.result();
    ++trades_;
    if (trade.side == Side::Long) {
        ++longTrades_;
    } else if (trade.side == Side::Short) {
        ++shortTrades_;
    }
    wins_ = result > 0 ? wins_ + 1 : 0;
    losses_ = result < 0 ? losses_ + 1 : 0;
    maxWins_ = std::max(maxWins_, wins_);
    maxLosses_ = std::max(maxLosses_, losses_);
    // Needs trades_ already incremented. Results 4 and 2 give mean 3 and squares -2 * (2 - 3) = 2.
    const double delta = result - resultMean_;
    resultMean_ += delta / trades_;
    resultSquares_ += delta * (result - resultMean_);
    tradeSteps_ += trade.steps;
    longestTrade_ = std::max(longestTrade_, trade.steps);
    if (sink_) {
        sink_(trade);
    }

    // The next trade opens where this one closed.
    entry_ = value;
    openedAt_ = at;
    openedRecord_ = records_ - 1;
}

StatisticsResult ProfitStatistics::result() const {
    StatisticsResult r;
    r.figures = figures_;
    // step() stores a run only at a new peak, so one still going is compared here, on the copy.
    if (run_ > r.figures.longestDrawdownSteps) {
        r.figures.longestDrawdownSteps = run_;
    }
    r.records = records_;
    r.steps = steps_;

    auto& x = r.extended;
    const auto& f = figures_;
    x.trades = trades_;
    x.longTrades = longTrades_;
    x.shortTrades = shortTrades_;
    if (f.sumLosing != 0) {
        x.profitFactor = f.sumWinning / f.sumLosing;
    }
    if (trades_ > 0) {
        x.expectancy = (f.sumWinning - f.sumLosing) / trades_;
        x.averageTradeSteps = static_cast<double>(tradeSteps_) / trades_;
    }
    x.maxConsecutiveWins = maxWins_;
    x.maxConsecutiveLosses = maxLosses_;
    if (records_ > 0) {
        x.exposurePercent = 100.0 * static_cast<double>(inMarket_) / static_cast<double>(records_);
        x.firstStep = first_;
        x.lastStep = last_;
    }
    x.longestTradeSteps = longestTrade_;
    // Guards both divisions: by trades_ - 1 and by the deviation.
    if (trades_ >= 2 && resultSquares_ > 0) {
        const double deviation = std::sqrt(resultSquares_ / (trades_ - 1));
        x.sqn = std::sqrt(static_cast<double>(trades_)) * resultMean_ / deviation;
    }
    return r;
}

StatisticsResult profitStatistics(std::span<const YearSeries> years, const TradeSink& sink) {
    ProfitStatistics statistics(sink);
    for (const YearSeries& year : years) {
        statistics.beginFile(year.year);
        for (const auto& record : year.records) {
            statistics.add(record);
        }
        // Must precede the next beginFile(), which drops a held-back record.
        statistics.endFile();
    }
    return statistics.result();
}

}  // namespace workbench::profitstats
