#pragma once
// Where the tests find the samples, their build and their data.

#include <string>

namespace samples_test {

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
