#pragma once
// The record editor: a list of the records around the current one, and a form over the
// current record's row in which the user types its time stamp and values. F10 writes the
// record and ends; PgDn and PgUp write it and move on to the next or the previous record
// (in append mode PgDn adds a record after the last, and PgUp does nothing); Esc ends
// without writing the record on the screen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/formats/level_settings.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench::rawdata {

inline constexpr std::string_view kSaveAndExit = "\"F10\" TO SAVE AND EXIT";
inline constexpr std::string_view kMoveHelp =
    "UP-DOWN ARROWS TO MOVE LEFT - RIGHT, PGUP - PGDN FOR DATA.";
inline constexpr std::string_view kColumnTitles =
    "YEAR/MONTH/DAY   HOUR:MINUTE    LAST      HIGH      LOW       VOL       ";
inline constexpr int kCurrentRow = 13;  // the row of the current record and of the form
inline constexpr int kFirstListRow = 4, kLastListRow = 21;

// The file the editor works on: its picked name (without directory) and its path.
struct EditingFile {
    std::string name;
    std::string path;
};

// "THERE ARE NO RECORDS IN " + name + " - NOTHING TO EDIT" and the like: why nothing was
// edited.
std::string noRecordsLine(std::string_view name);
std::string cannotWriteLine(std::string_view name);

// Edits the file from record `current` (brought into the file's range). Every write is one
// whole record at its place, on disk before the next key. Returns nothing when the user left
// with F10 or Esc (the screen then cleared and the type-ahead flushed), or the line that says
// why the editor stopped: the file cannot be opened for writing or holds no records (nothing
// was written then), or a write failed.
std::optional<std::string> editRecords(Devices& devices, const formats::LevelSettings& settings,
                                       const EditingFile& file, std::int32_t current,
                                       bool appendMode);

}  // namespace workbench::rawdata
