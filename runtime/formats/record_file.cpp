/*
 * Reads and writes files of fixed-size records by index, through two buffers: a window of
 * consecutive records read from the file, and one pending run of consecutive records not yet
 * written to it. A view looks in the run first, then in the window, and refills the window only
 * once the run has been written out. A write joins the run or sends it out and starts another.
 * Flushing writes the run, cuts what an older, longer file left behind, and then gives a rewritten
 * file its real name; closing goes through the same steps. The append pointers are derived from
 * the run, so code that changes the run or its buffer must recompute them.
 */
#include "runtime/formats/record_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>  // rename, renameat2
#include <cstring>
#include <utility>

namespace formats {

namespace {

// Reads errno, so it has to be called before another system call can overwrite the value.
FileError errnoError(const std::string& path) {
    return FileError{FileError::Kind::System, path, errno};
}

// A name with a NUL in it (a damaged settings record's path) would reach the system cut at
// the NUL: another file, or a directory, than the one named. It names no file at all.
std::expected<void, FileError> checkName(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        return std::unexpected(FileError{FileError::Kind::System, path, EINVAL});
    }
    return {};
}

// pwrite may take fewer bytes than asked, so the loop advances through the data and the offset
// until nothing is left. An interrupted call that wrote nothing is simply repeated.
std::expected<void, FileError> writeAll(int fd, const std::uint8_t* data, std::size_t size,
                                        off_t offset, const std::string& path) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(errnoError(path));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return {};
}

}  // namespace

std::string FileError::message() const {
    switch (kind) {
        case Kind::System:
            return path + ": " + std::strerror(errorNumber);
        case Kind::PastEnd:
            return path + ": read beyond end of file";
        case Kind::RealOverflow:
            return path + ": real number out of range";
    }
    return path + ": unknown error";
}

RecordFile::RecordFile(int fd, std::string path, std::size_t recordSize, std::int64_t count)
    : fd_(fd), path_(std::move(path)), recordSize_(recordSize), count_(count) {}

RecordFile::RecordFile(RecordFile&& other) noexcept {
    *this = std::move(other);
}

// Closing first writes out this object's own pending records before its descriptor is replaced.
// The source is left with descriptor -1, empty counts and no scratch name, so its destructor
// neither closes the file nor renames anything.
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        (void)close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        recordSize_ = other.recordSize_;
        count_ = other.count_;
        bufferBytes_ = other.bufferBytes_;
        window_ = std::move(other.window_);
        windowFirst_ = other.windowFirst_;
        windowCount_ = std::exchange(other.windowCount_, 0);
        pending_ = std::move(other.pending_);
        pendingFirst_ = other.pendingFirst_;
        pendingCount_ = std::exchange(other.pendingCount_, 0);
        oldBytes_ = std::exchange(other.oldBytes_, 0);
        rewritePath_ = std::exchange(other.rewritePath_, {});
        // The append pointers point into the pending buffer, which has just changed owner: both
        // sides recompute them, and the source drops its own.
        noteAppendSpace();
        other.noteAppendSpace();
    }
    return *this;
}

// An error has nowhere to go from here; a caller that needs to know whether the last records were
// written calls close() itself.
RecordFile::~RecordFile() {
    (void)close();
}

std::expected<RecordFile, FileError> RecordFile::open(const std::string& path,
                                                      std::size_t recordSize, Mode mode) {
    if (auto ok = checkName(path); !ok) {
        return std::unexpected(ok.error());
    }
    const int fd = ::open(path.c_str(), (mode == Mode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(errnoError(path));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A directory can be opened read-only without an error, so errno says nothing about it and
        // EISDIR is supplied. The value is taken before ::close, which may change errno.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return std::unexpected(FileError{FileError::Kind::System, path, err});
    }
    // The division drops an incomplete record at the end: 100 bytes of 37-byte records count as 2.
    // The record size must not be zero.
    return RecordFile(fd, path, recordSize, st.st_size / static_cast<off_t>(recordSize));
}

// With an empty scratch name the file at path is emptied at once and written in place. Otherwise
// the records go to the scratch file, and path keeps its old contents until a flush succeeds.
std::expected<RecordFile, FileError> RecordFile::openForWriting(const std::string& path,
                                                                std::size_t recordSize,
                                                                const std::string& scratch) {
    if (auto ok = checkName(path); !ok) {
        return std::unexpected(ok.error());
    }
    if (scratch.empty()) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            return std::unexpected(errnoError(path));
        }
        return RecordFile(fd, path, recordSize, 0);
    }
    if (auto ok = checkName(scratch); !ok) {
        return std::unexpected(ok.error());
    }
    // Never through a symbolic link: a year file that was one lies under the scratch name after
    // the exchange, and the next year's records would go into the file it points to. The
    // link goes, and a file of our own takes its place.
    const auto openScratch = [&] {
        return ::open(scratch.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    };
    int fd = openScratch();
    if (fd < 0 && errno == ELOOP && ::unlink(scratch.c_str()) == 0) {
        fd = openScratch();
    }
    if (fd < 0) {
        return std::unexpected(errnoError(scratch));
    }
    // The object carries the final path although the descriptor is that of the scratch file, so
    // later errors name the final path. The count starts at 0: records left in the scratch file
    // can't be viewed, only overwritten.
    RecordFile file(fd, path, recordSize, 0);
    file.rewritePath_ = scratch;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The scratch file is opened without truncation; its old length is kept so that
        // cutOldBytes() can remove whatever the new records don't cover.
        file.oldBytes_ = st.st_size;
    }
    return file;
}

std::expected<RecordFile, FileError> RecordFile::create(const std::string& path,
                                                        std::size_t recordSize) {
    return openForWriting(path, recordSize, {});
}

std::expected<RecordFile, FileError> RecordFile::rewrite(const std::string& path,
                                                         std::size_t recordSize,
                                                         const std::string& scratch) {
    return openForWriting(path, recordSize, scratch);
}

namespace {

// Passes an open error through unchanged, and appends the first record otherwise. The callers take
// the record size from the length of that record, so it must be exactly one record and not empty.
std::expected<RecordFile, FileError> withFirst(std::expected<RecordFile, FileError> file,
                                               std::span<const std::uint8_t> first) {
    if (file) {
        if (auto ok = file->append(first); !ok) {
            return std::unexpected(ok.error());
        }
    }
    return file;
}

}  // namespace

std::expected<RecordFile, FileError> RecordFile::create(const std::string& path,
                                                        std::span<const std::uint8_t> first) {
    return withFirst(create(path, first.size()), first);
}

std::expected<RecordFile, FileError> RecordFile::rewrite(const std::string& path,
                                                         std::span<const std::uint8_t> first,
                                                         const std::string& scratch) {
    return withFirst(rewrite(path, first.size(), scratch), first);
}

FileError RecordFile::systemError() const {
    return errnoError(path_);
}

// Loads records from k on, as many as fit the window or remain in the file; k must lie in
// 0..count_-1. With 37-byte records, k = 100 starts at byte 3700.
std::expected<void, FileError> RecordFile::fillWindow(std::int64_t k) {
    const std::size_t perWindow = windowRecords(recordSize_, bufferBytes_);
    const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(perWindow), count_ - k);
    const std::size_t bytes = static_cast<std::size_t>(n) * recordSize_;
    window_.resize(bytes + kReadSlack);
    // Zeroed bytes follow the last record, so a load that runs up to kReadSlack bytes past it
    // stays inside the buffer and sees defined contents.
    std::memset(window_.data() + bytes, 0, kReadSlack);
    std::size_t got = 0;
    const off_t offset = static_cast<off_t>(k) * static_cast<off_t>(recordSize_);
    while (got < bytes) {
        const ssize_t r = ::pread(fd_, window_.data() + got, bytes - got,
                                  offset + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            // The buffer may already be partly overwritten, so the earlier window can no longer be
            // served.
            windowCount_ = 0;
            return std::unexpected(systemError());
        }
        if (r == 0) {  // the file shrank under us
            windowCount_ = 0;
            return std::unexpected(FileError{FileError::Kind::PastEnd, path_, 0});
        }
        got += static_cast<std::size_t>(r);
    }
    windowFirst_ = k;
    windowCount_ = n;
    return {};
}

// The pointer leads into one of the two buffers, so it is good only until a later call refills the
// window or changes the pending run. Copy the record to keep it longer.
std::expected<const std::uint8_t*, FileError> RecordFile::viewUncached(std::int64_t k) {
    if (fd_ < 0) {
        return std::unexpected(FileError{FileError::Kind::System, path_, EBADF});
    }
    if (k < 0 || k >= count_) {
        return std::unexpected(FileError{FileError::Kind::PastEnd, path_, 0});
    }
    if (k >= pendingFirst_ && k < pendingFirst_ + pendingCount_) {
        return pending_.data() + static_cast<std::size_t>(k - pendingFirst_) * recordSize_;
    }
    if (k < windowFirst_ || k >= windowFirst_ + windowCount_) {
        if (pendingCount_ > 0) {  // the window must see what was written
            if (auto ok = writePending(); !ok) {
                return std::unexpected(ok.error());
            }
        }
        if (auto ok = fillWindow(k); !ok) {
            return std::unexpected(ok.error());
        }
    }
    return window_.data() + static_cast<std::size_t>(k - windowFirst_) * recordSize_;
}

// Index count_ appends and a smaller one overwrites; a larger one would leave a gap and is
// refused. The span must hold at least recordSize_ bytes.
std::expected<void, FileError> RecordFile::writeUncached(std::int64_t k,
                                                         std::span<const std::uint8_t> in) {
    if (fd_ < 0) {
        return std::unexpected(FileError{FileError::Kind::System, path_, EBADF});
    }
    if (k < 0 || k > count_) {
        return std::unexpected(FileError{FileError::Kind::PastEnd, path_, 0});
    }
    // With records 10..12 pending, 13 extends the run if the buffer has room and 11 is replaced in
    // place. Record 20, or 9, sends the run out first and starts a new one there.
    const bool extendsPending = pendingCount_ > 0 && k == pendingFirst_ + pendingCount_ &&
                                pendingBytes() + recordSize_ <= bufferBytes_;
    const bool insidePending = k >= pendingFirst_ && k < pendingFirst_ + pendingCount_;
    if (!extendsPending && !insidePending) {
        if (auto ok = writePending(); !ok) {
            return ok;
        }
        pendingFirst_ = k;
    }
    const std::size_t at = static_cast<std::size_t>(k - pendingFirst_) * recordSize_;
    if (pending_.empty()) {
        // The larger of the two sizes is used, so that a single record fits even when it is longer
        // than the buffer setting.
        pending_.resize(std::max(bufferBytes_, recordSize_) + kAppendSlack);
    }
    std::memcpy(pending_.data() + at, in.data(), recordSize_);
    // True only when the record lands just behind the run; replacing one inside it leaves the
    // count alone.
    if (at == pendingBytes()) {
        ++pendingCount_;
    }
    // The window may hold the same record. Without this copy it would serve the old bytes once the
    // run is written out and no longer answers for k.
    if (k >= windowFirst_ && k < windowFirst_ + windowCount_) {
        std::memcpy(window_.data() + static_cast<std::size_t>(k - windowFirst_) * recordSize_,
                    in.data(), recordSize_);
    }
    if (k == count_) {
        ++count_;
    }
    noteAppendSpace();
    return {};
}

// Pending records go out first, since writing them after the cut could lengthen the file again. A
// count above count_ is clamped, so this never extends the file.
std::expected<void, FileError> RecordFile::truncate(std::int64_t n) {
    if (auto ok = writePending(); !ok) {
        return ok;
    }
    n = std::clamp<std::int64_t>(n, 0, count_);
    if (::ftruncate(fd_, static_cast<off_t>(n) * static_cast<off_t>(recordSize_)) != 0) {
        return std::unexpected(systemError());
    }
    oldBytes_ = 0;
    count_ = n;
    // Keeps the part of the window before the cut: with records 50..69 loaded, n = 60 leaves 10
    // and n = 40 leaves none.
    windowCount_ = std::min(windowCount_, std::max<std::int64_t>(0, n - windowFirst_));
    noteAppendSpace();
    return {};
}

// The order matters: the new file takes the real path only after its records are written and its
// old tail is gone. If a step fails, the later ones don't run and the scratch name is kept.
std::expected<void, FileError> RecordFile::flush() {
    if (auto ok = writePending(); !ok) {
        return ok;
    }
    if (auto ok = cutOldBytes(); !ok) {
        return ok;
    }
    return moveIntoPlace();
}

std::expected<void, FileError> RecordFile::moveIntoPlace() {
    if (rewritePath_.empty()) {
        return {};
    }
    // One exchange of two names, where moving the old file aside first and back after took two
    // renames. With no file at the path yet (a first build), or on a file system that cannot
    // exchange names, the scratch file simply takes the path; a fault that stops the exchange
    // stops that too, and is the one reported.
    if (::renameat2(AT_FDCWD, rewritePath_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) != 0 &&
        ::rename(rewritePath_.c_str(), path_.c_str()) != 0) {
        return std::unexpected(systemError());
    }
    // Cleared so that the next flush doesn't exchange the names again and bring the old file back.
    // The descriptor still refers to the new file, so later writes reach it under its real path.
    rewritePath_.clear();
    return {};
}

std::expected<void, FileError> RecordFile::cutOldBytes() {
    if (oldBytes_ == 0) {
        return {};
    }
    // If the scratch file held 3700 bytes and ten 37-byte records were written, it is cut to 370.
    // A new file at least as long has covered the old bytes and needs no cut.
    const off_t written = static_cast<off_t>(count_) * static_cast<off_t>(recordSize_);
    if (oldBytes_ > written && ::ftruncate(fd_, written) != 0) {
        return std::unexpected(systemError());
    }
    oldBytes_ = 0;
    return {};
}

std::expected<void, FileError> RecordFile::writePending() {
    if (pendingCount_ == 0) {
        return {};
    }
    const off_t offset = static_cast<off_t>(pendingFirst_) * static_cast<off_t>(recordSize_);
    auto ok = writeAll(fd_, pending_.data(), pendingBytes(), offset, path_);
    pendingCount_ = 0;
    noteAppendSpace();
    return ok;
}

// Appending in place is possible only while the run ends at the last record of the file; otherwise
// both pointers are null. The end is rounded down to whole records: a 100-byte buffer takes two
// 37-byte records, so it lies at byte 74.
void RecordFile::noteAppendSpace() {
    if (fd_ >= 0 && pendingCount_ > 0 && pendingFirst_ + pendingCount_ == count_) {
        appendAt_ = pending_.data() + pendingBytes();
        appendEnd_ = pending_.data() + bufferBytes_ / recordSize_ * recordSize_;
    } else {
        appendAt_ = nullptr;
        appendEnd_ = nullptr;
    }
}

std::expected<void, FileError> RecordFile::close() {
    if (fd_ < 0) {
        return {};
    }
    auto flushed = flush();
    // The descriptor is closed even when the flush failed, and fd_ becomes -1, so a second close()
    // or the destructor does nothing. The flush error is reported ahead of one from ::close.
    const int rc = ::close(std::exchange(fd_, -1));
    noteAppendSpace();
    if (!flushed) {
        return flushed;
    }
    if (rc != 0) {
        return std::unexpected(systemError());
    }
    return {};
}

}  // namespace formats
