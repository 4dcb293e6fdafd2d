#include "workbench/profitstats/profit_statistics.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace workbench::profitstats {

void PrintTo(const PassFigures& f, std::ostream* os) {
    *os << "{NW " << f.winningTrades << ", NL " << f.losingTrades << ", SW " << f.sumWinning
        << ", SL " << f.sumLosing << ", LW " << f.largestWin << ", LL " << f.largestLoss << ", PK "
        << f.peak << ", CPK " << f.closedPeak << ", DD " << f.drawdown << ", CDD "
        << f.closedDrawdown << ", TMAX " << f.longestDrawdownSteps << ", TSUM " << f.drawdownSteps
        << ", NPK " << f.newPeaks << "}";
}

namespace {

using formats::CYAN;
using formats::GREEN;
using formats::RED;
using formats::YELLOW;

YearSeries year(int y, std::vector<std::pair<double, std::uint8_t>> records) {
    YearSeries series{y, {}};
    for (auto [value, color] : records) {
        series.records.push_back({value, color});
    }
    return series;
}

// The extended figures worked out by hand; a double within 0.001.
struct Extended {
    std::int32_t trades, longTrades, shortTrades;
    std::optional<double> profitFactor, expectancy;
    std::int32_t maxWins, maxLosses;
    double exposurePercent;
    std::optional<double> averageTradeSteps;
    std::int64_t longestTradeSteps;
    std::optional<double> sqn;
};

void expectNear(const std::optional<double>& actual, const std::optional<double>& expected,
                const char* what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 0.001) << what;
    }
}

struct Case {
    const char* name;
    std::vector<YearSeries> years;
    PassFigures figures;
    Extended extended;
};

// NW, NL, SW, SL, LW, LL, PK, CPK, DD, CDD, TMAX, TSUM, NPK
const Case kCases[] = {
    {"ColourChangesCloseTrades",
     {year(1991, {{0, GREEN}, {100, GREEN}, {50, RED}, {150, GREEN}})},
     {2, 0, 150, 0, 100, 0, 150, 150, -50, 0, 1, 2, 2},
     {2, 1, 1, std::nullopt, 75, 2, 0, 100, 1.5, 2, 3.0}},
    {"AlwaysLongClosesNothing",
     {year(1991, {{10, GREEN}, {20, GREEN}, {5, GREEN}, {30, GREEN}, {25, GREEN}})},
     {0, 0, 0, 0, 0, 0, 30, 0, -15, 0, 1, 2, 3},
     {0, 0, 0, std::nullopt, std::nullopt, 0, 0, 100, std::nullopt, 0, std::nullopt}},
    // The first flat trade comes before any loss and is not counted, but its close at 50 is
    // the closed peak that the loss to 40 then falls from; the flat trade after the loss is
    // counted.
    {"FlatTradeBeforeAndAfterAFirstLoss",
     {year(1991, {{50, GREEN}, {50, RED}, {40, GREEN}, {40, RED}})},
     {0, 2, 0, 10, 0, 10, 50, 50, -10, -10, 3, 3, 1},
     {3, 2, 1, 0.0, -10.0 / 3, 0, 1, 100, 1, 1, -1.0}},
    {"LossesMakeTheClosedDrawDown",
     {year(1991, {{0, GREEN}, {50, RED}, {20, GREEN}, {60, RED}, {55, GREEN}})},
     {2, 2, 90, 35, 50, 30, 60, 60, -30, -30, 1, 3, 2},
     {4, 2, 2, 90.0 / 35, 13.75, 1, 1, 100, 1, 1, 0.72903}},
    // The out-of-market records are no steps (as steps, 100 and -50 would move the peak and
    // the draw-down); the step after them closes the trade.
    {"OutOfMarketRunInTheMiddle",
     {year(1991, {{0, GREEN},
                  {10, GREEN},
                  {100, YELLOW},
                  {-50, CYAN},
                  {15, GREEN},
                  {20, GREEN},
                  {18, RED}})},
     {2, 0, 18, 0, 15, 0, 20, 18, -2, 0, 1, 2, 3},
     {2, 2, 0, std::nullopt, 9, 2, 0, 500.0 / 7, 3, 4, 1.5}},
    // A file that ends out of the market: its last record is a step that closes the trade,
    // and the next file's first in-market record closes another (its colour differs).
    {"OutOfMarketRunAtAFilesEnd",
     {year(1991, {{0, GREEN}, {10, GREEN}, {30, YELLOW}, {25, YELLOW}}),
      year(1992, {{40, GREEN}, {35, GREEN}})},
     {2, 0, 40, 0, 25, 0, 40, 40, -5, 0, 1, 2, 3},
     {2, 1, 0, std::nullopt, 20, 2, 0, 400.0 / 6, 2, 3, 4.0}},
    // The first record read twice opens the first trade; out of the market, it makes the
    // first step close that trade.
    {"FirstRecordOutOfTheMarket",
     {year(1991, {{5, YELLOW}, {7, GREEN}, {9, GREEN}})},
     {1, 0, 2, 0, 2, 0, 9, 7, 0, 0, 0, 0, 2},
     {1, 0, 0, std::nullopt, 2, 1, 0, 200.0 / 3, 1, 1, std::nullopt}},
    // Every change of colour number is a change of position, GREEN to LIGHTGREEN too.
    {"LightGreenAfterGreenIsAnotherPosition",
     {year(1991, {{0, GREEN}, {10, formats::LIGHTGREEN}, {10, formats::LIGHTGREEN}})},
     {1, 0, 10, 0, 10, 0, 10, 10, 0, 0, 1, 2, 1},
     {1, 1, 0, std::nullopt, 10, 1, 0, 100, 1, 1, std::nullopt}},
};

class StatisticsCases : public ::testing::TestWithParam<Case> {};

TEST_P(StatisticsCases, FiguresOfThePass) {
    const Case& c = GetParam();
    const StatisticsResult result = profitStatistics(c.years);
    EXPECT_EQ(result.figures, c.figures);

    const ExtendedFigures& x = result.extended;
    const Extended& e = c.extended;
    EXPECT_EQ(x.trades, e.trades);
    EXPECT_EQ(x.longTrades, e.longTrades);
    EXPECT_EQ(x.shortTrades, e.shortTrades);
    expectNear(x.profitFactor, e.profitFactor, "profit factor");
    expectNear(x.expectancy, e.expectancy, "expectancy");
    EXPECT_EQ(x.maxConsecutiveWins, e.maxWins);
    EXPECT_EQ(x.maxConsecutiveLosses, e.maxLosses);
    EXPECT_NEAR(x.exposurePercent, e.exposurePercent, 0.001);
    expectNear(x.averageTradeSteps, e.averageTradeSteps, "average trade steps");
    EXPECT_EQ(x.longestTradeSteps, e.longestTradeSteps);
    expectNear(x.sqn, e.sqn, "sqn");
}

INSTANTIATE_TEST_SUITE_P(ProfitStatistics, StatisticsCases, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

std::vector<Trade> tradesOf(const std::vector<YearSeries>& years) {
    std::vector<Trade> trades;
    profitStatistics(years, [&](const Trade& t) { trades.push_back(t); });
    return trades;
}

TEST(ProfitStatistics, EachTradeOpensWhereTheOneBeforeClosed) {
    const auto trades = tradesOf(kCases[0].years);
    const std::vector<Trade> expected = {
        {{1991, 0}, {1991, 2}, Side::Long, 0, 50, 2},
        {{1991, 2}, {1991, 3}, Side::Short, 50, 150, 1},
    };
    EXPECT_EQ(trades, expected);
}

TEST(ProfitStatistics, TradesAcrossAFilesEndCarryTheirPositions) {
    const auto trades = tradesOf(kCases[5].years);
    const std::vector<Trade> expected = {
        {{1991, 0}, {1991, 3}, Side::Long, 0, 25, 3},
        // Held by the out-of-market colour of the step that closed the file.
        {{1991, 3}, {1992, 0}, Side::Other, 25, 40, 1},
    };
    EXPECT_EQ(trades, expected);
    const auto result = profitStatistics(kCases[5].years);
    EXPECT_EQ(result.extended.firstStep, (RecordPosition{1991, 0}));
    EXPECT_EQ(result.extended.lastStep, (RecordPosition{1992, 1}));
    EXPECT_EQ(result.records, 6);
    EXPECT_EQ(result.steps, 5);
}

TEST(ProfitStatistics, GrossProfitIsTheSumOfTheTradeResults) {
    for (const Case& c : kCases) {
        double sum = 0;
        for (const Trade& t : tradesOf(c.years)) {
            sum += t.result();
        }
        const auto& f = profitStatistics(c.years).figures;
        EXPECT_DOUBLE_EQ(sum, f.sumWinning - f.sumLosing) << c.name;
    }
}

TEST(ProfitStatistics, EmptyFilesChangeNothing) {
    std::vector<YearSeries> withEmpty = kCases[5].years;
    withEmpty.insert(withEmpty.begin() + 1, year(1992, {}));
    withEmpty.insert(withEmpty.begin(), year(1990, {}));
    EXPECT_EQ(profitStatistics(withEmpty).figures, kCases[5].figures);
    EXPECT_EQ(profitStatistics({}).records, 0);
}

TEST(ProfitStatistics, SidesFromTheColourThatHeldTheTrade) {
    EXPECT_EQ(sideOf(GREEN), Side::Long);
    EXPECT_EQ(sideOf(formats::LIGHTGREEN), Side::Long);
    EXPECT_EQ(sideOf(RED), Side::Short);
    EXPECT_EQ(sideOf(formats::LIGHTRED), Side::Short);
    EXPECT_EQ(sideOf(YELLOW), Side::Other);
    EXPECT_EQ(sideOf(formats::BLUE), Side::Other);
    EXPECT_EQ(sideName(Side::Other), "other");
}

}  // namespace
}  // namespace workbench::profitstats
