/*
 * Checks, on strings and without running a compiler, how the driver's arguments become an output
 * path and where it looks for its units. Tables of arguments go through parseCommandTail, which
 * must give a request or a non-empty error. unitCandidates must list directories in order of
 * preference, and findUnitDirectory must explain a failed search.
 */
#include "tools/tpc/command_tail.hpp"

#include <gtest/gtest.h>

#include "tools/tpc/unit_search.hpp"

namespace tpc {
namespace {

TEST(CommandTailTest, OutputIsTheSourceNameLessFourCharactersPlusExeInTheChartablesPath) {
    struct Case {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{"/E", "/w/charts/", "/w/charts/SP_M---P.05M"}, "/w/charts/SP_M---P.EXE"},
        {{"/E", "/w/charts/", "/w/charts/STOCAS-P.05I"}, "/w/charts/STOCAS-P.EXE"},
        {{"/e", "/w/charts", "/elsewhere/MPROF--P.05P"}, "/w/charts/MPROF--P.EXE"},
        {{" /E /w/charts/ /w/charts/X------P.CLM"}, "/w/charts/X------P.EXE"},  // one piece
    };
    for (const auto& c : cases) {
        const auto request = parseCommandTail(c.args);
        ASSERT_TRUE(request) << c.output;
        EXPECT_EQ(request->outputPath, c.output);
        EXPECT_EQ(request->sourcePath, c.args.size() == 3 ? c.args[2] : request->sourcePath);
    }
}

TEST(CommandTailTest, UsageErrorsSayWhatIsWrong) {
    // The last row has the right form but a name of just four characters; the others get the usage
    // line.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"/E", "/w/"}, {"/X", "/w/", "/w/A------P.05M"}, {"/E", "/w/", "/w/.05M"}}) {
        const auto request = parseCommandTail(args);
        ASSERT_FALSE(request);
        EXPECT_FALSE(request.error().empty());
    }
}

TEST(UnitSearchTest, EnvironmentThenBesideTheDriverThenTheBuildTree) {
    EXPECT_EQ(unitCandidates("/env/units", "/work", "/build/units"),
              (std::vector<std::string>{"/env/units", "/work/OPROCEDU", "/build/units"}));
    // An empty variable counts as unset, and below, an empty driver directory adds no "/OPROCEDU".
    EXPECT_EQ(unitCandidates("", "/work", "/build/units"),
              (std::vector<std::string>{"/work/OPROCEDU", "/build/units"}));
    EXPECT_EQ(unitCandidates(nullptr, "", "/build/units"),
              (std::vector<std::string>{"/build/units"}));
    const auto missing = findUnitDirectory({"/nonexistent/a", "/nonexistent/b"});
    ASSERT_FALSE(missing);
    // The error names the variable to set and a directory already tried.
    EXPECT_NE(missing.error().find("OPROCEDU_UNITS"), std::string::npos);
    EXPECT_NE(missing.error().find("/nonexistent/b"), std::string::npos);
}

}  // namespace
}  // namespace tpc
