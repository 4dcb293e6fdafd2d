/*
 * Edits a chart list record in place; insertion and indicator removal may leave a gap, which
 * compactIndicators closes.
 */
#include "workbench/common/chart_list_edits.hpp"

namespace workbench {

using formats::ChartListRecord;

void compactIndicators(ChartListRecord& list) {
    int next = 1;
    for (int p = 1; p <= ChartListRecord::kIndicatorSlots; ++p) {
        if (!list.entry(p).empty()) {
            if (p != next) {
                list.entry(next) = list.entry(p);
            }
            ++next;
        }
    }
    // With names in slots 2 and 5, next is 3 here, so slots 3 to 18 lose their stale copies.
    for (; next <= ChartListRecord::kIndicatorSlots; ++next) {
        list.entry(next).clear();
    }
}

bool insertIndicator(ChartListRecord& list, std::string_view name, int p) {
    for (int k = 1; k < ChartListRecord::kIndicatorSlots; ++k) {
        if (list.entry(k) == name) {
            return false;
        }
    }
    // Runs from the bottom up so that each entry is copied before it is overwritten.
    for (int k = ChartListRecord::kIndicatorSlots; k > p; --k) {
        list.entry(k) = list.entry(k - 1);
    }
    list.entry(p) = name;
    compactIndicators(list);
    return true;
}

void removeEntry(ChartListRecord& list, int p) {
    list.entry(p).clear();
    if (p <= ChartListRecord::kIndicatorSlots) {
        compactIndicators(list);
    }
}

}  // namespace workbench
