// The output year files, the records written to them, and the end of a run.

#include <unistd.h>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/oprocedu/records.hpp"
#include "runtime/oprocedu/runtime.hpp"

namespace oprocedu {

namespace {

constexpr std::uint8_t kYellow = 14;

}  // namespace

Halt Runtime::realError(formats::Real6Error error, std::string_view what) const {
    return runError(error == formats::Real6Error::Overflow ? kRealOverflow : kInvalidReal,
                    std::string(what) + " of " + printable(current_.view()) + " in " +
                        destination(datafilename_) + ": " + formats::describe(error));
}

namespace {

// A year file written over, as formats::RecordFile::rewrite() writes it, with the runtime's
// buffers and its first record, if it is given one.
std::expected<formats::RecordFile, formats::FileError> rewriteYearFile(
    const std::string& path, std::size_t recordSize, const std::string& scratch,
    std::span<const std::uint8_t> first = {}) {
    auto file = formats::RecordFile::rewrite(path, recordSize, scratch);
    if (file) {
        file->setBufferBytes(kYearFileBufferBytes);
        if (!first.empty()) {
            if (auto ok = file->append(first); !ok) {
                return std::unexpected(ok.error());
            }
        }
    }
    return file;
}

}  // namespace

Outcome Runtime::createOutputYearFile() {
    setYear(year_);  // the two-digit year of every name follows the year
    *market_ = oprocedu_market{};
    indicator_->color = kYellow;

    // Written over in place, in the run's scratch file: a rebuild costs the system far less
    // than truncating first. The scratch file trades names with the year file once it is
    // closed or the program ends (flushAll), and then holds the previous build's records of
    // that year for the next year to write over. A killed build leaves the year file it was
    // writing as the previous build made it, never one whose tail is the previous build's.
    const std::string path = destination(datafilename_);
    const ChartType type = chartType();
    if (type == ChartType::Market) {
        const formats::QuoteRecord::Bytes empty{};
        auto file = rewriteYearFile(path, empty.size(), scratchPath_, empty);
        if (!file) {
            return runError(file.error(), kWriteError);
        }
        output_ = std::move(*file);
        outputPosition_ = 0;
        return std::nullopt;
    }
    if (type == ChartType::Indicator) {
        formats::IndicatorRecord::Bytes bytes;
        if (auto ok = encodeIndicator(*indicator_, bytes.data()); !ok) {
            return realError(ok.error(), "first indicator record");
        }
        auto file = rewriteYearFile(path, bytes.size(), scratchPath_, bytes);
        if (!file) {
            return runError(file.error(), kWriteError);
        }
        output_ = std::move(*file);
    } else {
        auto file = rewriteYearFile(path, formats::IndicatorRecord::kSize, scratchPath_);
        if (!file) {
            return runError(file.error(), kWriteError);
        }
        output_ = std::move(*file);
    }
    outputPosition_ = 0;
    if (auto halt = openmarketfile()) {
        return halt;
    }
    return readMarketAt(0, MarketClock::Follows);
}

// The last records of a year go to disk here: a failure (a full disk) ends the run, or a
// truncated year file would pass for a complete build.
Outcome Runtime::closeOutputs() {
    marketInput_.reset();  // read only: nothing of ours to lose
    if (output_) {
        auto closed = output_->close();
        output_.reset();
        if (!closed) {
            return runError(closed.error(), kWriteError);
        }
    }
    return std::nullopt;
}

Outcome Runtime::writeMarketRecord() {
    // Encoded straight into the output's buffer, as a rule: no copy that would read back
    // bytes just stored.
    if (outputPosition_ == output_->count()) {
        if (std::uint8_t* out = output_->appendSpace()) {
            if (auto ok = encodeMarket(*market_, current_, out); !ok) {
                return realError(ok.error(), "market record");
            }
            output_->appendInPlace();
            ++outputPosition_;
            return std::nullopt;
        }
    }
    formats::QuoteRecord::Bytes bytes;
    if (auto ok = encodeMarket(*market_, current_, bytes.data()); !ok) {
        return realError(ok.error(), "market record");
    }
    if (auto ok = output_->write(outputPosition_, bytes); !ok) {
        return runError(ok.error(), kWriteError);
    }
    ++outputPosition_;
    return std::nullopt;
}

Outcome Runtime::writeIndicatorRecord(std::int64_t position) {
    if (position == output_->count()) {
        if (std::uint8_t* out = output_->appendSpace()) {
            if (auto ok = encodeIndicator(*indicator_, out); !ok) {
                return realError(ok.error(), "indicator record");
            }
            output_->appendInPlace();
            return std::nullopt;
        }
    }
    formats::IndicatorRecord::Bytes bytes;
    if (auto ok = encodeIndicator(*indicator_, bytes.data()); !ok) {
        return realError(ok.error(), "indicator record");
    }
    if (auto ok = output_->write(position, bytes); !ok) {
        return runError(ok.error(), kWriteError);
    }
    return std::nullopt;
}

Outcome Runtime::writechartdatafileInFull() {
    forgetSteps();
    const ChartType type = chartType();
    if (type == ChartType::None) {
        return failure(msg::wrongFileType(yearFileBase_));
    }
    if (!output_) {
        return runError(kFileNotOpen, "chart data file " + destination(datafilename_) +
                                          " is not open: the run is complete");
    }
    if (type == ChartType::Market) {
        return writeMarketRecord();
    }
    return writeIndicatorRecord(outputPosition_);
}

Outcome Runtime::repeatPreviousRecord() {
    formats::IndicatorRecord::Bytes bytes{};
    if (auto ok = output_->read(outputPosition_ - 1, bytes); !ok) {
        return runError(ok.error(), kReadError);
    }
    decodeIndicator(bytes.data(), *indicator_);
    if (auto ok = output_->write(outputPosition_, bytes); !ok) {
        return runError(ok.error(), kWriteError);
    }
    return std::nullopt;
}

void Runtime::flushAll() {
    for (auto* file : {&marketInput_, &output_}) {
        if (*file) {
            (void)(*file)->flush();
        }
    }
    removeScratch();
}

void Runtime::removeScratch() {
    if (!scratchPath_.empty()) {
        (void)::unlink(scratchPath_.c_str());
        scratchPath_.clear();  // the ending program's flush finds nothing left to remove
    }
}

Halt Runtime::done() {
    forgetSteps();
    for (auto& input : indicators_) {
        input.file.reset();
        input.readable = 0;
    }
    for (auto& input : raws_) {
        input.file.reset();
    }
    noteOpenInputs();
    if (marketInput_) {
        marketInput_.reset();
    }
    std::expected<void, formats::FileError> closed;
    if (output_) {
        closed = output_->close();
        output_.reset();
    }
    removeScratch();
    if (!closed) {
        return runError(closed.error(), kWriteError);
    }
    return Halt{kExitComplete, {}};
}

}  // namespace oprocedu
