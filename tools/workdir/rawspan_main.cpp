// rawspan DIR/ STOCK INCREMENT: what the stock's raw data files in DIR cover, as one line
// "FIRSTDAY LASTDAY EARLIESTTIME LATESTTIME RECORDS" (YYYYMMDD, HHMM), for setting up levels
// whose windows follow the data.

#include <iostream>
#include <string>

#include "tools/workdir/raw_span.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: rawspan DIR/ STOCK 05|15|30|60|CL\n";
        return 2;
    }
    std::string directory = argv[1];
    if (!directory.empty() && directory.back() != '/') {
        directory += '/';
    }
    const auto span = workdir::rawSpan(directory, argv[2], argv[3]);
    if (!span) {
        std::cerr << "rawspan: " << span.error() << "\n";
        return 1;
    }
    std::cout << span->firstDay << ' ' << span->lastDay << ' ' << span->earliestTime << ' '
              << span->latestTime << ' ' << span->records << '\n';
    return 0;
}
