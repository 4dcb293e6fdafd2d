/*
 * Wraps single questions to the operating system about files, the working directory, the
 * environment, memory and the open file limit. Failures come back as an empty optional, false or a
 * fallback value, not as exceptions raised here. The functions share no state of their own, but
 * changeDirectory and raiseOpenFileLimit change the whole process.
 */
#include "platform/dos/system_info.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace dos {

std::optional<std::uint32_t> fileTimeFingerprint(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    // FNV-1a over seconds, nanoseconds and size.
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint64_t part :
         {static_cast<std::uint64_t>(st.st_mtim.tv_sec),
          static_cast<std::uint64_t>(st.st_mtim.tv_nsec), static_cast<std::uint64_t>(st.st_size)}) {
        // Takes the eight bytes of each part from the lowest up, so the result does not depend on
        // the machine's byte order. The unsigned product wraps at 64 bits, as the hash intends.
        for (int i = 0; i < 8; ++i) {
            hash = (hash ^ ((part >> (8 * i)) & 0xFF)) * 1099511628211ull;
        }
    }
    // Folding the upper half into the lower lets all 64 bits affect the result. A folded 0 becomes
    // 1, keeping 0 free.
    const auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    return folded == 0 ? 1u : folded;
}

std::optional<std::int64_t> fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(st.st_size);
}

std::string currentDirectory() {
    std::array<char, PATH_MAX> buffer{};
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return ".";
    }
    return buffer.data();
}

bool changeDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

std::optional<std::string> environmentVariable(const std::string& name) {
    // A variable that is set but empty gives an empty string, not nullopt.
    if (const char* value = std::getenv(name.c_str())) {
        return std::string(value);
    }
    return std::nullopt;
}

std::int64_t freeMemoryKb() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::int64_t value = 0;
    std::string unit;
    // Each round expects a name, a number and a unit, such as "MemAvailable: 2048 kB". If the
    // fields stop fitting, the loop ends and the fallback is used.
    while (meminfo >> key >> value >> unit) {
        if (key == "MemAvailable:") {
            return value;
        }
    }
    // Without the kernel's estimate, the free pages are the next best figure.
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // Widened before multiplying, so the byte count fits even where long has 32 bits. 1000 pages
    // of 4096 bytes give 4000.
    return pages > 0 && pageSize > 0 ? static_cast<std::int64_t>(pages) * pageSize / 1024 : 0;
}

void raiseOpenFileLimit(unsigned atLeast) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= atLeast) {
        return;
    }
    // The soft limit cannot go above the hard one, and setrlimit would refuse the whole request.
    // Asking for 4096 with a hard limit of 2048 therefore sets 2048.
    limit.rlim_cur = std::min<rlim_t>(std::max<rlim_t>(atLeast, limit.rlim_cur), limit.rlim_max);
    (void)::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace dos
