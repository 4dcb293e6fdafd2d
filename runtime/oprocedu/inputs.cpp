// The input opens and reads: raw data files, the market file, earlier indicator files.

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/oprocedu/market_decoding.hpp"
#include "runtime/oprocedu/records.hpp"
#include "runtime/oprocedu/runtime.hpp"

namespace oprocedu {

namespace {

using formats::RecordFile;

Halt notOpen(std::string_view what) {
    return runError(kFileNotOpen, std::string(what) + " is not open");
}

Halt noSuchInput(std::string_view what, int n) {
    return runError(kRangeError, std::string(what) + " " + std::to_string(n) + " does not exist");
}

}  // namespace

Outcome Runtime::openmarketfile() {
    forgetSteps();
    if (chartType() == ChartType::Market) {
        return failure(std::string(msg::kMarketOpensMarket));
    }
    marketInput_.reset();
    const std::string path = destination(list_.entry(formats::ChartListRecord::kMarketSlot).view());
    // The step to a new year found this file open already.
    std::optional<RecordFile> probed = std::exchange(probedMarket_, std::nullopt);
    if (probed && probed->path() == path) {
        marketInput_ = std::move(*probed);
    } else {
        auto file = RecordFile::open(path, formats::QuoteRecord::kSize, RecordFile::Mode::ReadOnly);
        if (!file) {
            return failure(msg::cantOpenMarket(path));
        }
        marketInput_ = std::move(*file);
    }
    marketInput_->setBufferBytes(kYearFileBufferBytes);
    marketWindow_.reserve(RecordFile::windowRecords(formats::QuoteRecord::kSize));
    marketWindow_.clear();
    marketPosition_ = 0;
    decodedPosition_ = -1;
    return std::nullopt;
}

Outcome Runtime::openindicatorfile(int n, std::string_view name) {
    forgetSteps();
    if (chartType() == ChartType::Market) {
        return failure(std::string(msg::kMarketOpensIndicator));
    }
    return openIndicator(n, name);
}

Outcome Runtime::openIndicator(int n, std::string_view name) {
    // Built here by hand, not by formats::listName: the base name is taken exactly as the
    // chartable passes it, not filled up or cut to six characters, so 'MACD' does not stand
    // for "MACD---P.05I" and is refused as not in the list.
    const std::string listName = std::string(name) + "-P." + increment_ + formats::kIndicatorType;
    bool listed = false;
    for (int slot = 1; slot <= slot_ && slot <= formats::ChartListRecord::kProfitSlot; ++slot) {
        listed = listed || list_.entry(slot).view() == listName;
    }
    if (!listed) {
        return failure(msg::indicatorNotBefore(listName, datafilename_));
    }
    if (n < 1 || n > kIndicatorInputs) {
        return failure(msg::badIndicatorNumber(n));
    }
    Input& input = indicators_[static_cast<std::size_t>(n - 1)];
    input = Input{};
    const std::string path = destination(listName);
    // The chartable's own year file is no input: this run writes it, and until the year is
    // closed the file under that name is the previous build's.
    if (listName == datafilename_) {
        noteOpenInputs();
        return failure(msg::cantOpenIndicator(path));
    }
    auto file = RecordFile::open(path, formats::IndicatorRecord::kSize, RecordFile::Mode::ReadOnly);
    if (!file) {
        noteOpenInputs();
        return failure(msg::cantOpenIndicator(path));
    }
    input.file = std::move(*file);
    input.file->setBufferBytes(kYearFileBufferBytes);
    input.name = std::string(name);
    noteOpenInputs();
    return std::nullopt;
}

Outcome Runtime::openrawstockfile(int n, std::string_view name) {
    forgetSteps();
    if (chartType() == ChartType::Profit) {
        return failure(std::string(msg::kProfitOpensRaw));
    }
    if (n < 1 || n > kRawInputs) {
        return failure(msg::badRawNumber(n));
    }
    return openRaw(n, name);
}

Outcome Runtime::openRaw(int n, std::string_view name) {
    Input& input = raws_[static_cast<std::size_t>(n - 1)];
    // What the last read copied may lie in this input's run, which goes now.
    lastRawCopied_ = nullptr;
    input = Input{};
    input.name = std::string(name);
    input.run.resize(Input::kRunRecords);
    // A missing year is skipped: the run's year moves on to the first year that has data.
    const int endYear = numberAt(endYear_, 0, 4);
    for (;;) {
        const std::string path = formats::rawFileName(sourcePath_, name, year_, increment_);
        auto file = RecordFile::open(path, formats::QuoteRecord::kSize, RecordFile::Mode::ReadOnly);
        if (file) {
            input.file = std::move(*file);
            input.file->setBufferBytes(kYearFileBufferBytes);
            input.yearKey = Stamp::textKey(std::to_string(year_));
            noteOpenInputs();
            return std::nullopt;
        }
        if (year_ >= endYear) {
            noRawData_ = true;
            noteOpenInputs();
            return std::nullopt;
        }
        ++year_;
    }
}

Outcome Runtime::readMarketAt(std::int64_t position, MarketClock clock) {
    forgetSteps();
    if (!marketInput_) {
        return notOpen("the market file");
    }
    // Every step reads its market record twice (the clock, then the chartable): the second
    // read is a copy of the first.
    if (position != decodedPosition_) {
        auto bytes = marketInput_->view(position);
        if (!bytes) {
            return runError(bytes.error(), kReadError);
        }
        decodeMarket(*bytes, decodedMarket_.market);
        const Stamp stamp = stampOfRecord(*bytes);
        decodedMarket_.stamp = stamp;
        decodedRecord_ = &decodedMarket_;
        if (clock == MarketClock::Follows) {
            current_ = stamp;  // from the stamp in hand, not from the copy just stored
        }
        decodedPosition_ = position;
    } else if (clock == MarketClock::Follows) {
        current_ = decodedRecord_->stamp;
    }
    copyMarket(*market_, decodedRecord_->market);
    return std::nullopt;
}

Outcome Runtime::readindicatorfileInFull(int n) {
    forgetSteps();
    if (n < 1 || n > kIndicatorInputs) {
        return noSuchInput("indicator input", n);
    }
    Input& input = indicators_[static_cast<std::size_t>(n - 1)];
    if (!input.isOpen()) {
        return notOpen("indicator input " + std::to_string(n));
    }
    input.readable = 0;
    auto bytes = input.file->view(input.position);
    if (!bytes) {
        return runError(bytes.error(), kReadError);
    }
    decodeIndicator(*bytes, *indicator_);
    // The reads that follow take their records from the window just read, in place.
    input.readableFirst = input.position;
    input.readable =
        static_cast<std::uint64_t>(input.file->cachedRun(input.position, input.readableBytes));
    return std::nullopt;
}

bool Runtime::Input::loadRun(int tolerance) noexcept {
    const std::uint8_t* bytes = nullptr;
    const std::uint64_t n = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(file->cachedRun(position, bytes)), run.size());
    if (n == 0 || file->recordSize() != formats::QuoteRecord::kSize) {
        return false;
    }
    decodeMarketRun(bytes, n, {&run[0].record, &run[0].stamp, sizeof(Decoded)});
    for (std::size_t i = 0; i < n; ++i, bytes += formats::QuoteRecord::kSize) {
        Decoded& entry = run[i];
        std::memcpy(entry.values.data(), bytes + formats::QuoteRecord::kLast, entry.values.size());
        if (sound(entry.stamp)) [[likely]] {
            entry.position = position + static_cast<std::int64_t>(i);
            entry.window = MatchWindow::ofDigits(entry.stamp, tolerance);  // sound: digits
        } else {
            entry.position = -1;
        }
    }
    runFirst = position;
    runCount = n;
    return true;
}

bool Runtime::Input::isPlaceholder(const Stamp& stamp) {
    return stamp == Stamp(formats::kPlaceholderStamp);
}

std::expected<const Runtime::Input::Decoded*, formats::FileError> Runtime::Input::decode(
    int tolerance, const Warnings& warn) {
    auto bytes = file->view(position);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    Decoded& slot = decoded[static_cast<std::size_t>(nextSlot)];
    nextSlot ^= 1;
    slot.fill(*bytes);
    slot.stamp = stampOfRecord(*bytes);  // from the file's bytes: the record's are just written
    slot.position = position;
    if (!soundStamp(slot.stamp)) [[unlikely]] {
        // A slip in the raw data editor or a damaged file: without this the walk would stop
        // on the record (a later year, a letter) and drop the rest of the year's data.
        if (position > reportedThrough) {
            reportedThrough = position;
            if (warn) {
                warn("SKIPPED RECORD " + std::to_string(position) + " OF " + file->path() +
                     " - BAD TIME STAMP -" + printable(slot.stamp.view()) + "-");
            }
        }
        if (auto ok = standIn(slot, tolerance); !ok) {
            return std::unexpected(ok.error());
        }
        return &slot;
    }
    if (slot.stamp.complete()) {
        slot.window = MatchWindow::of(slot.stamp, tolerance);
    }
    return &slot;
}

std::expected<void, formats::FileError> Runtime::Input::standIn(Decoded& slot, int tolerance) {
    // The walk moves one record at a time, so the record decoded before is usually the one
    // before, already standing for the nearest good one.
    const Decoded& before = decoded[static_cast<std::size_t>(nextSlot)];
    if (before.position >= 0 && before.position == slot.position - 1) {
        slot.record = before.record;
        slot.values = before.values;
        slot.stamp = before.stamp;
        slot.window = before.window;
        return {};
    }
    const auto take = [&](std::int64_t k) -> std::expected<bool, formats::FileError> {
        auto bytes = file->view(k);
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        const Stamp stamp = stampOfRecord(*bytes);
        if (!soundStamp(stamp)) {
            return false;
        }
        slot.fill(*bytes);
        slot.stamp = stamp;
        if (stamp.complete()) {
            slot.window = MatchWindow::of(stamp, tolerance);
        }
        return true;
    };
    for (std::int64_t k = slot.position - 1; k >= 0; --k) {
        auto found = take(k);
        if (!found || *found) {
            return found ? std::expected<void, formats::FileError>{}
                         : std::unexpected(found.error());
        }
    }
    for (std::int64_t k = slot.position + 1; k < file->count(); ++k) {
        auto found = take(k);
        if (!found || *found) {
            return found ? std::expected<void, formats::FileError>{}
                         : std::unexpected(found.error());
        }
    }
    // No good record at all: an empty one, behind every step, as if the file held none.
    slot.clear();
    slot.stamp = Stamp{};
    return {};
}

Outcome Runtime::copyRawRecord(int n) {
    Input& input = raws_[static_cast<std::size_t>(n - 1)];
    if (!input.isOpen()) {
        return notOpen("raw input " + std::to_string(n));
    }
    // The alignment reads the held record and the one after it at every step, and the
    // chartable reads one of them again: the last two decoded records are kept.
    auto record = input.record(tolerance_, warn_);
    if (!record) {
        return runError(record.error(), kReadError);
    }
    copyMarket(*market_, (*record)->record);
    latestRawDate_ = (*record)->stamp.dateKey();
    return std::nullopt;
}

Outcome Runtime::readrawstockfileInFull(int n) {
    forgetSteps();
    if (noRawData_) {
        return std::nullopt;
    }
    if (n < 1 || n > kRawInputs) {
        return noSuchInput("raw input", n);
    }
    if (auto halt = copyRawRecord(n)) {
        return halt;
    }
    // The run's first raw record, whoever reads it, starts the clock.
    if (firstRawRead_) {
        firstRawRead_ = false;
        for (auto& input : raws_) {
            input.ended = !input.isOpen();
        }
        return nexttimeInFull();
    }
    return std::nullopt;
}

}  // namespace oprocedu
