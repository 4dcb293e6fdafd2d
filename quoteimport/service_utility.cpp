#include "quoteimport/service_utility.hpp"

#include "platform/dos/file_search.hpp"

namespace quoteimport {

std::optional<std::string> findServiceUtility(std::string_view root) {
    // File masks match case-blind; the names come sorted, so the choice among several
    // spellings is always the same one.
    for (const dos::FoundFile& directory : dos::findFiles(root, "SL", dos::Attributes::Any)) {
        if (!directory.isDirectory) {
            continue;
        }
        const std::string inside = std::string(root) + directory.name + "/";
        for (const dos::FoundFile& program : dos::findFiles(inside, "UTIL.EXE")) {
            return inside + program.name;
        }
    }
    return std::nullopt;
}

}  // namespace quoteimport
