// csvimport: bars of a CSV file into raw data files. csvimport --help says how.

#include <iostream>

#include "quoteimport/csv/csv_import.hpp"
#include "quoteimport/csv/csv_options.hpp"

int main(int argc, char** argv) {
    const auto options = csvimport::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << "csvimport: " << options.error() << "\nTry csvimport --help.\n";
        return 2;
    }
    if (options->help) {
        std::cout << csvimport::kHelp;
        return 0;
    }
    return csvimport::runImport(*options, std::cout, std::cerr);
}
