/*
 * Asks the two questions and, on yes, makes the profit pass and paints its figures, all on one
 * screen built up in layers. The box drawn with the questions is not drawn again: it stays through
 * the reading and becomes the frame of the report. A failed pass goes back to the caller with the
 * screen left as it was; only a finished report blanks it on the way out.
 */
#include "workbench/profitstats/profit_stats_screen.hpp"

#include "platform/kit/box.hpp"
#include "platform/kit/prompts.hpp"
#include "workbench/profitstats/profit_pass.hpp"
#include "workbench/profitstats/report_text.hpp"

namespace workbench {

namespace {

using console::Colors;
namespace stats = profitstats;

constexpr Colors kScreen{formats::WHITE, formats::BLACK};
constexpr Colors kQuestions{formats::LIGHTCYAN, formats::BLACK};
constexpr Colors kBuy{formats::LIGHTGREEN, formats::BLACK};
constexpr Colors kSell{formats::LIGHTRED, formats::BLACK};
constexpr Colors kOut{formats::YELLOW, formats::BLACK};
constexpr Colors kListNames{formats::LIGHTGREEN, formats::BLACK};
constexpr Colors kNormalText{formats::LIGHTGRAY, formats::BLACK};
constexpr Colors kVerdict{formats::YELLOW, formats::BLACK};
constexpr int kDoubleLine = 2;

// The two questions in their box, and the one answer to both; yes is preset.
bool confirmed(Devices& devices) {
    auto& console = devices.console;
    auto& screen = console.screen();
    screen.clear(1, 1, 80, 24, kScreen);
    kit::growBox(console, 1, 1, 80, 20, kScreen, kDoubleLine);
    screen.write(21, 5, kDidYouChartIt, kQuestions);
    screen.write(21, 7, kDoColorsMean, kQuestions);
    screen.write(32, 9, kBuyColors, kBuy);
    screen.write(32, 10, kSellColors, kSell);
    screen.write(32, 11, kOutColors, kOut);
    return kit::askYesNo(console, 23, 22, kYesToBoth, true, devices.readStyle);
}

}  // namespace

// Writes text only, without clearing or framing, so the caller's box shows around it; the names on
// row 1 cover parts of its top border.
void drawProfitReport(console::Screen& screen, std::string_view profitListName,
                      std::string_view marketListName, const stats::PassFigures& figures) {
    screen.write(1, 1, profitListName, kListNames);
    screen.write(stats::kMarketNameColumn, 1, marketListName, kListNames);
    for (const stats::ReportRow& row : stats::reportRows(figures)) {
        screen.write(stats::kReportColumn, row.row, row.text, kNormalText);
    }
    screen.writeCentered(22, stats::kProbabilityLine, kVerdict);
    screen.write(23, 23, stats::verdictLine(figures), kVerdict);
}

OrFatal<void> runProfitStats(Devices& devices, const Session& session,
                             const stats::PassClock& clock) {
    if (!confirmed(devices)) {
        return {};
    }
    auto& console = devices.console;
    auto& screen = console.screen();
    // Columns 12 to 78 leave the box's sides, in columns 1 and 80, alone. The message covers
    // columns 5 to 36 of row 10, so clearing after it would cut it off.
    screen.clear(12, 5, 78, 12, kScreen);
    screen.clear(23, 21, 78, 23, kScreen);
    screen.write(5, 10, kReadingData, kOut);
    console.present();

    stats::PassFeedback feedback(console, devices.speaker, clock);
    auto pass = stats::runProfitPass(session.settings, session.chartList, &feedback);
    if (!pass) {
        return std::unexpected(pass.error());
    }
    feedback.clear();
    // Row 10 of the report overwrites the reading message, which is why nothing clears it first.
    drawProfitReport(screen, pass->profitListName, pass->marketListName, pass->result.figures);
    console.waitKey();
    screen.clearAll(kNormalText);
    return {};
}

}  // namespace workbench
