/*
 * Replaces the decoded window with the file's cached run from record k, decoded in one pass, and
 * lists the records outside the given times.
 */
#include "runtime/oprocedu/market_window.hpp"

#include <algorithm>

namespace oprocedu {

const MarketWindow::Record* MarketWindow::load(const formats::RecordFile& file, std::int64_t k,
                                               std::optional<Times> times) noexcept {
    const std::uint8_t* bytes = nullptr;
    const std::int64_t run = file.cachedRun(k, bytes);
    const std::uint64_t n =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(run), records_.size());
    // Nothing has changed yet, so after this return find() still answers for the run loaded
    // before.
    if (n == 0 || file.recordSize() != formats::QuoteRecord::kSize) {
        return nullptr;
    }
    TimeSpan span;
    decodeMarketRun(bytes, n, DecodedRun::of(records_.data(), times ? &span : nullptr));
    first_ = k;
    count_ = n;
    outsideCount_ = 0;
    // Usually every record lies within the times; else the ones outside are looked for.
    if (times && !(times->holds(span.earliest) && times->holds(span.latest))) {
        for (std::uint64_t i = 0; i < n; ++i) {
            if (!times->holds(records_[i].stamp.timeKey())) {
                // Rising i keeps the list sorted for firstOutside()'s binary search; outside_ is
                // as long as records_, so a run wholly outside fits.
                outside_[outsideCount_++] = static_cast<std::uint32_t>(i);
            }
        }
    }
    return records_.data();
}

}  // namespace oprocedu
