/*
 * Lays typed records over RecordFile, which deals only in blocks of bytes addressed by record
 * index. Opening and creating hand the record's kSize down and give back either a TypedFile or the
 * FileError that stopped them. A read runs from bytes to decode(), a write from encode() to bytes,
 * and a failure on the way is returned as a FileError.
 */
#pragma once
// A record file of one record type: QuoteRecord, IndicatorRecord, LevelSettings,
// ChartListRecord, RebuildRecord or any type with kSize, Bytes, decode() and encode().

#include <expected>
#include <string>
#include <type_traits>

#include "runtime/formats/real6.hpp"
#include "runtime/formats/record_file.hpp"

namespace formats {

template <typename Record>
class TypedFile {
  public:
    static std::expected<TypedFile, FileError> open(
        const std::string& path, RecordFile::Mode mode = RecordFile::Mode::ReadWrite) {
        return wrap(RecordFile::open(path, Record::kSize, mode));
    }
    static std::expected<TypedFile, FileError> create(const std::string& path) {
        return wrap(RecordFile::create(path, Record::kSize));
    }
    static std::expected<TypedFile, FileError> create(const std::string& path,
                                                      const Record& first) {
        // A failed creation skips the append and is returned as it is; a failed append returns its
        // own error in place of the file.
        auto file = create(path);
        if (file) {
            if (auto ok = file->append(first); !ok) {
                return std::unexpected(ok.error());
            }
        }
        return file;
    }

    std::int64_t count() const { return file_.count(); }
    const std::string& path() const { return file_.path(); }

    std::expected<Record, FileError> read(std::int64_t k) {
        typename Record::Bytes bytes;
        if (auto ok = file_.read(k, bytes); !ok) {
            return std::unexpected(ok.error());
        }
        return Record::decode(bytes);
    }

    std::expected<void, FileError> write(std::int64_t k, const Record& record) {
        // Encoding comes first, so a record that cannot be encoded returns its error before the
        // file is touched.
        auto bytes = encoded(record);
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        return file_.write(k, *bytes);
    }
    // Indexes start at 0, so count() is the slot just past the last record: with 3 records the new
    // one goes to index 3.
    std::expected<void, FileError> append(const Record& record) { return write(count(), record); }

    std::expected<void, FileError> flush() { return file_.flush(); }
    std::expected<void, FileError> close() { return file_.close(); }
    RecordFile& raw() { return file_; }

  private:
    explicit TypedFile(RecordFile file) : file_(std::move(file)) {}
    static std::expected<TypedFile, FileError> wrap(std::expected<RecordFile, FileError> file) {
        if (!file) {
            return std::unexpected(file.error());
        }
        return TypedFile(std::move(*file));
    }

    // Records holding reals can fail to encode; the others cannot.
    std::expected<typename Record::Bytes, FileError> encoded(const Record& record) const {
        auto bytes = record.encode();
        // The branch not taken is discarded for each record type, so a plain Bytes result need not
        // support the ! and * used below.
        if constexpr (std::is_same_v<decltype(bytes), typename Record::Bytes>) {
            return bytes;
        } else {
            if (!bytes) {
                return std::unexpected(FileError{FileError::Kind::RealOverflow, path(), 0});
            }
            return *bytes;
        }
    }

    RecordFile file_;
};

}  // namespace formats
