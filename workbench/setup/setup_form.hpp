#pragma once
// The level setup form: shows and edits the settings record of the current level, switches
// levels with F1..F6 and saves with F10 once the paths and the date and time windows pass
// their checks.

#include "workbench/common/fatal.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench {

// The level setup form: runs until Esc; F1..F6 change session.level; a confirmed save writes
// the level's settings (which marks its chart list "REDOLIST"). Afterwards the text
// background is black, the screen cleared and the type-ahead flushed.
//
// On return session.settings may hold edits that were never saved: the caller reads the
// current level's settings again, as it does after every visit of the form.
OrFatal<void> runSetupForm(Devices& devices, Session& session);

}  // namespace workbench
