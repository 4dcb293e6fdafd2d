// The clock: Nexttime for the three kinds of chartable, the alignment of the raw inputs to
// the step, and the year changes.

#include "runtime/formats/indicator_record.hpp"
#include "runtime/oprocedu/records.hpp"
#include "runtime/oprocedu/runtime.hpp"

namespace oprocedu {

bool Runtime::allRawEnded() const {
    for (const auto& input : raws_) {
        if (!input.ended) {
            return false;
        }
    }
    return true;
}

void Runtime::noteOpenInputs() {
    openIndicatorCount_ = 0;
    for (std::size_t n = 0; n < indicators_.size(); ++n) {
        if (indicators_[n].isOpen()) {
            openIndicators_[static_cast<std::size_t>(openIndicatorCount_++)] =
                static_cast<std::uint8_t>(n);
        }
    }
    openRawCount_ = 0;
    for (std::size_t n = 0; n < raws_.size(); ++n) {
        if (raws_[n].isOpen()) {
            openRaws_[static_cast<std::size_t>(openRawCount_++)] = static_cast<std::uint8_t>(n);
        }
    }
    anyRawOpen_ = openRawCount_ > 0;
}

// Adds one step; past the market end time, or while the raw data is already on a later day,
// the clock moves to the next calendar day's market start. A step that would pass the latest
// time of day a stamp can hold moves to the next day too, whatever the market end time says
// (an end time no clock reaches, "9999" or letters, would hold the clock on one day for ever).
Stamp Runtime::advanceWithDayCheck(const Stamp& stamp) {
    // The usual step, on the time key alone: the stamp is built once, in registers.
    if (!closeOnly_ && stamp.complete() && !(stamp.dateKey() < latestRawDate_)) [[likely]] {
        const int minutes = minutesOf(stamp) + stepLength_;
        const std::uint32_t time = timeKeyOf(minutes);
        if (!(time > marketEndKey_) && minutes <= kLatestMinute) {
            return stamp.withTimeKey(time);
        }
    }
    Stamp next = closeOnly_ ? nextDay(stamp, stamp.timeOfDay()) : addMinutes(stamp, stepLength_);
    const bool pastLatest = !closeOnly_ && minutesOf(stamp) + stepLength_ > kLatestMinute;
    if (next.timeKey() > marketEndKey_ || pastLatest || stamp.dateKey() < latestRawDate_) {
        next = nextDay(stamp, marketStart_);
        offDate_ = false;
    }
    if (!(stamp < next)) {
        // Only past the last day a stamp can hold (31 December 9999): no step is left.
        complete_ = true;
    }
    return next;
}

inline Runtime::Match Runtime::matchWholeStamps(const MatchWindow& record) {
    return matchWholeStampsAt(record, current_, dateDiffers_);
}

// Where a record lies from the current step, within the tolerance.
Runtime::Match Runtime::matchCurrent(const Stamp& record) {
    if (record.complete() && current_.complete()) {
        return matchWholeStamps(MatchWindow::of(record, tolerance_));
    }
    const Stamp hi = addMinutes(record, tolerance_);
    const Stamp lo = addMinutes(record, -tolerance_);
    const Stamp& c = current_;
    dateDiffers_ = chartType() == ChartType::Market && c.dateKey() != record.dateKey();
    if (lo <= c && c <= hi) {
        return Match::Match;
    }
    if (tolerance_ == 0 && c.dateKey() == lo.dateKey()) {
        return Match::Match;
    }
    if (c < hi || c.dateKey() < lo.dateKey()) {
        return Match::Ahead;
    }
    return Match::Behind;
}

// Each raw input walks from where the previous step left it to the record of this step, or
// holds the last one before it, or its last record once its data has run out. marketdata
// ends up with the last record read.
Outcome Runtime::alignRawInputs() {
    offDate_ = true;
    if (!anyRawOpen_) {
        return std::nullopt;
    }
    // Once the clock runs and there is raw data, reading a record has no effect beyond
    // marketdata and latestRawDate_: the records are matched as they come from the inputs, and
    // only the last one goes to marketdata.
    const bool direct = !firstRawRead_ && !noRawData_;
    const oprocedu_market* lastRead = nullptr;
    const auto keepLastRead = [&] {
        if (lastRead != nullptr) {
            copyMarket(*market_, *lastRead);
        }
    };
    for (int i = 1; i <= kRawInputs; ++i) {
        Input& input = raws_[static_cast<std::size_t>(i - 1)];
        if (!input.isOpen()) {
            continue;
        }
        Match last = Match::Match;
        do {
            if (input.position < input.file->count() && !input.ended) {
                if (direct) {
                    auto record = input.record(tolerance_, warn_);
                    if (!record) {
                        keepLastRead();
                        return runError(record.error(), kReadError);
                    }
                    const Input::Decoded& decoded = **record;
                    lastRead = &decoded.record;
                    latestRawDate_ = decoded.stamp.dateKey();
                    last = decoded.stamp.complete() && current_.complete()
                               ? matchWholeStamps(decoded.window)
                               : matchCurrent(decoded.stamp);
                } else {
                    if (auto halt = readrawstockfileInFull(i)) {
                        return halt;
                    }
                    last = matchCurrent(stampOf(*market_));
                }
                if (last == Match::Behind) {
                    ++input.position;
                } else if (last == Match::Ahead && input.position > 0) {
                    --input.position;
                }
            } else {
                moreDays_ = current_.dateKey() < endDateKey_;
                if (!input.ended && input.position > 0) {
                    --input.position;
                }
                input.ended = true;
            }
            if (!dateDiffers_) {
                offDate_ = false;
            }
        } while (last == Match::Behind && !input.ended);
    }
    keepLastRead();
    return std::nullopt;
}

bool Runtime::findSteps(std::int64_t next) noexcept {
    stepLimit_ = -1;
    const ChartType type = chartType();
    if ((type != ChartType::Indicator && type != ChartType::Profit) || complete_ || anyRawOpen_ ||
        !marketInput_ || next >= marketInput_->count()) {
        return false;
    }
    // An indicator run steps in place only inside the indicator's times: the records outside
    // them are noted as they are decoded.
    std::optional<MarketWindow::Times> times;
    if (type == ChartType::Indicator && tolerance_ != 0) {
        times = MarketWindow::Times{indicatorStartKey_, indicatorEndKey_};
    }
    if (marketWindow_.find(next) == nullptr &&
        marketWindow_.load(*marketInput_, next, times) == nullptr) {
        return false;
    }
    stepLimit_ = std::min(marketWindow_.last(), marketInput_->count() - 1);
    return true;
}

// The usual step of a market chartable: the next time of the same day, and each open raw
// input walking through sound records of its read window to the one of the step, as
// nexttimeMarket decides it. Any other step (a new day, a new year, a raw input at its end or
// out of its window, a step that is off the raw data's dates) is left to nexttimeMarket:
// false, with nothing of the run changed.
bool Runtime::marketStepInPlace() noexcept {
    if (closeOnly_ || complete_ || firstRawRead_ || noRawData_ || !anyRawOpen_ ||
        !current_.complete() || current_.dateKey() < latestRawDate_) {
        return false;
    }
    // advanceClock: the step within the day, the year the same, some raw data left. The
    // clock's minutes are kept from the step before, not read from the stamp's digits again.
    const std::uint32_t now = current_.timeKey();
    const int minutes = (now == clockKey_ ? clockMinutes_ : minutesOf(current_)) + stepLength_;
    Stamp next;
    if (allRawEnded() || !laterOnTheDay(current_, minutes, next) ||
        next.dateKey() > endDateKey_ || next.yearKey() > yearKey_) {
        return false;
    }
    const std::uint32_t time = next.timeKey();
    // alignRawInputs, on the positions in hand until every input has found its record; only
    // the open inputs move.
    const auto open = [&](int i) -> Input& {
        return raws_[openRaws_[static_cast<std::size_t>(i)]];
    };
    std::array<std::int64_t, kRawInputs> start;
    for (int i = 0; i < openRawCount_; ++i) {
        start[static_cast<std::size_t>(i)] = open(i).position;
    }
    const auto giveUp = [&] {
        for (int i = 0; i < openRawCount_; ++i) {
            open(i).position = start[static_cast<std::size_t>(i)];
        }
        return false;
    };
    std::uint64_t latest = latestRawDate_;
    bool differs = dateDiffers_;
    bool offDate = true;
    const Input::Decoded* lastRead = nullptr;
    for (int i = 0; i < openRawCount_; ++i) {
        Input& input = open(i);
        if (input.ended) {
            return giveUp();
        }
        Match last = Match::Match;
        do {
            const Input::Decoded* record =
                input.position < input.file->count() ? input.recordInPlace(tolerance_) : nullptr;
            if (record == nullptr) {
                return giveUp();
            }
            lastRead = record;
            latest = record->stamp.dateKey();
            last = matchWholeStampsAt(record->window, next, differs);
            if (last == Match::Behind) {
                ++input.position;
            } else if (last == Match::Ahead && input.position > 0) {
                --input.position;
            }
            if (!differs) {
                offDate = false;
            }
        } while (last == Match::Behind);
    }
    if (offDate || lastRead == nullptr) {
        return giveUp();  // nexttimeMarket walks on to the next day with raw data
    }
    current_ = next;
    clockKey_ = time;
    clockMinutes_ = minutes;
    latestRawDate_ = latest;
    dateDiffers_ = differs;
    offDate_ = false;
    copyDecodedMarket(*market_, lastRead->record);
    lastRawCopied_ = lastRead;
    return true;
}

Outcome Runtime::openNewYear() {
    if (auto halt = createOutputYearFile()) {
        return halt;
    }
    for (int n = 1; n <= kIndicatorInputs; ++n) {
        Input& input = indicators_[static_cast<std::size_t>(n - 1)];
        if (input.isOpen()) {
            const std::string name = input.name;
            if (auto halt = openIndicator(n, name)) {
                return halt;
            }
        }
    }
    for (int n = 1; n <= kRawInputs; ++n) {
        Input& input = raws_[static_cast<std::size_t>(n - 1)];
        if (input.isOpen()) {
            const std::string name = input.name;
            if (auto halt = openRaw(n, name)) {
                return halt;
            }
        }
    }
    for (auto& input : raws_) {
        input.ended = !input.isOpen();
    }
    return std::nullopt;
}

// Market chartables: the next step of the time grid; a new calendar year, or raw data that
// has run out, moves on to the next year's files.
Outcome Runtime::advanceClock() {
    current_ = advanceWithDayCheck(current_);
    if (complete_) {
        return std::nullopt;
    }
    const bool ended = allRawEnded();
    if (current_.yearKey() > yearKey_ || ended) {
        if (auto halt = closeOutputs()) {
            return halt;
        }
        setYear(ended ? numberAt(yearText_, 0, 4) + 1 : numberAt(current_.year(), 0, 4));
        current_ = makeStamp(yearText_, "01010001");
        // A year past 9999 would not fit the stamp's four digits, and its cut text would
        // compare before the end date: no end date lies after it.
        if (year_ > kLastYear || current_.dateKey() > endDateKey_) {
            complete_ = true;
        } else if (auto halt = openNewYear()) {
            return halt;
        }
    }
    if (current_.dateKey() > endDateKey_) {
        complete_ = true;
    }
    return std::nullopt;
}

// Indicator and profit chartables: the next record of the market file, or the first one of
// the next year that has a market file.
Outcome Runtime::advanceAlongMarket() {
    ++marketPosition_;
    if (marketInput_ && marketPosition_ < marketInput_->count()) {
        newYear_ = false;
        return readMarketAt(marketPosition_, MarketClock::Follows);
    }
    if (!(std::string_view(yearText_) < std::string_view(endYear_))) {
        complete_ = true;
        return std::nullopt;
    }
    newYear_ = true;
    if (auto halt = closeOutputs()) {
        return halt;
    }
    for (;;) {
        if (!(std::string_view(yearText_) < std::string_view(endYear_))) {
            complete_ = true;
            return std::nullopt;
        }
        setYear(year_ + 1);
        const std::string path =
            destination(list_.entry(formats::ChartListRecord::kMarketSlot).view());
        if (auto file = formats::RecordFile::open(path, formats::QuoteRecord::kSize,
                                                  formats::RecordFile::Mode::ReadOnly)) {
            probedMarket_ = std::move(*file);  // openmarketfile takes it, as the next file
            // The old stamp may be empty: a market year without steps holds one empty record.
            const std::string_view old = current_.view();
            current_ = makeStamp(yearText_, old.size() > 4 ? old.substr(4) : std::string_view{});
            return openNewYear();
        }
    }
}

Outcome Runtime::nexttimeMarket() {
    do {
        if (auto halt = advanceClock()) {
            return halt;
        }
        if (!complete_) {
            if (auto halt = alignRawInputs()) {
                return halt;
            }
        }
        if (allRawEnded() && !moreDays_) {
            complete_ = true;
        }
    } while (offDate_ && !complete_);
    return std::nullopt;
}

// The record 0 of the output year file into indicatordata, as a repeat of it would read it.
Outcome Runtime::loadFirstRecord() {
    formats::IndicatorRecord::Bytes bytes{};
    if (auto ok = output_->read(0, bytes); !ok) {
        return runError(ok.error(), kReadError);
    }
    decodeIndicator(bytes.data(), *indicator_);
    return std::nullopt;
}

Outcome Runtime::nexttimeIndicator() {
    bool inside = true;
    do {
        if (auto halt = advanceAlongMarket()) {
            return halt;
        }
        if (complete_) {
            return std::nullopt;
        }
        if (auto halt = alignRawInputs()) {
            return halt;
        }
        if (!newYear_) {
            moveIndicatorsOn();
        }
        inside = insideIndicatorWindow(current_);
        if (newYear_) {
            // Market record 0 of a new year: the new file's record 0 stands for it already.
            // Repeating it at position 1 would leave a record past the market's own when the
            // year holds no other (a year without raw data holds one empty record).
            outputPosition_ = 0;
            if (!inside) {
                if (auto halt = loadFirstRecord()) {
                    return halt;
                }
            }
        } else {
            ++outputPosition_;
            if (!inside) {
                if (auto halt = repeatPreviousRecord()) {
                    return halt;
                }
            }
        }
    } while (!inside && !complete_);
    return std::nullopt;
}

Outcome Runtime::nexttimeProfit() {
    if (auto halt = advanceAlongMarket()) {
        return halt;
    }
    if (complete_) {
        return std::nullopt;
    }
    outputPosition_ = chartadjust_ == kLeaveRebuildFile ? 0 : outputPosition_ + 1;
    if (newYear_) {
        outputPosition_ = 0;
    } else {
        moveIndicatorsOn();
    }
    return std::nullopt;
}

Outcome Runtime::nexttimeInFull() {
    forgetSteps();
    switch (chartType()) {
        case ChartType::Market:
            return nexttimeMarket();
        case ChartType::Indicator:
            return nexttimeIndicator();
        case ChartType::Profit:
            return nexttimeProfit();
        case ChartType::None:
            break;
    }
    return failure(msg::wrongFileType(yearFileBase_));
}

}  // namespace oprocedu
