#pragma once
// The chartable runtime: set-up, time stepping, inputs and output of one chartable run.
//
// A chartable calls howtochart() first, then opens its inputs, then per step reads its inputs,
// computes marketdata or indicatordata, calls writechartdatafile() and nexttime() until
// alldone(), then done(). The runtime owns the clock: nexttime() moves the current time stamp
// through the level's date window, one calendar year of files at a time, and keeps every open
// input on the record of the current step.
//
// Calls that can end the program return an Outcome; a Halt in it says with which exit code and
// why. The C interface (oprocedu.h) turns it into the program's end; tests look at it.

#include <array>
#include <cstdint>
#include <cstring>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/real6.hpp"
#include "runtime/formats/record_file.hpp"
#include "runtime/oprocedu/halt.hpp"
#include "runtime/oprocedu/market_window.hpp"
#include "runtime/oprocedu/oprocedu.h"
#include "runtime/oprocedu/records.hpp"
#include "runtime/oprocedu/stamp.hpp"

namespace oprocedu {

inline constexpr int kRawInputs = 6;
inline constexpr int kIndicatorInputs = 18;
// The bytes of a market record's four values.
inline constexpr std::size_t kRawValueBytes =
    formats::QuoteRecord::kSize - formats::QuoteRecord::kLast;
// The buffers of the year files a run reads and writes from end to end: larger than a
// record file's own, for fewer system calls (over two million steps 256 KB did best of
// 64 KB to 1 MB, once freed buffers are kept for the next year's files: see c_api.cpp).
inline constexpr std::size_t kYearFileBufferBytes = 256 * 1024;
// The chartadjust that leaves the rebuild-state record alone; a profit chartable run with it
// writes its one record over and over.
inline constexpr int kLeaveRebuildFile = 255;

enum class ChartType { None, Indicator, Market, Profit };

class Runtime {
  public:
    // The runtime fills and writes its own records until bind() hands it the caller's.
    Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void bind(oprocedu_market* marketdata, oprocedu_indicator* indicatordata);
    // Where the lines about damaged input records go (one line each, without its newline);
    // standard error unless a caller says otherwise.
    using Warnings = std::function<void(std::string_view)>;
    void setWarnings(Warnings warn) { warn_ = std::move(warn); }
    oprocedu_market& marketdata() { return *market_; }
    oprocedu_indicator& indicatordata() { return *indicator_; }

    [[nodiscard]] Outcome howtochart(int style, int chartadjust, std::string_view datafilename);
    [[nodiscard]] Outcome openrawstockfile(int n, std::string_view name);
    [[nodiscard]] Outcome openindicatorfile(int n, std::string_view name);
    [[nodiscard]] Outcome openmarketfile();
    [[nodiscard]] Outcome readrawstockfile(int n) {
        return readrawstockfileInPlace(n) ? std::nullopt : readrawstockfileInFull(n);
    }
    [[nodiscard]] Outcome readmarketfile() {
        return readmarketfileInPlace() ? std::nullopt : readmarketfileInFull();
    }
    [[nodiscard]] Outcome readindicatorfile(int n) {
        return readindicatorfileInPlace(n) ? std::nullopt : readindicatorfileInFull(n);
    }
    std::string_view currentdate() const { return current_.date(); }
    // The step's stamp as it lies in memory, where it stays for the whole run (see
    // oprocedu_bind_clock).
    const unsigned char* clockBytes() const {
        return reinterpret_cast<const unsigned char*>(&current_);
    }
    [[nodiscard]] Outcome writechartdatafile() {
        return writechartdatafileInPlace() ? std::nullopt : writechartdatafileInFull();
    }
    [[nodiscard]] Outcome nexttime() { return nexttimeInPlace() ? std::nullopt : nexttimeInFull(); }

    // The calls of every step, done in place where nothing can go wrong: true when done;
    // false when not even begun, and the call above must do it (and say why it fails, if it
    // does). They allocate nothing and throw nothing, so the C interface calls them first,
    // with no Outcome to return and no exception guard. All inline.
    bool readrawstockfileInPlace(int n) noexcept {
        // A record the alignment decoded already, once the clock runs.
        if (!noRawData_ && !firstRawRead_ && n >= 1 && n <= kRawInputs) {
            const Input& input = raws_[static_cast<std::size_t>(n - 1)];
            if (const Input::Decoded* record = input.isOpen() ? input.cached() : nullptr) {
                copyDecodedMarketIfChanged(*market_, record->record);
                lastRawCopied_ = record;
                latestRawDate_ = record->stamp.dateKey();
                return true;
            }
        }
        return false;
    }
    bool readmarketfileInPlace() noexcept {
        // Every step reads its market record twice (the clock, then the chartable): the
        // second read is a copy of the first.
        if (marketInput_ && marketPosition_ == decodedPosition_) [[likely]] {
            copyDecodedMarketIfChanged(*market_, decodedRecord_->market);
            return true;
        }
        return false;
    }
    bool readindicatorfileInPlace(int n) noexcept {
        if (n >= 1 && n <= kIndicatorInputs) [[likely]] {
            const Input& input = indicators_[static_cast<std::size_t>(n - 1)];
            const auto i = static_cast<std::uint64_t>(input.position - input.readableFirst);
            if (i < input.readable) [[likely]] {
                decodeIndicator(input.readableBytes + i * formats::IndicatorRecord::kSize,
                                *indicator_);
                return true;
            }
        }
        return false;
    }
    bool writechartdatafileInPlace() noexcept {
        // A record appended where it goes, encoded straight into the output's buffer.
        if (!output_ || outputPosition_ != output_->count()) {
            return false;
        }
        std::uint8_t* out = output_->appendSpace();
        if (out == nullptr) {
            return false;
        }
        switch (chartType()) {
            case ChartType::Indicator:
            case ChartType::Profit:
                if (!encodeIndicatorAppended(*indicator_, out)) [[unlikely]] {
                    return false;  // written again, and reported, by writechartdatafileInFull
                }
                output_->appendInPlace();
                return true;
            case ChartType::Market:
                return writeMarketInPlace(out);
            case ChartType::None:
                break;
        }
        return false;
    }
    // The market chartable's case: out of line, so that an indicator's or a profit's record
    // is written without saving registers for it.
    [[gnu::noinline]] bool writeMarketInPlace(std::uint8_t* out) noexcept {
        if (current_.complete() && copyRawValues(out)) [[likely]] {
            setStamp(*market_, current_);
            current_.toField(out + formats::QuoteRecord::kTimestamp);
        } else if (!encodeMarket(*market_, current_, out)) [[unlikely]] {
            return false;
        }
        output_->appendInPlace();
        ++outputPosition_;
        return true;
    }
    // Indicator and profit chartables without raw inputs, on to the next market record of
    // the year: inside the indicator window, with the record in the read window already.
    // Market chartables: marketStepInPlace.
    bool nexttimeInPlace() noexcept {
        const ChartType type = chartType();
        if (type == ChartType::Market) {
            return marketStepInPlace();
        }
        // What the usual step checks is the same for every step up to stepLimit_: one test.
        const std::int64_t next = marketPosition_ + 1;
        if (next > stepLimit_ && !findSteps(next)) [[unlikely]] {
            return false;
        }
        const MarketWindow::Record& record = marketWindow_.at(next);
        const Stamp stamp = record.stamp;
        if (type == ChartType::Indicator && !insideIndicatorWindow(stamp)) {
            return false;  // the record before it is repeated: nexttimeIndicator
        }
        marketPosition_ = next;
        if (newYear_) {  // stored only when it changes: most steps need no store here
            newYear_ = false;
        }
        decodedRecord_ = &record;
        decodedPosition_ = next;
        current_ = stamp;
        copyDecodedMarket(*market_, record.market);
        if (type == ChartType::Indicator && !offDate_) {
            offDate_ = true;  // as an alignment of no raw input leaves it
        }
        moveIndicatorsOn();
        outputPosition_ = type == ChartType::Profit && chartadjust_ == kLeaveRebuildFile
                              ? 0
                              : outputPosition_ + 1;
        return true;
    }
    // The same calls by their general paths alone: every case, every check, every failure,
    // where the ...InPlace() ones above do only the usual case. The calls above are these
    // unless the in-place path did the work; tests hold the two against each other.
    [[nodiscard]] Outcome readrawstockfileInFull(int n);
    [[nodiscard]] Outcome readmarketfileInFull() { return readMarketAt(marketPosition_); }
    [[nodiscard]] Outcome readindicatorfileInFull(int n);
    [[nodiscard]] Outcome writechartdatafileInFull();
    [[nodiscard]] Outcome nexttimeInFull();

    // The caller's lane (oprocedu.h), and where it keeps the address of the step's stamp,
    // which the lane's steps move and leaveLane() puts back on clockBytes().
    void bindLane(oprocedu_lane* lane, const unsigned char** clock);
    // Fills the lane in from the current step, when the steps ahead are the usual steps of
    // nexttimeInPlace(); leaves it empty otherwise. After a step.
    void enterLane() noexcept;
    // The same for a market run, after a step that marketStepInPlace() took: the steps that
    // follow it as marketStepInPlace() would take them, as long as each finds its raw record
    // in the decoded run and its record can be written as it was read.
    void enterMarketLane() noexcept;
    // Takes over what the caller did in the lane, as if it had made the calls of those steps
    // itself (the records written, then the steps taken), and empties it. Every call but the
    // lane's own ones begins with it. Nothing in it can fail: the records are in the output's
    // gathered writes already, where enterLane() left room for every one the lane can take.
    void leaveLane() noexcept;
    // Indicator input n's records from the lane's current step on, in its read window, into
    // its part of the lane, and this step's one into indicatordata: false if the read window
    // does not hold it (the lane is then as it was).
    bool readLaneInput(int n) noexcept;
    // Whether the lane holds steps; asked by every call of every step, so kept here.
    bool inLane() const { return laneOpen_; }

    bool alldone() const { return complete_; }
    // Closes every file; the Halt carries kExitComplete unless a last write failed.
    [[nodiscard]] Halt done();

    // Puts every record written so far on disk, as an ending program must.
    void flushAll();

    // The run's state, for tests and diagnostics.
    std::string_view currentStamp() const { return current_.view(); }
    int listSlot() const { return slot_; }
    int tolerance() const { return tolerance_; }
    // Decided by the list slot; kept with it, since every call of every step asks.
    ChartType chartType() const { return type_; }

  private:
    // Where a record with a whole stamp matches a step: its date, and the time keys (as
    // timeKeyOf) tolerance minutes either side of its time of day.
    struct MatchWindow {
        std::uint64_t date = 0;
        std::uint32_t lo = 0, hi = 0;
        static MatchWindow of(const Stamp& record, int tolerance) {
            return around(record, minutesOf(record), tolerance);
        }
        // The same for a stamp of twelve digits.
        static MatchWindow ofDigits(const Stamp& record, int tolerance) {
            return around(record, minutesOfDigits(record), tolerance);
        }
        static MatchWindow around(const Stamp& record, int minutes, int tolerance) {
            return {record.dateKey(), timeKeyOf(minutes - tolerance),
                    timeKeyOf(minutes + tolerance)};
        }
    };
    struct Input {
        std::optional<formats::RecordFile> file;
        std::string name;  // base name, for reopening in the next year
        std::int64_t position = 0;
        bool ended = false;
        // Raw inputs: the year of the file (as Stamp::yearKey), which every record's stamp
        // carries, and the last damaged record reported, so each is reported once.
        std::uint32_t yearKey = 0;
        std::int64_t reportedThrough = -1;
        // Indicator inputs: the records that reads take in place, `readable` of them from
        // readableFirst on, at readableBytes in the file's read window, as a general read left
        // it. Nothing else changes that window (the file is read only, and only the general
        // read reads it), and nothing is readable once the file is closed or opened again.
        const std::uint8_t* readableBytes = nullptr;
        std::int64_t readableFirst = 0;
        std::uint64_t readable = 0;
        // Records already decoded (raw inputs), by position; -1 is none. The record comes
        // first and each entry starts a cache line, so that its wide moves stay on one.
        struct alignas(64) Decoded {
            oprocedu_market record{};
            std::int64_t position = -1;
            // The four values as the file holds them, which record holds decoded: set with it
            // by fill(), zero where it is zero.
            std::array<std::uint8_t, kRawValueBytes> values{};
            void fill(const std::uint8_t* bytes) {
                decodeMarket(bytes, record);
                std::memcpy(values.data(), bytes + formats::QuoteRecord::kLast, values.size());
            }
            void clear() {
                record = oprocedu_market{};
                values = {};
            }
            Stamp stamp;
            MatchWindow window;  // of a whole stamp, for the run's tolerance
        };
        std::array<Decoded, 2> decoded{};
        int nextSlot = 0;
        // Raw inputs: the records of the read window from the walk's position on, decoded in
        // one pass when the walk first reaches them (loadRun), kRunRecords at most: few
        // enough that they stay in the processor's nearest cache while the steps take them
        // (a whole window's worth is slower). Entries with a position of -1 (a stamp that is
        // not sound) do not count: decode() deals with those records.
        static constexpr std::size_t kRunRecords = 128;
        std::vector<Decoded> run;
        std::int64_t runFirst = 0;
        std::uint64_t runCount = 0;
        bool isOpen() const { return file.has_value(); }
        // The record at position, decoded: from the last two if it is one of them (the
        // alignment's usual case, inline), else from the file. The input must be open.
        std::expected<const Decoded*, formats::FileError> record(int tolerance,
                                                                 const Warnings& warn) {
            if (const Decoded* hit = recordInPlace(tolerance)) {
                return hit;
            }
            return decode(tolerance, warn);
        }
        // The record at position if it is one of the last two decoded, or in the read window
        // with a sound stamp (the walk's usual next one, decoded now); else nullptr. No system
        // call, no warning.
        const Decoded* recordInPlace(int tolerance) noexcept {
            if (const Decoded* hit = cached()) {
                return hit;
            }
            if (!inRunRange() && loadRun(tolerance)) [[likely]] {
                return inRun();
            }
            return nullptr;
        }
        // The record at position if it was decoded already (in the run, or one of the last
        // two decode() made), else nullptr.
        const Decoded* cached() const {
            if (const Decoded* hit = inRun()) [[likely]] {
                return hit;
            }
            return decoded[0].position == position   ? &decoded[0]
                   : decoded[1].position == position ? &decoded[1]
                                                     : nullptr;
        }
        bool inRunRange() const {
            return static_cast<std::uint64_t>(position - runFirst) < runCount;
        }
        const Decoded* inRun() const { return runAt(position); }
        const Decoded* runAt(std::int64_t at) const {
            const auto i = static_cast<std::uint64_t>(at - runFirst);
            return i < runCount && run[static_cast<std::size_t>(i)].position == at
                       ? &run[static_cast<std::size_t>(i)]
                       : nullptr;
        }
        // Decodes the run from position on: false when the read window does not hold the
        // record at position. Out of line, so the steps save no registers for it.
        [[gnu::noinline]] bool loadRun(int tolerance) noexcept;
        std::expected<const Decoded*, formats::FileError> decode(int tolerance,
                                                                 const Warnings& warn);
        // A raw record's stamp as a writer of the system makes it: twelve digits of the file's
        // own year, or the placeholder of a new file.
        bool soundStamp(const Stamp& stamp) const { return sound(stamp) || isPlaceholder(stamp); }
        // Twelve digits of the file's own year: every stamp but the placeholder's.
        bool sound(const Stamp& stamp) const {
            return stamp.completeDigits() && stamp.yearKey() == yearKey;
        }
        static bool isPlaceholder(const Stamp& stamp);
        // A damaged record stands in as the good record nearest before it (after it, at the
        // file's start), so the walk passes it as if it were not there.
        std::expected<void, formats::FileError> standIn(Decoded& slot, int tolerance);
    };
    enum class Match { Match, Ahead, Behind };

    // Set-up and output (setup.cpp).
    Outcome readSettings();
    Outcome findSlot(std::string_view datafilename);
    Outcome checkDateWindow() const;
    Outcome storeChartStyle(int style, int chartadjust);
    Outcome createOutputYearFile();
    Outcome closeOutputs();
    // The scratch file's last contents are the previous build's records of the year written
    // last, or (after a failed last write) records that never took the year file's name.
    // Once removed, the run writes no more year files over a scratch file.
    void removeScratch();
    Outcome writeMarketRecord();
    Outcome writeIndicatorRecord(std::int64_t position);
    Outcome repeatPreviousRecord();
    Halt realError(formats::Real6Error error, std::string_view what) const;

    // Inputs (inputs.cpp).
    Outcome openRaw(int n, std::string_view name);
    Outcome openIndicator(int n, std::string_view name);
    // Follows: the clock moves to the stamp of the record read.
    enum class MarketClock { Stays, Follows };
    Outcome readMarketAt(std::int64_t position, MarketClock clock = MarketClock::Stays);
    // Raw input n's record at its position into marketdata, its stamp the latest raw stamp:
    // a read of the record alone, without the first read's start of the clock.
    Outcome copyRawRecord(int n);

    // Stepping (stepping.cpp).
    Stamp advanceWithDayCheck(const Stamp& stamp);
    Match matchCurrent(const Stamp& record);
    Match matchWholeStamps(const MatchWindow& record);
    // The same against the given clock stamp, saying whether the dates differ in `differs`.
    Match matchWholeStampsAt(const MatchWindow& record, const Stamp& clock, bool& differs) const;
    bool marketStepInPlace() noexcept;
    // The step of a complete clock stamp to `minutes` after midnight on the same day, into
    // next: false when the market day or a stamp's time of day does not reach that far, or it
    // is no later than the clock.
    bool laterOnTheDay(const Stamp& clock, int minutes, Stamp& next) const {
        const std::uint32_t time = timeKeyOf(minutes);
        if (time > marketEndKey_ || minutes > kLatestMinute) {
            return false;
        }
        next = clock.withTimeKey(time);
        return clock < next;
    }
    // How far steps in place go as things stand (nexttimeInPlace): to the last market record
    // of the year that the decoded read window holds, or nowhere (-1). Every general path
    // forgets it, as it may change what it depends on. findSteps works it out again from the
    // step to `next` on, decoding the read window there if need be: false when that step
    // cannot be done in place.
    std::int64_t stepLimit_ = -1;
    void forgetSteps() noexcept { stepLimit_ = -1; }
    [[gnu::noinline]] bool findSteps(std::int64_t next) noexcept;
    Outcome alignRawInputs();
    Outcome advanceClock();
    Outcome advanceAlongMarket();
    Outcome openNewYear();
    Outcome nexttimeMarket();
    Outcome nexttimeIndicator();
    Outcome loadFirstRecord();
    Outcome nexttimeProfit();
    bool allRawEnded() const;
    void noteOpenInputs();
    // A market record whose values are those of the raw record copied last, bit for bit,
    // written with that record's bytes: encoding the values gives those very bytes (every
    // Real6 but zero decodes to a double that encodes back to it; zero is encoded, since a
    // zero exponent may come with other bytes that are not zero). True when written.
    bool copyRawValues(std::uint8_t* out) const noexcept {
        if (lastRawCopied_ == nullptr) {
            return false;
        }
        const auto bitsOf = [](double x) {
            std::uint64_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            return bits;
        };
        const oprocedu_market& now = *market_;
        const oprocedu_market& read = lastRawCopied_->record;
        const std::uint64_t last = bitsOf(now.last), high = bitsOf(now.high),
                            low = bitsOf(now.low), volume = bitsOf(now.volume);
        if (((last ^ bitsOf(read.last)) | (high ^ bitsOf(read.high)) | (low ^ bitsOf(read.low)) |
             (volume ^ bitsOf(read.volume))) != 0 ||
            anyValueZero(now)) {
            return false;
        }
        std::memcpy(out + formats::QuoteRecord::kLast, lastRawCopied_->values.data(),
                    kRawValueBytes);
        return true;
    }
    // Every open indicator input on to its next record, in step with the market.
    void moveIndicatorsOn() noexcept {
        for (int i = 0; i < openIndicatorCount_; ++i) {
            ++indicators_[openIndicators_[static_cast<std::size_t>(i)]].position;
        }
    }
    bool insideIndicatorWindow(const Stamp& stamp) const {
        if (tolerance_ == 0) {
            return true;
        }
        const std::uint32_t time = stamp.timeKey();
        return indicatorStartKey_ <= time && time <= indicatorEndKey_;
    }
    void setYear(int year);
    std::string destination(std::string_view listName) const;

    Warnings warn_;

    oprocedu_market ownMarket_{};
    oprocedu_indicator ownIndicator_{};
    oprocedu_market* market_ = &ownMarket_;
    oprocedu_indicator* indicator_ = &ownIndicator_;

    // Settings of the level.
    int level_ = 0;
    formats::LevelSettings settings_{};
    formats::ChartListRecord list_{};
    std::string datafilename_;
    std::string yearFileBase_;  // datafilename with the start year, for messages
    // Where each year file is written before it takes its name (formats::RecordFile::rewrite):
    // the start year's file name with ".TMP", in the destination directory.
    std::string scratchPath_;
    int slot_ = 0;
    ChartType type_ = ChartType::None;
    void setSlot(int slot) {
        slot_ = slot;
        type_ = slot == formats::ChartListRecord::kMarketSlot   ? ChartType::Market
                : slot == formats::ChartListRecord::kProfitSlot ? ChartType::Profit
                : slot >= 1 && slot <= formats::ChartListRecord::kIndicatorSlots
                    ? ChartType::Indicator
                    : ChartType::None;
    }
    int chartadjust_ = 0;
    std::string startDate_, endDate_, endYear_;
    std::string marketStart_, marketEnd_, indicatorStart_, indicatorEnd_;
    // The same as text-ordered numbers (Stamp keys), compared on every step.
    std::uint64_t endDateKey_ = 0;
    std::uint32_t marketEndKey_ = 0, indicatorStartKey_ = 0, indicatorEndKey_ = 0;
    std::string sourcePath_, destinationPath_, increment_;
    int stepLength_ = 0;
    bool closeOnly_ = false;
    int tolerance_ = 0;

    // The clock.
    int year_ = 0;
    std::string yearText_;
    std::uint32_t yearKey_ = 0;  // of yearText_, as Stamp::textKey
    Stamp current_;
    std::uint64_t latestRawDate_ = 0;  // the date key of the raw record read last
    // The minutes after midnight of the time key clockKey_, as the last step computed them.
    std::uint32_t clockKey_ = 0;
    int clockMinutes_ = 0;
    bool complete_ = false;
    bool firstRawRead_ = true;
    bool noRawData_ = false;
    bool newYear_ = false;
    bool offDate_ = true;
    bool moreDays_ = true;
    bool dateDiffers_ = false;

    // Files.
    std::optional<formats::RecordFile> marketInput_;
    // The next year's market file, opened by the step that looked for it, until
    // openmarketfile takes it.
    std::optional<formats::RecordFile> probedMarket_;
    MarketWindow marketWindow_;  // its read window decoded, for the steps in place
    std::int64_t marketPosition_ = 0;
    // The market record last read from the file, with its stamp: decoded here by a general
    // path, or in the decoded window by a step in place.
    DecodedMarket decodedMarket_{};
    const DecodedMarket* decodedRecord_ = &decodedMarket_;
    std::int64_t decodedPosition_ = -1;  // at this position
    std::array<Input, kIndicatorInputs> indicators_;
    std::array<Input, kRawInputs> raws_;
    // Whether any raw input is open, so steps skip the alignment of none; and which raw and
    // indicator inputs are, so a step moves them on without looking at the others.
    bool anyRawOpen_ = false;
    std::array<std::uint8_t, kIndicatorInputs> openIndicators_{};
    int openIndicatorCount_ = 0;
    std::array<std::uint8_t, kRawInputs> openRaws_{};
    int openRawCount_ = 0;
    // The raw record last copied into marketdata by a step or a read, for copyRawValues; it
    // may have been decoded again since, with other values, which copyRawValues then sees.
    const Input::Decoded* lastRawCopied_ = nullptr;
    std::optional<formats::RecordFile> output_;
    std::int64_t outputPosition_ = 0;

    // The lane (lane.cpp): the caller's. Its step 0 is at marketPosition_, which stays there
    // until leaveLane() moves it on.
    oprocedu_lane* lane_ = nullptr;
    const unsigned char** clockHolder_ = nullptr;
    bool laneOpen_ = false;
    // A market run's lane: the caller's steps, and the raw record each of them found, where
    // the raw input's walk stands after it, for leaveLane(). The lane lies within one decoded
    // run of the raw input, whose records it points at.
    static constexpr std::size_t kMarketLaneSteps = Input::kRunRecords;
    bool marketLane_ = false;
    std::array<DecodedMarket, kMarketLaneSteps> marketLaneSteps_{};
    std::array<const Input::Decoded*, kMarketLaneSteps> marketLaneRecords_{};
    void leaveMarketLane(std::int64_t taken, std::int64_t written) noexcept;
    void leaveIndicatorLane(std::int64_t taken, std::int64_t written) noexcept;
};

// Whole stamps, in numbers: lo and hi carry the record's date and differ from it only in the
// time of day.
inline Runtime::Match Runtime::matchWholeStampsAt(const MatchWindow& record, const Stamp& clock,
                                                  bool& differs) const {
    const std::uint64_t recordDate = record.date, date = clock.dateKey();
    const std::uint32_t time = clock.timeKey();
    differs = chartType() == ChartType::Market && date != recordDate;
    const bool fromLo = recordDate < date || (recordDate == date && record.lo <= time);
    const bool toHi = date < recordDate || (date == recordDate && time <= record.hi);
    if ((fromLo && toHi) || (tolerance_ == 0 && date == recordDate)) {
        return Match::Match;
    }
    if (date < recordDate || (date == recordDate && time < record.hi)) {
        return Match::Ahead;
    }
    return Match::Behind;
}

}  // namespace oprocedu
