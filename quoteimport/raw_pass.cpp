/*
 * Connects record files on disk to mergePass and turns a finished merge into a file swap.
 * mergeToTemporary feeds the merge from the raw data file through FileRawSource and collects its
 * output through FileSink; replaceKeepingBackup then syncs, backs up and renames. It may follow
 * only a successful merge, since a failed one removes the temporary file. Both functions take the
 * names that passFiles derives. Record-level errors travel as FileError and become message strings
 * before they leave.
 */
#include "quoteimport/raw_pass.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runtime/formats/names.hpp"
#include "runtime/formats/record_file.hpp"

namespace quoteimport {

namespace {

namespace fs = std::filesystem;
using formats::FileError;
using formats::RecordFile;

// Holds one record of look-ahead: while pending() is true, record() is the record just before
// position_. The constructor reads nothing, so start() has to succeed before the source is given
// to the merge. The file is borrowed and must outlive the source.
class FileRawSource : public RawSource {
  public:
    explicit FileRawSource(RecordFile& file) : file_(file) {}

    std::expected<void, FileError> start() {
        onlyPlaceholder_ = false;
        if (auto ok = next(); !ok) {
            return ok;
        }
        // Decided once, on the first record, before the merge moves on. An empty file has count()
        // 0, so record_, which was never filled, is not compared.
        onlyPlaceholder_ = file_.count() == 1 && record_ == placeholderRecord();
        return {};
    }
    bool pending() const override { return pending_; }
    const RecordBytes& record() const override { return record_; }
    bool onlyPlaceholder() const override { return onlyPlaceholder_; }
    std::expected<void, FileError> next() override {
        // With two records position_ goes 0, 1, 2, and the third call only clears pending_;
        // record_ then still holds the last record. After a failed read pending_ stays true, so
        // the result has to be looked at first.
        pending_ = position_ < file_.count();
        if (!pending_) {
            return {};
        }
        return file_.read(position_++, record_);
    }

  private:
    RecordFile& file_;
    RecordBytes record_{};
    std::int64_t position_ = 0;
    bool pending_ = false;
    bool onlyPlaceholder_ = false;
};

class FileSink : public RecordSink {
  public:
    explicit FileSink(RecordFile& file) : file_(file) {}
    std::expected<void, FileError> write(const RecordBytes& record) override {
        return file_.append(record);
    }

  private:
    RecordFile& file_;
};

std::string systemMessage(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

// Data and size of a closed file on disk before it is renamed into place.
std::expected<void, std::string> syncFile(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(systemMessage(path));
    }
    const int rc = ::fsync(fd);
    // Kept at once, because close() may change errno before it is examined.
    const int err = errno;
    ::close(fd);
    if (rc != 0 && err != EINVAL) {  // some file systems cannot sync a directory
        errno = err;
        return std::unexpected(systemMessage(path));
    }
    return {};
}

std::string directoryOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent path, which open() cannot take; "." names the same
    // directory.
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

PassFiles passFiles(std::string_view directory, std::string_view stockName, int year,
                    std::string_view increment) {
    PassFiles files;
    files.raw = formats::rawFileName(directory, stockName, year, increment);
    // Besides the increment, the dot before it and the "R" after it go: for "05" that is 2 + 2 = 4
    // characters, ".05R".
    const std::string stem = files.raw.substr(0, files.raw.size() - (increment.size() + 2));
    files.temp = stem + ".TMP";
    files.backup = stem + ".OLD";
    return files;
}

std::expected<PassResult, std::string> mergeToTemporary(const PassFiles& files, QuoteCursor& quotes,
                                                        const TimeWindow& window,
                                                        MergeTrace* trace) {
    auto raw = RecordFile::open(files.raw, formats::QuoteRecord::kSize, RecordFile::Mode::ReadOnly);
    // Only a file that does not exist is created. Any other failure is reported below, so an
    // existing file that cannot be opened is not replaced by a placeholder.
    if (!raw && raw.error().kind == FileError::Kind::System && raw.error().errorNumber == ENOENT) {
        auto created = RecordFile::create(files.raw, placeholderRecord());
        if (!created) {
            return std::unexpected(created.error().message());
        }
        if (auto ok = created->close(); !ok) {
            return std::unexpected(ok.error().message());
        }
        // Opened anew so that a created file and an existing one are both read through a read-only
        // handle.
        raw = RecordFile::open(files.raw, formats::QuoteRecord::kSize, RecordFile::Mode::ReadOnly);
    }
    if (!raw) {
        return std::unexpected(raw.error().message());
    }
    auto temp = RecordFile::create(files.temp, formats::QuoteRecord::kSize);
    if (!temp) {
        return std::unexpected(temp.error().message());
    }
    FileRawSource source(*raw);
    FileSink sink(*temp);
    std::expected<PassResult, FileError> result;
    if (auto ok = source.start(); !ok) {
        result = std::unexpected(ok.error());
    } else {
        result = mergePass(quotes, source, sink, window, trace);
    }
    // Both files are closed whether or not the merge worked, and before the temporary file may be
    // removed. A failed close spoils a good merge, as the output may be incomplete, but it does
    // not hide an earlier error. The raw data file was only read, so its result is dropped.
    auto closed = temp->close();
    (void)raw->close();
    if (result && !closed) {
        result = std::unexpected(closed.error());
    }
    // Quotes out of order arrive as a successful result with a flag set, hence the second test.
    // The message takes its stamp from quotes.current(), so the cursor must not be moved before
    // this point.
    if (!result || result->outOfOrder) {
        std::error_code ignored;
        fs::remove(files.temp, ignored);
        if (result) {
            return std::unexpected(
                quotes.where() + ": quote " + std::string(stampOf(quotes.current())) +
                " is earlier than the quote before it; " + files.raw + " is left as it was");
        }
        return std::unexpected(result.error().message());
    }
    return *result;
}

std::expected<void, std::string> replaceKeepingBackup(const PassFiles& files, bool backupMade) {
    // The data has to be on disk before the rename; otherwise a crash could leave the raw data
    // file's name on incomplete contents.
    if (auto ok = syncFile(files.temp, O_RDONLY); !ok) {
        return ok;
    }
    std::error_code error;
    if (!backupMade) {
        // link() refuses a name that exists, so an older backup goes first. Removing a file that
        // is not there sets no error.
        fs::remove(files.backup, error);
        if (error) {
            return std::unexpected(files.backup + ": " + error.message());
        }
        if (::link(files.raw.c_str(), files.backup.c_str()) != 0) {
            // A file system without hard links gets a copy instead.
            fs::copy_file(files.raw, files.backup, error);
            if (error) {
                return std::unexpected(files.backup + ": " + error.message());
            }
        }
    }
    // Only the name changes hands: the old contents stay reachable through the backup, which is
    // why it has to exist by now.
    if (std::rename(files.temp.c_str(), files.raw.c_str()) != 0) {
        return std::unexpected(systemMessage(files.raw));
    }
    // The rename is a change to the directory, so the directory is synced too. An error from here
    // comes after the raw data file has already been replaced.
    return syncFile(directoryOf(files.raw), O_RDONLY | O_DIRECTORY);
}

}  // namespace quoteimport
