/*
 * Keeps the chart lists of six levels in one file and carries out the edits made to them. Reading
 * and writing both get the file through one opening function, which creates it with empty records
 * when it cannot be opened. An edit changes the record in memory first and then writes that whole
 * record, so after a failed write the memory is ahead of the file.
 */
#include "workbench/chartables/chart_list_file.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <iostream>

#include "runtime/formats/typed_file.hpp"
#include "workbench/chartables/chart_list_edits.hpp"

namespace workbench {

using formats::ChartListRecord;
using ListFile = formats::TypedFile<ChartListRecord>;

namespace {

constexpr int kLevels = 6;
constexpr int kMessageRow = 24;

// Opens the list file, re-creating it with six empty records when it cannot be opened.
OrFatal<ListFile> openListFile() {
    const std::string name(kChartListFileName);
    if (auto file = ListFile::open(name)) {
        return std::move(*file);
    }
    std::cout << "REWRITING " << name << std::endl;
    auto created = ListFile::create(name);
    if (!created) {
        return ioFailure(created.error());
    }
    const ChartListRecord empty;
    for (int k = 0; k < kLevels; ++k) {
        if (auto ok = created->append(empty); !ok) {
            return ioFailure(ok.error());
        }
    }
    // Closed and opened again so that the caller gets a file whose six records are already written
    // and whose position and mode are those of any other open.
    if (auto ok = created->close(); !ok) {
        return ioFailure(ok.error());
    }
    auto reopened = ListFile::open(name);
    if (!reopened) {
        return ioFailure(reopened.error());
    }
    return std::move(*reopened);
}

bool isFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts; a directory or a path that cannot be
    // looked up does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the directory a path prefix names can be listed: only then does a name missing
// from it mean the chartable is gone (an unmounted disk or a mistyped path hides them all).
bool directoryReadable(std::string_view pathPrefix) {
    // Everything up to the last slash is the directory: "/a/b/" gives "/a/b/", and "/a/b" gives
    // "/a/", which is where a name joined to that prefix would lie. Without a slash it is the
    // working directory.
    const std::size_t slash = pathPrefix.rfind('/');
    const std::string directory =
        slash == std::string_view::npos ? "." : std::string(pathPrefix.substr(0, slash + 1));
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return false;
    }
    ::closedir(listing);
    return true;
}

}  // namespace

OrFatal<ChartListRecord> readChartList(int level) {
    auto file = openListFile();
    if (!file) {
        return std::unexpected(file.error());
    }
    // The level must be 1 to 6. A file that opens but is too short for the record ends in the bad
    // list message and is not rewritten.
    auto record = file->read(level - 1);
    if (!record) {
        return std::unexpected(Fatal{kExitBadFile, std::string(kBadListFile)});
    }
    return *record;
}

OrFatal<void> writeChartList(int level, const ChartListRecord& list) {
    auto file = openListFile();
    if (!file) {
        return std::unexpected(file.error());
    }
    if (auto ok = file->write(level - 1, list); !ok) {
        return ioFailure(ok.error());
    }
    // Closed by hand, so that an error which only shows on closing is reported too.
    if (auto ok = file->close(); !ok) {
        return ioFailure(ok.error());
    }
    return {};
}

OrFatal<void> ChartList::insertIndicator(std::string_view name, int p) {
    // The namespace has to be named: inside the class the plain name means this method, not the
    // function that edits the record.
    if (!workbench::insertIndicator(record_, name, p)) {
        notices_.beep();
    }
    return write();
}

OrFatal<void> ChartList::removeEntry(int p) {
    workbench::removeEntry(record_, p);
    return write();
}

OrFatal<void> ChartList::setMarket(std::string_view name) {
    record_.entry(ChartListRecord::kMarketSlot) = name;
    return write();
}

OrFatal<void> ChartList::setProfit(std::string_view name) {
    record_.entry(ChartListRecord::kProfitSlot) = name;
    return write();
}

OrFatal<void> ChartList::removeMissingChartables(std::string_view chartablesPath) {
    // Has to come first: in a directory that cannot be read every file looks missing, and the
    // whole list would be emptied.
    if (!directoryReadable(chartablesPath)) {
        notices_.centred(kMessageRow,
                         std::string(kChartablesUnreadable) + std::string(chartablesPath),
                         formats::CYAN, formats::RED);
        return {};
    }
    int p = 1;
    while (p <= ChartListRecord::kProfitSlot) {
        const auto& name = record_.entry(p);
        if (name.empty() || isFile(std::string(chartablesPath) + name.str())) {
            ++p;
            continue;
        }
        // Each removal is written at once, so those made before a failure stay in the file.
        if (auto ok = removeEntry(p); !ok) {
            return ok;
        }
        // An indicator that moved up into slot p is looked at too; market and profit do not move.
        if (p > ChartListRecord::kIndicatorSlots) {
            ++p;
        }
    }
    return {};
}

}  // namespace workbench
