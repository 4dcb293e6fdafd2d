// csvimport's reader on any file, with and without the options a user may give: what it
// accepts is a file of bars in strictly ascending time whose prices agree (low <= close <=
// high) and whose volumes are not negative, and the bars become raw data records or a
// message, never anything else.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/broken.hpp"
#include "quoteimport/csv/bar_records.hpp"
#include "quoteimport/csv/csv_reader.hpp"

namespace {

void check(const std::string& text, const csvimport::ReadOptions& options) {
    std::istringstream in(text);
    const auto file = csvimport::readBars(in, options);
    if (!file) {
        if (file.error().describe().empty()) {
            fuzzing::broken("a refusal without a message");
        }
        return;
    }
    for (std::size_t k = 0; k < file->bars.size(); ++k) {
        const auto& bar = file->bars[k];
        if (!(bar.low <= bar.close && bar.close <= bar.high) || bar.volume < 0) {
            fuzzing::broken("a bar whose prices disagree or whose volume is negative");
        }
        if (k > 0) {
            const auto& before = file->bars[k - 1];
            const long a = csvimport::daysFromCivil(before.date);
            const long b = csvimport::daysFromCivil(bar.date);
            if (a > b || (a == b && before.minutes >= bar.minutes)) {
                fuzzing::broken("bars out of time order");
            }
        }
    }
    csvimport::RecordOptions records;
    records.barMinutes = csvimport::detectBarMinutes(*file).value_or(5);
    if (records.barMinutes <= 0) {
        fuzzing::broken("no time between two bars of a day");
    }
    (void)csvimport::toYearRecords(*file, records);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check(text, {});
    csvimport::ReadOptions given;
    given.columns = csvimport::columnsFromOption("date,time,open,high,low,close,volume").value();
    given.dateOnlyAllowed = true;
    check(text, given);
    return 0;
}
