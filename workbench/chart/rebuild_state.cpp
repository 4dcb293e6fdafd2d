/*
 * Decides which chartables have to run again and records this in the level's rebuild state file.
 * An update first makes sure that the file has all its records, either by creating it anew or by
 * bringing its names up to date; both ways close it, after which it is opened once more and the
 * flags are set. The market is judged before the other entries, because a changed market forces
 * the rest to run. Reading, writing and flushing use the open file without checking for it, so
 * they must come after a successful open. Every failure goes back to the caller as a ChartStop.
 */
#include "workbench/chart/rebuild_state.hpp"

#include "platform/dos/system_info.hpp"
#include "runtime/formats/names.hpp"
#include "workbench/common/chart_list_file.hpp"

namespace chart {

namespace {

using formats::RebuildRecord;

constexpr int kEntries = static_cast<int>(RebuildRecord::kRecords);
// What a re-created record holds until its chartable has run and written its own.
constexpr std::uint8_t kDefaultStyle = 3;
constexpr std::uint8_t kDefaultAdjust = 2;

}  // namespace

// Takes the fatal error out of what ioFailure returns and wraps it in a ChartStop, in a form that
// methods with different OrStop results can return directly.
std::unexpected<ChartStop> ioStop(const formats::FileError& error) {
    return std::unexpected(ChartStop{workbench::ioFailure(error).error()});
}

std::string RebuildState::programPath(int k) const {
    // The parts are simply joined, so the chartables path must already end with its separator.
    return level_.settings.chartablesPath.str() +
           formats::programFileName(level_.list.entry(k).view());
}

OrStop<std::uint32_t> RebuildState::programTime(int k) {
    // An empty entry has no program to look for; it gets 0 before any path is built, and the last
    // path stays as it was.
    if (level_.list.entry(k).empty()) {
        return 0u;
    }
    const std::string path = programPath(k);
    // Set before the file is touched, so that after a failure it names the program that was
    // missing.
    state_.lastPath = path;
    const auto time = dos::fileTimeFingerprint(path);
    if (!time) {
        out_ << kCantOpenProgram << '\n' << "  ---" << path << "---." << std::endl;
        return fatalChartError();
    }
    state_.lastDosError = 0;  // the file's time was read
    return *time;
}

OrStop<formats::RebuildRecord> RebuildState::read(int k) {
    // Entries count from 1 and records from 0: entry 1 is record 0 and entry 20 is record 19.
    auto record = file_->read(k - 1);
    if (!record) {
        return ioStop(record.error());
    }
    return *record;
}

OrStop<void> RebuildState::write(int k, const formats::RebuildRecord& record) {
    if (auto ok = file_->write(k - 1, record); !ok) {
        return ioStop(ok.error());
    }
    return {};
}

OrStop<void> RebuildState::flush() {
    if (auto ok = file_->flush(); !ok) {
        return ioStop(ok.error());
    }
    return {};
}

OrStop<void> RebuildState::open() {
    auto file = File::open(fileName());
    if (!file) {
        return ioStop(file.error());
    }
    // Reached only when the open succeeded; a failed open leaves file_ as it was.
    file_.emplace(std::move(*file));
    return {};
}

OrStop<void> RebuildState::close() {
    if (!file_) {
        return {};
    }
    auto ok = file_->close();
    // The file is let go even when closing it failed, so isOpen() turns false and a second close()
    // does nothing; the error is still reported below.
    file_.reset();
    if (!ok) {
        return ioStop(ok.error());
    }
    return {};
}

// Only a look: a file that cannot be opened or holds fewer than 20 records is made anew.
bool RebuildState::probe() const {
    auto file = File::open(fileName(), formats::RecordFile::Mode::ReadOnly);
    // Reading the last record, index 19, is enough to show that all twenty are there. The look
    // uses a file object of its own and leaves file_ alone.
    return file && file->read(kEntries - 1).has_value();
}

OrStop<void> RebuildState::update() {
    // The status is tested first, so a list marked for redoing is not probed at all.
    if (level_.list.status() == formats::kStatusRedoList || !probe()) {
        if (auto ok = recreate(); !ok) {
            return ok;
        }
    } else if (auto ok = refreshNames(); !ok) {
        return ok;
    }
    // Both branches above closed the file when they succeeded, and setFlags needs it open.
    if (auto ok = open(); !ok) {
        return ok;
    }
    return setFlags();
}

OrStop<void> RebuildState::recreate() {
    auto file = File::create(fileName());
    if (!file) {
        return ioStop(file.error());
    }
    file_.emplace(std::move(*file));
    for (int k = 1; k <= kEntries; ++k) {
        RebuildRecord record;
        record.name = level_.list.entry(k).view();
        auto time = programTime(k);
        if (!time) {
            return std::unexpected(time.error());
        }
        record.programTime = *time;
        // A market record written with flag 1 counts as changed in setFlags, which then flags the
        // other filled entries too, so everything runs after the file is made anew.
        record.rebuildFlag = record.name.empty() ? 0 : 1;
        record.chartStyle = kDefaultStyle;
        record.chartAdjust = kDefaultAdjust;
        if (auto ok = write(k, record); !ok) {
            return ok;
        }
    }
    // The status changes only after all twenty records are written. If a program is missing
    // halfway, the list still asks to be redone and the next update starts over.
    level_.list.status() = formats::kStatusListOk;
    if (auto ok = workbench::writeChartList(level_.level, level_.list, notices_); !ok) {
        return std::unexpected(ChartStop{ok.error()});
    }
    return close();
}

OrStop<void> RebuildState::refreshNames() {
    if (auto ok = open(); !ok) {
        return ok;
    }
    for (int k = 1; k <= kEntries; ++k) {
        auto record = read(k);
        if (!record) {
            return std::unexpected(record.error());
        }
        // Only the name is replaced. The old program time has to survive, because setFlags
        // compares it with the time of the file as it is now.
        record->name = level_.list.entry(k).view();
        if (auto ok = write(k, *record); !ok) {
            return ok;
        }
    }
    return close();
}

// Takes the record by value and puts the present name and time into it; flag, style and adjust
// bytes go back as the caller passed them.
OrStop<void> RebuildState::writeCurrent(int k, formats::RebuildRecord record, std::uint32_t time) {
    record.name = level_.list.entry(k).view();
    record.programTime = time;
    return write(k, record);
}

OrStop<void> RebuildState::setFlags() {
    constexpr int kMarket = kMarketEntry;
    auto market = read(kMarket);
    if (!market) {
        return std::unexpected(market.error());
    }
    // The market is entry 19 but has to be settled before indicators 1 to 18, since its change
    // makes them run.
    auto marketTime = programTime(kMarket);
    if (!marketTime) {
        return std::unexpected(marketTime.error());
    }
    // A flag still at 1 from before counts as a change, even when the program's time is the same.
    const bool marketChanged = market->rebuildFlag == 1 ||
                               market->name != level_.list.entry(kMarket) ||
                               market->programTime != *marketTime;
    const std::uint8_t marketFlag = marketChanged ? 1 : 0;
    market->rebuildFlag = marketFlag;
    if (auto ok = writeCurrent(kMarket, *market, *marketTime); !ok) {
        return ok;
    }

    // Starts true when the market changed. Otherwise the first changed indicator sets it: with
    // only indicator 3 recompiled, 1 and 2 get 0, the filled ones from 3 to 18 get 1, the market
    // keeps 0 and the profit gets 1.
    bool cascade = marketChanged;
    for (int k = 1; k <= kEntries; ++k) {
        auto record = read(k);
        if (!record) {
            return std::unexpected(record.error());
        }
        auto time = programTime(k);
        if (!time) {
            return std::unexpected(time.error());
        }
        if (k == kMarket) {
            // The market's record was already written back with its new time, so comparing again
            // would find no change; the earlier decision is used.
            record->rebuildFlag = marketFlag;
        } else if (k == kProfitEntry) {
            // A flag left at 1 by a failed build stays 1.
            if (cascade || record->programTime != *time) {
                record->rebuildFlag = 1;
            }
        } else if (record->name.empty()) {
            // An empty slot never runs and leaves cascade as it is, so a gap in the list does not
            // stop a change from reaching later entries.
            record->rebuildFlag = 0;
        } else if (record->name != level_.list.entry(k) || record->programTime != *time ||
                   cascade) {
            record->rebuildFlag = 1;
            cascade = true;
        } else {
            record->rebuildFlag = 0;  // an indicator's stored flag is not consulted
        }
        if (auto ok = writeCurrent(k, *record, *time); !ok) {
            return ok;
        }
    }
    // The file stays open after this, so the flags are put on disk now.
    return flush();
}

}  // namespace chart
