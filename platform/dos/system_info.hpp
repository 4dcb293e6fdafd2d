#pragma once
// Facts about files and the process that the workbench asks the operating system for.

#include <cstdint>
#include <optional>
#include <string>

namespace dos {

// A 32-bit fingerprint of a file's modification time (full resolution) and size, compared only
// for equality to see whether a program changed. Never 0, which stands for "no file".
std::optional<std::uint32_t> fileTimeFingerprint(const std::string& path);

std::optional<std::int64_t> fileSize(const std::string& path);

// The working directory, without a closing "/" (except for the root itself).
std::string currentDirectory();
bool changeDirectory(const std::string& path);

std::optional<std::string> environmentVariable(const std::string& name);

// What the kernel says could still be allocated, in kilobytes.
std::int64_t freeMemoryKb();

// Lets the process hold at least that many open files.
void raiseOpenFileLimit(unsigned atLeast);

}  // namespace dos
