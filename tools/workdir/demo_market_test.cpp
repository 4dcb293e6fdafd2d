/*
 * Checks the default demo market for its repeatability, calendar, joined bars, daily shape, size
 * of moves and CSV text. Every test reads the one shared market that demo() builds on first use.
 * No expected prices are stored: the tests hold the bars to rules and wide bounds, so the
 * generator's figures can change as long as the general shape stays.
 */
#include "tools/workdir/demo_market.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

namespace workdir {
namespace {

using namespace std::chrono;

const std::vector<DemoBar>& demo() {
    static const std::vector<DemoBar> bars = generateDemoMarket();
    return bars;
}

// The sizes are compared first because std::equal with three iterators would read past the end of
// a shorter b.
bool sameBars(const std::vector<DemoBar>& a, const std::vector<DemoBar>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) {
               return x.day == y.day && x.startMinute == y.startMinute && x.open == y.open &&
                      x.high == y.high && x.low == y.low && x.close == y.close &&
                      x.volume == y.volume;
           });
}

TEST(DemoMarket, TheSameSeedGivesTheSameBarsAnotherSeedOthers) {
    // A fresh run against the shared bars would show any state carried over from one run to the
    // next.
    EXPECT_TRUE(sameBars(generateDemoMarket(), demo()));
    DemoMarketSpan other;
    other.seed += 1;
    EXPECT_FALSE(sameBars(generateDemoMarket(other), demo()));
}

TEST(DemoMarket, WeekdaySessionsOf78BarsFrom0930OverTwoCalendarYears) {
    std::map<sys_days, std::vector<int>> sessions;
    for (const DemoBar& bar : demo()) {
        sessions[bar.day].push_back(bar.startMinute);
    }
    // Counted straight from the calendar, as a check on the generator's own day loop; each
    // comparison adds 1 for a weekday and 0 otherwise.
    int weekdays = 0;
    for (sys_days d = sys_days{2024y / January / 2}; d <= sys_days{2025y / June / 30};
         d += days{1}) {
        const weekday w{d};
        weekdays += w != Saturday && w != Sunday;
    }
    EXPECT_EQ(static_cast<int>(sessions.size()), weekdays);
    // The leap day, the last day of a year and a day just after New Year are where a slip in the
    // date stepping would show.
    EXPECT_TRUE(sessions.contains(sys_days{2024y / February / 29}));
    EXPECT_TRUE(sessions.contains(sys_days{2024y / December / 31}));
    EXPECT_TRUE(sessions.contains(sys_days{2025y / January / 2}));
    EXPECT_FALSE(sessions.contains(sys_days{2024y / January / 6})) << "a Saturday";
    for (const auto& [day, starts] : sessions) {
        const weekday w{day};
        ASSERT_TRUE(w != Saturday && w != Sunday);
        ASSERT_EQ(starts.size(), 78u);
        for (int i = 0; i < 78; ++i) {
            ASSERT_EQ(starts[static_cast<std::size_t>(i)], 9 * 60 + 30 + 5 * i);
        }
    }
    EXPECT_EQ(demo().size(), 78u * static_cast<std::size_t>(weekdays));
}

TEST(DemoMarket, BarsAreWholeAndEachOpensAtTheClosBefore) {
    const auto& bars = demo();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const DemoBar& b = bars[i];
        ASSERT_GT(b.low, 0);
        ASSERT_LE(b.low, std::min(b.open, b.close)) << i;
        ASSERT_GE(b.high, std::max(b.open, b.close)) << i;
        ASSERT_GT(b.volume, 0);
        // This holds only inside a day, since the overnight gap parts a first bar from the close
        // before it. Within a day both figures are rounded from the same price, so they agree to
        // the cent.
        if (i > 0 && bars[i - 1].day == b.day) {
            ASSERT_EQ(b.open, bars[i - 1].close) << i;
        }
    }
}

// Mean over all days of a figure per bar of the session.
std::vector<double> meanBySessionBar(double (*figure)(const DemoBar&)) {
    // One total per bar slot, not divided by the number of days. The callers compare slots only
    // with each other, and each day fills every slot once, so the ratios are the same as for
    // means.
    std::vector<double> sum(78, 0.0);
    for (const DemoBar& bar : demo()) {
        // The last bar starts at minute 955, so its slot is (955 - 570) / 5 = 77.
        sum[static_cast<std::size_t>((bar.startMinute - (9 * 60 + 30)) / 5)] += figure(bar);
    }
    return sum;
}

// Averages the elements from "from" up to but not including "to"; the range must not be empty, as
// its length is the divisor.
double mean(const std::vector<double>& v, std::size_t from, std::size_t to) {
    return std::accumulate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to),
                           0.0) /
           static_cast<double>(to - from);
}

TEST(DemoMarket, VolatilityIsUShapedAndVolumeHeaviestAtTheOpenAndClose) {
    const auto range = meanBySessionBar([](const DemoBar& b) {
        return static_cast<double>(b.high - b.low) / static_cast<double>(b.open);
    });
    // Half an hour at each end is set against the twelve bars from 12:15 to 13:15.
    const double open = mean(range, 0, 6), midday = mean(range, 33, 45),
                 close = mean(range, 72, 78);
    EXPECT_GT(open, 1.8 * midday);
    EXPECT_GT(close, 1.8 * midday);

    const auto volume =
        meanBySessionBar([](const DemoBar& b) { return static_cast<double>(b.volume); });
    // The volume profile alone gives the first bar more than 5 times the midday share and the last
    // almost 4 times, so these bounds leave room for the random part.
    EXPECT_GT(volume[0], 3 * mean(volume, 33, 45));
    EXPECT_GT(volume[77], 2 * mean(volume, 33, 45));
    EXPECT_GT(volume[77], volume[70]) << "volume builds into the close";
}

TEST(DemoMarket, DailyMovesAreThoseOfAStockIndex) {
    std::vector<double> closes;
    for (const DemoBar& bar : demo()) {
        // The last bar of each session, so the returns below run from close to close and include
        // the overnight gap.
        if (bar.startMinute == 15 * 60 + 55) {
            closes.push_back(static_cast<double>(bar.close));
        }
    }
    double sum = 0, squares = 0;
    for (std::size_t i = 1; i < closes.size(); ++i) {
        const double r = std::log(closes[i] / closes[i - 1]);
        sum += r;
        squares += r * r;
    }
    // There is one return fewer than there are closes; the variance is the mean square less the
    // square of the mean.
    const double n = static_cast<double>(closes.size() - 1);
    const double deviation = std::sqrt(squares / n - (sum / n) * (sum / n));
    EXPECT_GT(deviation, 0.005);
    EXPECT_LT(deviation, 0.02);
    const auto [low, high] = std::minmax_element(closes.begin(), closes.end());
    // Closes are in cents, so 42000 is the start price of 420.00 and the bounds stand for 168 and
    // 1050.
    EXPECT_GT(*low, 0.4 * 42000);
    EXPECT_LT(*high, 2.5 * 42000);
    EXPECT_GT(*high / *low, 1.1) << "the walk goes somewhere";
}

TEST(DemoMarket, CsvHasTheHeaderAndOneLinePerBarStampedByItsStart) {
    std::ostringstream out;
    // One full session of 78 bars and the first bar of the next, so that the last line must carry
    // a new date.
    const std::vector<DemoBar> bars(demo().begin(), demo().begin() + 79);
    writeDemoMarketCsv(out, bars);
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "datetime,open,high,low,close,volume");
    std::getline(in, line);
    EXPECT_TRUE(line.starts_with("2024-01-02 09:30:00,")) << line;
    std::ostringstream expected;
    expected << "," << bars[0].open / 100 << "." << (bars[0].open % 100 < 10 ? "0" : "")
             << bars[0].open % 100 << ",";
    // The stamp takes 19 characters, so the comma before the opening price is at position 19.
    EXPECT_EQ(line.substr(19, expected.str().size()), expected.str());
    EXPECT_TRUE(line.ends_with("," + std::to_string(bars[0].volume))) << line;
    // The first bar's line has been read already, so the count starts at 1 and leaves out the
    // header.
    int lines = 1;
    std::string last = line;
    while (std::getline(in, line)) {
        ++lines;
        last = line;
    }
    EXPECT_EQ(lines, 79);
    EXPECT_TRUE(last.starts_with("2024-01-03 09:30:00,")) << last;
}

}  // namespace
}  // namespace workdir
