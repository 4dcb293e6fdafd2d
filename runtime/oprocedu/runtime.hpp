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
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/real6.hpp"
#include "runtime/formats/record_file.hpp"
#include "runtime/oprocedu/halt.hpp"
#include "runtime/oprocedu/oprocedu.h"
#include "runtime/oprocedu/records.hpp"
#include "runtime/oprocedu/stamp.hpp"

namespace oprocedu {

inline constexpr int kRawInputs = 6;
inline constexpr int kIndicatorInputs = 18;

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
    // The reads of every step are inline where they only copy a record decoded already.
    [[nodiscard]] Outcome readrawstockfile(int n) {
        if (!noRawData_ && !firstRawRead_ && n >= 1 && n <= kRawInputs) {
            const Input& input = raws_[static_cast<std::size_t>(n - 1)];
            if (const Input::Decoded* record = input.isOpen() ? input.cached() : nullptr) {
                copyMarket(*market_, record->record);
                latestRawDate_ = record->stamp.dateKey();
                return std::nullopt;
            }
        }
        return readRawStock(n);
    }
    [[nodiscard]] Outcome readmarketfile() {
        if (marketInput_ && marketPosition_ == decodedPosition_) {
            copyMarket(*market_, decodedMarket_);
            return std::nullopt;
        }
        return readMarketAt(marketPosition_);
    }
    [[nodiscard]] Outcome readindicatorfile(int n);
    std::string_view currentdate() const { return current_.date(); }
    [[nodiscard]] Outcome writechartdatafile() {
        // An indicator or profit record appended in place, the usual write, is inline.
        const ChartType type = chartType();
        if ((type == ChartType::Indicator || type == ChartType::Profit) && output_ &&
            outputPosition_ == output_->count()) {
            if (std::uint8_t* out = output_->appendSpace()) {
                if (auto ok = encodeIndicator(*indicator_, out); !ok) [[unlikely]] {
                    return realError(ok.error(), "indicator record");
                }
                output_->appendInPlace();
                return std::nullopt;
            }
        }
        return writeChartData();
    }
    [[nodiscard]] Outcome nexttime();
    bool alldone() const { return complete_; }
    // Closes every file; the Halt carries kExitComplete unless a last write failed.
    [[nodiscard]] Halt done();

    // Puts every record written so far on disk, as an ending program must.
    void flushAll();

    // The run's state, for tests and diagnostics.
    std::string_view currentStamp() const { return current_.view(); }
    int listSlot() const { return slot_; }
    int tolerance() const { return tolerance_; }
    ChartType chartType() const {
        if (slot_ == formats::ChartListRecord::kMarketSlot) {
            return ChartType::Market;
        }
        if (slot_ == formats::ChartListRecord::kProfitSlot) {
            return ChartType::Profit;
        }
        if (slot_ >= 1 && slot_ <= formats::ChartListRecord::kIndicatorSlots) {
            return ChartType::Indicator;
        }
        return ChartType::None;
    }

  private:
    // Where a record with a whole stamp matches a step: its date, and the time keys (as
    // timeKeyOf) tolerance minutes either side of its time of day.
    struct MatchWindow {
        std::uint64_t date = 0;
        std::uint32_t lo = 0, hi = 0;
        static MatchWindow of(const Stamp& record, int tolerance) {
            const int minutes = minutesOf(record);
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
        // Records already decoded (raw inputs), by position; -1 is none.
        struct Decoded {
            std::int64_t position = -1;
            oprocedu_market record{};
            Stamp stamp;
            MatchWindow window;  // of a whole stamp, for the run's tolerance
        };
        std::array<Decoded, 2> decoded{};
        int nextSlot = 0;
        bool isOpen() const { return file.has_value(); }
        // The record at position, decoded: from the last two if it is one of them (the
        // alignment's usual case, inline), else from the file. The input must be open.
        std::expected<const Decoded*, formats::FileError> record(int tolerance,
                                                                 const Warnings& warn) {
            if (const Decoded* hit = cached()) {
                return hit;
            }
            return decode(tolerance, warn);
        }
        // The record at position if it is one of the last two decoded, else nullptr.
        const Decoded* cached() const {
            return decoded[0].position == position   ? &decoded[0]
                   : decoded[1].position == position ? &decoded[1]
                                                     : nullptr;
        }
        std::expected<const Decoded*, formats::FileError> decode(int tolerance,
                                                                 const Warnings& warn);
        // A raw record's stamp as a writer of the system makes it: twelve digits of the file's
        // own year, or the placeholder of a new file.
        bool soundStamp(const Stamp& stamp) const;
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
    Outcome writeChartData();  // writechartdatafile, all cases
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
    Outcome readRawInput(int n);
    Outcome readRawStock(int n);  // readrawstockfile, all cases

    // Stepping (stepping.cpp).
    Stamp advanceWithDayCheck(const Stamp& stamp);
    Match matchCurrent(const Stamp& record);
    Match matchWholeStamps(const MatchWindow& record);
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
    bool insideIndicatorWindow() const;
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
    int slot_ = 0;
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
    bool complete_ = false;
    bool firstRawRead_ = true;
    bool noRawData_ = false;
    bool newYear_ = false;
    bool offDate_ = true;
    bool moreDays_ = true;
    bool dateDiffers_ = false;

    // Files.
    std::optional<formats::RecordFile> marketInput_;
    std::int64_t marketPosition_ = 0;
    oprocedu_market decodedMarket_{};    // the market record last read from the file,
    std::int64_t decodedPosition_ = -1;  // at this position
    Stamp decodedStamp_;                 // and its stamp
    std::array<Input, kIndicatorInputs> indicators_;
    std::array<Input, kRawInputs> raws_;
    // Whether any input of a kind is open, so steps skip the loops over none.
    bool anyIndicatorOpen_ = false;
    bool anyRawOpen_ = false;
    std::optional<formats::RecordFile> output_;
    std::int64_t outputPosition_ = 0;
};

}  // namespace oprocedu
