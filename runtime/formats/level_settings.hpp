#pragma once
// LevelSettings: one 230-byte record of OSYSSET.SET (six of them, level k at index k-1).
// Every field is a length-prefixed string; the fields follow one another with no gaps.
//
//     0  21  description             20
//    21   9  back test day start      8  YYYYMMDD
//    30   9  back test day end        8  YYYYMMDD
//    39   5  market time start        4  HHMM
//    44   5  market time end          4
//    49   5  indicator time start     4
//    54   5  indicator time end       4
//    59  42  raw data source path    41  ends in "/"
//   101  42  raw data destination    41  ends in "/"
//   143  42  chartables path         41  ends in "/"
//   185   3  time increment           2  "05" "15" "30" "60" "CL"
//   188  42  compiler name           41

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/formats/pstring.hpp"

namespace formats {

struct LevelSettings {
    static constexpr std::size_t kSize = 230;
    using Bytes = std::array<std::uint8_t, kSize>;

    PString<20> description;
    PString<8> backTestDayStart;
    PString<8> backTestDayEnd;
    PString<4> marketTimeStart;
    PString<4> marketTimeEnd;
    PString<4> indicatorTimeStart;
    PString<4> indicatorTimeEnd;
    PString<41> rawDataSourcePath;
    PString<41> rawDataDestinationPath;
    PString<41> chartablesPath;
    PString<2> timeIncrement;
    PString<41> compilerName;

    static LevelSettings decode(std::span<const std::uint8_t> bytes);
    Bytes encode() const;
};

}  // namespace formats
