/*
 * Pins down the byte layout of several record types by encoding known values, checking bytes at
 * fixed offsets and decoding them again. Text fields are strings with a count byte in front, so a
 * field's offset follows from the capacities before it. Some tests feed in arbitrary or all-255
 * bytes, because decoding has to cope with bad counts and still let an unchanged record be written
 * back as it was.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/pstring.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/rebuild_record.hpp"

namespace formats {
namespace {

// Fills N bytes with 0, 1, 2 and so on, wrapping to 0 after 255, so that neighbouring bytes differ
// and a shifted field shows up.
template <std::size_t N>
std::array<std::uint8_t, N> counting() {
    std::array<std::uint8_t, N> bytes;
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

TEST(PString, KeepsTheBytesPastTheCount) {
    PString<8> s;
    s.readFrom(std::array<std::uint8_t, 9>{8, '1', '9', '9', '1', '0', '6', '1', '2'});
    EXPECT_EQ(s.view(), "19910612");
    s.assign("ABC");
    EXPECT_EQ(s.view(), "ABC");
    std::array<std::uint8_t, 9> out{};
    s.writeTo(out);
    // Assigning ABC sets the count to 3 and replaces three characters; 10612 is left over from the
    // old text.
    EXPECT_EQ(out, (std::array<std::uint8_t, 9>{3, 'A', 'B', 'C', '1', '0', '6', '1', '2'}));
}

TEST(PString, CutsToCapacityAndToleratesABadCount) {
    PString<4> s("123456");
    EXPECT_EQ(s.view(), "1234");
    // A count of 200 does not fit a capacity of 4, so the view stops at the capacity.
    s.readFrom(std::array<std::uint8_t, 5>{200, 'W', 'X', 'Y', 'Z'});
    EXPECT_EQ(s.view(), "WXYZ");
}

TEST(QuoteRecord, LayoutOfThePlaceholderRecord) {
    QuoteRecord r{PString<12>("190001010001"), 1.0, 2.0, 3.0, 4.0};
    // The count and 12 digits take 13 bytes, then come four 6-byte reals, exponent first: 2.0 and
    // 3.0 share 0x82, and 3.0 = 1.5 * 2 adds 0x40 in its last byte.
    const QuoteRecord::Bytes expected{
        12,   '1', '9', '0', '0', '0', '1',  '0', '1', '0', '0', '0',  '1',  0x81, 0, 0, 0, 0, 0,
        0x82, 0,   0,   0,   0,   0,   0x82, 0,   0,   0,   0,   0x40, 0x83, 0,    0, 0, 0, 0};
    ASSERT_EQ(r.encode().value(), expected);
    EXPECT_EQ(QuoteRecord::decode(expected), r);
}

TEST(QuoteRecord, ValueOutOfRangeIsAnError) {
    QuoteRecord r{PString<12>("199106120635"), 1.0, 1e39, 1.0, 0.0};
    EXPECT_EQ(r.encode().error(), Real6Error::Overflow);
}

TEST(IndicatorRecord, Layout) {
    const IndicatorRecord r{-1.0, 14};
    // The sign is the top bit of the real's last byte, hence 0x80 there for -1.0.
    const IndicatorRecord::Bytes expected{0x81, 0, 0, 0, 0, 0x80, 14};
    ASSERT_EQ(r.encode().value(), expected);
    EXPECT_EQ(IndicatorRecord::decode(expected), r);
}

TEST(LevelSettings, FieldOffsets) {
    LevelSettings s;
    s.description = "D";
    s.backTestDayStart = "19910612";
    s.backTestDayEnd = "19910912";
    s.marketTimeStart = "0630";
    s.marketTimeEnd = "1315";
    s.indicatorTimeStart = "0630";
    s.indicatorTimeEnd = "1300";
    s.rawDataSourcePath = "/src/";
    s.rawDataDestinationPath = "/dst/";
    s.chartablesPath = "/ch/";
    s.timeIncrement = "05";
    s.compilerName = "/TPC.EXE";
    const auto bytes = s.encode();
    // Reads a field from the raw bytes, count at offset and text after it. Each offset below is
    // the previous one plus its capacity plus 1, as 21 + 8 + 1 = 30.
    auto fieldAt = [&](std::size_t offset) {
        return std::string(reinterpret_cast<const char*>(&bytes[offset + 1]), bytes[offset]);
    };
    EXPECT_EQ(fieldAt(0), "D");
    EXPECT_EQ(fieldAt(21), "19910612");
    EXPECT_EQ(fieldAt(30), "19910912");
    EXPECT_EQ(fieldAt(39), "0630");
    EXPECT_EQ(fieldAt(44), "1315");
    EXPECT_EQ(fieldAt(49), "0630");
    EXPECT_EQ(fieldAt(54), "1300");
    EXPECT_EQ(fieldAt(59), "/src/");
    EXPECT_EQ(fieldAt(101), "/dst/");
    EXPECT_EQ(fieldAt(143), "/ch/");
    EXPECT_EQ(fieldAt(185), "05");
    EXPECT_EQ(fieldAt(188), "/TPC.EXE");
}

// Records read from arbitrary bytes and written back come out byte for byte the same.
TEST(Records, ReadAndWrittenBackUnchanged) {
    // At offset 21 the count byte is itself 21 in a field of capacity 8, so encode() must give
    // back the raw count, not the clamped length.
    const auto settings = counting<LevelSettings::kSize>();
    EXPECT_EQ(LevelSettings::decode(settings).encode(), settings);
    const auto list = counting<ChartListRecord::kSize>();
    EXPECT_EQ(ChartListRecord::decode(list).encode(), list);
    const auto rebuild = counting<RebuildRecord::kSize>();
    EXPECT_EQ(RebuildRecord::decode(rebuild).encode(), rebuild);
}

TEST(Records, CountBytesOf255ReadAsEachFieldsCapacity) {
    std::array<std::uint8_t, LevelSettings::kSize> settings;
    settings.fill(255);
    const auto s = LevelSettings::decode(settings);
    EXPECT_EQ(s.description.view().size(), 20u);
    EXPECT_EQ(s.backTestDayStart.view(), std::string(8, '\xFF'));
    EXPECT_EQ(s.rawDataSourcePath.view().size(), 41u);
    EXPECT_EQ(s.timeIncrement.view().size(), 2u);
    EXPECT_EQ(s.compilerName.view().size(), 41u);
    std::array<std::uint8_t, ChartListRecord::kSize> list;
    list.fill(255);
    EXPECT_EQ(ChartListRecord::decode(list).entry(22).view(), std::string(12, '\xFF'));
    std::array<std::uint8_t, QuoteRecord::kSize> quote;
    quote.fill(255);
    EXPECT_EQ(QuoteRecord::decode(quote).timestamp.view(), std::string(12, '\xFF'));
    std::array<std::uint8_t, RebuildRecord::kSize> rebuild;
    rebuild.fill(255);
    EXPECT_EQ(RebuildRecord::decode(rebuild).name.view(), std::string(12, '\xFF'));
}

TEST(ChartListRecord, EntryOffsets) {
    ChartListRecord r;
    r.entry(1) = "MACD---P.05I";
    r.entry(ChartListRecord::kMarketSlot) = "SP_M---P.05M";
    r.entry(ChartListRecord::kProfitSlot) = "MPROF--P.05P";
    r.status() = kStatusRedoList;
    const auto bytes = r.encode();
    EXPECT_EQ(bytes[0], 12);
    EXPECT_EQ(bytes[1], 'M');
    // Slots are numbered from 1 and take 13 bytes each: slot 19 starts at 18 * 13 = 234, the next
    // at 247, and the status at 21 * 13 = 273.
    EXPECT_EQ(bytes[234], 12);
    EXPECT_EQ(bytes[235], 'S');
    EXPECT_EQ(bytes[247], 12);
    EXPECT_EQ(bytes[248], 'M');
    EXPECT_EQ(bytes[273], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[274]), 8), "REDOLIST");
    EXPECT_EQ(ChartListRecord::decode(bytes).entry(19), "SP_M---P.05M");
}

TEST(RebuildRecord, Layout) {
    RebuildRecord r{PString<12>("SP_M---P.05M"), 0x11223344, 1, 3, 2};
    const auto bytes = r.encode();
    EXPECT_EQ(bytes[0], 12);
    // The 4-byte number is stored low byte first; its four different byte values make a wrong
    // order visible.
    EXPECT_EQ(bytes[13], 0x44);
    EXPECT_EQ(bytes[14], 0x33);
    EXPECT_EQ(bytes[15], 0x22);
    EXPECT_EQ(bytes[16], 0x11);
    EXPECT_EQ(bytes[17], 1);
    EXPECT_EQ(bytes[18], 3);
    EXPECT_EQ(bytes[19], 2);
    const auto back = RebuildRecord::decode(bytes);
    EXPECT_EQ(back.name, "SP_M---P.05M");
    EXPECT_EQ(back.programTime, 0x11223344u);
}

}  // namespace
}  // namespace formats
