/*
 * Takes the chart's entries one after another: reads an entry's rebuild record, rebuilds the
 * series when it is flagged, and passes the same record on to the painter, so drawing uses the
 * style and adjust the child left in it. The rebuild file is shared with the child programs, so it
 * is closed for the run and reopened before the record is read back. A stop from any step ends the
 * pass at once and travels up as the return value. The status text is placed from state_.layout,
 * which has to be set up before run().
 */
#include "workbench/chart/chart_build.hpp"

#include <string>

#include "workbench/common/settings_files.hpp"

namespace chart {

namespace {

constexpr int kBuildingColor = 12;  // LIGHTRED
// The set-up's drawing colour. The message of a missing market or profit entry is written
// in it: after a series was drawn the colour is 0, which would leave the line invisible.
constexpr int kMessageColor = 7;
constexpr graphics::Point kChildOutputPlace{150, 150};

}  // namespace

void BuildAndDrawPass::writeAt(int x, int y, int color, std::string_view line) {
    writeTextAt(devices_.canvas, devices_.text, x, y, color, line);
}

// `record` is replaced only after the child succeeded and the file was reopened. A stop before the
// reopening leaves the rebuild file closed.
OrStop<void> BuildAndDrawPass::buildEntry(int k, formats::RebuildRecord& record) {
    if (auto ok = rebuild_.close(); !ok) {  // the chartable opens the file itself
        return ok;
    }
    // The level is narrowed to one byte, so it has to lie within 0..255.
    if (auto ok =
            workbench::writeCurrentLevel(static_cast<std::uint8_t>(level_.level), devices_.notices);
        !ok) {
        return std::unexpected(ChartStop{ok.error()});
    }
    const std::string status = std::string(kBuilding) + level_.list.entry(k).str();
    const int statusX = state_.layout.right - 176;
    writeAt(statusX, 8, kBuildingColor, status);
    devices_.canvas.moveTo(kChildOutputPlace.x, kChildOutputPlace.y);

    const std::string program = rebuild_.programPath(k);
    // The path and the start error are stored before the outcome is checked, so state_ describes
    // this program when the run fails.
    state_.lastPath = program;
    // The child's output is collected, not given the terminal: the text screen stays as it
    // is, and what the child said is shown on it afterwards.
    std::string said;
    const dos::ChildOutcome outcome = devices_.programs.runCollectingOutput(program, {}, said);
    state_.lastDosError = outcome.startError;
    if (!said.empty()) {
        devices_.console.out() << said << std::flush;
    }
    if (!outcome.started() || outcome.killed() || outcome.exitCode != kBuildComplete) {
        return fatalChartError();
    }

    if (auto ok = rebuild_.open(); !ok) {
        return ok;
    }
    auto written = rebuild_.read(k);
    if (!written) {
        return std::unexpected(written.error());
    }
    record = *written;
    // Erases the status by writing the same text at the same place in colour 0.
    writeAt(statusX, 8, 0, status);
    return {};
}

OrStop<void> BuildAndDrawPass::buildIfFlagged(int k, formats::RebuildRecord& record) {
    if (record.rebuildFlag == 0) {
        return {};
    }
    if (auto ok = buildEntry(k, record); !ok) {
        return ok;
    }
    auto time = rebuild_.programTime(k);
    if (!time) {
        return std::unexpected(time.error());
    }
    // buildEntry has just re-read the record, so writing it back whole keeps what the child
    // stored. A stop before the write leaves the flag uncleared by this pass.
    record.programTime = *time;
    record.rebuildFlag = 0;
    if (auto ok = rebuild_.write(k, record); !ok) {
        return ok;
    }
    return rebuild_.flush();
}

OrStop<void> BuildAndDrawPass::missingEntry(std::string_view line) {
    devices_.canvas.setColor(kMessageColor);
    devices_.text << line << std::endl;
    return fatalChartError();
}

OrStop<void> BuildAndDrawPass::run() {
    auto market = rebuild_.read(kMarketEntry);
    if (!market) {
        return std::unexpected(market.error());
    }
    if (market->name.empty()) {
        return missingEntry(kNoMarketFile);
    }
    if (auto ok = buildIfFlagged(kMarketEntry, *market); !ok) {
        return ok;
    }
    // Follows the market's build, so that the count covers year files this build has just written.
    if (auto ok = painter_.findMarketYears(); !ok) {
        return ok;
    }
    if (auto ok = painter_.drawChartable(kMarketEntry, *market); !ok) {
        return ok;
    }

    for (int k = 1; k <= kIndicatorEntries; ++k) {
        auto record = rebuild_.read(k);
        if (!record) {
            return std::unexpected(record.error());
        }
        // An unnamed indicator is skipped, while an unnamed market or profit ends the pass.
        if (record->name.empty()) {
            continue;
        }
        if (auto ok = buildIfFlagged(k, *record); !ok) {
            return ok;
        }
        if (auto ok = painter_.drawChartable(k, *record); !ok) {
            return ok;
        }
    }

    auto profit = rebuild_.read(kProfitEntry);
    if (!profit) {
        return std::unexpected(profit.error());
    }
    if (profit->name.empty()) {
        return missingEntry(kNoProfitFile);
    }
    if (auto ok = buildIfFlagged(kProfitEntry, *profit); !ok) {
        return ok;
    }
    if (auto ok = painter_.drawChartable(kProfitEntry, *profit); !ok) {
        return ok;
    }
    // Reached only when nothing stopped; after a stop the request stays set and the next
    // graphicsSetup() clears the scales again.
    state_.rescaleRequest = false;
    return {};
}

}  // namespace chart
