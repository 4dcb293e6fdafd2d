// Real6 both ways: any six bytes decode to a finite double that encodes back to the same
// value; any double either encodes to the nearest Real6 or is refused.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/broken.hpp"
#include "runtime/formats/real6.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 6) {
        const double value = formats::decodeReal6(data);
        if (!std::isfinite(value) || std::fabs(value) > formats::kReal6Max) {
            fuzzing::broken("six bytes decoded to a value out of range");
        }
        std::uint8_t again[6];
        if (!formats::encodeReal6(value, again) || formats::decodeReal6(again) != value) {
            fuzzing::broken("a decoded value does not encode back to itself");
        }
    }
    if (size >= 8) {
        double value;
        std::memcpy(&value, data, sizeof value);
        std::uint8_t bytes[6];
        if (const auto ok = formats::encodeReal6(value, bytes); ok) {
            const double back = formats::decodeReal6(bytes);
            // Nearest of 40 significant bits, or zero below the smallest magnitude.
            const bool tiny = std::fabs(value) < 0x1p-127;
            if (!(tiny ? std::fabs(back) <= 0x1p-127
                       : std::fabs(back - value) <= std::fabs(value) * 0x1p-40)) {
                fuzzing::broken("an encoded value is not the nearest one");
            }
        } else if (std::isfinite(value) && std::fabs(value) < formats::kReal6Max) {
            fuzzing::broken("a value in range was refused");
        }
    }
    return 0;
}
