#pragma once
// What the setup form shows: the box, the labels and the two key lines (rows 1..24), and the
// twelve fields bound to the level settings record.

#include <string>
#include <string_view>

#include "platform/console/console.hpp"
#include "platform/kit/input_form.hpp"
#include "runtime/formats/level_settings.hpp"

namespace workbench::setup {

inline constexpr std::string_view kSaveKeyLine = "\"F10\" TO SAVE CHANGES & REBUILD CHARTS";
inline constexpr std::string_view kLevelKeysLine = "PRESS \"F1\" .. \"F6\" TO CHANGE LEVELS";

// "LEVEL #" + level + " DESCRIPTION......"
std::string headline(int level);

// Clears rows 1..24 and draws the form's screen for the level (the fields come on top).
void drawSetupScreen(console::Console& console, int level);

// The colours and keys of the setup form.
kit::FormStyle setupFormStyle();

// Adds the twelve fields, in field order, bound to the record's fields.
void addSetupFields(kit::InputForm& form, formats::LevelSettings& settings);

}  // namespace workbench::setup
