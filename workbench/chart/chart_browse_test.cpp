#include "workbench/chart/chart_browse.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "workbench/chart/chart_test_fixture.hpp"
#include "workbench/common/decimal_text.hpp"

namespace chart {
namespace {

using namespace chart::testing;

// The pass a full redraw runs: market, indicators and profit from a table of records.
class TablePass : public RedrawSource {
  public:
    explicit TablePass(ChartEngine& engine) : engine_(engine) {}
    OrStop<void> drawAll() override {
        if (auto ok = engine_.findMarketYears(); !ok) {
            return ok;
        }
        for (const auto& [k, record] : records) {
            if (auto ok = engine_.drawChartable(k, record); !ok) {
                return ok;
            }
        }
        engine_.state().rescaleRequest = false;
        ++passes;
        return {};
    }
    OrStop<RebuildRecord> record(int k) override { return records.at(k); }

    std::map<int, RebuildRecord> records;  // in pass order: 1..18 before 19 and 20
    int passes = 0;

  private:
    ChartEngine& engine_;
};

class BrowseFixture : public ChartFixture {
  protected:
    void setUpData(int count = 5000, int indicators = 1) {
        writeNumberedMarket(1991, count);
        const char* names[] = {kIndicator, "MOVEAV-P.05I", "STOCAS-P.05I"};
        for (int i = 0; i < indicators; ++i) {
            level.list.entry(i + 1) = names[i];
            writeSeries(names[i], 1991,
                        std::vector<IndicatorRecord>(static_cast<std::size_t>(count),
                                                     IndicatorRecord{50, 10}));
            pass.records[i + 1] = styled(3, 3);
        }
        writeSeries(kProfit, 1991,
                    std::vector<IndicatorRecord>(static_cast<std::size_t>(count),
                                                 IndicatorRecord{0, 14}));
        pass.records[kMarketEntry] = styled(1, 4);
        pass.records[kProfitEntry] = styled(3, 3);  // at the bottom, out of the hairs' way
    }
    // The first pass of a chart, as Do chart runs it before browsing.
    void firstPass() {
        engine->graphicsSetup();
        browser.makeCrossHairImages();
        ASSERT_TRUE(pass.drawAll());
    }
    // Browses with the scripted input; the script must end with Esc.
    void browse() { ASSERT_TRUE(browser.browse()); }
    std::vector<std::string> textsAt(int x, int y, int color) const {
        std::vector<std::string> texts;
        for (const auto& t : graphics->textLog()) {
            if (t.x == x && t.y == y && t.color == color) {
                texts.push_back(t.text);
            }
        }
        return texts;
    }
    std::string lastProfitLine() const {
        auto texts = textsAt(5, state.layout.profitTop - 10, 10);
        return texts.empty() ? "" : texts.back();
    }
    std::string lastIndicatorLine() const {
        auto texts = textsAt(5, 1, 14);
        return texts.empty() ? "" : texts.back();
    }

    TablePass pass{*engine};
    ChartBrowser browser{*engine, pass};
};

TEST_F(BrowseFixture, CrossHairsStartAtTheCentreColumnOnTheProfitPaneTop) {
    useMode(graphics::ScreenMode::Ega640x350);
    TablePass smallPass{*engine};
    ChartBrowser smallBrowser{*engine, smallPass};
    setUpData();
    smallPass.records = pass.records;
    engine->graphicsSetup();
    smallBrowser.makeCrossHairImages();
    ASSERT_TRUE(smallPass.drawAll());
    graphics->pushKeys({27});
    ASSERT_TRUE(smallBrowser.browse());
    bool placed = false;
    for (const auto& t : graphics->textLog()) {
        placed |= t.text == "320, 273" && t.x == 576 && t.y == 6;
    }
    EXPECT_TRUE(placed);
    // The vertical hair is dotted cyan in column 320 over the panes, the horizontal one in
    // row 273 across the data columns.
    int cyan = 0;
    for (int y = 20; y <= 348; ++y) {
        cyan += graphics->canvas().getPixel(320, y) == 3;
    }
    EXPECT_GT(cyan, 40);
    cyan = 0;
    for (int x = 1; x <= 638; ++x) {
        cyan += graphics->canvas().getPixel(x, 273) == 3;
    }
    EXPECT_GT(cyan, 100);
}

TEST_F(BrowseFixture, PagingMovesTheStartFreelyAndTheLoadsClampIt) {
    setUpData();
    firstPass();
    graphics->pushKeys({0, 73, 0, 73, 0, 73, 27});
    browse();
    EXPECT_EQ(state.start, 957);
    EXPECT_EQ(recordAt(1), 956);
    EXPECT_EQ(warningBeeps(), 0);

    graphics->pushKeys({'-', 0, 81, 27});
    browse();
    EXPECT_EQ(state.start, -319);
    EXPECT_EQ(recordAt(1), 1) << "the view stays at the start";
    const int tonesOfOnePgDn = warningBeeps();
    EXPECT_GT(tonesOfOnePgDn, 0);

    // Back at P = 0 in one session: the PgUp after the PgDn adds no tone.
    speaker.clear();
    state.start = 0;
    graphics->pushKeys({0, 81, 0, 73, 27});
    browse();
    EXPECT_EQ(state.start, 0);
    EXPECT_EQ(warningBeeps(), tonesOfOnePgDn);
}

TEST_F(BrowseFixture, JumpsAndDigitsMoveByWholeSteps) {
    setUpData();
    firstPass();
    struct Case {
        int key;
        std::int32_t start;
    };
    for (const auto& c : {Case{'3', 957}, Case{'-', 0}, Case{'=', 5000 - 637}, Case{'-', 0}}) {
        graphics->pushKeys({c.key, 27});
        browse();
        EXPECT_EQ(state.start, c.start) << char(c.key);
    }
    EXPECT_EQ(recordAt(638), 638);
}

TEST_F(BrowseFixture, KeysWithoutAnActionSoundTheTone) {
    setUpData();
    firstPass();
    for (auto keys : {std::vector<int>{'0'}, std::vector<int>{13}, std::vector<int>{0, 59}}) {
        speaker.clear();
        for (int k : keys) {
            graphics->pushKeys({k});
        }
        graphics->pushKeys({27});
        browse();
        EXPECT_EQ(warningBeeps(), 1) << keys.back();
        EXPECT_EQ(state.start, 0);
    }
}

TEST_F(BrowseFixture, IndicatorSelectionStopsAtBothEndsWithTheTone) {
    setUpData(5000, 3);
    firstPass();
    graphics->pushKeys({'?', '?'});
    graphics->pushKeys({27});
    browse();
    EXPECT_EQ(state.selectedIndicator, 3);
    EXPECT_EQ(warningBeeps(), 0);
    EXPECT_EQ(lastIndicatorLine(),
              "INDICATOR 3 = STOCAS-P.05I    VALUE = 50.00     ICOLOR = LIGHTGREEN     PCOLOR = "
              "YELLOW .");
    graphics->pushKeys({'?', 27});
    browse();
    EXPECT_EQ(state.selectedIndicator, 3);
    EXPECT_EQ(warningBeeps(), 1);
    speaker.clear();
    graphics->pushKeys({'>', '>', '>', 27});
    browse();
    EXPECT_EQ(state.selectedIndicator, 1);
    EXPECT_EQ(warningBeeps(), 1);
}

TEST_F(BrowseFixture, ProfitReadoutGivesTotalScreenAndArrowProfit) {
    writeNumberedMarket(1991, 700);
    std::vector<IndicatorRecord> profit(700, IndicatorRecord{0, 2});
    profit[0] = {-12.5, 2};   // column 1 at P = 1
    profit[637] = {40.25, 4};  // column 638
    profit[319] = {7, 4};     // column 320, under the cross-hairs
    writeSeries(kProfit, 1991, profit);
    pass.records[kMarketEntry] = styled(1, 4);
    pass.records[kProfitEntry] = styled(3, 1);
    state.start = 1;
    firstPass();
    graphics->pushKeys({27});
    browse();
    EXPECT_EQ(lastProfitLine(),
              "TOTAL PROFIT =$ 40.25     SCREEN PROFIT =$ 52.75     ARROW PROFIT =$ 7.00 .");
    EXPECT_EQ(lastIndicatorLine(),
              "INDICATOR 1 = MACD---P.05I    VALUE = 0.00     ICOLOR =      PCOLOR = RED .");
}

TEST_F(BrowseFixture, MarketAndNameLinesFollowTheMouse) {
    setUpData(700);
    state.start = 1;
    firstPass();
    graphics->pushMouse(101, 100, 0);
    graphics->pushKeys({27});
    browse();
    auto market = textsAt(5, state.layout.marketBottom, 14);
    ASSERT_FALSE(market.empty());
    EXPECT_EQ(market.back(),
              "C = 200.00  H = 201.00  L = 199.00  V = 1000  DATE = 1991/01/02  TIME = 09:35 .");
    auto name = textsAt(5, 10, 14);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.back(), "MARKET    = SP_M---P.05M                          ARROW PRICE = " +
                               workbench::fixedDecimals(state.rowPrice[100], 2) + " .");
    // Each line was erased before it was written again: its old text in colour 0.
    EXPECT_FALSE(textsAt(5, state.layout.marketBottom, 0).empty());
    EXPECT_EQ(textsAt(576, 6, 12).back(), "101, 100");
}

TEST_F(BrowseFixture, AHeldButtonScrollsOnceAndEachNewPressAgain) {
    setUpData();
    firstPass();
    graphics->pushMouse(100, 100, 2);
    graphics->pushButtons(2);  // still held where the redraw put the pointer: no change
    graphics->pushButtons(2);
    graphics->pushButtons(0);
    graphics->pushButtons(2);  // pressed again
    graphics->pushButtons(0);
    graphics->pushKeys({27});
    browse();
    EXPECT_EQ(state.start, 2 * 319);
}

TEST_F(BrowseFixture, AfterARedrawTheMouseAndTheHairsStandWhereTheyWerePlaced) {
    setUpData();
    firstPass();
    const int placedX = state.layout.left + 319;
    const int placedY = state.layout.profitTop;
    const std::string placed = std::to_string(placedX) + ", " + std::to_string(placedY);
    // Moved away, then PgUp: the redraw puts the mouse back on the hairs' start point, and
    // browsing goes on from there, not from where the mouse stood before.
    graphics->pushMouse(101, 100, 0);
    graphics->pushKeys({0, 73});
    graphics->pushKeys({27});
    browse();
    const auto mouse = graphics->mouse().current();
    EXPECT_EQ(mouse.x + 1, placedX);
    EXPECT_EQ(mouse.y + 1, placedY);
    // The mouse's coordinates were written once, before the PgUp; with the mouse put back
    // where it stood, browsing would have written them again after the redraw.
    EXPECT_EQ(textsAt(576, 6, 12), std::vector<std::string>{"101, 100"});
    // A button scroll, the same: the readouts after it are those of the start point.
    graphics->clearTextLog();
    graphics->pushMouse(101, 100, 1);
    graphics->pushButtons(0);
    graphics->pushKeys({27});
    browse();
    EXPECT_EQ(textsAt(576, 6, 12).back(), placed);
}

TEST_F(BrowseFixture, ZoomSelectionSpreadsTheBandAndRejectsTheProfitPane) {
    setUpData();
    firstPass();
    const double high = state.rowPrice[100];
    const double low = state.rowPrice[200];
    // Both buttons pressed at one corner and released 64 columns away at the other: from the
    // higher price to the lower and the reverse give the same band.
    struct Drag {
        int x1, y1, x2, y2;
    };
    for (const auto& d : {Drag{300, 100, 236, 200}, Drag{236, 200, 300, 100}}) {
        SCOPED_TRACE(d.y1);
        graphics->pushMouse(d.x1, d.y1, 3);
        graphics->pushMouse(d.x1, d.y1, 3);  // read again as the selection starts
        graphics->pushMouse(d.x2, d.y2, 0);
        graphics->pushKeys({27});
        speaker.clear();
        browse();
        EXPECT_EQ(warningBeeps(), 0);
        EXPECT_EQ(state.zoom.factor, 10);  // 637 / 64 = 9.95
        EXPECT_DOUBLE_EQ(state.scales[kMarketEntry].max, high);
        EXPECT_DOUBLE_EQ(state.scales[kMarketEntry].min, low);
        EXPECT_EQ(state.start, 0) << "P is back where it was";
        // The next full redraw returns to factor 1 and the fitted scale.
        graphics->pushKeys({'-', 27});
        browse();
        EXPECT_EQ(state.zoom.factor, 1);
    }

    // A drag that ends in the profit pane: the tone, and the redraw.
    const int before = pass.passes;
    graphics->pushMouse(300, 100, 3);
    graphics->pushMouse(300, 100, 3);
    graphics->pushMouse(300, 400, 0);
    graphics->pushKeys({27});
    browse();
    EXPECT_GE(warningBeeps(), 1);
    EXPECT_GT(pass.passes, before);
}

}  // namespace
}  // namespace chart
