#include "quoteimport/csv/bar_records.hpp"

namespace csvimport {

namespace {

std::string twoDigits(int v) {
    std::string text = v < 10 ? "0" : "";
    return text.append(std::to_string(v));
}

std::string dateText(const CivilDate& d) {
    return std::to_string(d.year) + twoDigits(d.month) + twoDigits(d.day);
}

// YYYYMMDDHHMM of the moment the bar's last price applies.
std::string recordStamp(const Bar& bar, const RecordOptions& options, CivilDate& date) {
    date = bar.date;
    if (bar.minutes < 0) {
        return dateText(date) + options.dateOnlyTime;
    }
    int minutes = bar.minutes + (options.stampedAtStart ? options.barMinutes : 0);
    if (minutes >= 24 * 60) {  // a bar that ends at or after midnight ends on the next day
        date = civilFromDays(daysFromCivil(date) + minutes / (24 * 60));
        minutes %= 24 * 60;
    }
    return dateText(date) + twoDigits(minutes / 60) + twoDigits(minutes % 60);
}

}  // namespace

std::expected<std::vector<YearRecords>, std::string> toYearRecords(const BarFile& file,
                                                                   const RecordOptions& options) {
    std::vector<YearRecords> years;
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
        CivilDate date;
        const std::string stamp = recordStamp(bar, options, date);
        if (!options.window.contains(stamp)) {
            continue;
        }
        const formats::QuoteRecord record{formats::PString<12>(stamp), bar.close, bar.high, bar.low,
                                          file.runningVolume ? bar.volume : running};
        auto bytes = record.encode();
        if (!bytes) {
            return std::unexpected("line " + std::to_string(bar.line) +
                                   ": a value is too large for a raw data record");
        }
        if (years.empty() || years.back().year != date.year) {
            years.push_back({date.year, {}});
        }
        years.back().records.push_back(*bytes);
    }
    return years;
}

}  // namespace csvimport
