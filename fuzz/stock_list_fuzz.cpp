// quoteimport's STOCKS.DAT reader on any text, for every increment: each entry keeps to its
// columns, and a name passed as safe names a file of the working directory only.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/broken.hpp"
#include "quoteimport/stock_list.hpp"
#include "runtime/formats/names.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* parameter : {"05", "15", "30", "60", "CL"}) {
        const auto increment = quoteimport::incrementFromParameter(parameter);
        for (const auto& entry : quoteimport::parseStockList(text, *increment)) {
            if (entry.name.size() > 6 || entry.start.size() > 4 || entry.line == 0) {
                fuzzing::broken("an entry outside its columns");
            }
            if (quoteimport::isSafeStockName(entry.name)) {
                const std::string raw = formats::rawFileName("", entry.name, 1991, parameter);
                if (raw.find('/') != std::string::npos || raw.find("..") != std::string::npos ||
                    entry.stripped.empty()) {
                    fuzzing::broken("a safe name that reaches another directory");
                }
            }
        }
    }
    return 0;
}
