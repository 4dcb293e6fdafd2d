#include "workbench/chart/chart_engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/chart/chart_test_fixture.hpp"

namespace chart {
namespace {

using namespace chart::testing;

TEST(ChartLayout, BothScreenSizesGiveTheirPanesAndFrames) {
    struct Case {
        int maxY, marketBottom, profitTop, profitBottom, split;
    };
    for (const auto& c : {Case{349, 251, 273, 348, 262}, Case{479, 348, 370, 478, 359}}) {
        const auto layout = layoutFor(639, c.maxY);
        EXPECT_EQ(layout.left, 1);
        EXPECT_EQ(layout.right, 638);
        EXPECT_EQ(layout.marketTop, 20);
        EXPECT_EQ(layout.marketBottom, c.marketBottom);
        EXPECT_EQ(layout.profitTop, c.profitTop);
        EXPECT_EQ(layout.profitBottom, c.profitBottom);
        EXPECT_EQ(layout.split, c.split);
        EXPECT_EQ(layout.width(), 637);
    }
}

TEST(ChartColorNames, NamesByNumberAndNoneForBlackDarkGrayAndOutOfRange) {
    EXPECT_EQ(colorName(12), "LIGHTRED");
    EXPECT_EQ(colorName(10), "LIGHTGREEN");
    EXPECT_EQ(colorName(1), "BLUE");
    EXPECT_EQ(colorName(15), "WHITE");
    EXPECT_EQ(colorName(0), "");
    EXPECT_EQ(colorName(8), "");
    EXPECT_EQ(colorName(16), "");
}

TEST_F(ChartFixture, FramesAndPositionBarAtBothSizes) {
    for (auto mode : {graphics::ScreenMode::Ega640x350, graphics::ScreenMode::Vga640x480}) {
        useMode(mode);
        writeNumberedMarket(1991, 5000);
        drawMarket();
        const int maxY = graphics->canvas().maxY();
        const int split = maxY == 349 ? 262 : 359;
        EXPECT_EQ(pixel(0, 1), 7);
        EXPECT_EQ(pixel(639, 1), 7);
        EXPECT_EQ(pixel(0, maxY), 7);
        EXPECT_EQ(pixel(639, maxY), 7);
        EXPECT_EQ(pixel(0, split - 5), 7);
        EXPECT_EQ(pixel(200, 1), 7);
        // Total 5000, W 637, P 0: the white bar runs 1..638, the dark gap 1..81.
        for (int x : {1, 40, 81}) {
            EXPECT_EQ(pixel(x, split), 0) << x;
        }
        for (int x : {82, 300, 638}) {
            EXPECT_EQ(pixel(x, split), 15) << x;
            EXPECT_EQ(pixel(x, split - 1), 15) << x;  // three pixels thick
            EXPECT_EQ(pixel(x, split + 1), 15) << x;
        }
        EXPECT_EQ(graphics->canvas().backgroundColor(), 8);
    }
}

TEST_F(ChartFixture, StartPositionSelectsTheRecordsOfTheColumns) {
    writeNumberedMarket(1991, 5000);
    struct Case {
        std::int32_t start;
        int left, right, beeps;
    };
    for (const auto& c : {Case{0, 1, 638, 0}, Case{1, 0, 637, 0}, Case{100, 99, 736, 0},
                          // past the end: the load uses total - W - 2 with the tone
                          Case{10000, 4360, 4997, 1}}) {
        speaker.clear();
        state.start = c.start;
        drawMarket();
        EXPECT_EQ(recordAt(1), c.left) << c.start;
        EXPECT_EQ(recordAt(638), c.right) << c.start;
        EXPECT_EQ(warningBeeps(), c.beeps) << c.start;
        EXPECT_EQ(state.start, c.start) << "a clamp holds for the load only";
    }
}

TEST_F(ChartFixture, ShortDataIsRightAlignedWithTwoTones) {
    writeNumberedMarket(1991, 300);
    drawMarket();
    for (int x = 1; x <= 339; ++x) {
        ASSERT_EQ(recordAt(x), 0) << x;
    }
    for (int x = 340; x <= 638; ++x) {
        ASSERT_EQ(recordAt(x), x - 339) << x;
    }
    EXPECT_EQ(warningBeeps(), 2);
}

TEST_F(ChartFixture, LoadingCrossesYearsAndSkipsAMissingYear) {
    level.settings.backTestDayStart = "19900101";
    level.settings.backTestDayEnd = "19921231";
    writeNumberedMarket(1991, 400, 0);
    writeNumberedMarket(1992, 400, 400);
    state.start = 100;
    drawMarket();
    EXPECT_EQ(state.years.counts[0], 0u);
    EXPECT_EQ(state.years.counts[1], 400u);
    EXPECT_EQ(state.years.total, 800);
    for (int x = 1; x <= 638; ++x) {
        ASSERT_EQ(recordAt(x), 99 + x - 1) << x;  // 1991 ends at column 302
    }
}

TEST_F(ChartFixture, NoMarketRecordsEndTheChart) {
    engine->graphicsSetup();
    EXPECT_FALSE(engine->findMarketYears());
    ASSERT_FALSE(graphics->textLog().empty());
    EXPECT_EQ(graphics->textLog().back().text, kNoMarketData);
}

TEST_F(ChartFixture, MissingIndicatorYearFileEndsTheChartNamingIt) {
    writeNumberedMarket(1991, 700);
    drawMarket();
    EXPECT_FALSE(engine->drawChartable(1, styled(3, 4)));
    EXPECT_EQ(state.lastPath, dir.file("MACD--91.05I"));
}

TEST_F(ChartFixture, FixedScaleAcceptsOneHundredAndStopsAbove) {
    writeNumberedMarket(1991, 700);
    for (double top : {100.0, 100.01}) {
        std::vector<IndicatorRecord> points(700, IndicatorRecord{50, 2});
        points[400].data = top;
        writeSeries(kIndicator, 1991, points);
        graphics->clearTextLog();
        drawMarket();
        const bool drawn = engine->drawChartable(1, styled(3, 3)).has_value();
        EXPECT_EQ(drawn, top == 100.0) << top;
        if (!drawn) {
            EXPECT_EQ(graphics->textLog().back(), (graphics::DrawnText{std::string(kBadFixedScale), 3, 2,
                                                                       graphics->canvas().color()}));
        } else {
            EXPECT_EQ(state.scales[1].max, 100);
            EXPECT_EQ(state.scales[1].min, 0);
        }
    }
}

TEST_F(ChartFixture, AutoAdjustKeepsItsScaleUntilARescale) {
    writeNumberedMarket(1991, 2000);
    std::vector<IndicatorRecord> points(2000, IndicatorRecord{5, 2});
    for (int i = 0; i < 640; ++i) {
        points[static_cast<std::size_t>(i)].data = i % 2 ? 90 : -90;  // loud at the start
    }
    writeSeries(kIndicator, 1991, points);
    drawMarket();
    ASSERT_TRUE(engine->drawChartable(1, styled(3, 4)));
    EXPECT_EQ(state.scales[1].max, 90);
    state.rescaleRequest = false;
    state.start = 1000;  // quieter data
    drawMarket();
    ASSERT_TRUE(engine->drawChartable(1, styled(3, 4)));
    EXPECT_EQ(state.scales[1].max, 90);
    EXPECT_EQ(state.scales[1].min, -90);
    ASSERT_TRUE(engine->drawChartable(1, styled(3, 1)));  // adjust 1 fits every redraw
    EXPECT_EQ(state.scales[1].max, 5);
    state.rescaleRequest = true;
    drawMarket();
    ASSERT_TRUE(engine->drawChartable(1, styled(3, 4)));
    EXPECT_EQ(state.scales[1].max, 5);
    EXPECT_EQ(state.scales[1].min, 5);
}

// Three bars at columns 1..3 of a right-aligned load would all be record 0; a full screen
// of identical bars with the one under test at a known column is easier to read.
class BarFixture : public ChartFixture {
  protected:
    // 700 bars; bars 1..639 fill the screen at P = 0, column x showing bar x.
    void drawBars(const std::vector<std::pair<int, QuoteRecord>>& changes, int style) {
        std::vector<QuoteRecord> bars(700);
        for (auto& bar : bars) {
            bar.timestamp = "199101020935";
            bar.last = 50;
            bar.high = 60;
            bar.low = 40;
            bar.volume = 0;
        }
        bars[0].high = 100;  // the scale spans 0..100 on every screen
        bars[0].low = 0;
        bars[639].high = 100;
        bars[639].low = 0;
        for (const auto& [i, bar] : changes) {
            bars[static_cast<std::size_t>(i)] = bar;
        }
        writeMarket(1991, bars);
        state.start = 1;  // column x shows bar x - 1
        drawMarket(styled(style, 4));
    }
    static QuoteRecord bar(double last, double high, double low, double volume) {
        QuoteRecord b;
        b.timestamp = "199101020935";
        b.last = last;
        b.high = high;
        b.low = low;
        b.volume = volume;
        return b;
    }
    int row(double v) { return engine->rowOf(kMarketEntry, v); }
};

TEST_F(BarFixture, UnchangedBarGetsAWhiteWickAndAOnePixelBody) {
    drawBars({}, 1);
    // Bar 300 equals bar 299: a white wick from 60 to 40, its body one pixel at 50.
    EXPECT_EQ(pixel(301, row(60)), 15);
    EXPECT_EQ(pixel(301, row(40)), 15);
    EXPECT_EQ(pixel(301, row(50)), 4);
    EXPECT_EQ(pixel(301, row(50) - 1), 15);
}

TEST_F(BarFixture, BodyColoursFollowDirectionVolumeAndRange) {
    // Bars 100, 101: two rising bars, the second with rising volume: GREEN.
    // Bars 200, 201: a fall, then a rise with more volume increase and a wider range:
    // LIGHTGREEN. Bar 301 falls after a rise with a larger volume increase: LIGHTRED.
    drawBars({{100, bar(55, 60, 40, 10)},
              {101, bar(58, 62, 40, 30)},
              {200, bar(45, 60, 40, 10)},
              {201, bar(55, 70, 30, 40)},
              {300, bar(55, 60, 40, 10)},
              {301, bar(45, 70, 30, 40)},
              {302, bar(50, 60, 40, 40)}},
             1);
    EXPECT_EQ(pixel(102, row(56.5)), 2);
    EXPECT_EQ(pixel(202, row(50)), 10);
    EXPECT_EQ(pixel(302, row(50)), 12);
    EXPECT_EQ(pixel(101, row(52.5)), 2) << "a rise after flat bars with rising volume but no "
                                            "wider range stays GREEN";
}

TEST_F(BarFixture, StyleTwoBodiesAreBlueUnlessATurnComesWithMoreVolume) {
    // Bar 200 rises; bar 201 falls with a smaller volume increase: BLUE. Bar 301 falls after
    // a rise with a larger increase: LIGHTRED. Bars 401 and 402 rise twice: the second BLUE.
    drawBars({{200, bar(55, 60, 40, 30)},
              {201, bar(45, 60, 40, 35)},
              {300, bar(55, 60, 40, 10)},
              {301, bar(45, 60, 40, 40)},
              {400, bar(55, 60, 40, 0)},
              {401, bar(58, 60, 40, 50)},
              {402, bar(59, 60, 40, 200)}},
             2);
    EXPECT_EQ(pixel(202, row(50)), 1);
    EXPECT_EQ(pixel(302, row(50)), 12);
    EXPECT_EQ(pixel(403, row(58.5)), 1);
    EXPECT_EQ(pixel(301, row(60)), 7) << "style 2 wicks are always light gray";
}

TEST_F(BarFixture, MarketWithAdjustZeroIsScaledButNotDrawn) {
    drawBars({}, 1);
    state.rescaleRequest = true;
    drawMarket(styled(1, 0));
    EXPECT_EQ(pixel(301, row(50)), 0);
    EXPECT_EQ(state.scales[kMarketEntry].max, 100);
}

TEST_F(ChartFixture, IndicatorLineTakesItsPointColoursAndTheLastColumnIsAPoint) {
    writeNumberedMarket(1991, 700);
    std::vector<IndicatorRecord> points(700, IndicatorRecord{0, 2});
    for (int i = 0; i < 700; ++i) {
        points[static_cast<std::size_t>(i)].data = i % 2 ? 100 : 0;
    }
    points[300] = {50, 14};
    writeSeries(kIndicator, 1991, points);
    state.start = 1;
    drawMarket();
    ASSERT_TRUE(engine->drawChartable(1, styled(3, 3)));
    // Column 301 shows point 300: the segment from column 300 that reaches it is yellow (the
    // next segment, green, starts on its last pixel).
    EXPECT_EQ(pixel(300, engine->rowOf(1, 100) + 1), 14);
    EXPECT_EQ(pixel(301, engine->rowOf(1, 50)), 2);
    // Column 638 (point 637, value 100) is a point: nothing joins it from column 637 (0).
    EXPECT_EQ(pixel(638, engine->rowOf(1, 100)), 2);
    EXPECT_EQ(pixel(638, engine->rowOf(1, 50)), 0);
    EXPECT_EQ(pixel(637, engine->rowOf(1, 50)), 2) << "the segment before runs in column 637";
}

}  // namespace
}  // namespace chart
