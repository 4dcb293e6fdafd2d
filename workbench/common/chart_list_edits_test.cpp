/*
 * Checks insertion, removal and compaction on small records built in memory. Each test fills slots
 * through entry or withIndicators, applies one edit and compares the indicator names read back in
 * slot order. Where the market, profit and status fields matter, they are checked against the
 * values withIndicators planted.
 */
#include "workbench/common/chart_list_edits.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace workbench {
namespace {

using formats::ChartListRecord;

// A record whose indicator slots hold the given names from slot 1 on.
ChartListRecord withIndicators(const std::vector<std::string>& names) {
    ChartListRecord r;
    for (std::size_t i = 0; i < names.size(); ++i) {
        r.entry(static_cast<int>(i) + 1) = names[i];
    }
    r.entry(ChartListRecord::kMarketSlot) = "SP_M---P.05M";
    r.entry(ChartListRecord::kProfitSlot) = "MPROF--P.05P";
    r.status() = formats::kStatusListOk;
    return r;
}

// Only the empty names at the end are dropped. A gap between two indicators stays in the result as
// an empty string, so a comparison with a gapless list fails when compaction missed it.
std::vector<std::string> indicators(const ChartListRecord& r) {
    std::vector<std::string> names;
    for (int p = 1; p <= ChartListRecord::kIndicatorSlots; ++p) {
        names.push_back(r.entry(p).str());
    }
    while (!names.empty() && names.back().empty()) {
        names.pop_back();
    }
    return names;
}

// Counting from 101 keeps the number at three digits, so for the sizes used here the names are
// distinct and equally long: numbered(2) gives IND101-P.05I and IND102-P.05I.
std::vector<std::string> numbered(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) {
        names.push_back("IND" + std::to_string(100 + i) + "-P.05I");
    }
    return names;
}

// Holds only for records made by withIndicators whose market and profit entries were not edited
// since.
void expectOthersUntouched(const ChartListRecord& r) {
    EXPECT_EQ(r.entry(ChartListRecord::kMarketSlot), "SP_M---P.05M");
    EXPECT_EQ(r.entry(ChartListRecord::kProfitSlot), "MPROF--P.05P");
    EXPECT_EQ(r.status(), formats::kStatusListOk);
}

TEST(ChartListEdits, InsertBelowTheLastIndicatorLandsRightAfterIt) {
    auto r = withIndicators({"STOCAS-P.05I", "EMV----P.05I"});
    // Slot 5 leaves 3 and 4 empty at first; compaction then moves the new name to slot 3.
    ASSERT_TRUE(insertIndicator(r, "MACD---P.05I", 5));
    EXPECT_EQ(indicators(r),
              (std::vector<std::string>{"STOCAS-P.05I", "EMV----P.05I", "MACD---P.05I"}));
    expectOthersUntouched(r);
}

TEST(ChartListEdits, InsertInTheMiddlePushesTheRestDown) {
    auto r = withIndicators({"A-----P.05I", "B-----P.05I", "C-----P.05I"});
    ASSERT_TRUE(insertIndicator(r, "X-----P.05I", 2));
    EXPECT_EQ(indicators(r), (std::vector<std::string>{"A-----P.05I", "X-----P.05I", "B-----P.05I",
                                                       "C-----P.05I"}));
}

TEST(ChartListEdits, DuplicateAmongSlotsOneToSeventeenChangesNothing) {
    auto names = numbered(17);
    auto r = withIndicators(names);
    // The encoded record is compared, not just the names, so a change to any encoded field would
    // show.
    const auto before = r.encode();
    // Index 16 is slot 17, the last one the duplicate check looks at.
    EXPECT_FALSE(insertIndicator(r, names[16], 1));
    EXPECT_EQ(r.encode(), before);
}

TEST(ChartListEdits, NameInSlotEighteenIsNotTestedAndEndsUpOnce) {
    auto names = numbered(18);
    {
        auto r = withIndicators(names);
        // Slots 3 to 17 move down one, so the old copy in slot 18 is overwritten by its neighbour
        // and the name survives only in slot 3.
        ASSERT_TRUE(insertIndicator(r, names[17], 3));  // old slot 18 pushed out
        auto got = indicators(r);
        EXPECT_EQ(got.size(), 18u);
        EXPECT_EQ(std::count(got.begin(), got.end(), names[17]), 1);
        EXPECT_EQ(got[2], names[17]);
    }
    {
        auto r = withIndicators(names);
        // With p at 18 nothing is shifted; the name replaces itself.
        ASSERT_TRUE(insertIndicator(r, names[17], 18));  // overwritten in place
        EXPECT_EQ(indicators(r), names);
    }
}

TEST(ChartListEdits, InsertIntoAFullChartPushesTheEighteenthOut) {
    auto names = numbered(18);
    auto r = withIndicators(names);
    ASSERT_TRUE(insertIndicator(r, "NEW---P.05I", 1));
    auto expected = names;
    expected.insert(expected.begin(), "NEW---P.05I");
    expected.pop_back();
    EXPECT_EQ(indicators(r), expected);
    expectOthersUntouched(r);
}

TEST(ChartListEdits, RemovingAnIndicatorClosesTheGap) {
    auto names = numbered(18);
    auto r = withIndicators(names);
    removeEntry(r, 2);
    // Index 1 is slot 2, as the vector counts from 0.
    names.erase(names.begin() + 1);
    EXPECT_EQ(indicators(r), names);
    EXPECT_TRUE(r.entry(18).empty());
    expectOthersUntouched(r);
}

TEST(ChartListEdits, RemovingTheMarketLeavesTheIndicators) {
    auto r = withIndicators({"A-----P.05I", "B-----P.05I"});
    // The market slot lies beyond the indicators, so no compaction runs.
    removeEntry(r, ChartListRecord::kMarketSlot);
    EXPECT_TRUE(r.entry(ChartListRecord::kMarketSlot).empty());
    EXPECT_EQ(indicators(r), (std::vector<std::string>{"A-----P.05I", "B-----P.05I"}));
    EXPECT_EQ(r.entry(ChartListRecord::kProfitSlot), "MPROF--P.05P");
}

TEST(ChartListEdits, CompactionKeepsOrder) {
    // The gaps lie before the first name and between the others, and slot 18 tests the upper bound
    // of the scan: 2, 5 and 18 become 1, 2 and 3.
    ChartListRecord r;
    r.entry(2) = "A-----P.05I";
    r.entry(5) = "B-----P.05I";
    r.entry(18) = "C-----P.05I";
    compactIndicators(r);
    EXPECT_EQ(indicators(r),
              (std::vector<std::string>{"A-----P.05I", "B-----P.05I", "C-----P.05I"}));
}

}  // namespace
}  // namespace workbench
