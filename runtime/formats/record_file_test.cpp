#include "runtime/formats/record_file.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/typed_file.hpp"
#include "tests/support/temp_dir.hpp"

namespace formats {
namespace {

using Bytes4 = std::array<std::uint8_t, 4>;

// Stores the low 16 bits of k, low byte first, then two fixed bytes: 1000 (0x03E8) gives E8 03 AB
// CD. Values stay distinct up to k = 65535, so a record read from the wrong position is caught.
Bytes4 record(int k) {
    return {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8), 0xAB, 0xCD};
}

class RecordFileTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    std::string path = dir.file("DATA.BIN");
    std::string scratch = dir.file("DATA.BIN.TMP");
};

TEST_F(RecordFileTest, CreateWithFirstRecordThenAppendAndWalk) {
    auto file = RecordFile::create(path, record(0));
    ASSERT_TRUE(file);
    // Far more records than one buffer holds, so the walk crosses many windows.
    for (int k = 1; k < 40000; ++k) {
        ASSERT_TRUE(file->append(record(k)));
    }
    ASSERT_TRUE(file->close());
    EXPECT_EQ(dir.read("DATA.BIN").size(), 40000u * 4);

    auto reopened = RecordFile::open(path, 4, RecordFile::Mode::ReadOnly);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->count(), 40000);
    Bytes4 got;
    for (int k = 0; k < 40000; ++k) {
        ASSERT_TRUE(reopened->read(k, got));
        ASSERT_EQ(got, record(k)) << k;
    }
}

TEST_F(RecordFileTest, ReadingPastTheEndIsAnError) {
    auto file = RecordFile::create(path, record(7));
    ASSERT_TRUE(file);
    Bytes4 got;
    // With one record, index 1 is just past the end. A write may go there, as an append, but index
    // 2 would leave a hole at record 1 and is refused.
    EXPECT_EQ(file->read(1, got).error().kind, FileError::Kind::PastEnd);
    EXPECT_EQ(file->read(-1, got).error().kind, FileError::Kind::PastEnd);
    EXPECT_EQ(file->write(2, record(1)).error().kind, FileError::Kind::PastEnd);
}

TEST_F(RecordFileTest, MissingFileIsAnErrorNamingIt) {
    auto file = RecordFile::open(dir.file("NONE.SET"), 1);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, FileError::Kind::System);
    EXPECT_NE(file.error().message().find("NONE.SET"), std::string::npos);
}

TEST_F(RecordFileTest, NameWithANulInItNamesNoFile) {
    // Cut at the NUL the name would be DATA.BIN, a file that exists.
    dir.write("DATA.BIN", std::vector<std::uint8_t>(8, 0x77));
    const std::string cut = path + std::string(1, '\0') + "SP_M--91.05M";
    EXPECT_EQ(RecordFile::open(cut, 4).error().errorNumber, EINVAL);
    EXPECT_EQ(RecordFile::create(cut, 4).error().errorNumber, EINVAL);
    EXPECT_EQ(RecordFile::rewrite(cut, 4, scratch).error().errorNumber, EINVAL);
    EXPECT_EQ(RecordFile::rewrite(path, 4, cut).error().errorNumber, EINVAL);
    EXPECT_EQ(dir.read("DATA.BIN"), std::vector<std::uint8_t>(8, 0x77));
}

TEST_F(RecordFileTest, CountIgnoresATrailingPartialRecord) {
    dir.write("DATA.BIN", std::vector<std::uint8_t>(10, 1));
    auto file = RecordFile::open(path, 4);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->count(), 2);
}

TEST_F(RecordFileTest, WritesInPlaceAreSeenByReadsAndOnDisk) {
    {
        auto file = RecordFile::create(path, 4);
        for (int k = 0; k < 100; ++k) {
            ASSERT_TRUE(file->append(record(k)));
        }
    }  // closed by its destructor
    auto file = RecordFile::open(path, 4);
    ASSERT_TRUE(file);
    Bytes4 got;
    ASSERT_TRUE(file->read(50, got));  // loads a window holding 10 and 90
    // These overwrite records already in the window, and 10 and 90 are not neighbours, so they
    // cannot gather as one run. The reads that follow must return the new bytes, not the ones
    // loaded above.
    ASSERT_TRUE(file->write(10, record(1000)));
    ASSERT_TRUE(file->write(90, record(2000)));
    ASSERT_TRUE(file->read(10, got));
    EXPECT_EQ(got, record(1000));
    ASSERT_TRUE(file->read(90, got));
    EXPECT_EQ(got, record(2000));
    ASSERT_TRUE(file->close());
    const auto bytes = dir.read("DATA.BIN");
    // Record 10 starts at byte 10 * 4 = 40, record 90 at 360.
    EXPECT_EQ(bytes[40], record(1000)[0]);
    EXPECT_EQ(bytes[41], record(1000)[1]);
    EXPECT_EQ(bytes[360], record(2000)[0]);
}

TEST_F(RecordFileTest, AppendingInPlaceAcrossBuffersAndSpaceLeftUnused) {
    auto file = RecordFile::create(path, record(0));
    ASSERT_TRUE(file);
    int inPlace = 0;
    for (int k = 1; k < 40000; ++k) {
        std::uint8_t* space = file->appendSpace();
        if (space == nullptr) {  // a full buffer, or nothing gathered yet
            ASSERT_TRUE(file->append(record(k)));
            continue;
        }
        const Bytes4 bytes = record(k);
        std::memcpy(space, bytes.data(), bytes.size());
        file->appendInPlace();
        ++inPlace;
        // Space written but never added counts for nothing.
        if (std::uint8_t* spare = file->appendSpace(); spare != nullptr && k % 1000 == 0) {
            // The next append gets this same address, so the EE bytes must be overwritten and
            // never count as a record.
            std::memset(spare, 0xEE, 4);
        }
    }
    EXPECT_GT(inPlace, 39000);
    Bytes4 got;
    ASSERT_TRUE(file->read(39999, got));  // seen before it is on disk
    EXPECT_EQ(got, record(39999));
    ASSERT_TRUE(file->close());

    auto reopened = RecordFile::open(path, 4, RecordFile::Mode::ReadOnly);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->count(), 40000);
    for (int k = 0; k < 40000; ++k) {
        ASSERT_TRUE(reopened->read(k, got));
        ASSERT_EQ(got, record(k)) << k;
    }
}

// Appends in place mixed with everything else that changes what is gathered: writes behind
// the end, reads that put the gathered records on disk, a truncate, a move, a flush. A size
// that 64 KiB is no multiple of, so that the room in a buffer ends short of its end.
TEST_F(RecordFileTest, AppendingInPlaceBetweenOtherChangesKeepsEveryRecord) {
    constexpr std::size_t kSize = 7;
    const auto bytesOf = [](int k) {
        std::array<std::uint8_t, kSize> bytes{};
        for (std::size_t i = 0; i < kSize; ++i) {
            bytes[i] = static_cast<std::uint8_t>(k * 31 + static_cast<int>(i));
        }
        return bytes;
    };
    std::vector<std::array<std::uint8_t, kSize>> model;
    auto file = RecordFile::create(path, kSize);
    ASSERT_TRUE(file);
    const auto append = [&](RecordFile& f, int k) {
        const auto bytes = bytesOf(k);
        if (std::uint8_t* space = f.appendSpace()) {
            // Encoders may store whole words past the record: none of it reaches the file.
            std::memcpy(space, bytes.data(), kSize);
            std::memset(space + kSize, 0xEE, RecordFile::kAppendSlack);
            f.appendInPlace();
        } else {
            ASSERT_TRUE(f.append(bytes));
        }
        model.push_back(bytes);
    };
    std::array<std::uint8_t, kSize> got{};
    for (int k = 0; k < 30000; ++k) {
        append(*file, k);
        if (k % 4999 == 4998) {  // a write behind the end, then appends again
            const auto bytes = bytesOf(-k);
            ASSERT_TRUE(file->write(k / 2, bytes));
            model[static_cast<std::size_t>(k / 2)] = bytes;
        }
        if (k % 7001 == 7000) {  // a read away from the end puts the gathered records on disk
            ASSERT_TRUE(file->read(3, got));
            EXPECT_EQ(got, model[3]);
        }
        if (k == 12000) {
            ASSERT_TRUE(file->truncate(11000));
            model.resize(11000);
        }
        if (k == 20000) {
            RecordFile moved = std::move(*file);
            EXPECT_EQ(file->appendSpace(), nullptr);  // the file moved from takes no appends
            append(moved, -1);
            *file = std::move(moved);
        }
        if (k == 25000) {
            ASSERT_TRUE(file->flush());
        }
    }
    ASSERT_EQ(file->count(), static_cast<std::int64_t>(model.size()));
    ASSERT_TRUE(file->close());
    EXPECT_EQ(file->appendSpace(), nullptr);

    auto reopened = RecordFile::open(path, kSize, RecordFile::Mode::ReadOnly);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->count(), static_cast<std::int64_t>(model.size()));
    for (std::size_t k = 0; k < model.size(); ++k) {
        ASSERT_TRUE(reopened->read(static_cast<std::int64_t>(k), got));
        ASSERT_EQ(got, model[k]) << k;
    }
}

// Buffers of another size, for files walked from end to end: reads and gathered writes cross
// them as they cross the default ones, and a size set after the first write is not taken.
TEST_F(RecordFileTest, OtherBufferSizesReadAndGatherAcrossTheirBuffers) {
    constexpr std::size_t kSize = 7;
    const std::size_t bytes = 3 * RecordFile::windowRecords(kSize) * kSize / 2 + 3;
    const int records = static_cast<int>(4 * bytes / kSize);
    const auto recordAt = [](int k) {
        std::array<std::uint8_t, kSize> r{};
        r.fill(static_cast<std::uint8_t>(k * 13));
        r[0] = static_cast<std::uint8_t>(k >> 8);
        return r;
    };
    auto file = RecordFile::create(path, kSize);
    ASSERT_TRUE(file);
    file->setBufferBytes(bytes);
    for (int k = 0; k < records; ++k) {
        const auto r = recordAt(k);
        if (std::uint8_t* space = file->appendSpace()) {
            std::memcpy(space, r.data(), kSize);
            file->appendInPlace();
        } else {
            ASSERT_TRUE(file->append(r));
        }
    }
    file->setBufferBytes(1);  // too late: the writes have their buffer
    ASSERT_TRUE(file->append(recordAt(records)));
    ASSERT_TRUE(file->close());
    EXPECT_EQ(dir.read("DATA.BIN").size(), static_cast<std::size_t>(records + 1) * kSize);

    auto reopened = RecordFile::open(path, kSize, RecordFile::Mode::ReadOnly);
    ASSERT_TRUE(reopened);
    reopened->setBufferBytes(bytes);
    std::array<std::uint8_t, kSize> got{};
    for (int k = 0; k <= records; ++k) {
        ASSERT_TRUE(reopened->read(k, got));
        ASSERT_EQ(got, recordAt(k)) << k;
    }
}

// Decoders load whole words from a read window: past the last record of every window, the
// file's own end included, lie kReadSlack bytes of 0, whatever an earlier, fuller window of
// the same buffer left there.
TEST_F(RecordFileTest, EveryReadWindowEndsInReadableSlack) {
    constexpr std::size_t kSize = 7;
    const auto records = static_cast<int>(RecordFile::windowRecords(kSize) * 2 + 5);
    auto file = RecordFile::create(path, kSize);
    ASSERT_TRUE(file);
    for (int k = 0; k < records; ++k) {
        ASSERT_TRUE(file->append(std::array<std::uint8_t, kSize>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                  0xFF, 0xFF}));
    }
    ASSERT_TRUE(file->close());
    auto reopened = RecordFile::open(path, kSize, RecordFile::Mode::ReadOnly);
    ASSERT_TRUE(reopened);
    int windows = 0;
    for (std::int64_t k = 0; k < records; ++windows) {
        ASSERT_TRUE(reopened->view(k));
        const std::uint8_t* first = nullptr;
        const std::int64_t run = reopened->cachedRun(k, first);
        ASSERT_GT(run, 0);
        const std::uint8_t* end = first + run * static_cast<std::int64_t>(kSize);
        EXPECT_EQ(end[-1], 0xFF);
        for (std::size_t i = 0; i < RecordFile::kReadSlack; ++i) {
            EXPECT_EQ(end[i], 0) << "window " << windows << ", byte " << i;
        }
        k += run;
    }
    EXPECT_EQ(windows, 3);
}

TEST_F(RecordFileTest, TruncateKeepsTheFirstRecords) {
    auto file = RecordFile::create(path, 4);
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(file->append(record(k)));
    }
    ASSERT_TRUE(file->truncate(3));
    EXPECT_EQ(file->count(), 3);
    ASSERT_TRUE(file->close());
    EXPECT_EQ(dir.read("DATA.BIN").size(), 12u);
}

// Written over in place: the old records are never seen, and what is left of them past the
// new ones is gone once the file is flushed or closed. Old files longer than one gathering
// of writes, and shorter than the new file, both; every pass after the first writes over
// the scratch file that the one before it left.
TEST_F(RecordFileTest, RewriteShowsOnlyTheNewRecordsAndCutsTheOldOnes) {
    for (const int oldCount : {40000, 3}) {
        for (const bool byFlush : {true, false}) {
            dir.write("DATA.BIN", std::vector<std::uint8_t>(std::size_t(oldCount) * 4, 0x77));
            auto file = RecordFile::rewrite(path, record(0), scratch);
            ASSERT_TRUE(file);
            EXPECT_EQ(file->count(), 1);
            for (int k = 1; k < 20000; ++k) {
                ASSERT_TRUE(file->append(record(k)));
            }
            Bytes4 got;
            ASSERT_TRUE(file->read(19999, got));  // back from disk, across flushed buffers
            EXPECT_EQ(got, record(19999));
            EXPECT_FALSE(file->read(20000, got)) << "an old record is past the end";
            ASSERT_TRUE(byFlush ? file->flush() : file->close());
            const auto bytes = dir.read("DATA.BIN");
            ASSERT_EQ(bytes.size(), 20000u * 4) << oldCount << byFlush;
            EXPECT_EQ(std::memcmp(bytes.data() + 4 * 12345, record(12345).data(), 4), 0);
        }
    }
}

// A process killed while it writes a file over: whatever it had written, the file under its
// name is the old one, whole; the next rewrite writes over the leftover scratch file.
TEST_F(RecordFileTest, RewriteKilledBeforeItsCloseLeavesTheOldFileWhole) {
    const std::vector<std::uint8_t> old(40000u * 4, 0x77);
    dir.write("DATA.BIN", old);
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second writes over the first's leftovers
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto file = RecordFile::rewrite(path, record(0), scratch);
            for (int k = 1; k < 30000 && file; ++k) {  // many buffers: most of it is on disk
                (void)file->append(record(k));
            }
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(dir.read("DATA.BIN"), old) << "attempt " << attempt;
    }
    auto file = RecordFile::rewrite(path, record(0), scratch);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->append(record(1)));
    ASSERT_TRUE(file->close());
    const auto bytes = dir.read("DATA.BIN");
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data() + 4, record(1).data(), 4), 0);
}

// The first time a file is written there is nothing at its name to trade places with: the
// scratch file takes the name.
TEST_F(RecordFileTest, RewriteOfAFileNotThereYetMakesIt) {
    const Bytes4 first = record(5);
    auto file = RecordFile::rewrite(path, first, scratch);
    ASSERT_TRUE(file);
    EXPECT_FALSE(std::filesystem::exists(path)) << "before its close";
    ASSERT_TRUE(file->close());
    EXPECT_EQ(dir.read("DATA.BIN"), std::vector<std::uint8_t>(first.begin(), first.end()));
    EXPECT_FALSE(std::filesystem::exists(scratch));
}

// A year file that is a symbolic link trades names like any other; the file it points to is
// never written, not even by the next rewrite, which finds the link under the scratch name.
TEST_F(RecordFileTest, RewriteNeverWritesThroughASymbolicLink) {
    const std::vector<std::uint8_t> elsewhere(400, 0x55);
    dir.write("ELSEWHERE.BIN", elsewhere);
    std::filesystem::create_symlink(dir.file("ELSEWHERE.BIN"), path);
    const std::string second = dir.file("SECOND.BIN");
    for (const std::string& name : {path, second}) {
        auto file = RecordFile::rewrite(name, record(1), scratch);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->append(record(2)));
        ASSERT_TRUE(file->close());
        EXPECT_EQ(std::filesystem::file_size(name), 8u);
        EXPECT_FALSE(std::filesystem::is_symlink(name));
    }
    EXPECT_EQ(dir.read("ELSEWHERE.BIN"), elsewhere);
}

TEST_F(RecordFileTest, TypedFileOfQuotes) {
    const QuoteRecord first{PString<12>("199106120635"), 375.5, 376.0, 375.0, 1200.0};
    auto file = TypedFile<QuoteRecord>::create(path, first);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->append(QuoteRecord{PString<12>("199106120640"), 376.0, 376.5, 375.5, 1500}));
    // 1e40 is above the largest six-byte real, about 1.7e38, so encoding fails; the count staying
    // at 2 shows that nothing was added.
    EXPECT_EQ(file->append(QuoteRecord{PString<12>("199106120645"), 1e40, 0, 0, 0}).error().kind,
              FileError::Kind::RealOverflow);
    EXPECT_EQ(file->count(), 2);
    ASSERT_TRUE(file->close());
    // A quote takes 37 bytes, 13 for the counted timestamp and 4 * 6 for the reals, so two make
    // 74.
    EXPECT_EQ(dir.read("DATA.BIN").size(), 74u);

    auto again = TypedFile<QuoteRecord>::open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->read(0).value(), first);
    EXPECT_EQ(again->read(1)->timestamp, "199106120640");
    EXPECT_FALSE(again->read(2));
}

}  // namespace
}  // namespace formats
