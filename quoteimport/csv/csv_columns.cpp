/*
 * Turns the column names of a bar file into roles, one per column, and checks that the roles
 * suffice to build bars. One name table serves both sources of names: in a header, an unknown or
 * repeated name merely loses its column, while in the user's list either one is an error.
 * checkColumns belongs last, on the finished map, because what is lacking shows only once every
 * column has its role.
 */
#include "quoteimport/csv/csv_columns.hpp"

#include <algorithm>
#include <cctype>

namespace csvimport {

namespace {

struct Name {
    const char* text;
    Role role;
};

// The texts must be lower case, since roleOfName lowers its key before comparing. Order matters
// among the names of one role: nameOfRole gives the first, so Role::Close reads "close" in
// messages, not "last" or "price".
constexpr Name kNames[] = {
    {"datetime", Role::DateTime},
    {"date_time", Role::DateTime},
    {"timestamp", Role::DateTime},
    {"date", Role::Date},
    {"day", Role::Date},
    {"time", Role::Time},
    {"open", Role::Open},
    {"high", Role::High},
    {"low", Role::Low},
    {"close", Role::Close},
    {"last", Role::Close},
    {"price", Role::Close},
    {"volume", Role::Volume},
    {"vol", Role::Volume},
    {"day_cum_volume", Role::RunningVolume},
    {"cum_volume", Role::RunningVolume},
    {"running_volume", Role::RunningVolume},
    {"cumulative_volume", Role::RunningVolume},
};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The quotes come off after the outer blanks, and one pair at most; blanks inside them stay. The
// size test keeps a lone quote from counting as both ends.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

}  // namespace

std::optional<Role> roleOfName(std::string_view name) {
    const std::string key = lower(trimmed(name));
    for (const Name& n : kNames) {
        if (key == n.text) {
            return n.role;
        }
    }
    return std::nullopt;
}

const char* nameOfRole(Role role) {
    for (const Name& n : kNames) {
        if (n.role == role) {
            return n.text;
        }
    }
    return "-";
}

int ColumnMap::column(Role role) const {
    const auto it = std::find(roles.begin(), roles.end(), role);
    return it == roles.end() ? -1 : static_cast<int>(it - roles.begin());
}

// The loop runs one step past the last character, so that the end of the line closes a field as a
// comma does: "a,,b" gives three fields, "a," two, and an empty line one empty field. The views
// point into the line, which must outlive them.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            fields.push_back(trimmed(line.substr(begin, i - begin)));
            begin = i + 1;
        }
    }
    return fields;
}

bool looksLikeHeader(const std::vector<std::string_view>& fields) {
    bool named = false;
    for (auto f : fields) {
        // One field of digits, dots and dashes marks the line as data, so 2019-01-02 is enough.
        // Empty fields are left out because all_of holds for an empty range.
        if (!f.empty() && std::all_of(f.begin(), f.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-';
            })) {
            return false;
        }
        named = named || roleOfName(f).has_value();
    }
    return named;
}

ColumnMap columnsFromHeader(const std::vector<std::string_view>& fields) {
    ColumnMap map;
    for (auto f : fields) {
        Role role = roleOfName(f).value_or(Role::Ignored);
        // In "last,close" the first column takes Role::Close and the second is ignored.
        if (role != Role::Ignored && map.column(role) >= 0) {
            role = Role::Ignored;  // the first column of a name counts
        }
        map.roles.push_back(role);
    }
    return map;
}

std::expected<ColumnMap, std::string> columnsFromOption(std::string_view list) {
    ColumnMap map;
    for (auto name : splitFields(list)) {
        if (name == "-") {
            map.roles.push_back(Role::Ignored);
            continue;
        }
        const auto role = roleOfName(name);
        if (!role) {
            return std::unexpected("unknown column name \"" + std::string(name) + "\"");
        }
        if (map.column(*role) >= 0) {
            return std::unexpected("column \"" + std::string(name) + "\" named twice");
        }
        map.roles.push_back(*role);
    }
    return map;
}

std::expected<void, std::string> checkColumns(const ColumnMap& map, bool dateOnlyAllowed) {
    const bool stamp =
        map.column(Role::DateTime) >= 0 ||
        (map.column(Role::Date) >= 0 && (map.column(Role::Time) >= 0 || dateOnlyAllowed));
    if (!stamp) {
        return std::unexpected(dateOnlyAllowed ? "no datetime or date column"
                                               : "no datetime column, nor date and time columns");
    }
    for (Role role : {Role::High, Role::Low, Role::Close}) {
        if (map.column(role) < 0) {
            return std::unexpected(std::string("no ") + nameOfRole(role) + " column");
        }
    }
    if (map.column(Role::Volume) < 0 && map.column(Role::RunningVolume) < 0) {
        return std::unexpected("no volume column");
    }
    return {};
}

}  // namespace csvimport
