/*
 * Turns the bars of a file into encoded quote records grouped by year, combining bars into longer
 * intervals on the way. toYearRecords() feeds the bars in file order to a Builder, which holds one
 * open bar, merges later bars of the same day and interval into it, and encodes it once a
 * different one arrives. Only neighbours are compared, so the bars must come in time order. A last
 * flush() has to come before take(), or the final bar is lost.
 */
#include "quoteimport/csv/bar_records.hpp"

#include <algorithm>

namespace csvimport {

namespace {

std::string twoDigits(int v) {
    std::string text = v < 10 ? "0" : "";
    return text.append(std::to_string(v));
}

std::string dateText(const CivilDate& d) {
    return std::to_string(d.year) + twoDigits(d.month) + twoDigits(d.day);
}

// A bar of the file, or several of them combined into one bar of the increment.
struct Combined {
    long day = 0;     // trading day the bars belong to
    long bucket = 0;  // interval of the increment within that day
    CivilDate date;   // of the stamp
    std::string stamp;
    double high = 0, low = 0, close = 0, volume = 0;
    std::size_t line = 0;  // of the last bar in it
};

// Keeps a reference to the options, which must outlive it.
class Builder {
  public:
    explicit Builder(const RecordOptions& options) : options_(options) {}

    std::expected<void, std::string> add(const Bar& bar, double volume) {
        Combined c;
        c.day = daysFromCivil(bar.date);
        c.date = bar.date;
        c.line = bar.line;
        if (bar.minutes < 0) {
            c.stamp = dateText(c.date) + options_.dateOnlyTime;
        } else {
            // The moment the bar's last price applies: its end.
            int end = bar.minutes + (options_.stampedAtStart ? options_.barMinutes : 0);
            // Rounds up, so an interval includes its end: with 5 minutes, ends 571 to 575 all give
            // 115 and 576 gives 116. Without an increment all bars of a day share 0 and combine
            // into one.
            c.bucket = options_.incrementMinutes > 0
                           ? (end + options_.incrementMinutes - 1) / options_.incrementMinutes
                           : 0;
            // An end of 1440 becomes 0000 of the following date. The day and bucket keep their
            // values, so the bar still combines with those of its own trading day.
            if (end >= 24 * 60) {  // a bar that ends at midnight ends on the next day
                c.date = civilFromDays(c.day + end / (24 * 60));
                end %= 24 * 60;
            }
            c.stamp = dateText(c.date) + twoDigits(end / 60) + twoDigits(end % 60);
        }
        // Each bar is tested by its own stamp before combining; one outside leaves the open bar
        // untouched.
        if (!options_.window.contains(c.stamp)) {
            return {};
        }
        c.high = bar.high;
        c.low = bar.low;
        c.close = bar.close;
        c.volume = volume;
        if (open_ && open_->day == c.day && open_->bucket == c.bucket) {
            open_->stamp = c.stamp;
            open_->date = c.date;
            open_->high = std::max(open_->high, c.high);
            open_->low = std::min(open_->low, c.low);
            open_->close = c.close;
            // Replaced, not added: the volume passed in is already the day's total up to this bar.
            open_->volume = c.volume;
            open_->line = c.line;
            return {};
        }
        // An error here concerns the bar before this one, and its message names that bar's line.
        auto ok = flush();
        open_ = c;
        return ok;
    }

    std::expected<void, std::string> flush() {
        if (!open_) {
            return {};
        }
        const formats::QuoteRecord record{formats::PString<12>(open_->stamp), open_->close,
                                          open_->high, open_->low, open_->volume};
        auto bytes = record.encode();
        if (!bytes) {
            return std::unexpected("line " + std::to_string(open_->line) +
                                   ": a value is too large for a raw data record");
        }
        // The year is that of the stamp, so a bar ending at midnight on 31 December goes into the
        // next year's group.
        if (years_.empty() || years_.back().year != open_->date.year) {
            years_.push_back({open_->date.year, {}});
        }
        years_.back().records.push_back(*bytes);
        open_.reset();
        return {};
    }

    std::vector<YearRecords> take() { return std::move(years_); }

  private:
    const RecordOptions& options_;
    std::optional<Combined> open_;
    std::vector<YearRecords> years_;
};

}  // namespace

// The smallest gap between neighbouring timed bars of one day: starts at 570, 575 and 585 give 5.
// Empty when no day has two such bars.
std::optional<int> detectBarMinutes(const BarFile& file) {
    std::optional<int> shortest;
    for (std::size_t k = 1; k < file.bars.size(); ++k) {
        const Bar& a = file.bars[k - 1];
        const Bar& b = file.bars[k];
        if (daysFromCivil(a.date) == daysFromCivil(b.date) && a.minutes >= 0) {
            const int gap = b.minutes - a.minutes;
            shortest = std::min(shortest.value_or(gap), gap);
        }
    }
    return shortest;
}

std::expected<std::vector<YearRecords>, std::string> toYearRecords(const BarFile& file,
                                                                   const RecordOptions& options) {
    Builder builder(options);
    long day = -1;
    double running = 0;
    for (const Bar& bar : file.bars) {
        // The running total restarts with each trading day and counts every bar of it,
        // inside the window or not.
        const long barDay = daysFromCivil(bar.date);
        if (barDay != day) {
            day = barDay;
            running = 0;
        }
        running += bar.volume;
        // A file that already carries running totals passes them through unchanged.
        if (auto ok = builder.add(bar, file.runningVolume ? bar.volume : running); !ok) {
            return std::unexpected(ok.error());
        }
    }
    if (auto ok = builder.flush(); !ok) {
        return std::unexpected(ok.error());
    }
    return builder.take();
}

}  // namespace csvimport
