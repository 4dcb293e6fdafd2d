#pragma once
// How a fuzz target reports a promise the code under test broke: what broke, on standard
// error, then the abort that makes libFuzzer keep the input.

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "BROKEN: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
