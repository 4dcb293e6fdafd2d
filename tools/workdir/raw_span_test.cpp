/*
 * Writes small raw files into a temporary directory and checks the span read back from them, and
 * the errors when there is nothing to read.
 */
#include "tools/workdir/raw_span.hpp"

#include <gtest/gtest.h>

#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/record_file.hpp"
#include "tests/support/temp_dir.hpp"

namespace workdir {
namespace {

// A failed ASSERT in here ends only this helper, not the test that called it.
void writeRaw(const std::string& path, const std::vector<std::string>& stamps) {
    auto file = formats::RecordFile::create(path, formats::QuoteRecord::kSize);
    ASSERT_TRUE(file);
    for (const std::string& stamp : stamps) {
        formats::QuoteRecord record;
        record.timestamp = stamp;
        record.last = record.high = record.low = 100;
        record.volume = 1000;
        ASSERT_TRUE(file->append(*record.encode()));
    }
    ASSERT_TRUE(file->close());
}

TEST(RawSpan, FirstAndLastDayEarliestAndLatestTimeOverEveryYearFile) {
    testsupport::TempDir dir;
    // The stamps are out of order and the extremes are spread over both files: 0935 is in the
    // second record and 1600 in the next year's file.
    writeRaw(dir.file("SP_M--24.05R"), {"202412301000", "202412300935", "202412311555"});
    writeRaw(dir.file("SP_M--25.05R"), {"202501021600", "202501031100"});
    writeRaw(dir.file("SP_M--23.15R"), {"202301020800"});  // another increment
    writeRaw(dir.file("SPY---22.05R"), {"202201020700"});  // another stock
    // The two files that must not match hold earlier days and times, so reading either would
    // change firstDay, earliestTime and the count of 3 + 2 = 5.
    const auto span = rawSpan(dir.prefix(), "SP_M", "05");
    ASSERT_TRUE(span) << span.error();
    EXPECT_EQ(span->firstDay, "20241230");
    EXPECT_EQ(span->lastDay, "20250103");
    EXPECT_EQ(span->earliestTime, "0935");
    EXPECT_EQ(span->latestTime, "1600");
    EXPECT_EQ(span->records, 5);
}

TEST(RawSpan, NoFilesOrNoRecordsOrNoDirectoryIsAnError) {
    testsupport::TempDir dir;
    auto none = rawSpan(dir.prefix(), "SP_M", "05");
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("no quotes in"), std::string::npos) << none.error();
    // Now a file matches the mask but holds no records, which must fail as well.
    writeRaw(dir.file("SP_M--24.05R"), {});
    EXPECT_FALSE(rawSpan(dir.prefix(), "SP_M", "05"));
    auto missing = rawSpan(dir.prefix() + "nowhere/", "SP_M", "05");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("cannot read the directory"), std::string::npos);
}

}  // namespace
}  // namespace workdir
