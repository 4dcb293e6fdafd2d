#include "workbench/common/outside_programs.hpp"

namespace workbench {

void openHelp(Devices& devices) {
    // The editor is the file in the working directory, never one found along PATH.
    (void)devices.programs.run("./" + std::string(kEditorProgram), {std::string(kHelpFile)});
}

}  // namespace workbench
