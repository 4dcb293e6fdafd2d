#include "runtime/oprocedu/market_window.hpp"

#include <algorithm>

namespace oprocedu {

const MarketWindow::Record* MarketWindow::load(const formats::RecordFile& file,
                                               std::int64_t k) noexcept {
    const std::uint8_t* bytes = nullptr;
    const std::int64_t run = file.cachedRun(k, bytes);
    const std::uint64_t n =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(run), records_.size());
    if (n == 0 || file.recordSize() != formats::QuoteRecord::kSize) {
        return nullptr;
    }
    decodeMarketRun(bytes, n, DecodedRun::of(records_.data()));
    first_ = k;
    count_ = n;
    return records_.data();
}

}  // namespace oprocedu
