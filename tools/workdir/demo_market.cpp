/*
 * Walks one price through every weekday of the span and cuts the walk into bars, all from a single
 * seeded random stream. Each day first moves the slowly varying volatility and trend, draws a
 * volume level and shifts the price by an overnight gap; each bar then takes five small steps,
 * scaled by two fixed profiles of the session. Adding, dropping or reordering draws changes the
 * later bars for the same seed. Prices are doubles during the walk and become whole cents only in
 * the finished bar.
 */
#include "tools/workdir/demo_market.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace workdir {

namespace {

// SplitMix64: tiny, fast and the same everywhere (std::normal_distribution is not).
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // Uniform in (0, 1), never 0.
    double uniform() { return (static_cast<double>(next() >> 11) + 0.5) * 0x1.0p-53; }
    // Standard normal, by Box and Muller.
    double normal() {
        // The radius comes from one draw and the angle from the next; separate statements fix the
        // order of the two. The half added in uniform() keeps the logarithm finite.
        const double radius = std::sqrt(-2.0 * std::log(uniform()));
        return radius * std::cos(2.0 * std::numbers::pi * uniform());
    }

  private:
    std::uint64_t next() {
        // Only this counter is kept between calls, stepping with unsigned wraparound; the shifts
        // and multiplications below scramble a copy.
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

constexpr double kStartPrice = 420.0;
constexpr double kTypicalDailyVolatility = 0.010;
constexpr double kTypicalDailyVolume = 4.0e6;
constexpr int kStepsPerBar = 5;  // one a minute, for the bar's high and low

// Volatility through the day relative to its mean square: highest at the open and close.
std::array<double, kBarsPerSession> volatilityProfile() {
    std::array<double, kBarsPerSession> w{};
    double sumSquares = 0;
    for (int i = 0; i < kBarsPerSession; ++i) {
        const double x = (i + 0.5) / kBarsPerSession - 0.5;  // -0.5 .. 0.5 through the day
        // At the first bar x is about -0.494, which gives 2.84 against 0.70 at midday, about four
        // times as much.
        w[static_cast<std::size_t>(i)] = 0.7 + 8.8 * x * x;
        sumSquares += w[static_cast<std::size_t>(i)] * w[static_cast<std::size_t>(i)];
    }
    // Dividing by the root mean square makes the squares average 1, so the bars' variances add up
    // to the day's variance. The first bar ends near 1.8 and midday near 0.44.
    const double rms = std::sqrt(sumSquares / kBarsPerSession);
    for (double& v : w) {
        v /= rms;
    }
    return w;
}

// Each bar's share of the day's volume: the opening rush, the midday lull, the close.
std::array<double, kBarsPerSession> volumeProfile() {
    std::array<double, kBarsPerSession> v{};
    double sum = 0;
    for (int i = 0; i < kBarsPerSession; ++i) {
        // Before scaling, the first bar gets about 0.55 + 2.4 = 2.95, the last 0.55 + 1.6 = 2.15
        // and midday little more than 0.55.
        v[static_cast<std::size_t>(i)] =
            0.55 + 2.4 * std::exp(-i / 5.0) + 1.6 * std::exp(-(kBarsPerSession - 1 - i) / 4.0);
        sum += v[static_cast<std::size_t>(i)];
    }
    for (double& share : v) {
        share /= sum;
    }
    return v;
}

std::int64_t cents(double price) {
    return std::llround(price * 100.0);
}

bool isWeekday(std::chrono::sys_days day) {
    const std::chrono::weekday w{day};
    return w != std::chrono::Saturday && w != std::chrono::Sunday;
}

}  // namespace

std::vector<DemoBar> generateDemoMarket(const DemoMarketSpan& span) {
    static const auto volatility = volatilityProfile();
    static const auto volumeShare = volumeProfile();
    Random random(span.seed);
    std::vector<DemoBar> bars;

    double price = kStartPrice;
    double logVolatility = std::log(kTypicalDailyVolatility);
    double drift = 0;  // the day's trend, as a fraction of the price
    // Both ends count; a first day after the last gives no bars.
    for (std::chrono::sys_days day = span.first; day <= std::chrono::sys_days{span.last};
         day += std::chrono::days{1}) {
        // Weekends are skipped before any draw, so Monday carries on from Friday's state with a
        // single gap.
        if (!isWeekday(day)) {
            continue;
        }
        // Calm and busy stretches, and trends that last a couple of weeks.
        logVolatility = 0.95 * logVolatility + 0.05 * std::log(kTypicalDailyVolatility) +
                        0.12 * random.normal();
        // The clamp limits only this day's figure; the unclamped logarithm is what the next day
        // starts from.
        const double dailyVolatility = std::clamp(std::exp(logVolatility), 0.004, 0.04);
        drift = 0.92 * drift + 0.0006 * random.normal();
        const double dayVolume = kTypicalDailyVolume * std::exp(0.2 * random.normal()) *
                                 std::pow(dailyVolatility / kTypicalDailyVolatility, 0.8);
        price *= std::exp(0.25 * dailyVolatility * random.normal());  // the overnight gap

        for (int i = 0; i < kBarsPerSession; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // Variances add up over bars and steps, so volatility is divided by square roots,
            // while the drift adds up directly and is divided by all 78 * 5 = 390 steps.
            const double barVolatility =
                dailyVolatility / std::sqrt(double{kBarsPerSession}) * volatility[at];
            const double stepVolatility = barVolatility / std::sqrt(double{kStepsPerBar});
            const double stepDrift = drift / (kBarsPerSession * kStepsPerBar);
            const double open = price;
            double high = price;
            double low = price;
            for (int step = 0; step < kStepsPerBar; ++step) {
                price *= std::exp(stepDrift + stepVolatility * random.normal());
                high = std::max(high, price);
                low = std::min(low, price);
            }
            // Big moves trade more.
            const double move = std::abs(std::log(price / open)) / barVolatility;
            // A move of one standard deviation of the bar gives the last factor 1.0, no move gives
            // 0.6 and two deviations give 1.4.
            const double volume =
                dayVolume * volumeShare[at] * std::exp(0.25 * random.normal()) * (0.6 + 0.4 * move);

            DemoBar bar;
            bar.day = day;
            bar.startMinute = kSessionOpenMinute + i * kBarMinutes;
            bar.open = cents(open);
            bar.close = cents(price);
            bar.high = std::max({cents(high), bar.open, bar.close});
            bar.low = std::min({cents(low), bar.open, bar.close});
            // The floor keeps a bar's volume above zero however small the draw.
            bar.volume = std::max<std::int64_t>(100, std::llround(volume));
            bars.push_back(bar);
        }
    }
    return bars;
}

void writeDemoMarketCsv(std::ostream& out, const std::vector<DemoBar>& bars) {
    out << "datetime,open,high,low,close,volume\n";
    // Whole division and remainder keep the text exact: 42007 gives 420 and 7, and the padding
    // makes it 420.07.
    auto price = [](std::int64_t c) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(c / 100),
                      static_cast<long long>(c % 100));
        return std::string(text);
    };
    for (const DemoBar& bar : bars) {
        const std::chrono::year_month_day date{bar.day};
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02u %02d:%02d:00",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), bar.startMinute / 60,
                      bar.startMinute % 60);
        out << stamp << ',' << price(bar.open) << ',' << price(bar.high) << ',' << price(bar.low)
            << ',' << price(bar.close) << ',' << bar.volume << '\n';
    }
}

}  // namespace workdir
