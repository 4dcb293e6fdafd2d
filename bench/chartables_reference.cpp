/*
 * Rebuilds chart year files from raw quotes with plain loops, one loop per sample name, picked by
 * runReference from a table. The SP_M loop turns raw records into the market year files, and the
 * other loops read those back through overMarket, which hands each record to a small step function
 * and writes one result record for it. The profit loops driven by colours also read indicator
 * files that earlier loops wrote, so SP_M has to run first and the indicators before the profits
 * that use them. Each step function keeps its running values in variables outside the year loop,
 * so averages and positions carry on from one year into the next. The first failure ends a run and
 * comes back as text.
 */
#include "bench/chartables_reference.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>

#include "runtime/formats/colors.hpp"
#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/real6.hpp"

namespace chartables_bench {

namespace {

using formats::GREEN;
using formats::LIGHTGREEN;
using formats::LIGHTRED;
using formats::QuoteRecord;
using formats::RED;
using formats::YELLOW;
using Bytes = std::vector<std::uint8_t>;
using Status = std::expected<void, std::string>;

// Both sizes are strides: record k of a file starts at k times its size, and a file's record count
// is its length divided by it.
constexpr std::size_t kQuote = QuoteRecord::kSize;
constexpr std::size_t kRecord = formats::IndicatorRecord::kSize;
constexpr const char* kMarketList = "SP_M---P.05M";
// Copied as four bare characters into the time part of a stamp, without the terminating zero.
constexpr const char* kMarketStart = "0930";

std::string systemError(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

std::expected<Bytes, std::string> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(systemError(path));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The text is built before close, because close may set errno itself and hide the reason
        // for the failure.
        const std::string error = systemError(path);
        ::close(fd);
        return std::unexpected(error);
    }
    // The size is taken once, here. Bytes added to the file afterwards are not read, and a file
    // that shrinks meanwhile ends in the "shorter than its size" error below.
    Bytes bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A read of 0 bytes means the end came before the expected size. It sets no errno, so it
        // gets a message of its own.
        if (n <= 0) {
            const std::string error = n < 0 ? systemError(path) : path + ": shorter than its size";
            ::close(fd);
            return std::unexpected(error);
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

// Written over in place and cut to size. The runtime writes each year file over a scratch file
// and trades their names at the end, so that a killed build leaves no file of mixed records:
// one exchange of names a year that the reference leaves out (about 1 ms of a 99-year run on
// the development machine).
Status writeWhole(const std::string& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(systemError(path));
    }
    std::size_t put = 0;
    while (put < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from what has been put so
        // far.
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0) {
            const std::string error = systemError(path);
            ::close(fd);
            return std::unexpected(error);
        }
        put += static_cast<std::size_t>(n);
    }
    // The file is opened without O_TRUNC, so an older, longer one keeps its tail until this cut.
    // With 100 old records and 79 new ones, the last 21 would otherwise stay behind the new data.
    const bool cut = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    if (!cut || ::close(fd) != 0) {
        return std::unexpected(systemError(path));
    }
    return {};
}

double field(const std::uint8_t* record, std::size_t offset) {
    return formats::decodeReal6(record + offset);
}

// Market SP_M: every raw record at its own step, and before the first record of each day the
// day's 0930 step, carrying the record held from the day before (on a year's first day, the
// first record).
Status referenceMarket(const ReferenceRun& run) {
    for (int year = run.firstYear; year <= run.lastYear; ++year) {
        auto raw = readWhole(formats::rawFileName(run.directory, "SP_M--", year, "05"));
        if (!raw) {
            return std::unexpected(raw.error());
        }
        // Whole records only: the division drops any incomplete record at the end of the raw file.
        const std::size_t n = raw->size() / kQuote;
        // At most one 0930 step a day: a day holds at least one record.
        Bytes out(2 * n * kQuote);
        std::uint8_t* next = out.data();
        // Gathers encoding failures over the whole year. It is checked before the write, so a year
        // with a value that does not fit leaves its market file as it was.
        bool failed = false;
        // Appends one market record. Values and stamp come in separately because the 0930 step
        // joins the prices of one record to the date of another. Bytes of the record not set here
        // stay 0 from the buffer's construction.
        const auto step = [&](const std::uint8_t* values, const std::uint8_t* date,
                              const std::uint8_t* timeOfDay) {
            // The length byte of a Pascal string: 8 characters of date and 4 of time follow it, 12
            // in all.
            next[0] = 12;
            std::memcpy(next + 1, date, 8);
            std::memcpy(next + 9, timeOfDay, 4);
            for (std::size_t offset : {QuoteRecord::kLast, QuoteRecord::kHigh, QuoteRecord::kLow,
                                       QuoteRecord::kVolume}) {
                // Each value is decoded and encoded again instead of being copied as bytes, so the
                // loop pays for the same conversions as the sample it is compared with.
                failed |= !formats::encodeReal6(field(values, offset), next + offset);
            }
            next += kQuote;
        };
        const auto* marketStart = reinterpret_cast<const std::uint8_t*>(kMarketStart);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* record = raw->data() + i * kQuote;
            // Compares the 8 date characters, past the length byte, with those of the record
            // before. The test for i == 0 must come first, since the first record has nothing
            // before it in the buffer.
            if (i == 0 || std::memcmp(record + 1, record - kQuote + 1, 8) != 0) {
                step(i == 0 ? record : record - kQuote, record + 1, marketStart);
            }
            step(record, record + 1, record + 9);
        }
        // The buffer was sized for the worst case of one record a day. A day of 78 raw records
        // (0935 to 1600) fills 79 of its 156 places, and the rest is cut off here.
        out.resize(static_cast<std::size_t>(next - out.data()));
        if (failed) {
            return std::unexpected("a market value out of range in " + std::to_string(year));
        }
        const std::string path = run.directory + formats::yearFileName(kMarketList, year);
        if (auto ok = writeWhole(path, out); !ok) {
            return ok;
        }
    }
    return {};
}

// Fills one indicator record: the value in the first six bytes, the colour in the seventh. Returns
// false when the value cannot be encoded, which overMarket turns into an error naming the file and
// year.
bool put(std::uint8_t* out, double value, std::uint8_t color) {
    out[6] = color;
    return formats::encodeReal6(value, out).has_value();
}

// Walks the market year files with up to four indicator inputs and writes one record per
// market record. step(market record, the inputs' records, where its own record goes) does one
// step of the sample, false when its value does not fit a Real6.
template <typename Step>
Status overMarket(const ReferenceRun& run, const std::string& own,
                  const std::vector<std::string>& inputs, Step&& step) {
    for (int year = run.firstYear; year <= run.lastYear; ++year) {
        auto market = readWhole(run.directory + formats::yearFileName(kMarketList, year));
        if (!market) {
            return std::unexpected(market.error());
        }
        const std::size_t n = market->size() / kQuote;
        // The file contents must outlive the record loop, since the step function gets bare
        // pointers into them.
        std::vector<Bytes> inputBytes;
        for (const auto& input : inputs) {
            auto bytes = readWhole(run.directory + formats::yearFileName(input, year));
            if (!bytes) {
                return std::unexpected(bytes.error());
            }
            // Records are matched by position alone, with no comparison of stamps, so an input
            // must hold exactly one record for each market record. An indicator file left from a
            // different market build is refused here if its length differs.
            if (bytes->size() != n * kRecord) {
                return std::unexpected(input + " of " + std::to_string(year) +
                                       " does not match the market file");
            }
            inputBytes.push_back(std::move(*bytes));
        }
        Bytes out(n * kRecord);
        // Four places bound the number of inputs. Places beyond the inputs given stay null, so a
        // step function may only use the indexes it asked for.
        std::array<const std::uint8_t*, 4> records{};
        for (std::size_t k = 0; k < n; ++k) {
            for (std::size_t i = 0; i < inputBytes.size(); ++i) {
                records[i] = inputBytes[i].data() + k * kRecord;
            }
            // A failure returns before writeWhole, so the failing year's file is not touched,
            // while the years before it have already been written.
            if (!step(market->data() + k * kQuote, records, out.data() + k * kRecord)) {
                return std::unexpected(own + ": a value out of range in " + std::to_string(year));
            }
        }
        if (auto ok = writeWhole(run.directory + formats::yearFileName(own, year), out); !ok) {
            return ok;
        }
    }
    return {};
}

double lastOf(const std::uint8_t* market) {
    return field(market, QuoteRecord::kLast);
}
double highOf(const std::uint8_t* market) {
    return field(market, QuoteRecord::kHigh);
}
double lowOf(const std::uint8_t* market) {
    return field(market, QuoteRecord::kLow);
}
double volumeOf(const std::uint8_t* market) {
    return field(market, QuoteRecord::kVolume);
}

// The samples' constants with a fraction are extended-precision constants of the Pascal
// compiler, so the expressions that hold them are evaluated in extended precision and
// rounded to double on assignment: long double here, where the sample has them.

// The extreme of the last `width` values, kept in blocks of `width` as STOCAS keeps it: the
// extreme so far of the block in progress, and the block before's extremes from each of its
// values to its end. Until the first block is complete, what comes back stands for nothing.
class WindowExtreme {
  public:
    // The width must be at least 1, since push stores into the first place straight away.
    WindowExtreme(std::size_t width, bool largest)
        : width_(width), largest_(largest), current_(width), before_(width) {}
    // Adds a value and returns the extreme of the last width_ values, this one included. The
    // window is the current block up to place_ plus the block before from place_ + 1 on. Width 3,
    // largest, after 5, 1, 4: before_ holds 5, 4, 4; pushing 2 compares 2 with before_[1] = 4 and
    // returns 4, the largest of 1, 4, 2. The backward pass comes once per block, so the cost per
    // value does not grow with the width.
    double push(double value) {
        const auto better = [&](double a, double b) { return largest_ ? a > b : a < b; };
        current_[place_] = value;
        // A new block starts its extreme afresh, whatever the block before left in sofar_.
        if (place_ == 0 || better(value, sofar_)) {
            sofar_ = value;
        }
        double extreme = sofar_;
        if (place_ + 1 < width_) {
            if (better(before_[place_ + 1], extreme)) {
                extreme = before_[place_ + 1];
            }
            ++place_;
            return extreme;
        }
        // The block is full and is itself the whole window, so sofar_ is the answer. Going
        // backwards, before_[k] becomes the extreme of places k to the end, ready for the next
        // block.
        double best = value;
        before_[width_ - 1] = best;
        for (std::size_t k = width_ - 1; k-- > 0;) {
            if (better(current_[k], best)) {
                best = current_[k];
            }
            before_[k] = best;
        }
        place_ = 0;
        return extreme;
    }

  private:
    std::size_t width_;
    bool largest_;
    std::vector<double> current_, before_;
    double sofar_ = 0;
    std::size_t place_ = 0;
};

// Places the last price within the range of the latest 29 records, as 0 to 100, and smooths it
// with weight 0.05. With highest 101, lowest 100 and last 101, raw is 100 / 1.0005, about 99.95,
// and smoothed goes from 50 to about 52.5.
Status referenceStocas(const ReferenceRun& run) {
    constexpr int kPeriod = 29;
    const double floorHigh = static_cast<double>(1.0e-38L);
    const double ceilingLow = static_cast<double>(1.0e38L);
    WindowExtreme highs(kPeriod, true), lows(kPeriod, false);
    int filled = 0;
    double smoothed = 50.0;
    std::uint8_t colour = YELLOW;
    return overMarket(run, "STOCAS-P.05I", {}, [&](const std::uint8_t* m, const auto&, auto* out) {
        const double high = highOf(m), low = lowOf(m), last = lastOf(m);
        double highest = highs.push(high);
        double lowest = lows.push(low);
        // Bounds on the two extremes, which leave ordinary positive prices unchanged.
        highest = highest > floorHigh ? highest : floorHigh;
        lowest = lowest < ceilingLow ? lowest : ceilingLow;
        // For the first 29 records the record's own high and low stand in for the window, whose
        // answers mean nothing until a block is complete. The pushes above must still happen, as
        // they fill that block.
        if (filled < kPeriod) {
            ++filled;
            highest = high;
            lowest = low;
        }
        // The added 0.0005 keeps the divisor above zero when highest equals lowest. The
        // subtractions are rounded to double before widening; moving the casts could change the
        // last bits of the result.
        const double raw =
            static_cast<double>(static_cast<long double>((last - lowest) * 100) /
                                (static_cast<long double>(highest - lowest) + 0.0005L));
        smoothed = static_cast<double>(0.05L * raw + 0.95L * smoothed);
        // The colour written is held, not the zone itself: below 17 it turns GREEN, above 70 RED,
        // and between them it keeps what it was. It stays YELLOW until one of the limits is first
        // passed.
        const std::uint8_t zone =
            smoothed > 50 ? (smoothed > 70 ? LIGHTRED : GREEN) : (smoothed < 17 ? LIGHTGREEN : RED);
        if (zone == LIGHTGREEN) {
            colour = GREEN;
        }
        if (zone == LIGHTRED) {
            colour = RED;
        }
        return put(out, smoothed, colour);
    });
}

// A trailing stop 19 smoothed ranges away from the smoothed low or high. In state 1 the stop only
// rises and in state 2 it only falls, until the last price crosses it and the state changes. A
// first record with high 101, low 100 and last 100.5 gives range 1 and stop 100 + 19 = 119,
// written in RED.
Status referenceVolitl(const ReferenceRun& run) {
    bool started = false;
    double range = 0, avglow = 0, avghigh = 0, stop = 0;
    int state = 2;
    return overMarket(run, "VOLITL-P.05I", {}, [&](const std::uint8_t* m, const auto&, auto* out) {
        const double high = highOf(m), low = lowOf(m), last = lastOf(m);
        if (!started) {
            started = true;
            range = high - low;
            avglow = low;
            avghigh = high;
            stop = last > (high - low) / 2 ? range * 19 + avglow : avghigh - range * 19;
        }
        // The first record also passes through these updates, which leave its starting values the
        // same but for rounding.
        range = (49 * range + high - low) / 50;
        avglow = (avglow + low) / 2;
        avghigh = (avghigh + high) / 2;
        const double below = avghigh - range * 19;
        const double above = range * 19 + avglow;
        std::uint8_t colour;
        if (state == 1) {
            stop = below > stop ? below : stop;
            // The colour is chosen before the crossing test, so the record on which the state
            // changes carries the new stop but still the old colour.
            colour = GREEN;
            if (last < stop) {
                state = 2;
                stop = above;
            }
        } else {
            stop = above < stop ? above : stop;
            colour = RED;
            if (last > stop) {
                state = 1;
                stop = below;
            }
        }
        return put(out, stop, colour);
    });
}

Status referenceEmv(const ReferenceRun& run) {
    bool started = false;
    std::array<std::uint8_t, 8> day{};
    double prevhigh = 0, prevlow = 0, prevvolume = 0, fast = 0, slow = 0;
    return overMarket(run, "EMV----P.05I", {}, [&](const std::uint8_t* m, const auto&, auto* out) {
        const double high = highOf(m), low = lowOf(m), volume = volumeOf(m);
        if (!started) {
            started = true;
            prevhigh = high;
            prevlow = low;
            prevvolume = fast = slow = volume;
        }
        // On the first record of a day the volume is compared with itself, so no difference is
        // taken across two days. That record's bar is then just 0.005.
        if (std::memcmp(day.data(), m + 1, day.size()) != 0) {
            std::memcpy(day.data(), m + 1, day.size());
            prevvolume = volume;
        }
        const double bar =
            static_cast<double>(std::fabs(static_cast<long double>(volume - prevvolume) + 0.005L));
        fast = (24 * fast + bar) / 25;
        // Smooths the fast average just updated, not the bar, so the order of these two lines
        // matters.
        slow = (99 * slow + fast) / 100;
        const double movement =
            static_cast<double>((static_cast<long double>(high + low) + 0.005L) * 0.5L -
                                static_cast<long double>((prevhigh - prevlow) * 0.5));
        double emv = 0;
        const long double span = static_cast<long double>(high - low) + 0.005L;
        // Both divisions are guarded. When span or box is 0, emv stays 0 and the record is GREEN.
        if (span != 0) {
            const double box =
                static_cast<double>(static_cast<long double>(slow - fast) / (span * 100));
            if (box != 0) {
                emv = movement / box;
            }
        }
        prevhigh = high;
        prevlow = low;
        prevvolume = volume;
        return put(out, emv, emv < 0 ? RED : GREEN);
    });
}

// The difference of a 100-step and a 200-step average, both started at the first price. The colour
// holds two facts: light means above zero, green means higher than the record before. An unchanged
// difference counts as red. MPROF reads its turns from these four colours.
Status referenceMacd(const ReferenceRun& run) {
    bool started = false;
    double slow = 0, fast = 0, previous = 0;
    return overMarket(run, "MACD---P.05I", {}, [&](const std::uint8_t* m, const auto&, auto* out) {
        const double last = lastOf(m);
        if (!started) {
            started = true;
            slow = fast = last;
        }
        slow = (199 * slow + last) / 200;
        fast = (99 * fast + last) / 100;
        const double macd = fast - slow;
        std::uint8_t colour = macd > previous ? GREEN : RED;
        previous = macd;
        if (macd > 0) {
            colour = colour == GREEN ? LIGHTGREEN : LIGHTRED;
        }
        return put(out, macd, colour);
    });
}

// Sums the distance of each price from its 30-step average, without ever resetting. After a first
// price of 100, a price of 103 moves the average to 100.1 and adds 2.9.
Status referenceMometm(const ReferenceRun& run) {
    bool started = false;
    double average = 0, momentum = 0;
    return overMarket(run, "MOMETM-P.05I", {}, [&](const std::uint8_t* m, const auto&, auto* out) {
        const double last = lastOf(m);
        if (!started) {
            started = true;
            average = last;
        }
        average = (29 * average + last) / 30;
        momentum = momentum + (last - average);
        return put(out, momentum, momentum > 0 ? GREEN : RED);
    });
}

Status referenceMoveav(const ReferenceRun& run) {
    bool started = false;
    double average = 0, previous = 0;
    return overMarket(run, "MOVEAV-P.05I", {}, [&](const std::uint8_t* m, const auto&, auto* out) {
        const double last = lastOf(m);
        if (!started) {
            started = true;
            average = previous = last;
        }
        average = static_cast<double>(0.05L * static_cast<long double>(last - average) +
                                      static_cast<long double>(average));
        // Must come before previous is updated, since the colour compares with the average of the
        // record before. An equal average is GREEN.
        const bool ok = put(out, average, average < previous ? RED : GREEN);
        previous = average;
        return ok;
    });
}

// MPROF, MOPROF, MVPROF, VPROF, STPROF: long, short or out on one indicator's colour, 0.12
// points an entry.
Status referenceSignalProfit(const ReferenceRun& run, const std::string& own,
                             const std::string& indicator, bool macdTurns) {
    // Out is only the starting state: once a position is taken, each later signal turns it
    // straight to the other side.
    enum Position { Out, Long, Short };
    Position position = Out;
    std::uint8_t poscolour = YELLOW, previous = 0;
    double entry = 0, banked = 0, profit = 0;
    return overMarket(run, own, {indicator}, [&](const std::uint8_t* m, const auto& in, auto* out) {
        const double price = lastOf(m);
        const std::uint8_t signal = in[0][6];
        // The profit is worked out at this price with the position held so far, before any turn
        // below.
        if (position == Long) {
            profit = banked + price - entry;
        }
        if (position == Short) {
            profit = banked + entry - price;
        }
        // Taken before a turn, so the colour of a new position first shows on the next record.
        const std::uint8_t colour = poscolour;
        // With macdTurns a signal is a change between two records: short when the MACD goes from
        // GREEN to above zero, long when it turns up from RED while still not above zero.
        // Otherwise the colour alone decides. YELLOW matches neither side, so no position opens on
        // it.
        const bool goShort = macdTurns
                                 ? previous == GREEN && (signal == LIGHTGREEN || signal == LIGHTRED)
                                 : signal == RED || signal == LIGHTRED;
        const bool goLong = macdTurns ? previous == RED && signal == GREEN
                                      : signal == GREEN || signal == LIGHTGREEN;
        if (goShort && position != Short) {
            // Banks the profit so far less the cost of the entry, which shows from the next record
            // on. Long from Out at 100 banks -0.12, and at 101 the profit is 0.88, written as 440.
            // Turning short there banks 0.76, and at 100 the profit is 1.76, written as 880.
            banked = static_cast<double>(static_cast<long double>(profit) - 0.12L);
            entry = price;
            position = Short;
            poscolour = RED;
        } else if (goLong && position != Long) {
            banked = static_cast<double>(static_cast<long double>(profit) - 0.12L);
            entry = price;
            position = Long;
            poscolour = GREEN;
        }
        previous = signal;
        return put(out, profit * 500, colour);
    });
}

Status referenceTprof(const ReferenceRun& run) {
    bool started = false;
    double previousprice = 0, total = 0;
    const auto green = [](std::uint8_t c) { return c == GREEN || c == LIGHTGREEN; };
    return overMarket(run, "TPROF--P.05P",
                      {"MACD---P.05I", "VOLITL-P.05I", "MOVEAV-P.05I", "STOCAS-P.05I"},
                      [&](const std::uint8_t* m, const auto& in, auto* out) {
                          const double price = lastOf(m);
                          if (!started) {
                              started = true;
                              previousprice = price;
                          }
                          const double change = price - previousprice;
                          previousprice = price;
                          // The indexes follow the order of the input list above: 0 is MACD, 2 is
                          // MOVEAV, 3 is STOCAS. Reordering that list changes what is tested here.
                          const bool isLong = green(in[0][6]) && green(in[2][6]) && green(in[3][6]);
                          total = isLong ? total + change : total - change;
                          return put(out, total * 500, isLong ? GREEN : RED);
                      });
}

// Writes the last price itself as the value, RED when it is lower than the one before and GREEN
// otherwise. previous starts at 0, so a first price above zero is GREEN.
Status referenceProfit(const ReferenceRun& run) {
    double previous = 0;
    return overMarket(run, "PROFIT-P.05P", {}, [&](const std::uint8_t* m, const auto&, auto* out) {
        const double last = lastOf(m);
        const bool ok = put(out, last, last < previous ? RED : GREEN);
        previous = last;
        return ok;
    });
}

using Reference = std::function<Status(const ReferenceRun&)>;

// Built once, on the first call. The keys must agree with referenceNames, because a name listed
// there but absent here makes runReference fail.
const std::map<std::string, Reference>& references() {
    static const std::map<std::string, Reference> table = {
        {"SP_M", referenceMarket},
        {"STOCAS", referenceStocas},
        {"VOLITL", referenceVolitl},
        {"EMV", referenceEmv},
        {"MACD", referenceMacd},
        {"MOMETM", referenceMometm},
        {"MOVEAV", referenceMoveav},
        {"MPROF",
         [](const auto& r) {
             return referenceSignalProfit(r, "MPROF--P.05P", "MACD---P.05I", true);
         }},
        {"MOPROF",
         [](const auto& r) {
             return referenceSignalProfit(r, "MOPROF-P.05P", "MOMETM-P.05I", false);
         }},
        {"MVPROF",
         [](const auto& r) {
             return referenceSignalProfit(r, "MVPROF-P.05P", "MOVEAV-P.05I", false);
         }},
        {"VPROF",
         [](const auto& r) {
             return referenceSignalProfit(r, "VPROF--P.05P", "VOLITL-P.05I", false);
         }},
        {"STPROF",
         [](const auto& r) {
             return referenceSignalProfit(r, "STPROF-P.05P", "STOCAS-P.05I", false);
         }},
        {"TPROF", referenceTprof},
        {"PROFIT", referenceProfit},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& referenceNames() {
    // The order is a dependency order: a loop that reads another's files stands after it. Moved
    // earlier, it would fail to open them or work from files of a previous build.
    static const std::vector<std::string> names = {"SP_M",   "STOCAS", "VOLITL", "EMV",   "MACD",
                                                   "MOMETM", "MOVEAV", "TPROF",  "MPROF", "MOPROF",
                                                   "MVPROF", "VPROF",  "STPROF", "PROFIT"};
    return names;
}

// An unknown name is an error, but a run whose firstYear is after its lastYear succeeds without
// reading or writing a file.
std::expected<void, std::string> runReference(const ReferenceRun& run) {
    const auto found = references().find(run.name);
    if (found == references().end()) {
        return std::unexpected("no reference loop for " + run.name);
    }
    return found->second(run);
}

}  // namespace chartables_bench
