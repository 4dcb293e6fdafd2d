#pragma once
// The changes a chart list record goes through, as plain operations on the record. Slots count
// from 1: 1..18 indicators in chart order without gaps, 19 market, 20 profit.

#include <string_view>

#include "runtime/formats/chart_list_record.hpp"

namespace workbench {

// The non-empty indicators keep their order and move up to slots 1..m; 19..22 are untouched.
void compactIndicators(formats::ChartListRecord& list);

// Puts indicator name into slot p (1..18), pushing p..17 down one and dropping slot 18, then
// compacts. Returns false and changes nothing when the name already stands in slots 1..17.
bool insertIndicator(formats::ChartListRecord& list, std::string_view name, int p);

// Empties slot p (1..20); the indicators close up when p is one of them.
void removeEntry(formats::ChartListRecord& list, int p);

}  // namespace workbench
