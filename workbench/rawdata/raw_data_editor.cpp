/*
 * Runs the raw data menu and carries out its picks: creating a file, viewing a market file as a
 * chart, editing the record picked on a chart and adding records at the end. Each pick chooses its
 * file first and then goes to the raw view, the record editor or both. Problems that leave the
 * program running are kept in notice_ and shown at the next turn of the menu, while a fatal error
 * from the chart is returned at once and ends the loop. Creating a file leads straight into adding
 * data to it.
 */
#include "workbench/rawdata/raw_data_editor.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/kit/bounce_menu.hpp"
#include "platform/kit/prompts.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/record_file.hpp"
#include "workbench/chart/chart_console.hpp"
#include "workbench/chart/do_chart.hpp"
#include "workbench/chart/raw_view.hpp"
#include "workbench/rawdata/raw_file_chooser.hpp"
#include "workbench/rawdata/raw_records.hpp"
#include "workbench/rawdata/raw_screen.hpp"
#include "workbench/rawdata/record_editor.hpp"

namespace workbench {

namespace {

using namespace rawdata;
using formats::QuoteRecord;
using formats::RecordFile;

constexpr std::string_view kYearPrompt = "ENTER NEW RAW YEAR ie.\"1991\" >> ";
constexpr std::string_view kNamePrompt = "ENTER NEW RAW DATA FILE NAME ";
constexpr int kYearDigits = 4;

const std::array<std::string, 2> kMenuTitles = {"SELECT", "RAW DATA EDIT"};
const std::array<std::string, 5> kMenuItems = {"Create NEW data file", "View built market file",
                                               "Edit existing data file", "Add data to end of file",
                                               "Quit"};
// The menu's result counts from 1 in the order of kMenuItems, so the two lists have to be changed
// together.
enum Pick { kCreate = 1, kView, kEdit, kAppend, kQuit };

// Lives for one run of the menu. Methods returning OrFatal can end the program; the others can
// only leave a notice.
class RawDataEditor {
  public:
    RawDataEditor(Devices& devices, const Session& session)
        : devices_(devices), session_(session), settings_(session.settings) {}

    OrFatal<void> run() {
        auto& screen = devices_.console.screen();
        // Drawn once here; a pick that overwrites the header draws it again before it returns to
        // the loop.
        drawHeader(devices_, session_);
        for (;;) {
            clearPromptRows(screen);
            // Shown after the prompt rows are cleared, or it would be wiped at once, and reset so
            // that it stands for one menu turn only.
            if (notice_) {
                showNotice(devices_, *notice_);
                notice_.reset();
            }
            const int pick = kit::bounceMenu(devices_.console, kMenuTitles, kMenuItems);
            // Starts out as success, which is what remains after kAppend, as addToEnd has no fatal
            // outcome.
            OrFatal<void> done;
            switch (pick) {
                case kCreate:
                    done = createNewFile();
                    break;
                case kView:
                    done = viewMarketFile();
                    break;
                case kEdit:
                    done = editExistingFile();
                    break;
                case kAppend:
                    addToEnd();
                    break;
                // Takes kQuit and any result outside the list, such as the one for Esc.
                default:
                    screen.clearAll(kPlainColors);
                    devices_.console.flushTypeAhead();
                    return {};
            }
            if (!done) {
                return done;
            }
        }
    }

  private:
    // Joins the two without adding a separator, so the path setting has to end with its own.
    std::string rawPath(std::string_view name) const {
        return settings_.rawDataSourcePath.str() + std::string(name);
    }

    // Writes a file holding a single starting record, so that the record editor has something to
    // stand on, then goes on to addToEnd. Leaving the year prompt returns quietly; a name that is
    // empty, unusable or already taken beeps. Nothing has been written up to that point.
    OrFatal<void> createNewFile() {
        auto& console = devices_.console;
        auto& screen = console.screen();
        clearPromptRows(screen);
        const int startYear = yearOf(settings_.backTestDayStart.view());
        const int endYear = yearOf(settings_.backTestDayEnd.view());
        // The year before the back test's start is allowed too: a test running within 1991 accepts
        // 1990 to 1991 and offers 1991.
        const auto year = kit::readNumber(console, 23, 23, kYearPrompt, kYearDigits, startYear - 1,
                                          endYear, startYear, devices_.readStyle);
        if (!year) {
            return {};
        }
        const int y = static_cast<int>(*year);
        clearPromptRows(screen);
        char yearText[16];
        std::snprintf(yearText, sizeof yearText, "%04d", y);
        screen.writeCentered(
            23, "YEAR IS \"" + std::string(yearText) + "\", NOW CHOOSE A NAME FOR YOUR RAW FILE.",
            kTextColors);
        const auto typed =
            kit::readLine(console, 23, 24, kNamePrompt, kStockNameLength, {}, devices_.readStyle);
        // Leaving the prompt counts as an empty name and takes the same path as a bad one.
        const auto name = stockName(typed.value_or(""));
        if (!name) {
            devices_.notices.beep();  // empty, or not a plain name
            return {};
        }
        const std::string path = formats::rawFileName(settings_.rawDataSourcePath.view(), *name, y,
                                                      settings_.timeIncrement.view());
        std::error_code ignored;
        // The error_code overload returns false instead of throwing when the check itself fails,
        // so creating the file is then still tried.
        if (std::filesystem::exists(path, ignored)) {
            devices_.notices.beep();
            return {};
        }
        const auto first = firstRecord(y, settings_).encode();
        auto created = RecordFile::create(path, *first);
        if (!created) {
            notice_ = "CAN'T CREATE " + path + " - NOTHING WRITTEN";
            return {};
        }
        // Closing is checked separately because buffered data may reach the disk only now; a
        // failure here must not lead on to the editor.
        if (auto closed = created->close(); !closed) {
            notice_ = "CAN'T WRITE " + path + " - " + closed.error().message();
            return {};
        }
        // The new file is not passed on: the chooser opens and the user picks it there, or leaves
        // with Esc and keeps the file with its one record.
        addToEnd();
        clearPromptRows(screen);
        return {};
    }

    OrFatal<void> viewMarketFile() {
        const auto name = chooseFile(devices_, marketMask(settings_), isNotAYearFile);
        if (!name) {
            return {};
        }
        const auto shown = showInRawView(*name, chart::RawSource::BuiltMarket);
        if (!shown) {
            return std::unexpected(shown.error());
        }
        // The record number itself is of no use here; only its absence matters, as it means an
        // empty file.
        if (!*shown) {
            notice_ = "THERE ARE NO RECORDS IN " + *name + " - NOTHING TO SHOW";
        }
        drawHeader(devices_, session_);
        return {};
    }

    // The chart serves as the way to pick a record: the number under the cross-hairs becomes the
    // editor's starting record, outside append mode.
    OrFatal<void> editExistingFile() {
        const auto name = chooseFile(devices_, rawMask(settings_));
        if (!name) {
            return {};
        }
        const auto picked = showInRawView(*name, chart::RawSource::RawData);
        if (!picked) {
            return std::unexpected(picked.error());
        }
        // Keys typed while the chart was up must not reach the record editor as input.
        devices_.console.flushTypeAhead();
        if (!*picked) {
            notice_ = noRecordsLine(*name);
        } else {
            // Clears rows 2 to 24, the header's rows among them, which is why the header is drawn
            // again afterwards.
            devices_.console.screen().clear(1, 2, 80, 24, kPlainColors);
            runRecordEditor(*name, **picked, false);
        }
        drawHeader(devices_, session_);
        return {};
    }

    // Opens the record editor in append mode on the last record, without showing a chart.
    void addToEnd() {
        const auto name = chooseFile(devices_, rawMask(settings_));
        if (!name) {
            return;
        }
        devices_.console.screen().clear(1, 2, 80, 24, kPlainColors);
        std::int32_t last = 0;
        // Opened read-only just to count the records, and out of scope before the editor starts.
        // If it cannot be opened, last stays 0 and the editor is called all the same.
        if (auto file =
                RecordFile::open(rawPath(*name), QuoteRecord::kSize, RecordFile::Mode::ReadOnly)) {
            // Records count from 0, so a file of 3 starts on record 2; the clamp deals with the -1
            // of an empty file.
            last = clampToFile(file->count() - 1, file->count());
        }
        runRecordEditor(*name, last, true);
        drawHeader(devices_, session_);
    }

    void runRecordEditor(const std::string& name, std::int32_t current, bool appendMode) {
        // A text returned by the editor says why it stopped and becomes the next notice; without
        // one the old notice_ is left alone.
        if (auto stopped =
                editRecords(devices_, settings_, {name, rawPath(name)}, current, appendMode)) {
            notice_ = *stopped;
        }
    }

    // The file as a chart until Esc, in the chart window with the chart's texts there: the
    // record number under the cross-hairs, or nothing for an empty file. A file the chart
    // cannot find is the chart's fatal error, which ends the program.
    OrFatal<std::optional<std::int32_t>> showInRawView(std::string_view name,
                                                       chart::RawSource source) {
        // Declared before run so that it is destroyed after it, since run is built on it.
        chart::WorkbenchChartConsole chartConsole(devices_.console, devices_.graphics);
        auto run = std::make_unique<chart::ChartRun>(  // its buffers are large
            chart::DoChartDevices{devices_.graphics, devices_.speaker, devices_.programs,
                                  devices_.notices, chartConsole},
            session_.level);
        run->level().settings = settings_;
        run->level().list = session_.chartList;
        auto number = run->rawView(name, source);
        // Two kinds of nothing are kept apart: a failed rawView goes through stop and becomes the
        // fatal error, while an empty optional inside a successful result means a file without
        // records.
        if (!number) {
            return std::unexpected(run->stop(number.error()));
        }
        return *number;
    }

    Devices& devices_;
    const Session& session_;
    // Refers into the caller's session, as session_ does, so the session has to outlive the
    // editor.
    const formats::LevelSettings& settings_;
    // Why the last request did nothing: shown on row 24 with the menu.
    std::optional<std::string> notice_;
};

}  // namespace

OrFatal<void> runRawDataEditor(Devices& devices, const Session& session) {
    return RawDataEditor(devices, session).run();
}

}  // namespace workbench
