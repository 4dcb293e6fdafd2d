#pragma once
// How every yes/no question and line input of the workbench looks and behaves: Esc does not
// cancel, and the answer shows white on red.

#include "platform/kit/prompts.hpp"

namespace workbench {

inline kit::ReadStyle workbenchReadStyle() {
    kit::ReadStyle style;
    style.escCancels = false;
    style.answer = {formats::WHITE, formats::RED};
    return style;
}

}  // namespace workbench
