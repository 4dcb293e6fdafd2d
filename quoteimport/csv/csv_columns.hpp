#pragma once
// Which column of a bar file holds what: read from the header line, or given by the user in
// the same words.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace csvimport {

enum class Role { Ignored, DateTime, Date, Time, Open, High, Low, Close, Volume, RunningVolume };

// The role a column name stands for ("close", "Last", "day_cum_volume", ...); nullopt for a
// name we do not know.
std::optional<Role> roleOfName(std::string_view name);
const char* nameOfRole(Role role);

struct ColumnMap {
    std::vector<Role> roles;  // one per column
    // Index of the column holding a role, or -1.
    int column(Role role) const;
};

// The fields of one line, split at commas, each trimmed of blanks and enclosing quotes.
std::vector<std::string_view> splitFields(std::string_view line);

// A header line names at least one column we know and holds no digits-only field.
bool looksLikeHeader(const std::vector<std::string_view>& fields);

// Roles of a header line; unknown names are ignored columns.
ColumnMap columnsFromHeader(const std::vector<std::string_view>& fields);

// Roles from the --columns option: names separated by commas, "-" for a column to ignore.
std::expected<ColumnMap, std::string> columnsFromOption(std::string_view list);

// The map must say where the time stamp, high, low, close and a volume are.
std::expected<void, std::string> checkColumns(const ColumnMap& map, bool dateOnlyAllowed);

}  // namespace csvimport
