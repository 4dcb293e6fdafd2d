#pragma once
// For tests and benchmarks: the bytes of a profit year file holding the records.

#include <cstdint>
#include <vector>

#include "runtime/formats/indicator_record.hpp"

namespace workbench::profitstats {

inline std::vector<std::uint8_t> profitFileBytes(
    const std::vector<formats::IndicatorRecord>& records) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(records.size() * formats::IndicatorRecord::kSize);
    for (const auto& record : records) {
        const auto encoded = record.encode();
        bytes.insert(bytes.end(), encoded->begin(), encoded->end());
    }
    return bytes;
}

}  // namespace workbench::profitstats
