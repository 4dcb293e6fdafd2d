/*
 * Finds a stock's files of one increment by a wildcard name and reads every record in them,
 * keeping only running extremes of the time stamps. Days and times of day are tracked apart, so
 * the earliest time need not belong to the first day. The first file or record that cannot be read
 * ends the scan with an error, not a partial span.
 */
#include "tools/workdir/raw_span.hpp"

#include <algorithm>

#include "platform/dos/file_search.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/record_file.hpp"

namespace workdir {

std::expected<RawSpan, std::string> rawSpan(std::string_view directory, std::string_view stock,
                                            std::string_view increment) {
    // SP_M--??.05R: the year digits as wildcards.
    std::string mask = formats::rawFileName("", stock, 2000, increment);
    mask.replace(6, 2, "??");
    const auto files = dos::searchDirectory(directory, mask);
    if (!files) {
        return std::unexpected("cannot read the directory " + std::string(directory) + ": " +
                               files.error().message());
    }
    RawSpan span;
    std::string first, last;
    for (const dos::FoundFile& found : *files) {
        auto file = formats::RecordFile::open(std::string(directory) + found.name,
                                              formats::QuoteRecord::kSize,
                                              formats::RecordFile::Mode::ReadOnly);
        if (!file) {
            return std::unexpected(file.error().message());
        }
        for (std::int64_t k = 0; k < file->count(); ++k) {
            auto bytes = file->view(k);
            if (!bytes) {
                return std::unexpected(bytes.error().message());
            }
            const auto record = formats::QuoteRecord::decode({*bytes, formats::QuoteRecord::kSize});
            const std::string stamp = record.timestamp.str();
            if (stamp.size() != 12) {
                continue;  // not a time stamp: nothing to learn from it
            }
            const std::string time = stamp.substr(8, 4);
            // The first usable stamp seeds all four values, since an empty string sorts before any
            // text and would stay the minimum.
            if (span.records == 0) {
                first = last = stamp;
                span.earliestTime = span.latestTime = time;
            }
            // Stamps of equal width, with the year first, sort as text in time order, so files and
            // records may come in any order.
            first = std::min(first, stamp);
            last = std::max(last, stamp);
            span.earliestTime = std::min(span.earliestTime, time);
            span.latestTime = std::max(span.latestTime, time);
            ++span.records;
        }
    }
    if (span.records == 0) {
        return std::unexpected("no quotes in " + std::string(directory) + mask);
    }
    span.firstDay = first.substr(0, 8);
    span.lastDay = last.substr(0, 8);
    return span;
}

}  // namespace workdir
