/*
 * Builds the paths the sample tests open: programs from the build's directory, sources and data
 * from the source tree.
 */
#include "samples/tests/sample_paths.hpp"

#include <cstdlib>

#include "runtime/formats/names.hpp"

namespace samples_test {

namespace {

std::string sourceDir() {
    // A value in the environment wins over the compiled-in one.
    const char* root = std::getenv("WB_SOURCE_DIR");
    return std::string(root != nullptr ? root : WB_SOURCE_DIR_FALLBACK) + "/samples/";
}

}  // namespace

std::string builtProgram(const std::string& listName) {
    // No separator is added here, so WB_SAMPLE_PROGRAMS must end in one.
    return std::string(WB_SAMPLE_PROGRAMS) + formats::programFileName(listName);
}

std::string sampleSource(const std::string& listName) {
    return sourceDir() + listName;
}

std::string barSlicePath() {
    return sourceDir() + "tests/testdata/SPY_5min_2018-12-20_2019-01-03.csv";
}

}  // namespace samples_test
