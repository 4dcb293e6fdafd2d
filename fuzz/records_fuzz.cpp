// Every record decoder of the shared formats on any bytes: the quote, indicator, settings,
// chart list and rebuild-state records. What is decoded encodes again and decodes to the
// same record (bytes past a string's count carry no meaning, so the bytes themselves may
// differ).

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/broken.hpp"
#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/indicator_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/rebuild_record.hpp"

namespace {

template <typename Record>
void roundTrip(std::span<const std::uint8_t> data) {
    if (data.size() < Record::kSize) {
        return;
    }
    const Record record = Record::decode(data.first(Record::kSize));
    const auto bytes = record.encode();
    if constexpr (requires { bytes.has_value(); }) {
        if (!bytes || !(Record::decode(*bytes) == record)) {
            fuzzing::broken("a decoded record does not encode back to itself");
        }
    } else if (!(Record::decode(bytes).encode() == bytes)) {
        fuzzing::broken("a decoded record does not encode back to itself");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    roundTrip<formats::QuoteRecord>(bytes);
    roundTrip<formats::IndicatorRecord>(bytes);
    roundTrip<formats::LevelSettings>(bytes);
    roundTrip<formats::ChartListRecord>(bytes);
    roundTrip<formats::RebuildRecord>(bytes);
    return 0;
}
