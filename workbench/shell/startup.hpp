#pragma once
// Bringing the workbench up: the mouse looked for, the file-handle limit raised, text mode
// restored, and the current level with its settings and chart list read.

#include "workbench/common/fatal.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench {

inline constexpr std::string_view kMouseNotInstalled = "Mouse not installed";

// The start-up sequence, once the graphics screen could be opened. When it made settings or
// list files, what it said about them stays on the screen until a key or two seconds.
OrFatal<void> startUp(Devices& devices, Session& session);

// Reads the current level's settings and chart list and drops list entries whose chartable
// file is gone; at start-up and after the setup form.
OrFatal<void> loadLevel(Devices& devices, Session& session);

}  // namespace workbench
