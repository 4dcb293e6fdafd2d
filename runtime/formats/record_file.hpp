#pragma once
// A file of fixed-size records with no header: record k at byte offset k * record size,
// record count = file size / record size.
//
// Reads go through a window buffer and consecutive writes are gathered, so walking a file
// front to back or appending costs no system call per record. Writes are on disk after
// flush() or close(); destroying an open file flushes it too, but only close() reports a
// failure of that last write.
//
// A file made by rewrite() is empty as far as its reader and writer see, like one made by
// create(), but keeps old disk space and cached pages to write over: writing a file over
// again costs the system far less that way than freeing all of it and allocating it anew.
// So that no one ever finds the new records mixed with old ones, they are written into a
// scratch file that the caller names (made when there is none), and the first flush() or
// close() cuts the scratch file's bytes past the records written and trades its name with
// the file at the path: the old file then lies under the scratch name, to be written over by
// the caller's next rewrite() with the same scratch name. The caller removes the scratch
// file when it has written its last file. Until the trade the old file stays whole at the
// path (or there is none), and a process killed before leaves it so, with the scratch file
// beside it for the next rewrite() to write over.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/formats/file_error.hpp"

namespace formats {

class RecordFile {
  public:
    enum class Mode { ReadWrite, ReadOnly };

    // Opens an existing file; a missing file is an error.
    static std::expected<RecordFile, FileError> open(const std::string& path,
                                                     std::size_t recordSize,
                                                     Mode mode = Mode::ReadWrite);
    // Creates the file, or truncates it, and leaves it empty.
    static std::expected<RecordFile, FileError> create(const std::string& path,
                                                       std::size_t recordSize);
    // Creates or truncates the file and writes exactly one record.
    static std::expected<RecordFile, FileError> create(const std::string& path,
                                                       std::span<const std::uint8_t> first);
    // As create(), but written over the file at scratch, which trades places with the file at
    // path at the first flush() or close().
    static std::expected<RecordFile, FileError> rewrite(const std::string& path,
                                                        std::size_t recordSize,
                                                        const std::string& scratch);
    static std::expected<RecordFile, FileError> rewrite(const std::string& path,
                                                        std::span<const std::uint8_t> first,
                                                        const std::string& scratch);

    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    // The size of the read window and the most that writes gather before they go to disk,
    // unless setBufferBytes() says otherwise.
    static constexpr std::size_t kBufferBytes = 64 * 1024;
    // The most records of the size a read window of bufferBytes holds at a time.
    static constexpr std::size_t windowRecords(std::size_t recordSize,
                                               std::size_t bufferBytes = kBufferBytes) {
        return recordSize == 0 || recordSize > bufferBytes ? 1 : bufferBytes / recordSize;
    }
    // Another size of buffers, for a file read or written from end to end: larger buffers
    // mean fewer system calls. Before the first write (the gathered writes take their
    // buffer then); a read window takes the new size from its next read on.
    void setBufferBytes(std::size_t bytes) {
        if (pending_.empty() && bytes > 0) {
            bufferBytes_ = bytes;
        }
    }

    const std::string& path() const { return path_; }
    std::size_t recordSize() const { return recordSize_; }
    std::int64_t count() const { return count_; }

    // Reads record k into out (recordSize bytes); k must be below count().
    std::expected<void, FileError> read(std::int64_t k, std::span<std::uint8_t> out) {
        auto bytes = view(k);
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        std::memcpy(out.data(), *bytes, recordSize_);
        return {};
    }
    // The recordSize bytes of record k where the file holds them in memory, for reading
    // without a copy; valid until the next call on the file. k must be below count().
    std::expected<const std::uint8_t*, FileError> view(std::int64_t k) {
        // Walking a file front to back stays inside the window: no call out of line.
        if (fd_ >= 0 && pendingCount_ == 0 && k >= windowFirst_ && k < windowFirst_ + windowCount_)
            [[likely]] {
            return window_.data() + static_cast<std::size_t>(k - windowFirst_) * recordSize_;
        }
        return viewUncached(k);
    }
    // The recordSize bytes of record k if the read window holds them as the file has them,
    // else nullptr: never a system call, never a change to the file. Valid as view()'s.
    const std::uint8_t* cachedView(std::int64_t k) const {
        if (fd_ >= 0 && pendingCount_ == 0 && k >= windowFirst_ &&
            k < windowFirst_ + windowCount_) {
            return window_.data() + static_cast<std::size_t>(k - windowFirst_) * recordSize_;
        }
        return nullptr;
    }
    // How many records from k on the read window holds as the file has them (0 if not k
    // itself), with first set to record k's bytes: for callers that convert a run of
    // records at once. Never a system call; valid as view()'s.
    std::int64_t cachedRun(std::int64_t k, const std::uint8_t*& first) const {
        const std::uint8_t* bytes = cachedView(k);
        if (bytes == nullptr) {
            return 0;
        }
        first = bytes;
        return windowFirst_ + windowCount_ - k;
    }
    // Writes record k; k == count() appends.
    std::expected<void, FileError> write(std::int64_t k, std::span<const std::uint8_t> in) {
        // An append to the gathered writes, the usual case, needs no call out of line; the
        // window cannot hold record count(), so it needs no update either.
        if (k == count_ && appendAt_ < appendEnd_) [[likely]] {
            std::memcpy(appendAt_, in.data(), recordSize_);
            appendInPlace();
            return {};
        }
        return writeUncached(k, in);
    }
    // Appending in place, for callers that encode each record as they write it: where the
    // bytes of record count() go if it can join the gathered writes as it is, else nullptr
    // (then write() it). After writing recordSize bytes there, appendInPlace() adds the
    // record; without that call the bytes count for nothing. Another kAppendSlack bytes past
    // the record may be written over as well: they belong to no record written yet, so an
    // encoder may store whole words.
    static constexpr std::size_t kAppendSlack = 8;
    // Past the last record of a read window (view(), cachedRun()) lie another kReadSlack
    // bytes that may be read, so that a decoder may load whole words; they hold 0.
    static constexpr std::size_t kReadSlack = 8;
    std::uint8_t* appendSpace() const { return appendAt_ < appendEnd_ ? appendAt_ : nullptr; }
    // How many records can join the gathered writes that way, one after the other.
    std::size_t appendRoom() const {
        return appendAt_ < appendEnd_ ? static_cast<std::size_t>(appendEnd_ - appendAt_) / recordSize_
                                      : 0;
    }
    void appendInPlace() {
        appendAt_ += recordSize_;
        ++pendingCount_;
        ++count_;
    }
    // The same for n records written one after the other from appendSpace() on, n at most
    // appendRoom().
    void appendInPlace(std::size_t n) {
        appendAt_ += n * recordSize_;
        pendingCount_ += static_cast<std::int64_t>(n);
        count_ += static_cast<std::int64_t>(n);
    }
    std::expected<void, FileError> append(std::span<const std::uint8_t> in) {
        return write(count_, in);
    }
    // Cuts the file to its first n records.
    std::expected<void, FileError> truncate(std::int64_t n);

    // Puts the records written on disk; after it the file holds exactly count() records.
    std::expected<void, FileError> flush();
    std::expected<void, FileError> close();
    bool isOpen() const { return fd_ >= 0; }

  private:
    // Bytes that are always written before they are read: a new buffer is not cleared first.
    template <typename T>
    struct Uncleared : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = Uncleared<U>;
        };
        // Only a construction with no value is left as it is; one with a value is the usual.
        template <typename U>
        void construct(U* place) noexcept {
            ::new (static_cast<void*>(place)) U;
        }
        // At the start of a page. The system copies between the buffer and the page cache,
        // and such a copy slows down badly when the buffer lies a little before the file's
        // bytes within a page, where its stores look to the processor like the loads that
        // follow them: left where the heap put it, a read buffer could end up there, and an
        // indicator run of two million steps took a fifth longer. Carved out of an ordinary
        // allocation: an aligned one would also do, but the allocator then hands each year's
        // file fresh pages rather than the last one's.
        T* allocate(std::size_t n) {
            void* raw = ::operator new(n * sizeof(T) + kPage + sizeof(void*));
            const auto at = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + kPage - 1) &
                            ~std::uintptr_t{kPage - 1};
            reinterpret_cast<void**>(at)[-1] = raw;
            return reinterpret_cast<T*>(at);
        }
        void deallocate(T* p, std::size_t) noexcept {
            ::operator delete(reinterpret_cast<void**>(p)[-1]);
        }
        static constexpr std::uintptr_t kPage = 4096;
    };
    using Buffer = std::vector<std::uint8_t, Uncleared<std::uint8_t>>;

    RecordFile(int fd, std::string path, std::size_t recordSize, std::int64_t count);
    // With an empty scratch, as create() does.
    static std::expected<RecordFile, FileError> openForWriting(const std::string& path,
                                                               std::size_t recordSize,
                                                               const std::string& scratch);
    FileError systemError() const;
    // The gathered writes to disk; unlike flush(), leaves the old bytes of a rewrite().
    std::expected<void, FileError> writePending();
    std::expected<void, FileError> cutOldBytes();
    std::expected<void, FileError> moveIntoPlace();
    std::expected<void, FileError> fillWindow(std::int64_t k);
    std::expected<const std::uint8_t*, FileError> viewUncached(std::int64_t k);
    std::expected<void, FileError> writeUncached(std::int64_t k, std::span<const std::uint8_t> in);

    int fd_ = -1;
    std::string path_;
    std::size_t recordSize_ = 1;
    std::int64_t count_ = 0;
    std::size_t bufferBytes_ = kBufferBytes;

    // Records [windowFirst_, windowFirst_ + windowCount_) as they stand in the file.
    Buffer window_;
    std::int64_t windowFirst_ = 0;
    std::int64_t windowCount_ = 0;

    // Records [pendingFirst_, pendingFirst_ + pendingCount_) written but not yet on disk, at
    // the front of a buffer of bufferBytes_ (or one record, if larger), allocated on the
    // first write.
    std::size_t pendingBytes() const {
        return static_cast<std::size_t>(pendingCount_) * recordSize_;
    }
    Buffer pending_;
    std::int64_t pendingFirst_ = 0;
    std::int64_t pendingCount_ = 0;
    // Where the next append goes in pending_ and the end of the room for whole records,
    // while an append can join the gathered writes (the file open, the gathered records at
    // its end); both nullptr otherwise. Kept by noteAppendSpace() after every change of the
    // above out of line, so that an append checks one pair of pointers.
    std::uint8_t* appendAt_ = nullptr;
    std::uint8_t* appendEnd_ = nullptr;
    void noteAppendSpace();

    // The size of the old file a rewrite() writes over, until its bytes past the records
    // written are cut; 0 when there are none.
    std::int64_t oldBytes_ = 0;
    // The scratch name of a rewrite() not yet traded with path_; empty when there is none.
    std::string rewritePath_;
};

}  // namespace formats
