#pragma once
// The rebuild state file OCHRTRE<level>.SET: which chartables of the level must run again
// before the chart is drawn. Twenty records, record k-1 for chart list entry k (indicators
// 1..18, the market 19, the profit 20). The workbench keeps names, program times and rebuild
// flags there; each chartable writes its own chart style and adjust bytes.
//
// A program time is the fingerprint of the compiled chartable's file, so a recompiled
// chartable shows up as a changed time. Once anything runs, everything after it in chart
// order runs too, because later chartables read the files of earlier ones.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "runtime/formats/names.hpp"
#include "runtime/formats/rebuild_record.hpp"
#include "runtime/formats/typed_file.hpp"
#include "workbench/chart/chart_engine.hpp"
#include "workbench/chart/chart_state.hpp"
#include "workbench/chart/chart_stop.hpp"
#include "workbench/common/notices.hpp"

namespace chart {

inline constexpr std::string_view kCantOpenProgram =
    "Can't open fileTYPE CHARTFILE (TRY COMPILEING IT!)";

class RebuildState {
  public:
    // The texts of a missing program go to `out`, the program's standard output of the
    // moment (the text screen: the update runs before the chart screen is set up).
    RebuildState(ChartLevel& level, ChartState& state, workbench::Notices& notices,
                 std::ostream& out)
        : level_(level), state_(state), notices_(notices), out_(out) {}

    // Brings the file in step with the chart list and sets every rebuild flag; re-creates
    // the file (and sets the list's status to "LISTOK") on "REDOLIST" or when the file is
    // missing or short. Leaves the file open.
    OrStop<void> update();

    // The compiled program of entry k: chartables path + characters 1..7 of the list
    // name + "C" + characters 9..12.
    std::string programPath(int k) const;
    // The program's time, 0 for an empty entry; a missing program is a fatal chart error
    // after its two lines.
    OrStop<std::uint32_t> programTime(int k);

    // Record k-1 and its write-back; the file must be open.
    OrStop<formats::RebuildRecord> read(int k);
    OrStop<void> write(int k, const formats::RebuildRecord& record);

    // Puts what was written on disk, so that the file tells the truth while it stays open.
    OrStop<void> flush();
    OrStop<void> open();
    // Closes the file if it is open (before a child runs, at the end of the chart).
    OrStop<void> close();
    bool isOpen() const { return file_.has_value(); }

  private:
    using File = formats::TypedFile<formats::RebuildRecord>;

    std::string fileName() const { return formats::rebuildStateFileName(level_.level); }
    bool probe() const;
    OrStop<void> recreate();
    OrStop<void> refreshNames();
    OrStop<void> setFlags();
    // Writes record k-1 back with the entry's name and program time.
    OrStop<void> writeCurrent(int k, formats::RebuildRecord record, std::uint32_t time);

    ChartLevel& level_;
    ChartState& state_;
    workbench::Notices& notices_;
    std::ostream& out_;
    std::optional<File> file_;
};

// An input/output failure of the rebuild state file: the program ends with its own line.
std::unexpected<ChartStop> ioStop(const formats::FileError& error);

}  // namespace chart
