/*
 * Compares each name builder's result with a literal string, so a shift in padding, column or year
 * digits shows as a mismatch.
 */
#include "runtime/formats/names.hpp"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(Names, YearFiles) {
    EXPECT_EQ(yearFileName("SP_M---P.05M", 1991), "SP_M--91.05M");
    EXPECT_EQ(yearFileName("SP_M---P.05M", 1992), "SP_M--92.05M");
    EXPECT_EQ(yearFileName("MACD---P.05I", 1991), "MACD--91.05I");
    // One dash of fill survives: the year takes the place of "-P" in columns 7-8, not of the fill.
    EXPECT_EQ(yearFileName("MPROF--P.05P", 2020), "MPROF-20.05P");
    EXPECT_EQ(yearFileName("STOCAS-P.CLI", 2000), "STOCAS00.CLI");
    // The last two characters of the year's four-digit text.
    EXPECT_EQ(yearFileName("SP_M---P.05M", 999), "SP_M--99.05M");
    // The year is padded to "0005" first, so its columns 3-4 read "05".
    EXPECT_EQ(yearFileName("SP_M---P.05M", 5), "SP_M--05.05M");
}

TEST(Names, RawFiles) {
    EXPECT_EQ(rawFileName("/data/", "SP_M", 1991, "05"), "/data/SP_M--91.05R");
    // A six-character name gets no fill, and an empty directory adds no separator.
    EXPECT_EQ(rawFileName("", "STOCAS", 1991, "15"), "STOCAS91.15R");
    EXPECT_EQ(rawFileName("", "STOCAS", 1991, "05"), "STOCAS91.05R");
    EXPECT_EQ(rawFileName("", "X", 1991, "05"), "X-----91.05R");
    EXPECT_EQ(rawFileName("d/", "SPY", 2019, "CL"), "d/SPY---19.CLR");
    // 987 becomes "0987", which gives "87".
    EXPECT_EQ(rawFileName("", "SPY", 987, "05"), "SPY---87.05R");
}

TEST(Names, ListNamesProgramsAndRebuildState) {
    EXPECT_EQ(listName("SP_M", "05", kMarketType), "SP_M---P.05M");
    EXPECT_EQ(listName("VPROF", "05", kProfitType), "VPROF--P.05P");
    // Only column 8 changes, so the dash in column 7 stays.
    EXPECT_EQ(programFileName("SP_M---P.05M"), "SP_M---C.05M");
    EXPECT_EQ(programFileName("MACD---P.05I"), "MACD---C.05I");
    EXPECT_EQ(rebuildStateFileName(1), "OCHRTRE1.SET");
    EXPECT_EQ(rebuildStateFileName(6), "OCHRTRE6.SET");
}

}  // namespace
}  // namespace formats
