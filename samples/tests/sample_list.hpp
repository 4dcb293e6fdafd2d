#pragma once
// The fourteen sample chartables by list name (= source file name), in the order a chart
// build runs them: the market first, then the indicators, then the profit rules.

#include <string>
#include <vector>

namespace samples_test {

inline const std::vector<std::string> kSampleChartables = {
    "SP_M---P.05M", "STOCAS-P.05I", "VOLITL-P.05I", "EMV----P.05I", "MACD---P.05I",
    "MOMETM-P.05I", "MOVEAV-P.05I", "MPROF--P.05P", "MOPROF-P.05P", "MVPROF-P.05P",
    "VPROF--P.05P", "STPROF-P.05P", "TPROF--P.05P", "PROFIT-P.05P"};

inline char typeLetter(const std::string& listName) {
    return listName.back();
}

// Where the build placed the compiled samples, under their compiled names (SP_M---C.05M).
std::string builtProgram(const std::string& listName);
// The sample's source in the source tree.
std::string sampleSource(const std::string& listName);
// The real-data slice the tests build charts from.
std::string barSlicePath();

}  // namespace samples_test
