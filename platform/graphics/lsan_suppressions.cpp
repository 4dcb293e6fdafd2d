// The session bus library that SDL's video start-up uses keeps a read buffer until the
// process ends, and SDL 2.26 offers no way to shut the library down. LeakSanitizer asks
// this hook for leaks to ignore; only that library's are.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
