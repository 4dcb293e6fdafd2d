#pragma once
// Items to chart: putting chartables into the current level's chart and taking an
// indicator out again. Both start from the list on disk and write every change at once.

#include "workbench/common/fatal.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench {

// Add chartables: pick a position in the list, a type and a file, as often as the user
// likes, until Quit in the type menu.
OrFatal<void> addChartables(Devices& devices, Session& session);

// Delete chartables: removes at most one indicator.
OrFatal<void> deleteChartables(Devices& devices, Session& session);

}  // namespace workbench
