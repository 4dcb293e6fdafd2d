#pragma once
// The demo market: made-up but lifelike 5-minute bars, the same on every machine, for a
// working directory that has no quotes of its own.
//
// Sessions run 09:30-16:00 on weekdays (78 bars, each stamped by its start). Prices follow
// a random walk whose daily volatility and drift wander slowly, with overnight gaps; within
// a day the bars move most at the open and the close (a U-shaped volatility), and the
// volume follows the usual daily profile: heavy at the open, thin at midday, heaviest into
// the close, and higher on busy days and big bars. A fixed seed gives fixed bars.

#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>

namespace workdir {

struct DemoBar {
    std::chrono::sys_days day;
    int startMinute = 0;  // minutes after midnight at which the bar starts
    // Prices in cents, so that the text written is exact.
    std::int64_t open = 0;
    std::int64_t high = 0;
    std::int64_t low = 0;
    std::int64_t close = 0;
    std::int64_t volume = 0;  // the bar's own volume, in shares
};

struct DemoMarketSpan {
    std::chrono::year_month_day first{std::chrono::year{2024}, std::chrono::January,
                                      std::chrono::day{2}};
    std::chrono::year_month_day last{std::chrono::year{2025}, std::chrono::June,
                                     std::chrono::day{30}};
    std::uint64_t seed = 19910612;
};

inline constexpr int kSessionOpenMinute = 9 * 60 + 30;
inline constexpr int kBarMinutes = 5;
inline constexpr int kBarsPerSession = 78;  // 09:30 to 15:55 bar starts

// The bars of every weekday from first to last, in time order.
std::vector<DemoBar> generateDemoMarket(const DemoMarketSpan& span = {});

// The bars as CSV with the header "datetime,open,high,low,close,volume": the datetime is
// "YYYY-MM-DD HH:MM:SS" at the bar's start, prices have two decimals.
void writeDemoMarketCsv(std::ostream& out, const std::vector<DemoBar>& bars);

}  // namespace workdir
