/*
 * Checks the name building, the name rules, the template text and the creation of source files.
 * The naming and template tests work on strings alone, while the creation test uses a temporary
 * directory.
 */
#include "workbench/chartables/chartable_source.hpp"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.hpp"

namespace workbench {
namespace {

TEST(ChartableSource, NamesAndMasks) {
    const auto market = chartableMask("/ch/", "05", 'M');
    EXPECT_EQ(market, "/ch/???????P.05M");
    EXPECT_EQ(newSourcePath(market, "SP_M"), "/ch/SP_M---P.05M");
    EXPECT_EQ(newSourcePath(chartableMask("/ch/", "05", 'I'), "STOCAS"), "/ch/STOCAS-P.05I");
    // A one-letter name gets six dashes, so the part before "P." is seven characters long again.
    EXPECT_EQ(newSourcePath(chartableMask("/ch/", "05", 'P'), "X"), "/ch/X------P.05P");
    // The increment is copied as text and need not be a number.
    EXPECT_EQ(newSourcePath(chartableMask("/ch/", "CL", 'M'), "SP_M"), "/ch/SP_M---P.CLM");

    const auto names = compileNames("/ch/", "SP_M---P.05M");
    EXPECT_EQ(names.source, "/ch/SP_M---P.05M");
    EXPECT_EQ(names.compilerOutput, "/ch/SP_M---P.EXE");
    EXPECT_EQ(names.compiledName, "SP_M---C.05M");
    EXPECT_EQ(names.compiledPath, "/ch/SP_M---C.05M");
}

TEST(ChartableSource, OnlyPlainNamesAreAccepted) {
    for (const char* good : {"SP_M", "X", "STOCAS", "A1_2"}) {
        EXPECT_TRUE(isValidChartableName(good)) << good;
    }
    // "TOOLONG" is one character over the limit of six, and "sp_m" fails because the check expects
    // upper case and does not convert.
    for (const char* bad : {"", "TOOLONG", "../X", "A/B", "A B", "A.B", "A-B", "sp_m", "*"}) {
        EXPECT_FALSE(isValidChartableName(bad)) << bad;
    }
}

TEST(ChartableSource, MarketTemplateByteForByte) {
    EXPECT_EQ(sourceTemplate("SP_M---P.05M", 'M'),
              "USES OPROCEDU;\r\n"
              "\r\n"
              "CONST datafilename='SP_M---P.05M'; {DONT CHANGE!}\r\n"
              "\r\n"
              "\r\n"
              " BEGIN\r\n"
              "  Howtochart(candlestick,autoadjust,datafilename);\r\n"
              "  REPEAT\r\n"
              "   Writechartdatafile;\r\n"
              "   Nexttime;\r\n"
              "  UNTIL Alldone;\r\n"
              "  Done;\r\n"
              " END.\r\n");
}

TEST(ChartableSource, IndicatorAndProfitTemplatesSetTheirData) {
    // The same name is passed for both types: the template goes by the type argument and does not
    // look at the letter that ends the name.
    for (char type : {'I', 'P'}) {
        const auto text = sourceTemplate("MACD---P.05I", type);
        EXPECT_NE(text.find("  Howtochart(line,autoadjust,datafilename);\r\n  REPEAT\r\n"
                            "   indicatordata.data:=0;\r\n   indicatordata.color:=green;\r\n"
                            "   Writechartdatafile;\r\n"),
                  std::string::npos);
        // The 13 lines of the market template plus the two that set the data.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
    }
}

TEST(ChartableSource, CreateNeverOverwrites) {
    testsupport::TempDir dir;
    const auto path = dir.file("STOCAS-P.05I");
    ASSERT_EQ(createSource(path), CreateSourceResult::Created);
    const auto bytes = dir.read("STOCAS-P.05I");
    const auto expected = sourceTemplate("STOCAS-P.05I", 'I');
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    // The text is 11 bytes long, far shorter than a template, so the size alone shows whether it
    // was kept.
    dir.write("STOCAS-P.05I", std::string("my own work"));
    EXPECT_EQ(createSource(path), CreateSourceResult::AlreadyExists);
    EXPECT_EQ(dir.read("STOCAS-P.05I").size(), 11u);
    // The directory "missing" does not exist and is not created. The open then fails for a reason
    // other than an existing file, which gives Failed and not AlreadyExists.
    EXPECT_EQ(createSource(dir.file("missing/X------P.05M")), CreateSourceResult::Failed);
}

}  // namespace
}  // namespace workbench
