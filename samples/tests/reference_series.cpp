/*
 * Computes the expected series that compiled samples are compared with. Each indicator function
 * walks the bars once in order, carries its averages in local variables and adds one record per
 * bar, so index k in a series belongs to bar k of the market. The profit functions build on that:
 * they take the colours of finished indicator series as signals and must be given series made from
 * the same market.
 */
#include "samples/tests/reference_series.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "runtime/formats/colors.hpp"

namespace samples_test {

using namespace formats;

namespace {

// The light and dark shades count alike. YELLOW is in neither group, so a series that has not yet
// taken a side gives no signal.
bool greenish(std::uint8_t c) {
    return c == GREEN || c == LIGHTGREEN;
}
bool redish(std::uint8_t c) {
    return c == RED || c == LIGHTRED;
}

}  // namespace

Series referenceStocas(const Market& market) {
    Series out;
    // The window starts as 29 zeros, which the first 29 bars push out one at a time.
    std::deque<double> highs(29, 0.0), lows(29, 0.0);
    int filled = 0;
    double k = 50.0;
    std::uint8_t colour = YELLOW;
    for (const auto& bar : market) {
        highs.pop_front();
        highs.push_back(bar.high);
        lows.pop_front();
        lows.push_back(bar.low);
        double maxH = std::max(1.0e-38, *std::max_element(highs.begin(), highs.end()));
        double minL = std::min(1.0e38, *std::min_element(lows.begin(), lows.end()));
        // While zeros may still be in the window they would drag the low down to 0, so the first
        // 29 bars use their own high and low. Bar 30 is the first to use the window, which then
        // holds bars 2 to 30.
        if (filled < 29) {
            ++filled;
            maxH = bar.high;
            minL = bar.low;
        }
        // The small term keeps the divisor above zero when high and low are equal.
        const double raw = (bar.last - minL) * 100 / ((maxH - minL) + 0.0005);
        // Each bar moves k a twentieth of the way: from 50, a raw value of 100 gives 52.5.
        k = 0.05 * raw + 0.95 * k;
        // Between 17 and 70 the colour of the last crossing is kept, and it is YELLOW until the
        // first one.
        if (k < 17) {
            colour = GREEN;  // oversold
        } else if (k > 70) {
            colour = RED;  // overbought
        }
        out.push_back({k, colour});
    }
    return out;
}

Series referenceVolitl(const Market& market) {
    Series out;
    if (market.empty()) {
        return out;
    }
    const auto& first = market.front();
    double a = first.high - first.low;
    double al = first.low;
    double ah = first.high;
    bool isLong = false;
    // With a first bar of high 102, low 100 and last 101, a is 2 and the stop starts at 2 * 19 +
    // 100 = 138.
    double stop = first.last > (first.high - first.low) / 2 ? a * 19 + al : ah - a * 19;
    for (const auto& bar : market) {
        a = (49 * a + bar.high - bar.low) / 50;
        al = (al + bar.low) / 2;
        ah = (ah + bar.high) / 2;
        const double below = ah - a * 19;
        const double above = a * 19 + al;
        std::uint8_t colour;
        if (isLong) {
            // While long the stop can rise but not fall, and while short the reverse. A close
            // through it changes sides and moves the stop to the other band. The colour is chosen
            // before that change, so the turning bar shows the old side's colour with the new
            // side's stop.
            stop = std::max(stop, below);
            colour = GREEN;
            if (bar.last < stop) {
                isLong = false;
                stop = above;
            }
        } else {
            stop = std::min(stop, above);
            colour = RED;
            if (bar.last > stop) {
                isLong = true;
                stop = below;
            }
        }
        out.push_back({stop, colour});
    }
    return out;
}

Series referenceEmv(const Market& market) {
    Series out;
    if (market.empty()) {
        return out;
    }
    double pH = market.front().high, pL = market.front().low, pV = market.front().volume;
    double v1 = pV, v2 = pV;
    std::string day;
    for (const auto& bar : market) {
        const std::string date = bar.timestamp.str().substr(0, 8);
        if (date != day) {
            day = date;
            // Without this the first bar of a new day would be measured against the previous day's
            // total. Within a day, 1000 followed by 1500 gives a dv of 500.005.
            pV = bar.volume;  // the day's running volume starts again
        }
        const double dv = std::fabs(bar.volume - pV + 0.005);
        v1 = (24 * v1 + dv) / 25;
        v2 = (99 * v2 + v1) / 100;
        const double move = (bar.high + bar.low + 0.005) / 2 - (pH - pL) / 2;
        const double box = (v2 - v1) / ((bar.high - bar.low + 0.005) * 100);
        // box is zero when the two volume averages are equal, so the division is skipped and the
        // value is 0.
        const double emv = box == 0 ? 0 : move / box;
        out.push_back({emv, emv < 0 ? RED : GREEN});
        pH = bar.high;
        pL = bar.low;
        pV = bar.volume;
    }
    return out;
}

Series referenceMacd(const Market& market) {
    Series out;
    if (market.empty()) {
        return out;
    }
    // Both averages start at the first price, so m starts near zero. If the next price is 110
    // after 100, slow becomes 100.05, fast 100.1 and m 0.05, which is rising and above zero:
    // LIGHTGREEN.
    double slow = market.front().last, fast = market.front().last, previous = 0;
    for (const auto& bar : market) {
        slow = (199 * slow + bar.last) / 200;
        fast = (99 * fast + bar.last) / 100;
        const double m = fast - slow;
        // An unchanged value counts as falling.
        const bool rising = m > previous;
        previous = m;
        std::uint8_t colour = rising ? GREEN : RED;
        if (m > 0) {
            colour = rising ? LIGHTGREEN : LIGHTRED;
        }
        out.push_back({m, colour});
    }
    return out;
}

Series referenceMometm(const Market& market) {
    Series out;
    if (market.empty()) {
        return out;
    }
    double average = market.front().last, sum = 0;
    for (const auto& bar : market) {
        average = (29 * average + bar.last) / 30;
        // The average has already taken in this bar: from 100, a price of 130 moves it to 101 and
        // adds 29 to the sum.
        sum += bar.last - average;
        out.push_back({sum, sum > 0 ? GREEN : RED});
    }
    return out;
}

Series referenceMoveav(const Market& market) {
    Series out;
    if (market.empty()) {
        return out;
    }
    double average = market.front().last;
    for (const auto& bar : market) {
        const double previous = average;
        average = 0.05 * bar.last + 0.95 * average;
        // An average that stays level is GREEN.
        out.push_back({average, average < previous ? RED : GREEN});
    }
    return out;
}

Series referenceSignalProfit(const Market& market, const Series& indicator, ProfitRule rule) {
    enum class Position { Out, Long, Short };
    Series out;
    Position position = Position::Out;
    std::uint8_t positionColour = YELLOW, previousSignal = 0;
    double entry = 0, banked = 0, profit = 0;
    // Stops at the shorter of the two series, so no signal is read past its end.
    for (std::size_t k = 0; k < market.size() && k < indicator.size(); ++k) {
        const double price = market[k].last;
        const std::uint8_t signal = indicator[k].color;
        if (position == Position::Long) {
            profit = banked + price - entry;
        } else if (position == Position::Short) {
            profit = banked + entry - price;
        }
        // Taken before any trade on this bar, so a new position's colour first appears on the next
        // record.
        const std::uint8_t written = positionColour;
        bool goShort, goLong;
        if (rule == ProfitRule::MacdTurns) {
            // This rule needs a change between two bars: GREEN to either light shade sells, RED to
            // GREEN buys. A colour that merely persists does not trade.
            goShort = previousSignal == GREEN && (signal == LIGHTGREEN || signal == LIGHTRED);
            goLong = previousSignal == RED && signal == GREEN;
        } else {
            goShort = redish(signal);
            goLong = greenish(signal);
        }
        if (goShort && position != Position::Short) {
            // The 0.12 is charged on each entry, the first included. Long from 100 with -0.12
            // banked, a price of 103 gives a profit of 2.88; a reversal there banks 2.76. This bar
            // still records 2.88 * 500 = 1440, and the charge shows from the next bar.
            banked = profit - 0.12;
            entry = price;
            position = Position::Short;
            positionColour = RED;
        } else if (goLong && position != Position::Long) {
            banked = profit - 0.12;
            entry = price;
            position = Position::Long;
            positionColour = GREEN;
        }
        previousSignal = signal;
        out.push_back({profit * 500, written});
    }
    return out;
}

Series referenceTprof(const Market& market, const Series& macd, const Series& volitl,
                      const Series& moveav, const Series& stocas) {
    (void)volitl;  // read by TPROF, but no part of its rule
    Series out;
    if (market.empty()) {
        return out;
    }
    double previous = market.front().last, total = 0;
    for (std::size_t k = 0; k < market.size(); ++k) {
        const double change = market[k].last - previous;
        previous = market[k].last;
        // The three series must be at least as long as the market, since at() throws otherwise.
        const bool isLong = greenish(macd.at(k).color) && greenish(moveav.at(k).color) &&
                            greenish(stocas.at(k).color);
        // There is no flat state: a bar that is not long counts as short. A rise from 100 to 101
        // while long and a fall back to 100 while short add up to 2, recorded as 1000.
        total += isLong ? change : -change;
        out.push_back({total * 500, isLong ? GREEN : RED});
    }
    return out;
}

Series referenceProfit(const Market& market) {
    Series out;
    // Starting from 0 makes the first bar GREEN for any price that is not negative.
    double previous = 0;
    for (const auto& bar : market) {
        out.push_back({bar.last, bar.last < previous ? RED : GREEN});
        previous = bar.last;
    }
    return out;
}

}  // namespace samples_test
