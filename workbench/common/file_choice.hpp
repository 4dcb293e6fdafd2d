#pragma once
// Choosing a file: the file picker over a mask, then a question whether that is the one.
// Used by the chartable sources screen, the chart list editing and the raw data editor.

#include <string>
#include <string_view>

#include "workbench/common/workbench_context.hpp"

namespace workbench {

inline constexpr std::string_view kSelectChartable = "SELECT CHARTABLE";
inline constexpr std::string_view kSpaceBarForDetail = "PRESS SPACE BAR FOR MORE DETAIL";

struct ChosenFile {
    std::string name;  // without directory
    bool confirmed = false;
};

// Esc in the picker, or a no to the question, leaves it unconfirmed.
ChosenFile pickAndConfirm(Devices& devices, std::string_view mask);

}  // namespace workbench
