/*
 * Runs the import from the opened CSV to the replaced raw files. Reading, the check of bar length
 * against increment and the conversion to records cover the whole input before the first merge, so
 * a bad line in any year leaves every raw file alone. After that each year goes through its own
 * cycle: merge into a temporary file, then swap that in and keep the old file as backup.
 */
#include "quoteimport/csv/csv_import.hpp"

#include <filesystem>
#include <fstream>

#include "quoteimport/csv/bar_records.hpp"
#include "quoteimport/csv/csv_reader.hpp"
#include "quoteimport/raw_pass.hpp"

namespace csvimport {

namespace {

using quoteimport::RecordBytes;

}  // namespace

int runImport(const Options& options, std::ostream& out, std::ostream& err) {
    std::ifstream in(options.csvPath, std::ios::binary);
    if (!in) {
        err << "csvimport: cannot open " << options.csvPath << "\n";
        return 1;
    }
    ReadOptions read;
    read.columns = options.columns;
    read.dateFormat = options.dateFormat;
    // Bars without a time of day are accepted for closing values alone; for other increments
    // checkColumns would ask for a time.
    read.dateOnlyAllowed = options.increment == "CL";
    read.volumeIsRunning = options.volumeIsRunning;
    const auto file = readBars(in, read);
    if (!file) {
        err << "csvimport: " << options.csvPath << ": " << file.error().describe()
            << "\nNothing was written.\n";
        return 1;
    }
    RecordOptions records;
    records.incrementMinutes = incrementMinutes(options.increment);
    // With no two bars on one day there is no distance to measure, and the bars are taken to have
    // the length of the increment.
    records.barMinutes = detectBarMinutes(*file).value_or(records.incrementMinutes);
    if (records.incrementMinutes > 0 && records.barMinutes > records.incrementMinutes) {
        err << "csvimport: " << options.csvPath << ": the bars are " << records.barMinutes
            << " minutes apart, longer than the increment " << options.increment
            << "\nNothing was written.\n";
        return 1;
    }
    records.stampedAtStart = options.stampedAtStart;
    records.window = options.window;
    const auto years = toYearRecords(*file, records);
    if (!years) {
        err << "csvimport: " << options.csvPath << ": " << years.error()
            << "\nNothing was written.\n";
        return 1;
    }
    if (years->empty()) {
        err << "csvimport: " << options.csvPath << ": no bar "
            << (options.window.everything ? "in the file" : "inside the window")
            << "\nNothing was written.\n";
        return 1;
    }
    // Years are replaced one after another, so a failure in a later year leaves the earlier ones
    // already updated.
    for (const YearRecords& year : *years) {
        const auto files =
            quoteimport::passFiles(options.directory, options.stock, year.year, options.increment);
        quoteimport::VectorCursor cursor(year.records);
        const auto pass = quoteimport::mergeToTemporary(files, cursor, {});
        if (!pass) {
            err << "csvimport: " << pass.error() << "\n";
            return 1;
        }
        if (pass->quotesWritten == 0) {
            // Every bar was there already: the file stays, and so does its backup, which a
            // replacement would make a copy of the same records.
            std::error_code ignored;
            std::filesystem::remove(files.temp, ignored);
            out << "UNCHANGED FILE \"" << files.raw << "\": " << pass->rawWritten
                << " RECORDS, 0 NEW, " << pass->quotesKept << " ALREADY THERE\n";
            continue;
        }
        // Reached only after a complete merge with something new in it; until here the raw file
        // has not been replaced.
        if (auto ok = quoteimport::replaceKeepingBackup(files); !ok) {
            err << "csvimport: " << ok.error() << "\n";
            return 1;
        }
        // Records taken over from the raw file count in the total too: one old record and two new
        // ones give 3 RECORDS, 2 NEW.
        out << "CREATED FILE \"" << files.raw << "\": " << pass->quotesWritten + pass->rawWritten
            << " RECORDS, " << pass->quotesWritten << " NEW, " << pass->quotesKept
            << " ALREADY THERE\n";
    }
    return 0;
}

}  // namespace csvimport
