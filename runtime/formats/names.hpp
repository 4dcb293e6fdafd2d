#pragma once
// The file-name rules every program shares. Directories are used as prefixes exactly as
// stored (they end in "/").
//
// list name  SP_M---P.05M : base name (6, "-" filled), "-P", ".", increment, type letter
// year file  SP_M--91.05M : the list name with characters 7-8 replaced by the year's last two
//                           digits; raw data files use type letter "R"
// program    SP_M---C.05M : the list name with character 8 replaced by "C"

#include <string>
#include <string_view>

namespace formats {

inline constexpr char kMarketType = 'M';
inline constexpr char kIndicatorType = 'I';
inline constexpr char kProfitType = 'P';
inline constexpr char kRawType = 'R';

// One to six characters, filled up on the right with '-' to exactly six (longer is cut).
std::string baseName(std::string_view name);

// base name + "-P." + increment + type letter.
std::string listName(std::string_view name, std::string_view increment, char type);

// The year file of a list name for a four-digit year, without directory.
std::string yearFileName(std::string_view listName, int year);

// directory + six-character stock name + two year digits + "." + increment + "R".
std::string rawFileName(std::string_view directory, std::string_view stockName, int year,
                        std::string_view increment);

// The compiled chartable of a list name, without directory.
std::string programFileName(std::string_view listName);

// "OCHRTRE" + level + ".SET".
std::string rebuildStateFileName(int level);

}  // namespace formats
