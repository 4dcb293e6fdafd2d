/*
 * Turns the raw counts and sums of a statistics pass into derived figures and then into printable
 * text. reportFigures does the arithmetic; reportRows formats its results beside figures taken
 * straight from the pass, and verdictLine runs the same arithmetic again for the closing line.
 * reportTextLines strings these together into twenty lines. Nothing is kept between calls, so the
 * order of calls does not matter.
 */
#include "workbench/profitstats/report_text.hpp"

#include <algorithm>

#include "workbench/common/decimal_text.hpp"

namespace workbench::profitstats {

namespace {

// Without any trades a ratio comes out as 0 / 0.00005 = 0 instead of a division by zero.
constexpr double kSmall = 0.00005;
constexpr double kFactorSmall = 0.05;

}  // namespace

ReportFigures reportFigures(const PassFigures& f) {
    // As doubles the counts divide without truncation, and their sum cannot overflow an int32.
    const double nw = f.winningTrades;
    const double nl = f.losingTrades;
    ReportFigures r;
    r.grossProfit = f.sumWinning - f.sumLosing;
    r.percentProfitable = nw / (nw + nl + kSmall);
    r.averageWin = f.sumWinning / (nw + kSmall);
    r.averageLoss = f.sumLosing / (nl + kSmall);
    r.averageTrade = (f.sumWinning - f.sumLosing) / (nw + nl + kSmall);
    r.winLossRatio = f.sumWinning / (f.sumLosing + kSmall);
    // The small constant pulls an exact half just below itself: 3 steps over 2 peaks give 1.49996,
    // which the report rounds to 1, not 2.
    r.averageDrawdownSteps = f.drawdownSteps / (f.newPeaks + kSmall);
    // With SW 90, SL 35, two wins and two losses this is 90 / 35.05 x 2 / 4.05, about 1.27.
    r.relativeProfitFactor =
        (f.sumWinning / (f.sumLosing + kFactorSmall)) * (nw / (nw + nl + kFactorSmall));
    return r;
}

std::string_view verdict(double relativeProfitFactor) {
    return relativeProfitFactor > 0.5 ? kWinner : kLooser;
}

std::string fixedTwo(double value) {
    return fixedDecimals(value, 2);
}

std::string roundedWhole(double value) {
    return fixedDecimals(value, 0);
}

std::vector<ReportRow> reportRows(const PassFigures& f) {
    const ReportFigures r = reportFigures(f);
    const auto count = [](std::int32_t n) { return std::to_string(n); };
    return {
        {3, "$ GROSS PROFIT...............= " + fixedTwo(r.grossProfit)},
        {4, "# Winning Trades.............= " + count(f.winningTrades)},
        {5, "# Loosing Trades.............= " + count(f.losingTrades)},
        {6, "% Percent Trades Profitable..= " + fixedTwo(r.percentProfitable) +
                " << OVER 0.50 IS DESIREABLE"},
        {7, "$ Sum Winning Trades.........= " + fixedTwo(f.sumWinning)},
        {8, "$ Sum Lossing Trades.........= " + fixedTwo(f.sumLosing)},
        {9, "$ Largest Winning Trade......= " + fixedTwo(f.largestWin)},
        {10, "$ Largest Losing Trade.......= " + fixedTwo(f.largestLoss)},
        {11, "$ Average Winning Trade......= " + fixedTwo(r.averageWin)},
        {12, "$ Average Losing Trade.......= " + fixedTwo(r.averageLoss)},
        {13, "$ Average Profit Per Trade...= " + fixedTwo(r.averageTrade)},
        {14, "$ Average Profit/Loss........= " + fixedTwo(r.winLossRatio) +
                 " MADE FOR EVERY 1.00 LOST"},
        {15,
         "$ Largest Draw Down..........= " + fixedTwo(f.drawdown) + " << TO DETERMINE \"PAIN\""},
        {16, "$ Largest Closed Draw Down...= " + fixedTwo(f.closedDrawdown)},
        {17, "# Longest Time Drawing Down..= " + count(f.longestDrawdownSteps) + " TIME UNITS"},
        {18,
         "# Average Time Drawing Down..= " + roundedWhole(r.averageDrawdownSteps) + " TIME UNITS"},
        {19, "% RELATIVE PROFIT FACTOR.....= " + fixedTwo(r.relativeProfitFactor) +
                 " << OVER 0.50 IS PROFITABLE"},
    };
}

// The verdict goes by the unrounded factor, so 0.503 is printed as 0.50 and is still a winner.
std::string verdictLine(const PassFigures& figures) {
    return std::string(kYourSystemIs) +
           std::string(verdict(reportFigures(figures).relativeProfitFactor));
}

std::vector<std::string> reportTextLines(std::string_view profitListName,
                                         std::string_view marketListName,
                                         const PassFigures& figures) {
    std::string names(profitListName);
    if (!marketListName.empty()) {
        // Columns count from 1, so padding to 68 characters puts the market name in column 69. A
        // profit name of 68 characters or more pushes it further right, with one blank kept
        // between the two.
        names.resize(std::max<std::size_t>(names.size() + 1, kMarketNameColumn - 1), ' ');
        names += marketListName;
    }
    std::vector<std::string> lines{names};
    for (const ReportRow& row : reportRows(figures)) {
        lines.push_back(row.text);
    }
    lines.emplace_back(kProbabilityLine);
    lines.push_back(verdictLine(figures));
    return lines;
}

}  // namespace workbench::profitstats
