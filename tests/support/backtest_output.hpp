#pragma once
// What backtest writes, read back for tests: a figure of its --json object, and the rows of
// its --trades list.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The number under the key ("key": value); a missing key is a test failure and 0.
inline double jsonNumber(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << key << " in " << json;
        return 0;
    }
    return std::stod(json.substr(at + key.size() + 4));
}

struct TradeList {
    std::string header;
    std::vector<std::vector<std::string>> rows;  // the comma-separated fields of each line
};

inline TradeList readTradeList(const std::string& path) {
    TradeList list;
    std::ifstream in(path);
    std::getline(in, list.header);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        list.rows.push_back(std::move(fields));
    }
    return list;
}

}  // namespace testsupport
