#pragma once
// Values shown as decimal text with a fixed number of digits after the point, as every screen
// of the workbench shows them: rounded to the nearest, and a value exactly halfway between
// two such texts rounded away from zero, as the system rounds everywhere (printf alone would
// round it to even: 100.125 would show as 100.12).

#include <string>

namespace workbench {

// The text of value with `decimals` digits after the point (none, and no point, for 0), in
// fixed-point form without leading blanks.
std::string fixedDecimals(double value, int decimals);

}  // namespace workbench
