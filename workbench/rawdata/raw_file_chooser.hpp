#pragma once
// Choosing the file the raw data editor works on: the file picker over a mask with the
// chooser's prompts, then the question whether that is the one, again until a file is
// confirmed or the picker is left with Esc.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "workbench/common/workbench_context.hpp"

namespace workbench::rawdata {

// Raw data source path + "????????." + increment + "R" (raw data files), or the destination
// path with "M" (built market files).
std::string rawMask(const formats::LevelSettings& settings);
std::string marketMask(const formats::LevelSettings& settings);

// A confirmed name that the rule refuses sounds the warning and the picker comes again.
using NameRule = std::function<bool(std::string_view pickedName)>;

// The picked name (without directory), or nothing after Esc in the picker.
std::optional<std::string> chooseFile(Devices& devices, std::string_view mask,
                                      const NameRule& refused = {});

}  // namespace workbench::rawdata
