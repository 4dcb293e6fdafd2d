#pragma once
// The sample chartables' rules computed again in C++, straight from their definitions, over
// the market records a chartable walks. The tests hold each compiled sample against these.

#include <vector>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/quote_record.hpp"

namespace samples_test {

using Market = std::vector<formats::QuoteRecord>;
using Series = std::vector<formats::IndicatorRecord>;

Series referenceStocas(const Market& market);
Series referenceVolitl(const Market& market);
Series referenceEmv(const Market& market);
Series referenceMacd(const Market& market);
Series referenceMometm(const Market& market);
Series referenceMoveav(const Market& market);

// The single-indicator profit rules: MPROF trades on MACD's turns, the others follow their
// indicator's colour.
enum class ProfitRule { MacdTurns, FollowColour };
Series referenceSignalProfit(const Market& market, const Series& indicator, ProfitRule rule);
Series referenceTprof(const Market& market, const Series& macd, const Series& volitl,
                      const Series& moveav, const Series& stocas);
Series referenceProfit(const Market& market);

}  // namespace samples_test
