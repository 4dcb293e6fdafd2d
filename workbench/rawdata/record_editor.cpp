/*
 * Shows a file's records as a list and edits the current one in a five-field form laid over its
 * row. editRecords makes a new EditorPass for each showing; a pass opens the file, draws the list,
 * runs the form and closes the file, and only the record number carries over to the next. Fields
 * are shown from read_ and stored into buffer_, which writeCurrent puts in the file on F10, PgDn
 * or PgUp. A file error lands in failure_ and ends the editor with that text.
 */
#include "workbench/rawdata/record_editor.hpp"

#include <array>
#include <expected>

#include "platform/kit/input_form.hpp"
#include "runtime/formats/record_file.hpp"
#include "workbench/rawdata/raw_records.hpp"
#include "workbench/rawdata/raw_screen.hpp"
#include "workbench/rawdata/record_text.hpp"

namespace workbench::rawdata {

namespace {

using console::Colors;
using console::Key;
using formats::FileError;
using formats::QuoteRecord;
using formats::RecordFile;
namespace keys = console::keys;

constexpr Colors kMoveHelpColors{formats::BLUE, formats::CYAN};
// The room fieldText may fill; it has to agree with the number of '#' in the field masks in
// runForm.
constexpr int kPriceWidth = 10, kVolumeWidth = 11;

// A text of blanks only comes back empty, since find_last_not_of then finds nothing.
std::string rightTrimmed(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{}
                                                     : text.substr(0, end + 1));
}

// Help goes on row 24, which leaves row 23 to the save line and to the refusal that writeCurrent
// puts there. Esc is not caught in onKey, so leaving with it writes nothing from the form.
kit::FormStyle recordFormStyle() {
    kit::FormStyle style;
    style.active = {formats::WHITE, formats::RED};
    style.inactive = {formats::LIGHTGRAY, formats::BROWN};
    style.help = {formats::YELLOW, formats::RED};
    style.helpRow = 24;
    style.helpRowClear = kPlainColors;
    style.finishKey = keys::F10;
    style.escLeaves = true;
    return style;
}

// Records count from 0, so k runs up to count() - 1.
std::expected<QuoteRecord, FileError> readRecord(RecordFile& file, std::int64_t k) {
    QuoteRecord::Bytes bytes;
    if (auto ok = file.read(k, bytes); !ok) {
        return std::unexpected(ok.error());
    }
    return QuoteRecord::decode(bytes);
}

// Record k written whole and put on disk.
std::expected<void, FileError> writeRecord(RecordFile& file, std::int64_t k,
                                           const QuoteRecord& record) {
    // Encoding comes before the file is touched, so a value too large for the stored format leaves
    // the old record as it was.
    auto bytes = record.encode();
    if (!bytes) {
        return std::unexpected(FileError{FileError::Kind::RealOverflow, file.path(), 0});
    }
    if (auto ok = file.write(k, *bytes); !ok) {
        return ok;
    }
    return file.flush();
}

// One field of the form over the edit buffer: the text it showed when the record was read,
// and whether what it holds now can be stored.
struct FieldState {
    std::string shown;
    bool refused = false;
};

// One showing of the list and the form, from opening the file to closing it.
class EditorPass {
  public:
    // Again follows a successful PgUp or PgDn, Done follows F10 or Esc.
    enum class Next { Again, Done };

    // Everything but the mode is held by reference and must outlive the pass. Through current_ the
    // pass moves the caller's record number, which is how the next pass knows where to start.
    EditorPass(Devices& devices, const formats::LevelSettings& settings, const EditingFile& file,
               std::int32_t& current, bool appendMode)
        : devices_(devices),
          settings_(settings),
          editing_(file),
          current_(current),
          appendMode_(appendMode) {}

    // Whether the list is to be shown again, or why the editor stopped.
    std::expected<Next, std::string> run() {
        auto opened = RecordFile::open(editing_.path, QuoteRecord::kSize);
        if (!opened) {
            return std::unexpected(cannotWriteLine(editing_.name));
        }
        // file_ points into a local of run, so the other methods may use it only while run is
        // active.
        file_ = &*opened;
        // Past this test the file has at least one record, which the reading of the current record
        // and appendRecord's count - 1 both rely on.
        if (file_->count() == 0) {
            return std::unexpected(noRecordsLine(editing_.name));
        }
        // PgDn on the last of ten records leaves 10 here, which becomes 9 again, so the last
        // record is simply shown once more.
        current_ = clampToFile(current_, file_->count());
        if (!drawList()) {
            return std::unexpected(failure_);
        }
        devices_.console.screen().setCursorVisible(true);
        auto record = readRecord(*file_, current_);
        if (!record) {
            return std::unexpected(failedLine(record.error()));
        }
        // Both copies start out equal: read_ stays as the file has it for comparison, buffer_
        // takes the edits.
        read_ = buffer_ = *record;
        runForm();
        // A close that fails is reported only when nothing failed before it, so the first cause is
        // the one the user sees.
        if (auto closed = opened->close(); !closed && failure_.empty()) {
            failure_ = failedLine(closed.error());
        }
        if (!failure_.empty()) {
            return std::unexpected(failure_);
        }
        return redisplay_ ? Next::Again : Next::Done;
    }

  private:
    std::string failedLine(const FileError& error) const {
        return "CAN'T WRITE " + editing_.name + " - " + error.message();
    }

    bool drawList() {
        auto& screen = devices_.console.screen();
        screen.setCursorVisible(false);
        screen.clear(1, 24, 80, 24, kPlainColors);
        screen.clear(1, 22, 80, 23, kPlainColors);
        screen.writeCentered(23, kSaveAndExit, kTextColors);
        screen.writeCentered(22, kMoveHelp, kMoveHelpColors);
        screen.clear(1, 2, 80, 3, kPlainColors);
        screen.write(1, 2, editing_.name + " " + std::to_string(current_), kTextColors);
        screen.write(1, 3, kColumnTitles, kTextColors);
        for (int row = kFirstListRow; row <= kLastListRow; ++row) {
            // The current record always falls on kCurrentRow, with its neighbours above and below.
            // At record 0 the row above gives k = -1 and is written as 80 blanks, which also wipes
            // what the previous showing left there. The sum is made in 64 bits so that it can't
            // overflow near the largest record number.
            const std::int64_t k = std::int64_t{current_} + row - kCurrentRow;
            std::string text(80, ' ');
            if (k >= 0 && k < file_->count()) {
                auto record = readRecord(*file_, k);
                if (!record) {
                    failure_ = failedLine(record.error());
                    return false;
                }
                text = listRow(*record);
            }
            screen.write(1, row, text, kTextColors);
        }
        return true;
    }

    // A field bound to one value of the edit buffer. What the user leaves as it was shown
    // (or brings back to that) stays as it is stored: no rounding to what the field shows.
    kit::FieldBinding numberField(double QuoteRecord::*value, FieldState& state, int decimals,
                                  int width) {
        // The first function supplies the text to show, the second takes the text back. Both refer
        // to a FieldState in fields_, which outlives the form in runForm.
        return {[this, value, &state, decimals, width] {
                    state.shown = fieldText(read_.*value, decimals, width);
                    state.refused = false;
                    return state.shown;
                },
                [this, value, &state](const std::string& text) {
                    // A stored third is shown as "0.33333333"; left alone, it keeps its full
                    // stored value instead of being cut to those eight digits. Text that is not a
                    // number sets refused and leaves buffer_ unchanged.
                    const auto number = text == state.shown ? read_.*value : fieldNumber(text);
                    state.refused = !number;
                    if (number) {
                        buffer_.*value = *number;
                    }
                }};
    }

    kit::FieldBinding timestampField(FieldState& state) {
        return {[this, &state] {
                    // The comparison on storing is made with the trimmed text, while the form is
                    // given the stamp in full. This field never sets refused, so any text is taken
                    // as a time stamp.
                    state.shown = rightTrimmed(read_.timestamp.view());
                    return read_.timestamp.str();
                },
                [this, &state](const std::string& text) {
                    if (text == state.shown) {
                        buffer_.timestamp = read_.timestamp;
                    } else {
                        buffer_.timestamp = text;
                    }
                }};
    }

    void runForm() {
        // The fields are added in the order of fields_, which must also be the order of kNames in
        // writeCurrent, or a refusal would name the wrong field.
        kit::InputForm form(recordFormStyle());
        form.addField({1, kCurrentRow, "####/##/##-------##:##",
                       "Enter the YEAR/MONTH/DAY    HOUR:MINUTE in 24 hour time.",
                       timestampField(fields_[0])});
        form.addField({kLastCol, kCurrentRow, "##########", "Enter LAST.",
                       numberField(&QuoteRecord::last, fields_[1], kPriceDecimals, kPriceWidth)});
        form.addField({kHighCol, kCurrentRow, "##########", "Enter HIGH.",
                       numberField(&QuoteRecord::high, fields_[2], kPriceDecimals, kPriceWidth)});
        form.addField({kLowCol, kCurrentRow, "##########", "Enter LOW.",
                       numberField(&QuoteRecord::low, fields_[3], kPriceDecimals, kPriceWidth)});
        form.addField(
            {kVolumeCol, kCurrentRow, "###########", "Enter VOLUME.",
             numberField(&QuoteRecord::volume, fields_[4], kVolumeDecimals, kVolumeWidth)});
        form.setKeyHook([this](kit::InputForm& f, Key key) { return onKey(f, key); });
        redisplay_ = false;
        form.run(devices_.console);
    }

    // Sees keys before the form does. An empty Key means the key has been dealt with here; any
    // other key is handed on for normal editing.
    Key onKey(kit::InputForm& form, Key key) {
        auto& screen = devices_.console.screen();
        // The refusal stays until the next key, whichever it is, and then gives row 23 back to the
        // save line.
        if (refusalShown_) {
            screen.clear(1, 23, 80, 23, kPlainColors);
            screen.writeCentered(23, kSaveAndExit, kTextColors);
            refusalShown_ = false;
        }
        if (key == keys::F10) {
            writeCurrent(form);
            return Key{};
        }
        if (key == keys::PgDn) {
            if (writeCurrent(form)) {
                // From the last record this steps to count(), one past the end. The next pass
                // clamps it, and in append mode appendRecord sets the number itself.
                current_ = current_ < file_->count() ? current_ + 1
                                                     : static_cast<std::int32_t>(file_->count());
                if (appendMode_) {
                    appendRecord();
                }
                // The append may have failed after the current record was written; then the list
                // must not come back and run returns the failure.
                redisplay_ = failure_.empty();
            }
            return Key{};
        }
        if (key == keys::PgUp) {
            // In append mode PgUp is swallowed: nothing is written and the form goes on.
            if (!appendMode_ && writeCurrent(form)) {
                current_ = current_ <= 0 ? 0 : current_ - 1;
                redisplay_ = true;
            }
            return Key{};
        }
        return key;
    }

    // The fields into the edit buffer and the buffer written at the current record, ending
    // the form. A field that holds no number keeps the form going and nothing is written.
    bool writeCurrent(kit::InputForm& form) {
        // Storing first brings every field's text into buffer_ and its refused flag up to date,
        // including the field the cursor is still in; the check below depends on it.
        form.storeAll();
        static constexpr std::array<std::string_view, 5> kNames = {"TIME", "LAST", "HIGH", "LOW",
                                                                   "VOLUME"};
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].refused) {
                devices_.notices.beep();
                auto& screen = devices_.console.screen();
                screen.clear(1, 23, 80, 23, kPlainColors);
                screen.writeCentered(
                    23, "\"" + std::string(kNames[i]) + "\" IS NOT A NUMBER - NOTHING WRITTEN",
                    kPromptColors);
                refusalShown_ = true;
                return false;
            }
        }
        // The form is ended before the write, so a write that fails also leaves the form and run
        // can return the reason.
        form.finish();
        if (auto ok = writeRecord(*file_, current_, buffer_); !ok) {
            failure_ = failedLine(ok.error());
            return false;
        }
        return true;
    }

    // A copy of the last record, one increment later, after it; it becomes the current one.
    void appendRecord() {
        // The copy is taken from the last record, whichever one was being edited. writeCurrent has
        // already run, so if that was the last one its new values are copied too. With ten
        // records, record 9 is read, the copy goes to 10 and becomes current.
        const std::int64_t count = file_->count();
        auto last = readRecord(*file_, count - 1);
        if (!last) {
            failure_ = failedLine(last.error());
            return;
        }
        const AppendedTime next = appendedTimestamp(last->timestamp.view(), settings_);
        // Two beeps tell the user that the time went back to the market start on the same date, so
        // the date probably needs changing.
        if (next.restarted) {
            devices_.notices.beep();
            devices_.notices.beep();
        }
        QuoteRecord appended = *last;
        appended.timestamp = next.timestamp;
        // The copy goes to the file at once, before the user has edited it; leaving the next
        // showing with Esc does not take it out again.
        if (auto ok = writeRecord(*file_, count, appended); !ok) {
            failure_ = failedLine(ok.error());
            return;
        }
        current_ = static_cast<std::int32_t>(count);
    }

    Devices& devices_;
    const formats::LevelSettings& settings_;
    const EditingFile& editing_;
    std::int32_t& current_;
    const bool appendMode_;
    RecordFile* file_ = nullptr;
    QuoteRecord read_;    // the current record as the file holds it
    QuoteRecord buffer_;  // the edit buffer
    std::array<FieldState, 5> fields_;
    bool redisplay_ = false;
    bool refusalShown_ = false;
    // Empty means that nothing has failed; run and onKey both test it that way.
    std::string failure_;
};

}  // namespace

std::string noRecordsLine(std::string_view name) {
    return "THERE ARE NO RECORDS IN " + std::string(name) + " - NOTHING TO EDIT";
}

std::string cannotWriteLine(std::string_view name) {
    return "CAN'T OPEN " + std::string(name) + " FOR WRITING - NOTHING WRITTEN";
}

// Returns nothing after F10 and Esc alike, and otherwise the line that says why the editor
// stopped. The record number is a copy, so the caller does not learn where the user ended.
std::optional<std::string> editRecords(Devices& devices, const formats::LevelSettings& settings,
                                       const EditingFile& file, std::int32_t current,
                                       bool appendMode) {
    for (;;) {
        EditorPass pass(devices, settings, file, current, appendMode);
        auto next = pass.run();
        if (!next) {
            // The screen is left as it is on this path; only a normal end clears it.
            return next.error();
        }
        if (*next == EditorPass::Next::Done) {
            break;
        }
    }
    devices.console.screen().clearAll(kPlainColors);
    // Keys typed ahead are dropped so that they don't act on whatever screen comes next.
    devices.console.flushTypeAhead();
    return std::nullopt;
}

}  // namespace workbench::rawdata
