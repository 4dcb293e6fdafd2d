#pragma once
// The reference the chartables are measured against: for each sample, a plain C++ loop that
// reads the same year files, does the sample's arithmetic with the same Real6 conversions and
// writes the same year files, with no runtime and no Pascal in between. Each year file is read
// and written whole.
//
// The loops know the shape of the market that the benchmark generates (a raw record on every
// step 0935..1600 of every trading day, none missing), so they need no clock: SP_M's steps are
// the raw records plus the 0930 step of each day, and every other file has one record per
// market record. On that market their files are byte for byte those of the samples.

#include <expected>
#include <string>
#include <vector>

namespace chartables_bench {

struct ReferenceRun {
    std::string name;       // the sample's name: SP_M, STOCAS, ..., PROFIT
    std::string directory;  // where the year files are, ending in "/"
    int firstYear = 0;
    int lastYear = 0;
};

// The sample names that have a reference loop, in the order a rebuild runs them.
const std::vector<std::string>& referenceNames();

// Runs one reference loop; an error says which file or value failed.
std::expected<void, std::string> runReference(const ReferenceRun& run);

}  // namespace chartables_bench
