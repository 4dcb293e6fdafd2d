/*
 * Turns a CSV of bars into quote records, one per data line and in file order. loadBars splits
 * each line, checks its shape, moves the stamp to the bar's end and passes the values through the
 * record's own encoding. The first bad line ends the load with an exception, so no partial list is
 * returned.
 */
#include "samples/tests/bar_slice.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace samples_test {

namespace {

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    // An empty field between two commas is kept, but a comma at the end of the line adds no field.
    while (std::getline(stream, field, ',')) {
        fields.push_back(field);
    }
    return fields;
}

// "YYYY-MM-DD HH:MM:SS" of a bar start -> "YYYYMMDDHHMM" of its end. Regular-hours bars
// end by 16:00, so the end never crosses midnight.
std::string barEndStamp(const std::string& start) {
    const int hour = std::stoi(start.substr(11, 2));
    // A start of 09:55 gives minute 60, which becomes hour 10 and minute 00, so the stamp ends in
    // 1000.
    const int minute = std::stoi(start.substr(14, 2)) + 5;
    const int endHour = hour + minute / 60;
    const int endMinute = minute % 60;
    char hhmm[16];
    std::snprintf(hhmm, sizeof hhmm, "%02d%02d", endHour, endMinute);
    return start.substr(0, 4) + start.substr(5, 2) + start.substr(8, 2) + hhmm;
}

}  // namespace

std::vector<formats::QuoteRecord> loadBars(const std::string& csvPath) {
    std::ifstream in(csvPath);
    if (!in) {
        throw std::runtime_error("cannot open " + csvPath);
    }
    std::string line;
    std::getline(in, line);  // header
    std::vector<formats::QuoteRecord> bars;
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        const auto fields = splitFields(line);
        // The 19 characters cover the fixed offsets barEndStamp cuts at, and seven fields reach
        // the volume at index 6.
        if (fields.size() < 7 || fields[0].size() != 19) {
            throw std::runtime_error(csvPath + ":" + std::to_string(lineNumber) + ": bad bar");
        }
        formats::QuoteRecord bar;
        bar.timestamp = barEndStamp(fields[0]);
        bar.high = std::stod(fields[2]);
        bar.low = std::stod(fields[3]);
        bar.last = std::stod(fields[4]);
        bar.volume = std::stod(fields[6]);
        // As the raw file stores it: prices and volume rounded to Real6.
        auto stored = bar.encode();
        if (!stored) {
            throw std::runtime_error(csvPath + ":" + std::to_string(lineNumber) + ": bad value");
        }
        bars.push_back(formats::QuoteRecord::decode(*stored));
    }
    return bars;
}

}  // namespace samples_test
