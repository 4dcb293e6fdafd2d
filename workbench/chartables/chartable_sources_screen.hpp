#pragma once
// Edit chartables, Chartables: making a new chartable source from the template, choosing
// one, editing it in the text editor and compiling it with the level's compiler, which
// installs the compiled program under the name the chart build starts.

#include <optional>
#include <string>

#include "workbench/common/fatal.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench {

// Runs until Quit or Esc in the first menu; the screen is cleared and type-ahead flushed.
void runChartableSources(Devices& devices, const Session& session);

// The edit-and-compile cycle for a source picked from the chartables directory; the
// compiler's messages show on the text screen as they come.
void editAndCompile(Devices& devices, const Session& session, const std::string& pickedName);

}  // namespace workbench
