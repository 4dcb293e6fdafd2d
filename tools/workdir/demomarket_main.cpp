// demomarket FILE.csv: writes the demo market, the 5-minute bars a working directory gets
// when it has no quotes of its own, as CSV for csvimport. Always the same bars.

#include <fstream>
#include <iostream>
#include <string>

#include "tools/workdir/demo_market.hpp"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).starts_with("-")) {
        std::cerr << "usage: demomarket FILE.csv\n"
                     "Writes generated 5-minute bars of every weekday from 2 January 2024 to 30\n"
                     "June 2025, 09:30-16:00, stamped by their start, as CSV for csvimport.\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    if (out) {
        workdir::writeDemoMarketCsv(out, workdir::generateDemoMarket());
        out.close();
    }
    if (!out) {
        std::cerr << "demomarket: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
