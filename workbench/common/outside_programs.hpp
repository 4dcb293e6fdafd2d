#pragma once
// The outside programs the workbench starts from its working directory.

#include <string_view>

#include "workbench/common/workbench_context.hpp"

namespace workbench {

inline constexpr std::string_view kEditorProgram = "OEDIT.EDI";
inline constexpr std::string_view kHelpFile = "OHELP.HLP";

// Help & info: the editor on the help text. A failed start is not reported.
void openHelp(Devices& devices);

}  // namespace workbench
