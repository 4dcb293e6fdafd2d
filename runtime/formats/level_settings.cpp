/*
 * Converts a settings record by walking its fields in one fixed order, each field copied as its
 * raw bytes. Decoding, encoding and the compile-time size check share this walk, so the three
 * cannot disagree about the layout.
 */
#include "runtime/formats/level_settings.hpp"

namespace formats {

namespace {

// Visits the fields in file order with their byte offsets; the one place that knows them.
template <typename Settings, typename Visit>
constexpr std::size_t forEachField(Settings& s, Visit visit) {
    std::size_t offset = 0;
    auto field = [&](auto& f) {
        visit(f, offset);
        // The sizes add up to the offsets: 0 for description, then 21, 30 and 39 after fields of
        // 21, 9 and 9 bytes.
        offset += std::remove_reference_t<decltype(f)>::kSize;
    };
    field(s.description);
    field(s.backTestDayStart);
    field(s.backTestDayEnd);
    field(s.marketTimeStart);
    field(s.marketTimeEnd);
    field(s.indicatorTimeStart);
    field(s.indicatorTimeEnd);
    field(s.rawDataSourcePath);
    field(s.rawDataDestinationPath);
    field(s.chartablesPath);
    field(s.timeIncrement);
    field(s.compilerName);
    return offset;
}

// Walks with a visitor that does nothing, so a field missing from the walk fails the build.
constexpr std::size_t recordSize() {
    LevelSettings s;
    return forEachField(s, [](auto&, std::size_t) {});
}
static_assert(recordSize() == LevelSettings::kSize);

}  // namespace

LevelSettings LevelSettings::decode(std::span<const std::uint8_t> bytes) {
    LevelSettings s;
    // Fields copy without checking lengths, so bytes must hold at least kSize bytes.
    forEachField(s, [&](auto& f, std::size_t offset) { f.readFrom(bytes.subspan(offset)); });
    return s;
}

LevelSettings::Bytes LevelSettings::encode() const {
    Bytes bytes{};
    forEachField(*this, [&](const auto& f, std::size_t offset) {
        f.writeTo(std::span(bytes).subspan(offset));
    });
    return bytes;
}

}  // namespace formats
