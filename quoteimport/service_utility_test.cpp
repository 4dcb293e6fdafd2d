/*
 * Builds small directory trees under a temporary root and compares what findServiceUtility returns
 * with the spelling on disk. The case with both "SL" and "sl" needs a file system that tells upper
 * and lower case apart.
 */
#include "quoteimport/service_utility.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.hpp"

namespace quoteimport {
namespace {

TEST(ServiceUtility, FoundInEitherSpellingOfTheDirectoryAndTheName) {
    struct Case {
        std::vector<std::string> files;  // under the root
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {{"sl/util.EXE"}, "sl/util.EXE"},
        {{"SL/UTIL.EXE"}, "SL/UTIL.EXE"},
        {{"Sl/Util.exe"}, "Sl/Util.exe"},
        {{"SL/README", "sl/util.exe"}, "sl/util.exe"},  // the first SL lacks it
        {{"SL/OTHER.EXE"}, std::nullopt},
        {{"util.exe"}, std::nullopt},  // not in SL
        {{"SLX/UTIL.EXE"}, std::nullopt},
        {{}, std::nullopt},
    };
    // A fresh root for each case keeps the files of one from being found in the next.
    for (const Case& c : cases) {
        testsupport::TempDir root;
        for (const std::string& file : c.files) {
            // For "util.exe" the parent is the root itself; create_directories accepts a directory
            // that already exists.
            std::filesystem::create_directories((root.path() / file).parent_path());
            root.write(file, std::string("program"));
        }
        const auto found = findServiceUtility(root.prefix());
        EXPECT_EQ(found, c.found ? std::optional(root.prefix() + *c.found) : std::nullopt)
            << (c.files.empty() ? "nothing" : c.files.back());
    }
}

// The name fits the search mask, so only the isDirectory test keeps it from being searched.
TEST(ServiceUtility, AFileCalledSlIsNoDirectory) {
    testsupport::TempDir root;
    root.write("SL", std::string("not a directory"));
    EXPECT_EQ(findServiceUtility(root.prefix()), std::nullopt);
}

}  // namespace
}  // namespace quoteimport
