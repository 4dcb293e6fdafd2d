#pragma once
// The market records of the input's read window, decoded in one pass when a step first
// reaches them. A step of an indicator or profit chartable then copies its record instead of
// decoding four values and the stamp on the spot; the pass decodes a record's four values at
// once (market_decoding.hpp), which a step doing one record cannot set up as cheaply.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/record_file.hpp"
#include "runtime/oprocedu/market_decoding.hpp"

namespace oprocedu {

class MarketWindow {
  public:
    using Record = DecodedMarket;
    // Times of day as Stamp::timeKey gives them, both ends inside.
    struct Times {
        std::uint32_t first, last;
        bool holds(std::uint32_t key) const { return first <= key && key <= last; }
    };

    // Room for every record a read window can hold, allocated before the steps that use it
    // (they must not allocate).
    void reserve(std::size_t records) {
        records_.resize(records);
        outside_.resize(records);
    }
    // Forgets what was decoded: the input is another file now.
    void clear() noexcept {
        count_ = 0;
        outsideCount_ = 0;
    }

    // Record k if it was decoded, else nullptr.
    const Record* find(std::int64_t k) const noexcept {
        const auto i = static_cast<std::uint64_t>(k - first_);
        return i < count_ ? &records_[static_cast<std::size_t>(i)] : nullptr;
    }
    // Record k, which find() says was decoded.
    const Record& at(std::int64_t k) const noexcept {
        assert(find(k) != nullptr);
        return records_[static_cast<std::size_t>(k - first_)];
    }
    // The position of the last record decoded (first - 1 if none).
    std::int64_t last() const noexcept { return first_ + static_cast<std::int64_t>(count_) - 1; }
    // Decodes record k and those after it in the file's read window (as many as there is
    // room for) and returns record k; nullptr if the window does not hold it. Given times,
    // it also notes the records whose time lies outside them, for firstOutside().
    // Out of line: the steps that call it now and then save no registers for it.
    [[gnu::noinline]] const Record* load(const formats::RecordFile& file, std::int64_t k,
                                         std::optional<Times> times = std::nullopt) noexcept;
    // The position of the first decoded record from k on whose time lies outside the times
    // the load was given; last() + 1 if there is none (always, if it was given none).
    std::int64_t firstOutside(std::int64_t k) const noexcept {
        const auto* begin = outside_.data();
        const auto* end = begin + outsideCount_;
        const auto* found =
            std::lower_bound(begin, end, static_cast<std::uint64_t>(k - first_),
                             [](std::uint32_t index, std::uint64_t from) { return index < from; });
        return found == end ? last() + 1 : first_ + *found;
    }

  private:
    std::vector<Record> records_;
    std::int64_t first_ = 0;
    std::uint64_t count_ = 0;
    // The indexes among records_ of those outside the times of the load, in order.
    std::vector<std::uint32_t> outside_;
    std::size_t outsideCount_ = 0;
};

}  // namespace oprocedu
