/*
 * Drives rawView through the chart fixture: the tests write a raw data file, queue mouse moves and
 * keys ending in Esc, and check the record number that comes back. Input is queued before the
 * call, because a view with something to show returns only after Esc. The expected numbers follow
 * the layout: a file narrower than the 638 pane columns is right aligned, while a longer one is
 * paged through state.start.
 */
#include "workbench/chart/raw_view.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "workbench/chart/chart_test_fixture.hpp"

namespace chart {
namespace {

using namespace chart::testing;

class RawViewFixture : public ChartFixture {
  protected:
    // A raw data file of count bars in the source directory.
    void writeRaw(const std::string& name, int count) {
        std::vector<QuoteRecord> bars;
        for (int i = 0; i < count; ++i) {
            bars.push_back(numberedBar(i));
        }
        // The market writer names its file by year, so the bars go out as the 1991 file and are
        // then renamed to the name the test asks for.
        writeMarket(1991, bars);
        std::filesystem::rename(dir.file(formats::yearFileName(kMarket, 1991)),
                                dir.file(name));
    }
    // Fails the test when rawView stops with an error, so a test of a missing file calls rawView
    // directly.
    std::optional<std::int32_t> view(const std::string& name,
                                     RawSource source = RawSource::RawData) {
        auto number = rawView(*engine, name, source);
        EXPECT_TRUE(number);
        return number ? *number : std::nullopt;
    }
};

// 300 bars in 638 columns leave 338 free, so record 0 stands at column 339 and column 500 holds
// record 500 - 339 = 161.
TEST_F(RawViewFixture, ShortFileIsRightAlignedAndTheNumberIsTheBarUnderTheHairs) {
    useMode(graphics::ScreenMode::Ega640x350);
    writeRaw("SP_M--91.05R", 300);
    graphics->pushMouse(500, 100, 0);
    graphics->pushKeys({27});
    EXPECT_EQ(view("SP_M--91.05R"), 161);  // 500 + 0 - 2 - 337
    EXPECT_EQ(recordAt(339), 0);
    EXPECT_EQ(recordAt(340), 1);
    EXPECT_FALSE(graphics->inGraphics());
    bool prompt = false;
    for (const auto& t : graphics->textLog()) {
        prompt |= t.text == kRawViewPrompt && t.x == 170 && t.y == 273 + 38 && t.color == 15;
    }
    EXPECT_TRUE(prompt);
}

// Each PgUp (0, 73) moves the start by 319, so two give 638. Column 1 shows the start record
// itself, hence the - 1.
TEST_F(RawViewFixture, PagedFileGivesStartPlusColumn) {
    writeRaw("SP_M--91.05R", 5000);
    graphics->pushKeys({0, 73, 0, 73});
    graphics->pushMouse(10, 100, 0);
    graphics->pushKeys({27});
    EXPECT_EQ(view("SP_M--91.05R"), 647);  // 10 + 638 - 1
    EXPECT_EQ(state.start, 638);
}

TEST_F(RawViewFixture, ChartOnlyKeysSoundTheToneAndCRescales) {
    writeRaw("SP_M--91.05R", 1000);
    graphics->pushKeys({'>', '?', 'L', 'l', 'c', 27});
    EXPECT_TRUE(view("SP_M--91.05R"));
    EXPECT_EQ(warningBeeps(), 4);
}

TEST_F(RawViewFixture, CSetsTheRescaleRequestAndRedrawsNothing) {
    // Every load of the raw view rescales: C leaves the view, and the hairs, as they are.
    writeRaw("SP_M--91.05R", 1000);
    graphics->pushMouse(500, 100, 0);
    graphics->pushKeys({'C'});
    graphics->pushKeys({27});
    EXPECT_EQ(view("SP_M--91.05R"), 499);  // 500 + 0 - 1, where a redraw would give 319
    EXPECT_TRUE(state.rescaleRequest);
}

TEST_F(RawViewFixture, BuiltMarketFileComesFromTheDestinationDirectory) {
    testsupport::TempDir destination;
    level.settings.rawDataDestinationPath = destination.prefix();
    writeRaw("SP_M--91.05M", 700);
    // Moving the file leaves none in the source directory, so only a lookup in the destination can
    // find it.
    std::filesystem::rename(dir.file("SP_M--91.05M"), destination.file("SP_M--91.05M"));
    graphics->pushKeys({27});
    EXPECT_TRUE(view("SP_M--91.05M", RawSource::BuiltMarket));
    EXPECT_EQ(state.lastPath, destination.file("SP_M--91.05M"));
    EXPECT_EQ(recordAt(1), 1);
}

TEST_F(RawViewFixture, MissingFileEndsWithItsLineAndAnEmptyOneShowsNothing) {
    auto missing = rawView(*engine, "NONE--91.05R", RawSource::RawData);
    EXPECT_FALSE(missing);
    EXPECT_EQ(graphics->textLog().back().text, kNoRawData);
    EXPECT_EQ(state.lastPath, dir.file("NONE--91.05R"));

    useMode(graphics::ScreenMode::Vga640x480);
    dir.write("EMPTY-91.05R", std::vector<std::uint8_t>{});
    auto empty = rawView(*engine, "EMPTY-91.05R", RawSource::RawData);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, std::nullopt);
    EXPECT_TRUE(graphics->textLog().empty()) << "nothing was drawn";
}

}  // namespace
}  // namespace chart
