#pragma once
// "Profit stats": asks whether the chart was built and its profit colours follow the
// convention, reads the current level's profit series (clicking and showing how far it
// is), and shows the trade statistics with a verdict until a key is pressed.

#include <chrono>
#include <string_view>

#include "platform/console/screen.hpp"
#include "workbench/common/fatal.hpp"
#include "workbench/common/workbench_context.hpp"
#include "workbench/profitstats/pass_feedback.hpp"
#include "workbench/profitstats/profit_statistics.hpp"

namespace workbench {

inline constexpr std::string_view kDidYouChartIt = "1) DID YOU FIRST \"CHART\" IT ?";
inline constexpr std::string_view kDoColorsMean =
    "2) DO YOUR \"PROFIT\" COLORS MEAN THE FOLLOWING ? :";
inline constexpr std::string_view kBuyColors = "BUY  = GREEN or LIGHTGREEN";
inline constexpr std::string_view kSellColors = "SELL = RED or LIGHTRED";
inline constexpr std::string_view kOutColors = "OUT  = YELLOW or CYAN";
inline constexpr std::string_view kYesToBoth = "IS THE ANSWER \"YES\" TO BOTH QUESTIONS ? ";
inline constexpr std::string_view kReadingData = "READING DATA ---- YES IT'S NOISY";

// The report of the session's level, from its settings and chart list in memory. No to the
// question returns at once, having read nothing. Missing profit data, a counted year file
// gone missing and a back-test window beyond the year table end the program (exit code 2).
// The clock times the clicks and the progress line.
OrFatal<void> runProfitStats(Devices& devices, const Session& session,
                             const profitstats::PassClock& clock = std::chrono::steady_clock::now);

// The report screen over what is on the screen: the list names on row 1, the labelled rows
// 3..19 and the verdict on rows 22 and 23.
void drawProfitReport(console::Screen& screen, std::string_view profitListName,
                      std::string_view marketListName, const profitstats::PassFigures& figures);

}  // namespace workbench
