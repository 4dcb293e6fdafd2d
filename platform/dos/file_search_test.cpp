/*
 * Checks the mask rules with a table of names and masks, then runs real searches in temporary
 * directories. The searches cover order, sizes, the filter for directories, and the difference
 * between a directory without matches and one that cannot be read.
 */
#include "platform/dos/file_search.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.hpp"

namespace dos {
namespace {

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};

// Runs the one test body once for each row of the table below, so every row passes or fails
// separately.
class Masks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(Masks, MatchCaseBlind) {
    const auto& c = GetParam();
    EXPECT_EQ(matchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

// Seven "?" need exactly seven characters before the "P": in "SP_M--P.05M" they use up the "P"
// itself, and the mask's "P" then meets the dot. "ABXCD" fails against "A*C" because the "D" is
// left over, and the empty name fails against "?", which needs a character.
INSTANTIATE_TEST_SUITE_P(
    Table, Masks,
    ::testing::Values(MaskCase{"SP_M---P.05M", "???????P.05M", true},
                      MaskCase{"sp_m---p.05m", "???????P.05M", true},
                      MaskCase{"SP_M---P.05I", "???????P.05M", false},
                      MaskCase{"SP_M--P.05M", "???????P.05M", false},
                      MaskCase{"SP_M---C.05M", "???????P.05?", false},
                      MaskCase{"MACD---P.05I", "???????P.05?", true},
                      MaskCase{"SP_M--91.05R", "*.05R", true}, MaskCase{"SP_M--91.05R", "*", true},
                      MaskCase{"A.B", "*.*", true}, MaskCase{"AB", "*.*", true},
                      MaskCase{"DATA", "DATA*.*", true}, MaskCase{"DATA2", "DATA*.*", true},
                      MaskCase{"DAT", "DATA*.*", false}, MaskCase{"A.B.C", "*.*", true},
                      MaskCase{"AB", "*.B", false}, MaskCase{"ABC", "A*C*", true},
                      MaskCase{"ABXC", "A*C", true}, MaskCase{"ABXCD", "A*C", false},
                      MaskCase{"", "*", true}, MaskCase{"", "?", false}));

TEST(FindFiles, ListsMatchesSortedAndDirectoriesOnlyWhenAsked) {
    testsupport::TempDir dir;
    // Written out of order, so the sorted result cannot come from the order of creation.
    dir.write("ZETA---P.05M", std::string("z"));
    dir.write("ALPHA--P.05M", std::string("alpha"));
    dir.write("OTHER.TXT", std::string("o"));
    // The directory's name fits the mask too, so only the attributes decide whether it is listed.
    std::filesystem::create_directory(dir.path() / "SUBDIR-P.05M");

    const auto files = findFiles(dir.prefix(), "*.05M");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "ALPHA--P.05M");
    EXPECT_EQ(files[0].size, 5);
    EXPECT_FALSE(files[0].isDirectory);
    EXPECT_EQ(files[1].name, "ZETA---P.05M");

    const auto all = findFiles(dir.prefix(), "*.05M", Attributes::Any);
    ASSERT_EQ(all.size(), 3u);
    // "SUBDIR-P.05M" sorts between ALPHA and ZETA: directories are not grouped apart from files.
    EXPECT_TRUE(all[1].isDirectory);
    EXPECT_TRUE(findFiles(dir.prefix() + "missing/", "*").empty());
}

TEST(SearchDirectory, TellsAnUnreadableDirectoryFromAnEmptyOne) {
    testsupport::TempDir dir;
    dir.write("FILE.TXT", std::string("f"));
    // The directory has an entry but none that fits, which is a success with an empty list.
    auto empty = searchDirectory(dir.prefix(), "*.05M");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    // One path does not exist and the other treats a regular file as a directory. Both must fail
    // on opening.
    for (const std::string& unreadable : {dir.prefix() + "missing/", dir.prefix() + "FILE.TXT/"}) {
        auto found = searchDirectory(unreadable, "*");
        ASSERT_FALSE(found.has_value()) << unreadable;
        // An error code is true only when it is not zero, so this checks that a real reason was
        // passed on.
        EXPECT_TRUE(found.error()) << unreadable;
    }
}

}  // namespace
}  // namespace dos
