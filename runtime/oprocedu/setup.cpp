// Howtochart: the level's settings, the list slot, the rebuild-state bytes, the first step.

#include <unistd.h>

#include <algorithm>

#include "runtime/formats/names.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "runtime/oprocedu/runtime.hpp"

namespace oprocedu {

namespace {

// Starts a run for one listed chart file. howtochart reads the level byte, loads that level's
// settings and list record, looks the file name up in the list, checks the dates, updates the
// slot's rebuild record and sets the clock to the first step. The order matters: the level picks
// the records, the settings give dates and paths, and the slot picks the rebuild record. A filled
// Outcome stops the start at once, so later steps can rely on what earlier ones loaded. The
// stepping code then works on the members set here.
constexpr const char* kLevelFile = "ORLESET.SET";
constexpr const char* kSettingsFile = "OSYSSET.SET";
constexpr const char* kListFile = "OCHRTLST.SET";

constexpr int kCandlestick = 1;
constexpr int kSecondBarStyle = 2;
constexpr int kLineStyle = 3;

// Reads record k of a settings file that did open; a short file is a read error.
template <typename Bytes>
Outcome readRecord(formats::RecordFile& file, std::int64_t k, Bytes& bytes) {
    if (auto ok = file.read(k, bytes); !ok) {
        return runError(ok.error(), kReadError);
    }
    return std::nullopt;
}

}  // namespace

Runtime::Runtime()
    : warn_([](std::string_view line) {
          // Straight to the descriptor: the chartable's own start-up code sets up no C++
          // streams, and a line must not wait in a buffer for an end that may not come.
          std::string text(line);
          // The newline joins the copied text so that the whole line goes out in one write call.
          text += '\n';
          (void)!::write(STDERR_FILENO, text.data(), text.size());
      }) {}

// Keeps the two pointers without taking ownership. Stepping writes through them, so both
// structures must outlive the run.
void Runtime::bind(oprocedu_market* marketdata, oprocedu_indicator* indicatordata) {
    market_ = marketdata;
    indicator_ = indicatordata;
}

// Path and file name are joined with no separator between them, so destinationPath_ has to bring
// its own. The result follows year_: advanceAlongMarket calls setYear first, then asks here for
// that year's market file.
std::string Runtime::destination(std::string_view listName) const {
    return destinationPath_ + formats::yearFileName(listName, year_);
}

// Keeps the number, text and key of the year in step. For 1991 the text is "1991" and the key
// 0x31393931, which advanceClock compares with the stamp's yearKey.
void Runtime::setYear(int year) {
    year_ = year;
    yearText_ = std::to_string(year);
    yearKey_ = Stamp::textKey(yearText_);
}

Outcome Runtime::readSettings() {
    auto levelFile = formats::RecordFile::open(kLevelFile, 1, formats::RecordFile::Mode::ReadOnly);
    if (!levelFile) {
        return failure(std::string(msg::kNoLevelFile));
    }
    std::array<std::uint8_t, 1> levelByte{};
    if (auto halt = readRecord(*levelFile, 0, levelByte)) {
        return halt;
    }
    // The level is the byte's numeric value, not a digit character. Levels count from 1 and
    // records from 0, so level 3 reads record 2 of both files below.
    level_ = levelByte[0];

    auto settingsFile = formats::RecordFile::open(kSettingsFile, formats::LevelSettings::kSize,
                                                  formats::RecordFile::Mode::ReadOnly);
    if (!settingsFile) {
        return failure(std::string(msg::kNoSettingsFile));
    }
    formats::LevelSettings::Bytes settingsBytes{};
    if (auto halt = readRecord(*settingsFile, level_ - 1, settingsBytes)) {
        return halt;
    }
    settings_ = formats::LevelSettings::decode(settingsBytes);

    auto listFile = formats::RecordFile::open(kListFile, formats::ChartListRecord::kSize,
                                              formats::RecordFile::Mode::ReadOnly);
    if (!listFile) {
        return failure(std::string(msg::kNoListFile));
    }
    formats::ChartListRecord::Bytes listBytes{};
    if (auto halt = readRecord(*listFile, level_ - 1, listBytes)) {
        return halt;
    }
    list_ = formats::ChartListRecord::decode(listBytes);

    startDate_ = settings_.backTestDayStart.str();
    endDate_ = settings_.backTestDayEnd.str();
    // Kept as text because advanceAlongMarket compares it with yearText_ to decide whether another
    // year may follow.
    endYear_ = endDate_.substr(0, 4);
    marketStart_ = settings_.marketTimeStart.str();
    marketEnd_ = settings_.marketTimeEnd.str();
    indicatorStart_ = settings_.indicatorTimeStart.str();
    indicatorEnd_ = settings_.indicatorTimeEnd.str();
    // Keys hold the characters big-endian, so comparing integers gives text order: "1600" becomes
    // 0x31363030, above "0930" at 0x30393330. They must be rebuilt whenever the texts above
    // change.
    endDateKey_ = Stamp::dateKey(endDate_);
    marketEndKey_ = Stamp::textKey(marketEnd_);
    indicatorStartKey_ = Stamp::textKey(indicatorStart_);
    indicatorEndKey_ = Stamp::textKey(indicatorEnd_);
    sourcePath_ = settings_.rawDataSourcePath.str();
    destinationPath_ = settings_.rawDataDestinationPath.str();
    increment_ = settings_.timeIncrement.str();
    return std::nullopt;
}

// Searches from the profit slot down to 1, so a name listed twice gets its higher slot. The match
// is exact, and a miss leaves slot_ as it was.
Outcome Runtime::findSlot(std::string_view datafilename) {
    for (int n = formats::ChartListRecord::kProfitSlot; n >= 1; --n) {
        if (list_.entry(n).view() == datafilename) {
            setSlot(n);
            return std::nullopt;
        }
    }
    return failure(msg::notInList(datafilename));
}

// The clock steps the date window from day to day and names a year file by the last two
// digits of its year: dates that are not all digits could never be reached, and a window of
// more than a hundred years would write its later years over its earlier ones.
Outcome Runtime::checkDateWindow() const {
    const auto allDigits = [](std::string_view date) {
        return date.size() == 8 &&
               std::ranges::all_of(date, [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!allDigits(startDate_) || !allDigits(endDate_)) {
        return failure(msg::badDates(startDate_, endDate_));
    }
    // Only the year digits count: 19911231 to 19920101 is a difference of 1. The digit check has
    // to come first, because numberAt turns a year that is not all digits into 0.
    if (numberAt(endDate_, 0, 4) - numberAt(startDate_, 0, 4) >= kLongestWindowYears) {
        return failure(msg::windowTooLong(startDate_, endDate_));
    }
    return std::nullopt;
}

// Reads the slot's whole record, changes two fields and writes it back, so the other decoded
// fields keep their values. Needs level_ and slot_ set; slot n is record n - 1.
Outcome Runtime::storeChartStyle(int style, int chartadjust) {
    const std::string name = formats::rebuildStateFileName(level_);
    auto file = formats::RecordFile::open(name, formats::RebuildRecord::kSize);
    if (!file) {
        return failure(msg::noRebuildFile(level_));
    }
    formats::RebuildRecord::Bytes bytes{};
    if (auto halt = readRecord(*file, slot_ - 1, bytes)) {
        return halt;
    }
    auto record = formats::RebuildRecord::decode(bytes);
    if (slot_ == formats::ChartListRecord::kMarketSlot) {
        // A market chart takes style 1 or 2 as asked; anything else, such as 3, becomes 1.
        record.chartStyle = static_cast<std::uint8_t>(
            style == kCandlestick || style == kSecondBarStyle ? style : kCandlestick);
    } else {
        record.chartStyle = kLineStyle;
    }
    // Tested before the cast to a byte and before the write, so a refused value leaves the file
    // unchanged.
    if (!(chartadjust >= 0 && chartadjust <= 4) && chartadjust != kLeaveRebuildFile) {
        return failure(msg::badChartAdjust(chartadjust));
    }
    record.chartAdjust = static_cast<std::uint8_t>(chartadjust);
    chartadjust_ = chartadjust;
    if (chartadjust != kLeaveRebuildFile) {
        if (auto ok = file->write(slot_ - 1, record.encode()); !ok) {
            return runError(ok.error(), kWriteError);
        }
    }
    // The result of closing is checked as well, so an error first reported there still ends the
    // start.
    if (auto ok = file->close(); !ok) {
        return runError(ok.error(), kWriteError);
    }
    return std::nullopt;
}

Outcome Runtime::howtochart(int style, int chartadjust, std::string_view datafilename) {
    forgetSteps();
    if (auto halt = readSettings()) {
        return halt;
    }
    // Slot 0 stands for no slot until findSlot succeeds, since list entries are searched from 1.
    setSlot(0);
    tolerance_ = 0;
    complete_ = false;
    noRawData_ = false;
    // While this is set, marketStepInPlace declines and alignRawInputs reads records the full way.
    firstRawRead_ = true;
    offDate_ = true;
    moreDays_ = true;

    datafilename_ = std::string(datafilename);
    // The year must be set before the file name and scratch path below, which are built from it.
    setYear(numberAt(startDate_, 0, 4));
    yearFileBase_ = formats::yearFileName(datafilename_, year_);
    scratchPath_ = destinationPath_ + yearFileBase_ + ".TMP";

    if (auto halt = findSlot(datafilename_)) {
        return halt;
    }
    if (auto halt = checkDateWindow()) {
        return halt;
    }
    // Comes after the name and date checks, so a start refused by either leaves the rebuild file
    // untouched.
    if (auto halt = storeChartStyle(style, chartadjust)) {
        return halt;
    }

    current_ = makeStamp(startDate_, marketStart_);
    // Taken from the stamp because std::to_string drops leading zeros: year 0987 would give "987",
    // and its key would no longer line up with the stamp's yearKey.
    yearText_ = std::string(current_.year());
    yearKey_ = Stamp::textKey(yearText_);
    for (auto& input : indicators_) {
        input = Input{};
    }
    for (auto& input : raws_) {
        input = Input{};
    }
    // Must follow the clearing of the inputs: it recounts the open ones, and stepping relies on
    // those counts.
    noteOpenInputs();
    output_.reset();
    // A step length that does not read as a number ("CL") means one step per day.
    stepLength_ = numberAt(increment_, 0, increment_.size());
    closeOnly_ = stepLength_ == 0;
    // Step 5 gives (5 + 1) / 2 - 1 = 2, so the step at 0935 takes records from 0933 to 0937 and
    // the next begins at 0938: neighbouring windows do not overlap. With tolerance 0, matchCurrent
    // accepts a record of the same date.
    tolerance_ = closeOnly_ ? 0 : (stepLength_ + 1) / 2 - 1;
    return createOutputYearFile();
}

}  // namespace oprocedu
