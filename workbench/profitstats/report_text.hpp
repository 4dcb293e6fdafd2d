#pragma once
// The report's figures as text: the seventeen labelled rows, their number formats and the
// verdict, written by the report screen and printed by backtest alike.
//
// The small constants in the divisions keep every one of them defined and are part of the
// figures: a system without losses shows SW / 0.00005 as its profit per 1.00 lost.

#include <string>
#include <string_view>
#include <vector>

#include "workbench/profitstats/profit_statistics.hpp"

namespace workbench::profitstats {

inline constexpr std::string_view kProbabilityLine = "THERE IS A 50 PERCENT PROBABILITY THAT";
inline constexpr std::string_view kYourSystemIs = "     YOUR SYSTEM IS A ";
inline constexpr std::string_view kWinner = "WINNER!";
inline constexpr std::string_view kLooser = "LOOSER!";

// The first and last row of the labelled lines, and the column where they are written.
inline constexpr int kFirstReportRow = 3;
inline constexpr int kLastReportRow = 19;
inline constexpr int kReportColumn = 3;
// Where the market list name stands on the first row.
inline constexpr int kMarketNameColumn = 69;

// The figures of the rows that are worked out from the pass.
struct ReportFigures {
    double grossProfit = 0;           // SW - SL
    double percentProfitable = 0;     // NW / (NW + NL + 0.00005), a fraction
    double averageWin = 0;            // SW / (NW + 0.00005)
    double averageLoss = 0;           // SL / (NL + 0.00005)
    double averageTrade = 0;          // (SW - SL) / (NW + NL + 0.00005)
    double winLossRatio = 0;          // SW / (SL + 0.00005)
    double averageDrawdownSteps = 0;  // TSUM / (NPK + 0.00005), not yet rounded
    double relativeProfitFactor = 0;  // (SW / (SL + 0.05)) x (NW / (NW + NL + 0.05))
};

ReportFigures reportFigures(const PassFigures& figures);

// RPF exactly 0.5 is not a winner.
std::string_view verdict(double relativeProfitFactor);

// Fixed point with two decimals, a minus sign when negative, no leading spaces: "1234.50",
// "-87.25", "0.57". Halves round away from zero.
std::string fixedTwo(double value);
// Rounded to a whole number (halves away from zero), without decimals.
std::string roundedWhole(double value);

struct ReportRow {
    int row = 0;
    std::string text;  // the label followed directly by the value (and its remark)
};

// Rows 3..19 in order.
std::vector<ReportRow> reportRows(const PassFigures& figures);

// "     YOUR SYSTEM IS A " and the verdict.
std::string verdictLine(const PassFigures& figures);

// The report as lines of text, as the screen writes it: the profit list name with the
// market list name at column 69, the seventeen labelled rows, the probability line and the
// verdict line.
std::vector<std::string> reportTextLines(std::string_view profitListName,
                                         std::string_view marketListName,
                                         const PassFigures& figures);

}  // namespace workbench::profitstats
