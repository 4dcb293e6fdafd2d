// The compiled samples compute what their rules say: each series is held against the same
// rule computed independently in C++ over the market records, on real data across a year
// change, and on a flat market where the rules have known answers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/formats/colors.hpp"
#include "samples/tests/bar_slice.hpp"
#include "samples/tests/chart_workdir.hpp"
#include "samples/tests/reference_series.hpp"
#include "samples/tests/sample_paths.hpp"

namespace samples_test {
namespace {

using formats::GREEN;
using formats::RED;
using formats::YELLOW;

// The chart window runs from December 2018 into January 2019 and year files are per year, so both
// years must be read, in this order, to see a rule carry its state over the change.
const std::vector<int> kYears = {2018, 2019};

// The files hold Real6 values: 40 significant bits, about 12 decimal digits.
bool sameValue(double written, double expected) {
    // The margin is absolute up to a size of 1 and relative above it: 1e-9 for an expected 0.3,
    // about 2.5e-7 for 250.5. A NaN on either side makes the comparison false and so counts as a
    // difference.
    return std::fabs(written - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

// Compares a whole series and names the first record that differs.
void expectSeries(const Series& written, const Series& expected) {
    ASSERT_EQ(written.size(), expected.size());
    // Two empty series have equal sizes and would pass the loop without one comparison.
    ASSERT_FALSE(written.empty());
    for (std::size_t k = 0; k < written.size(); ++k) {
        if (!sameValue(written[k].data, expected[k].data) ||
            written[k].color != expected[k].color) {
            ADD_FAILURE() << "record " << k << ": written " << written[k].data << " colour "
                          << int{written[k].color} << ", expected " << expected[k].data
                          << " colour " << int{expected[k].color};
            // Stop at the first difference: a smoothed series carries an error forward, and the
            // later records would only repeat it.
            return;
        }
    }
}

void runOk(const ChartWorkdir& work, const std::string& listName) {
    const auto run = work.run(builtProgram(listName));
    // Exit code 4 is a completed build. The assertion leaves only this helper, so the calling test
    // goes on and may report follow-up failures after this one.
    ASSERT_EQ(run.exitCode, 4) << listName << ": " << run.output;
}

// A chart over the real slice with the market and the six indicators built.
class SampleChartablesOnRealSessions : public ::testing::Test {
  protected:
    // Prepares the raw data and the chart list but runs no program; a test has to build the
    // market, or call buildIndicators, before it reads any series.
    SampleChartablesOnRealSessions() : work({.startDate = "20181220", .endDate = "20190103"}) {
        bars = loadBars(barSlicePath());
        work.writeRaw("SP_M--", bars);
        slots = sampleIndicatorSlots();
        slots[19] = kMarketList;
        work.setChartList(slots);
    }
    // The market goes first because the indicators walk its records. Afterwards `market` holds
    // both years, and record k of each indicator belongs to market record k.
    void buildIndicators() {
        runOk(work, kMarketList);
        for (const auto& [slot, name] : sampleIndicatorSlots()) {
            runOk(work, name);
        }
        market = work.market(kYears);
    }

    ChartWorkdir work;
    std::vector<formats::QuoteRecord> bars;
    std::map<int, std::string> slots;
    Market market;
};

TEST_F(SampleChartablesOnRealSessions, MarketCarriesEveryRawBarAtItsStepTime) {
    runOk(work, kMarketList);
    market = work.market(kYears);
    std::map<std::string, formats::QuoteRecord> byStamp;
    for (std::size_t k = 0; k < market.size(); ++k) {
        if (k > 0) {
            // The stamps are fixed-width year, month, day, hour and minute, so string order is
            // time order. Strict order also rules out duplicates, which would overwrite each other
            // in byStamp.
            ASSERT_LT(market[k - 1].timestamp.str(), market[k].timestamp.str()) << "record " << k;
        }
        byStamp[market[k].timestamp.str()] = market[k];
    }
    EXPECT_EQ(market.front().timestamp.str(), "201812200935");
    // The check runs from raw bars to market records only: each raw bar must be there unchanged,
    // while extra market records are not a failure.
    for (const auto& bar : bars) {
        const auto found = byStamp.find(bar.timestamp.str());
        ASSERT_NE(found, byStamp.end()) << bar.timestamp.str();
        EXPECT_EQ(found->second, bar) << bar.timestamp.str();
    }
}

TEST_F(SampleChartablesOnRealSessions, IndicatorsFollowTheirRules) {
    buildIndicators();
    const std::map<std::string, std::function<Series(const Market&)>> rules = {
        {"STOCAS-P.05I", referenceStocas}, {"VOLITL-P.05I", referenceVolitl},
        {"EMV----P.05I", referenceEmv},    {"MACD---P.05I", referenceMacd},
        {"MOMETM-P.05I", referenceMometm}, {"MOVEAV-P.05I", referenceMoveav}};
    for (const auto& [name, rule] : rules) {
        SCOPED_TRACE(name);
        // The rule gets the market as built, not the raw bars, so both sides work from the same
        // records and a difference points to the indicator.
        expectSeries(work.series(name, kYears), rule(market));
    }
}

TEST_F(SampleChartablesOnRealSessions, ProfitRulesFollowTheirRules) {
    buildIndicators();
    const auto indicator = [&](const std::string& name) { return work.series(name, kYears); };
    // The references take the indicator series the samples wrote, not the reference indicators, so
    // an indicator's own error does not show up again as a profit rule's. PROFIT's reference needs
    // the market alone.
    const std::map<std::string, Series> expected = {
        {"MPROF--P.05P",
         referenceSignalProfit(market, indicator("MACD---P.05I"), ProfitRule::MacdTurns)},
        {"MOPROF-P.05P",
         referenceSignalProfit(market, indicator("MOMETM-P.05I"), ProfitRule::FollowColour)},
        {"MVPROF-P.05P",
         referenceSignalProfit(market, indicator("MOVEAV-P.05I"), ProfitRule::FollowColour)},
        {"VPROF--P.05P",
         referenceSignalProfit(market, indicator("VOLITL-P.05I"), ProfitRule::FollowColour)},
        {"STPROF-P.05P",
         referenceSignalProfit(market, indicator("STOCAS-P.05I"), ProfitRule::FollowColour)},
        {"TPROF--P.05P",
         referenceTprof(market, indicator("MACD---P.05I"), indicator("VOLITL-P.05I"),
                        indicator("MOVEAV-P.05I"), indicator("STOCAS-P.05I"))},
        {"PROFIT-P.05P", referenceProfit(market)}};
    // The slice holds records where TPROF must go long although VOLITL is RED.
    const auto macd = indicator("MACD---P.05I"), volitl = indicator("VOLITL-P.05I"),
               moveav = indicator("MOVEAV-P.05I"), stocas = indicator("STOCAS-P.05I");
    const auto green = [](std::uint8_t c) { return c == GREEN || c == formats::LIGHTGREEN; };
    int longDespiteVolitl = 0;
    for (std::size_t k = 0; k < market.size(); ++k) {
        // Each record adds 1 when MACD, MOVEAV and STOCAS are all green or light green and VOLITL
        // is RED. Indexing all four by k relies on one indicator record per market record.
        longDespiteVolitl += green(macd[k].color) && green(moveav[k].color) &&
                             green(stocas[k].color) && volitl[k].color == RED;
    }
    // Without such a record the comparison of TPROF below could pass and leave this case untested.
    EXPECT_GT(longDespiteVolitl, 0);

    for (const auto& [name, series] : expected) {
        SCOPED_TRACE(name);
        // A chart has a single profit slot, so each rule replaces the one before, and the list
        // must be written again before the program runs.
        slots[20] = name;
        work.setChartList(slots);
        runOk(work, name);
        const auto written = work.series(name, kYears);
        expectSeries(written, series);
        // Real data makes every rule change its position at least once.
        EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                                [&](const auto& r) { return r.color != written.front().color; }));
    }
}

// Two sessions at one unchanging price (last = high).
class SampleChartablesOnFlatMarket : public ::testing::Test {
  protected:
    static constexpr double kPrice = 250.5;
    static constexpr double kLow = 250.0;

    // Leaves the market already built, so tests on this fixture start with the indicators. The
    // build goes through runOk because a fatal gtest assertion cannot stand directly in a
    // constructor.
    SampleChartablesOnFlatMarket() : work({.startDate = "20190102", .endDate = "20190103"}) {
        std::vector<formats::QuoteRecord> bars;
        for (const char* day : {"20190102", "20190103"}) {
            double volume = 0;
            // From 09:35 to 16:00 in steps of 5 minutes: (960 - 575) / 5 + 1 = 78 bars a session,
            // 156 in all.
            for (int minutes = 9 * 60 + 35; minutes <= 16 * 60; minutes += 5) {
                char hhmm[16];
                std::snprintf(hhmm, sizeof hhmm, "%02d%02d", minutes / 60, minutes % 60);
                // Volume is a running total that starts again each day, from 1000 on the first bar
                // to 78000 on the last.
                volume += 1000;
                formats::QuoteRecord bar;
                bar.timestamp = std::string(day) + hhmm;
                bar.last = kPrice;
                bar.high = kPrice;
                // The low stays half a point under the price, which gives STOCAS a range to divide
                // by.
                bar.low = kLow;
                bar.volume = volume;
                bars.push_back(bar);
            }
        }
        work.writeRaw("SP_M--", bars);
        slots = sampleIndicatorSlots();
        slots[19] = kMarketList;
        slots[20] = "MOPROF-P.05P";
        work.setChartList(slots);
        runOk(work, kMarketList);
    }

    ChartWorkdir work;
    std::map<int, std::string> slots;
};

TEST_F(SampleChartablesOnFlatMarket, AveragesStandStillAndTheProfitRuleGoesShortAtOnce) {
    for (const char* name :
         {"MACD---P.05I", "MOVEAV-P.05I", "MOMETM-P.05I", "STOCAS-P.05I", "MOPROF-P.05P"}) {
        // MOPROF comes last because it reads the series MOMETM writes.
        runOk(work, name);
    }
    const auto macd = work.series("MACD---P.05I", 2019);
    const auto moveav = work.series("MOVEAV-P.05I", 2019);
    const auto stocas = work.series("STOCAS-P.05I", 2019);
    const auto moprof = work.series("MOPROF-P.05P", 2019);
    ASSERT_GT(macd.size(), 100u);
    for (std::size_t k = 0; k < macd.size(); ++k) {
        SCOPED_TRACE(k);
        // Exact equality is meant here: 250.5 has an exact binary form. A MACD of exactly 0 is
        // expected RED, not GREEN.
        EXPECT_EQ(macd[k], (formats::IndicatorRecord{0.0, RED}));
        EXPECT_EQ(moveav[k], (formats::IndicatorRecord{kPrice, GREEN}));
    }

    // The first value: a bar closing on its high, smoothed from 50, not yet an extreme.
    const double range = kPrice - kLow;
    // With a range of 0.5 this is 0.05 * 99.9001 + 0.95 * 50, about 52.495.
    EXPECT_TRUE(sameValue(stocas.at(0).data, 0.05 * (100 * range / (range + 0.0005)) + 0.95 * 50));
    EXPECT_EQ(stocas.at(0).color, YELLOW);

    // MOMETM is 0 and so RED from the first record: MOPROF goes short there, written as
    // still out, and pays the entry cost from the next record on.
    ASSERT_EQ(moprof.size(), macd.size());
    EXPECT_EQ(moprof[0], (formats::IndicatorRecord{0.0, YELLOW}));
    for (std::size_t k = 1; k < moprof.size(); ++k) {
        SCOPED_TRACE(k);
        // The price never moves, so the short position neither gains nor loses and the result
        // stays at -60.
        EXPECT_TRUE(sameValue(moprof[k].data, -0.12 * 500)) << moprof[k].data;
        EXPECT_EQ(moprof[k].color, RED);
    }
}

// Two sessions of prices on both sides of zero, zero itself among them: a window's highest
// high and lowest low are those of the prices' order, the negative ones included.
TEST(SampleChartablesAcrossZero, StocasTakesTheExtremesOfNegativePricesToo) {
    ChartWorkdir work({.startDate = "20190102", .endDate = "20190103"});
    std::vector<formats::QuoteRecord> bars;
    int step = 0;
    for (const char* day : {"20190102", "20190103"}) {
        // step runs on across both days, so the second session continues the zigzag instead of
        // repeating the first.
        for (int minutes = 9 * 60 + 35; minutes <= 16 * 60; minutes += 5, ++step) {
            char hhmm[16];
            std::snprintf(hhmm, sizeof hhmm, "%02d%02d", minutes / 60, minutes % 60);
            // A zigzag from -3 to 3 in quarters, through 0 now and then.
            const double price = ((step * 37) % 25 - 12) * 0.25;
            formats::QuoteRecord bar;
            bar.timestamp = std::string(day) + hhmm;
            bar.last = price;
            // The high lies 0, 0.5 or 1 above the price and the low 0 to 0.75 below it, so low <=
            // last <= high holds. Step 1 has price (37 % 25 - 12) * 0.25 = 0, high 0.5 and low
            // -0.75. Multiples of a quarter are exact in binary, so the test for zero below can
            // use ==.
            bar.high = price + 0.5 * (step % 3);
            bar.low = price - 0.25 * (step * 7 % 4);
            bar.volume = 1000.0 * (step + 1);
            bars.push_back(bar);
        }
    }
    work.writeRaw("SP_M--", bars);
    auto slots = sampleIndicatorSlots();
    slots[19] = kMarketList;
    work.setChartList(slots);
    runOk(work, kMarketList);
    runOk(work, "STOCAS-P.05I");

    const Market market = work.market(2019);
    const auto negative = [](const formats::QuoteRecord& r) { return r.high < 0 && r.low < 0; };
    const auto spans = [](const formats::QuoteRecord& r) { return r.low < 0 && r.high > 0; };
    const auto zero = [](const formats::QuoteRecord& r) { return r.high == 0 || r.low == 0; };
    // These counts prove that the built market really holds the cases the test is about. The three
    // groups do not overlap: a record with a zero high or low is neither wholly negative nor
    // spanning zero.
    ASSERT_GT(std::count_if(market.begin(), market.end(), negative), 20);
    ASSERT_GT(std::count_if(market.begin(), market.end(), spans), 10);
    ASSERT_GT(std::count_if(market.begin(), market.end(), zero), 5);
    expectSeries(work.series("STOCAS-P.05I", 2019), referenceStocas(market));
}

TEST_F(SampleChartablesOnFlatMarket, ProfitRuleFailsWhenItsIndicatorIsNotInTheList) {
    slots.erase(4);  // MACD
    slots[20] = "MPROF--P.05P";
    work.setChartList(slots);
    // Run directly, since runOk would insist on exit code 4. The build must stop with 2 and name
    // both the absent indicator and the profit rule that wanted it.
    const auto run = work.run(builtProgram("MPROF--P.05P"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.output, ::testing::HasSubstr(" BAD BUILD - HALT=2"));
    EXPECT_THAT(run.output, ::testing::HasSubstr(
                                "Indicator file -MACD---P.05I- not in list before -MPROF--P.05P"));
}

}  // namespace
}  // namespace samples_test
