// A line of the data service's converted quote file, as quoteimport parses it: a line that
// is taken as a quote has a stamp of at most twelve characters of its own year and values
// that fit a raw data record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/broken.hpp"
#include "quoteimport/quote_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto quote = quoteimport::parseConvertedLine(line);
    if (!quote) {
        return 0;
    }
    const std::string_view stamp = quote->record.timestamp.view();
    if (stamp.size() > 12 || quote->yearDigits.empty() || quote->yearDigits.size() > 2 ||
        quote->year < 1900 || quote->year > 2099 || !quote->record.encode()) {
        fuzzing::broken("a quote with a bad stamp, year or value");
    }
    return 0;
}
