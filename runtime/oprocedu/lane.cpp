// The lane: the usual steps of a run, taken by the caller without a call (oprocedu.h). Each of
// them is what nexttimeInPlace() and the in-place reads and writes do; the runtime hands the
// caller the decoded market records, the indicator inputs' read windows and the output's
// gathered writes, and when the caller next calls it, it counts the records written and moves
// its own state on by the steps taken. The caller converts the indicator records itself, a
// step at a time: a pass over many records would stand apart from the chartable's own work,
// where a step's conversion runs beside it.
//
// A market run's steps are worked out here ahead, all of them in one pass: the clock, the raw
// input's walk to each step's record, and the record each step writes, which is the raw
// record's own bytes under the step's stamp unless the chartable changes its values (the
// caller checks that, and calls the runtime if it did).

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "runtime/oprocedu/records.hpp"
#include "runtime/oprocedu/runtime.hpp"

namespace oprocedu {

// The caller takes a step's market record and stamp straight from the decoded window.
static_assert(sizeof(oprocedu_lane_step) == sizeof(MarketWindow::Record));
static_assert(offsetof(oprocedu_lane_step, market) == offsetof(DecodedMarket, market));
static_assert(offsetof(oprocedu_lane_step, clock) == offsetof(DecodedMarket, stamp));
static_assert(sizeof(Stamp) == sizeof(oprocedu_lane_step::clock) &&
              std::is_standard_layout_v<Stamp>);
static_assert(std::size(oprocedu_lane{}.inputs) == kIndicatorInputs);

namespace {

// The lane's raw input number when there is none: no number of a byte.
constexpr long long kNoRawInput = 256;

void empty(oprocedu_lane& lane) {
    lane.step = 0;
    lane.steps = 0;
    lane.current = nullptr;
    lane.written = 0;
    lane.writable = 0;
    lane.marketsteps = 0;
    lane.marketcurrent = nullptr;
    lane.raw = kNoRawInput;
    for (auto& input : lane.inputs) {
        input.end = 0;
    }
}

}  // namespace

void Runtime::bindLane(oprocedu_lane* lane, const unsigned char** clock) {
    lane_ = lane;
    clockHolder_ = clock;
    empty(*lane_);
    lane_->out = nullptr;
    for (auto& input : lane_->inputs) {
        input.records = nullptr;
    }
}

void Runtime::enterLane() noexcept {
    if (lane_ == nullptr || clockHolder_ == nullptr || laneOpen_) {
        return;
    }
    // Where nexttimeInPlace() would take the next step: the record of this one in the decoded
    // window, and steps up to stepLimit_.
    const ChartType type = chartType();
    const std::int64_t here = marketPosition_;
    const MarketWindow::Record* record = marketWindow_.find(here);
    if ((type != ChartType::Indicator && type != ChartType::Profit) || complete_ ||
        anyRawOpen_ || record == nullptr || decodedRecord_ != record ||
        decodedPosition_ != here || stepLimit_ < here) {
        return;
    }
    std::int64_t last = std::min<std::int64_t>(stepLimit_, here + OPROCEDU_LANE_STEPS - 1);
    // A step outside the indicator's times repeats the record before it (nexttimeIndicator):
    // the lane ends before it. findSteps had the window note such records, for an indicator
    // run with times to keep to; in any other run none is noted.
    last = std::min(last, marketWindow_.firstOutside(here + 1) - 1);
    const std::int64_t steps = last - here + 1;
    // Records are written in place while each is the next one of the output, with room for
    // it among the gathered writes; a profit run that leaves the rebuild file alone writes
    // over one record, which the general write does.
    std::int64_t writable = 0;
    if (output_ && outputPosition_ == output_->count() &&
        !(type == ChartType::Profit && chartadjust_ == kLeaveRebuildFile)) {
        writable = std::min(steps, static_cast<std::int64_t>(output_->appendRoom()));
    }
    static_assert(formats::RecordFile::kAppendSlack >= 8 - formats::IndicatorRecord::kSize);
    lane_->written = 0;
    lane_->writable = writable;
    lane_->out = writable > 0 ? output_->appendSpace() : nullptr;
    lane_->step = 0;
    lane_->steps = steps;
    lane_->current = reinterpret_cast<const oprocedu_lane_step*>(record);
    laneOpen_ = true;
}

void Runtime::enterMarketLane() noexcept {
    if (lane_ == nullptr || clockHolder_ == nullptr || laneOpen_ ||
        chartType() != ChartType::Market || closeOnly_ || complete_ || firstRawRead_ ||
        noRawData_ || openRawCount_ != 1 || !current_.complete() ||
        current_.dateKey() < latestRawDate_ || current_.dateKey() > endDateKey_ ||
        current_.yearKey() > yearKey_ || clockKey_ != current_.timeKey() || !output_ ||
        outputPosition_ != output_->count()) {
        return;
    }
    const int rawNumber = openRaws_[0] + 1;
    const Input& input = raws_[openRaws_[0]];
    // Step 0 is the step just taken: Nexttime copied its record to marketdata, and a read of
    // the raw input gives that same record.
    const Input::Decoded* here = input.cached();
    if (input.ended || here == nullptr || here != lastRawCopied_ || anyValueZero(here->record)) {
        return;
    }
    std::uint8_t* out = output_->appendSpace();
    const std::size_t limit = std::min(kMarketLaneSteps, output_->appendRoom());
    if (out == nullptr || limit < 2) {
        return;
    }
    // Each step's record and stamp for the caller, the record it writes into the output, and
    // the raw record it found, for leaveMarketLane().
    const auto take = [&](std::size_t k, const Input::Decoded& record,
                          const Stamp& clock) __attribute__((always_inline)) {
        copyDecodedMarket(marketLaneSteps_[k].market, record.record);
        marketLaneSteps_[k].stamp = clock;
        marketLaneRecords_[k] = &record;
        std::uint8_t* at = out + k * formats::QuoteRecord::kSize;
        clock.toCompleteField(at + formats::QuoteRecord::kTimestamp);
        std::memcpy(at + formats::QuoteRecord::kLast, record.values.data(), kRawValueBytes);
    };
    take(0, *here, current_);
    // Then each step as marketStepInPlace() takes it from the one before, on the same day (its
    // date and year are those of step 0, checked above): a step that it would leave to
    // nexttimeMarket, that finds its record ahead (the walk then holds the record before, which
    // the read gives) or outside the decoded run, or whose record holds a zero, is the
    // runtime's. A step whose record matches is on that record's date: not off the raw dates,
    // and the dates do not differ.
    Stamp clock = current_;
    std::int64_t position = input.position;
    int minutes = clockMinutes_;
    const std::int64_t count = input.file->count();
    bool differs = false;
    std::size_t steps = 1;
    for (; steps < limit; ++steps) {
        minutes += stepLength_;
        Stamp next;
        if (!laterOnTheDay(clock, minutes, next)) {
            break;
        }
        clock = next;
        const Input::Decoded* record = nullptr;
        Match last = Match::Behind;
        while (last == Match::Behind && position < count &&
               (record = input.runAt(position)) != nullptr) {
            last = matchWholeStampsAt(record->window, clock, differs);
            if (last == Match::Behind) {
                ++position;
            }
        }
        if (last != Match::Match || anyValueZero(record->record)) {
            break;
        }
        take(steps, *record, clock);
    }
    if (steps < 2) {
        return;
    }
    lane_->step = 0;
    lane_->written = 0;
    lane_->marketsteps = static_cast<long long>(steps);
    lane_->marketcurrent = reinterpret_cast<const oprocedu_lane_step*>(&marketLaneSteps_[0]);
    lane_->raw = rawNumber;
    laneOpen_ = true;
    marketLane_ = true;
}

// The records written are in place in the output already; the steps taken leave the clock
// and the walk where the lane's walk found them.
void Runtime::leaveMarketLane(std::int64_t taken, std::int64_t written) noexcept {
    assert(taken >= 0 && taken < lane_->marketsteps && written >= 0 && written <= taken + 1);
    if (written > 0) {
        output_->appendInPlace(static_cast<std::size_t>(written));
        outputPosition_ += written;
    }
    if (taken > 0) {
        const Input::Decoded* record = marketLaneRecords_[static_cast<std::size_t>(taken)];
        raws_[openRaws_[0]].position = record->position;
        current_ = marketLaneSteps_[static_cast<std::size_t>(taken)].stamp;
        clockKey_ = current_.timeKey();
        clockMinutes_ = minutesOfDigits(current_);
        latestRawDate_ = record->stamp.dateKey();
        dateDiffers_ = false;
        offDate_ = false;
        lastRawCopied_ = record;
    }
    marketLane_ = false;
}

void Runtime::leaveLane() noexcept {
    if (!inLane()) {
        return;
    }
    if (marketLane_) {
        leaveMarketLane(lane_->step, lane_->written);
    } else {
        leaveIndicatorLane(lane_->step, lane_->written);
    }
    *clockHolder_ = clockBytes();
    empty(*lane_);
    laneOpen_ = false;
}

void Runtime::leaveIndicatorLane(std::int64_t taken, std::int64_t written) noexcept {
    assert(taken >= 0 && taken < lane_->steps && written >= 0 && written <= lane_->writable);
    // The records first, written at the steps they belong to: the next ones of the output,
    // one after the other in its gathered writes.
    if (written > 0) {
        assert(output_->appendSpace() == lane_->out &&
               static_cast<std::size_t>(written) <= output_->appendRoom());
        output_->appendInPlace(static_cast<std::size_t>(written));
    }
    // Then the steps, each as nexttimeInPlace() takes it; marketdata holds the last step's
    // market record already.
    if (taken > 0) {
        const ChartType type = chartType();
        // The lane's steps leave the runtime's position on step 0.
        const std::int64_t position = marketPosition_ + taken;
        const MarketWindow::Record& record = marketWindow_.at(position);
        marketPosition_ = position;
        decodedRecord_ = &record;
        decodedPosition_ = position;
        current_ = record.stamp;
        newYear_ = false;
        if (type == ChartType::Indicator) {
            offDate_ = true;
        }
        for (int i = 0; i < openIndicatorCount_; ++i) {
            indicators_[openIndicators_[static_cast<std::size_t>(i)]].position += taken;
        }
        outputPosition_ = type == ChartType::Profit && chartadjust_ == kLeaveRebuildFile
                              ? 0
                              : outputPosition_ + taken;
    }
}

bool Runtime::readLaneInput(int n) noexcept {
    if (!inLane() || marketLane_ || n < 1 || n > kIndicatorInputs) {
        return false;
    }
    const Input& input = indicators_[static_cast<std::size_t>(n - 1)];
    if (!input.isOpen()) {
        return false;
    }
    // The input's position at the lane's step 0 is its position still.
    const std::int64_t step = lane_->step;
    const auto i = static_cast<std::uint64_t>(input.position + step - input.readableFirst);
    if (i >= input.readable) {
        return false;
    }
    const std::uint64_t count =
        std::min(input.readable - i, static_cast<std::uint64_t>(lane_->steps - step));
    const std::uint8_t* bytes = input.readableBytes + i * formats::IndicatorRecord::kSize;
    // Placed where step 0's record would lie, so that the caller indexes it by step alone:
    // only steps from this one to end are ever read through it.
    oprocedu_lane_input& part = lane_->inputs[n - 1];
    part.records = reinterpret_cast<const unsigned char*>(
        reinterpret_cast<std::uintptr_t>(bytes) -
        static_cast<std::uintptr_t>(step) * formats::IndicatorRecord::kSize);
    part.end = step + static_cast<long long>(count);
    decodeIndicator(bytes, *indicator_);
    return true;
}

}  // namespace oprocedu
