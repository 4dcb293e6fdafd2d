/*
 * Reads a CSV stream line by line into bars and stops at the first line that does not fit, naming
 * the line and, where one is at fault, the column. readBars settles the columns on the first line
 * that is not blank, then builds one LineReader and hands it the split fields of each bar line.
 * That reader keeps the date format it has settled on, so it has to last for the whole file. The
 * result is all or nothing: bars come back only when the entire stream was read without an error.
 */
#include "quoteimport/csv/csv_reader.hpp"

#include <string_view>

namespace csvimport {

namespace {

std::string twoDigits(int v) {
    std::string text = v < 10 ? "0" : "";
    return text.append(std::to_string(v));
}

std::string stampText(const Bar& bar) {
    return std::to_string(bar.date.year) + "-" + twoDigits(bar.date.month) + "-" +
           twoDigits(bar.date.day) + " " + twoDigits(bar.minutes / 60) + ":" +
           twoDigits(bar.minutes % 60);
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    return out.append(text).append("\"");
}

// Days are compared first and minutes decide only within one day. The comparison is strict, so
// readBars refuses a repeated stamp; date-only bars all carry -1 minutes, so two of the same day
// count as equal.
bool later(const Bar& a, const Bar& b) {
    const long da = daysFromCivil(a.date), db = daysFromCivil(b.date);
    return da != db ? da > db : a.minutes > b.minutes;
}

// Turns the fields of one line into a Bar. The column map and the options are held by reference
// and have to outlive the reader.
class LineReader {
  public:
    LineReader(const ColumnMap& map, const ReadOptions& options, Role volumeRole)
        : map_(map), options_(options), volumeRole_(volumeRole) {}

    std::expected<Bar, CsvError> read(std::size_t lineNumber,
                                      const std::vector<std::string_view>& fields) {
        // Set first, because fieldOf and error depend on both. The pointer refers to the caller's
        // vector and must not be used after read returns.
        line_ = lineNumber;
        fields_ = &fields;
        Bar bar;
        bar.line = lineNumber;
        if (auto ok = readStamp(bar); !ok) {
            return std::unexpected(ok.error());
        }
        // Kept as the file spells them, so that messages can quote the original text and not a
        // reformatted number.
        std::string_view highText, lowText;
        // The order matters: low is compared with high, and close with both, so those must be
        // stored by earlier rounds. Pairing each role with a pointer to its member lets one loop
        // body fill all four.
        for (auto [role, target] :
             {std::pair{Role::High, &bar.high}, std::pair{Role::Low, &bar.low},
              std::pair{Role::Close, &bar.close}, std::pair{volumeRole_, &bar.volume}}) {
            auto field = fieldOf(role);
            if (!field) {
                return std::unexpected(field.error());
            }
            if (role == Role::High) {
                highText = *field;
            } else if (role == Role::Low) {
                lowText = *field;
            }
            const auto number = parseNumber(*field);
            if (!number) {
                return std::unexpected(error(role, quoted(*field) + " is not a number"));
            }
            // Prices may go below zero (some futures did), a traded volume never does.
            if (role == volumeRole_ && *number < 0) {
                return std::unexpected(error(role, quoted(*field) + " is not a volume"));
            }
            *target = *number;
            // A bar whose prices cannot all be true is a damaged line, not a bar to chart.
            if (role == Role::Low && bar.low > bar.high) {
                return std::unexpected(
                    error(role, quoted(*field) + " is above the high " + quoted(highText)));
            }
            // Both ends count as inside. With low 1 and high 2, a close of 2 passes while 2.25 and
            // 0.5 are refused.
            if (role == Role::Close && (bar.close > bar.high || bar.close < bar.low)) {
                return std::unexpected(error(role, quoted(*field) + " is not between the low " +
                                                       quoted(lowText) + " and the high " +
                                                       quoted(highText)));
            }
        }
        return bar;
    }

  private:
    // The map counts columns from 0 and the message from 1, so index 2 is reported as column 3.
    CsvError error(Role role, std::string message) const {
        const int column = map_.column(role);
        return {line_, column + 1, nameOfRole(role), std::move(message)};
    }

    // The column map is fixed once for the file, so a line that is too short shows up only here:
    // with 4 fields, index 4 is refused and reported as column 5.
    std::expected<std::string_view, CsvError> fieldOf(Role role) const {
        const int column = map_.column(role);
        if (static_cast<std::size_t>(column) >= fields_->size()) {
            return std::unexpected(
                error(role, "the line has only " + std::to_string(fields_->size()) + " fields"));
        }
        return (*fields_)[static_cast<std::size_t>(column)];
    }

    // Takes the stamp from one combined field or from a date column with an optional time column.
    // If the map has both kinds, the combined one wins.
    std::expected<void, CsvError> readStamp(Bar& bar) {
        const bool combined = map_.column(Role::DateTime) >= 0;
        const Role dateRole = combined ? Role::DateTime : Role::Date;
        auto dateField = fieldOf(dateRole);
        if (!dateField) {
            return std::unexpected(dateField.error());
        }
        DateTimeText text{*dateField, {}};
        if (combined) {
            text = splitDateTime(*dateField);
        }
        // Settled at the first bar line and then kept. If detection fails, format_ stays Detect
        // and the line is refused just below, so no bar is ever stored with an undecided format.
        if (format_ == DateFormat::Detect) {
            format_ = options_.dateFormat != DateFormat::Detect
                          ? options_.dateFormat
                          : detectDateFormat(text.date).value_or(DateFormat::Detect);
        }
        const auto date =
            format_ == DateFormat::Detect ? std::nullopt : parseDate(text.date, format_);
        if (!date) {
            return std::unexpected(error(
                dateRole, quoted(text.date) + " is not a date (" + dateFormatName(format_) + ")"));
        }
        bar.date = *date;
        const Role timeRole = combined ? Role::DateTime : Role::Time;
        if (!combined && map_.column(Role::Time) >= 0) {
            auto timeField = fieldOf(Role::Time);
            if (!timeField) {
                return std::unexpected(timeField.error());
            }
            text.time = *timeField;
        }
        // An empty field in a separate time column does not count as a date-only bar, even when
        // those are allowed; it goes on to parseTime.
        if (text.time.empty() &&
            (options_.dateOnlyAllowed && (combined || map_.column(Role::Time) < 0))) {
            bar.minutes = -1;  // no time given: the caller chooses one
            return {};
        }
        const auto minutes = parseTime(text.time);
        if (!minutes) {
            return std::unexpected(
                error(timeRole, quoted(text.time) + " is not a time of day (HH:MM)"));
        }
        bar.minutes = *minutes;
        return {};
    }

    const ColumnMap& map_;
    const ReadOptions& options_;
    Role volumeRole_;
    DateFormat format_ = DateFormat::Detect;
    std::size_t line_ = 0;
    const std::vector<std::string_view>* fields_ = nullptr;
};

}  // namespace

std::string CsvError::describe() const {
    std::string text = "line " + std::to_string(line);
    if (column > 0) {
        text += ", column " + std::to_string(column) + " (" + columnName + ")";
    }
    return text + ": " + message;
}

std::expected<BarFile, CsvError> readBars(std::istream& in, const ReadOptions& options) {
    BarFile file;
    // A copy that the header line may fill in. The LineReader refers to the map inside it, so it
    // must not be reassigned once the reader exists.
    std::optional<ColumnMap> map = options.columns;
    std::optional<LineReader> reader;
    std::string line;
    std::size_t lineNumber = 0;
    std::size_t previousLine = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Spreadsheet programs start their CSV files with a UTF-8 byte order mark.
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        // Skipped only after being counted, so that reported line numbers agree with the file.
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        // The fields are string views, so they have to be used up before the next getline
        // overwrites the line.
        const auto fields = splitFields(line);
        if (!reader) {
            // Asked even when the columns were given as an option, because the file may still have
            // a header, which must then be skipped and not read as a bar.
            const bool header = looksLikeHeader(fields);
            if (!map) {
                if (!header) {
                    return std::unexpected(CsvError{
                        lineNumber, 0, "",
                        "no header line naming the columns (or give them with --columns)"});
                }
                map = columnsFromHeader(fields);
            }
            if (auto ok = checkColumns(*map, options.dateOnlyAllowed); !ok) {
                return std::unexpected(CsvError{lineNumber, 0, "", ok.error()});
            }
            // A running volume column wins over a plain one, whatever the option says; the option
            // only changes how the plain column is understood.
            file.runningVolume = map->column(Role::RunningVolume) >= 0 || options.volumeIsRunning;
            reader.emplace(
                *map, options,
                map->column(Role::RunningVolume) >= 0 ? Role::RunningVolume : Role::Volume);
            if (header) {
                continue;
            }
        }
        auto bar = reader->read(lineNumber, fields);
        if (!bar) {
            return std::unexpected(bar.error());
        }
        if (!file.bars.empty() && !later(*bar, file.bars.back())) {
            return std::unexpected(CsvError{
                lineNumber, 0, "",
                stampText(*bar) + " is not later than line " + std::to_string(previousLine)});
        }
        previousLine = lineNumber;
        file.bars.push_back(*bar);
    }
    // getline ends the loop in the same way at the end of the file and on a failed read. Without
    // this test, a file cut short by a read error would pass as complete.
    if (in.bad()) {
        return std::unexpected(CsvError{lineNumber, 0, "", "read error"});
    }
    return file;
}

}  // namespace csvimport
