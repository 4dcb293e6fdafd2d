/*
 * Keeps two small files in the working directory: a single byte holding the current level, and one
 * settings record for each level. The four read and write functions go through an open helper that
 * builds the file with defaults when it can't be opened, so they work on an open file or pass a
 * fatal error up. Levels count from 1 and records from 0, hence `level - 1` in the record calls.
 * Making the settings file or saving a level also marks that level's chart list for rebuilding,
 * after the settings have been closed.
 */
#include "workbench/shell/settings_files.hpp"

#include <unistd.h>

#include <array>
#include <climits>

#include "runtime/formats/record_file.hpp"
#include "runtime/formats/typed_file.hpp"
#include "workbench/chartables/chart_list_file.hpp"

namespace workbench {

using formats::LevelSettings;
using formats::RecordFile;
using SettingsFile = formats::TypedFile<LevelSettings>;

namespace {

constexpr int kLevels = 6;
constexpr int kMessageRow = 24;

std::string currentDirectory() {
    std::array<char, PATH_MAX> buffer{};
    // This fails when the path is longer than the buffer or the directory is gone; "." still gives
    // usable relative defaults, "./" and "./TPC.EXE".
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return ".";
    }
    return buffer.data();
}

// Closes a file we wrote, turning a failure into the program's I/O error.
template <typename File>
OrFatal<void> closeWritten(File& file) {
    // A failed close counts as a failed write, so callers don't reopen the file or report success
    // when its data may not have landed.
    if (auto ok = file.close(); !ok) {
        return ioFailure(ok.error());
    }
    return {};
}

OrFatal<RecordFile> openLevelFile(Notices& notices) {
    const std::string name(kLevelFileName);
    if (auto file = RecordFile::open(name, 1)) {
        return std::move(*file);
    }
    notices.centred(kMessageRow, kRemakeLevelFile, formats::CYAN, formats::RED);
    const std::array<std::uint8_t, 1> levelOne{1};
    auto created = RecordFile::create(name, levelOne);
    if (!created) {
        return ioFailure(created.error());
    }
    // The new file is closed before it is opened again, so the caller gets it from the same call
    // as a file that was already there.
    if (auto ok = closeWritten(*created); !ok) {
        return std::unexpected(ok.error());
    }
    auto reopened = RecordFile::open(name, 1);
    if (!reopened) {
        return ioFailure(reopened.error());
    }
    return std::move(*reopened);
}

OrFatal<SettingsFile> openSettingsFile(int level, Notices& notices) {
    const std::string name(kSettingsFileName);
    if (auto file = SettingsFile::open(name)) {
        return std::move(*file);
    }
    notices.centred(kMessageRow, kRemakeSettingsFile, formats::CYAN, formats::RED);
    auto created = SettingsFile::create(name);
    if (!created) {
        return ioFailure(created.error());
    }
    // Records are appended in level order, which puts level k at index k - 1, where the read and
    // write functions look for it.
    for (int k = 1; k <= kLevels; ++k) {
        if (auto ok = created->append(defaultLevelSettings(k, currentDirectory())); !ok) {
            return ioFailure(ok.error());
        }
    }
    if (auto ok = closeWritten(*created); !ok) {
        return std::unexpected(ok.error());
    }
    // Only the level asked for is marked, although the records of all six levels are new.
    if (auto ok = markChartListForRebuild(level); !ok) {
        return std::unexpected(ok.error());
    }
    auto reopened = SettingsFile::open(name);
    if (!reopened) {
        return ioFailure(reopened.error());
    }
    return std::move(*reopened);
}

}  // namespace

LevelSettings defaultLevelSettings(int k, std::string_view currentDirectory) {
    // The root directory already ends in "/".
    std::string directory(currentDirectory);
    // "/" becomes empty here and gives "/" and "/TPC.EXE" below, while "/work" gives "/work/" and
    // "/work/TPC.EXE".
    if (!directory.empty() && directory.back() == '/') {
        directory.pop_back();
    }
    LevelSettings s;
    s.description = "DESCRIPTION FOR " + std::to_string(k);
    s.backTestDayStart = "19910612";
    s.backTestDayEnd = "19910912";
    s.marketTimeStart = "0630";
    s.marketTimeEnd = "1315";
    s.indicatorTimeStart = "0630";
    s.indicatorTimeEnd = "1300";
    s.rawDataSourcePath = directory + "/";
    s.rawDataDestinationPath = directory + "/";
    s.chartablesPath = directory + "/";
    s.timeIncrement = "05";
    s.compilerName = directory + "/TPC.EXE";
    return s;
}

OrFatal<std::uint8_t> readCurrentLevel(Notices& notices) {
    auto file = openLevelFile(notices);
    if (!file) {
        return std::unexpected(file.error());
    }
    std::array<std::uint8_t, 1> level{};
    // A level the system never writes is this file's fault, not the settings file's.
    if (!file->read(0, level) || level[0] < 1 || level[0] > kLevels) {
        return std::unexpected(Fatal{kExitBadFile, std::string(kBadLevelFile)});
    }
    return level[0];
}

// The level isn't checked here. Callers must keep to 1 to 6, since a stored 7 would make the next
// readCurrentLevel fail.
OrFatal<void> writeCurrentLevel(std::uint8_t level, Notices& notices) {
    auto file = openLevelFile(notices);
    if (!file) {
        return std::unexpected(file.error());
    }
    const std::array<std::uint8_t, 1> record{level};
    if (auto ok = file->write(0, record); !ok) {
        return ioFailure(ok.error());
    }
    return closeWritten(*file);
}

OrFatal<LevelSettings> readLevelSettings(int level, Notices& notices) {
    auto file = openSettingsFile(level, notices);
    if (!file) {
        return std::unexpected(file.error());
    }
    // Level 5 needs index 4, which a file of three records doesn't have; that ends in the bad-file
    // error, not in default settings.
    auto settings = file->read(level - 1);
    if (!settings) {
        return std::unexpected(Fatal{kExitBadFile, std::string(kBadSettingsFile)});
    }
    return *settings;
}

OrFatal<void> writeLevelSettings(int level, const LevelSettings& settings, Notices& notices) {
    auto file = openSettingsFile(level, notices);
    if (!file) {
        return std::unexpected(file.error());
    }
    if (auto ok = file->write(level - 1, settings); !ok) {
        return ioFailure(ok.error());
    }
    if (auto ok = closeWritten(*file); !ok) {
        return ok;
    }
    return markChartListForRebuild(level);
}

OrFatal<void> markChartListForRebuild(int level) {
    auto list = readChartList(level);
    if (!list) {
        return std::unexpected(list.error());
    }
    // Only the status changes; the rest of the list goes back as it was read.
    list->status() = formats::kStatusRedoList;
    return writeChartList(level, *list);
}

}  // namespace workbench
