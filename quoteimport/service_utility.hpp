#pragma once
// Where the data service's utility is: "UTIL.EXE" in the directory "SL" at the root. The
// banner names the directory "/SL" and the service installs "/sl/util.EXE"; on a file
// system that tells the cases apart either spelling (any case of either name) is found.

#include <optional>
#include <string>
#include <string_view>

namespace quoteimport {

inline constexpr std::string_view kServiceUtility = "/sl/util.EXE";

// The utility's path under root (a directory ending in "/"), whatever the case of the
// directory's and the program's names; nothing when there is none.
std::optional<std::string> findServiceUtility(std::string_view root = "/");

}  // namespace quoteimport
