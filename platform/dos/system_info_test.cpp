/*
 * Checks the fingerprint by changing a file's time and size one at a time, then checks the process
 * functions against the running system. File times are set explicitly, so nothing depends on the
 * clock.
 */
#include "platform/dos/system_info.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.hpp"

namespace dos {
namespace {

// Sets access and modification time alike. A failed ASSERT here leaves only this helper, and the
// calling test goes on.
void setModified(const std::string& path, long seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileTimeFingerprint, ChangesWithTimeOrSizeOnly) {
    testsupport::TempDir dir;
    const auto path = dir.file("PROG---C.05M");
    dir.write("PROG---C.05M", std::string("first"));
    setModified(path, 1700000000, 100);
    const auto first = fileTimeFingerprint(path);
    ASSERT_TRUE(first);
    EXPECT_NE(*first, 0u);
    EXPECT_EQ(fileTimeFingerprint(path), first) << "stable while the file is unchanged";

    setModified(path, 1700000000, 200);  // a recompile within the same second
    const auto later = fileTimeFingerprint(path);
    EXPECT_NE(later, first);

    dir.write("PROG---C.05M", std::string("second!"));
    // Writing the file changed its time, so the time is set back. Only the size, 7 bytes instead
    // of 5, then differs from the previous fingerprint.
    setModified(path, 1700000000, 200);
    EXPECT_NE(fileTimeFingerprint(path), later) << "same time, other size";
    EXPECT_FALSE(fileTimeFingerprint(dir.file("NONE")));
}

TEST(SystemInfo, ProcessFacts) {
    EXPECT_GT(freeMemoryKb(), 5);
    EXPECT_EQ(fileSize("/nonexistent/file"), std::nullopt);
    raiseOpenFileLimit(60);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Where the hard limit is below 60, reaching that limit is all that can be expected.
    EXPECT_GE(limit.rlim_cur, std::min<rlim_t>(60, limit.rlim_max));

    testsupport::TempDir dir;
    const std::string before = currentDirectory();
    ASSERT_TRUE(changeDirectory(dir.path().string()));
    EXPECT_EQ(currentDirectory(), std::filesystem::canonical(dir.path()).string());
    // The working directory belongs to the whole process, so it is restored before the temp
    // directory goes away and other tests run.
    ASSERT_TRUE(changeDirectory(before));
    EXPECT_FALSE(changeDirectory(dir.file("missing")));
}

}  // namespace
}  // namespace dos
