/*
 * Turns the driver's arguments into a CompileRequest or an error text, working on strings alone
 * and never looking at the disk. parseCommandTail brings both forms of the tail to three words,
 * checks them, and leaves the output name to outputPathFor.
 */
#include "tools/tpc/command_tail.hpp"

#include <sstream>

namespace tpc {

namespace {

constexpr const char* kUsage = "usage: tpc /E <chartables path> <source path>";

bool isOutputSwitch(const std::string& arg) {
    return arg == "/E" || arg == "/e";
}

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

std::string outputPathFor(const std::string& chartablesPath, const std::string& sourcePath) {
    const std::size_t slash = sourcePath.find_last_of('/');
    std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
    // Names of four characters or fewer become empty instead of wrapping below zero.
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    std::string dir = chartablesPath;
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir + name + ".EXE";
}

std::expected<CompileRequest, std::string> parseCommandTail(const std::vector<std::string>& args) {
    std::vector<std::string> words = args;
    if (words.size() == 1) {  // the whole tail in one piece
        // Splits at white space, so paths with spaces work only as separate arguments.
        words = splitWords(words.front());
    }
    if (words.size() != 3 || !isOutputSwitch(words[0])) {
        return std::unexpected(std::string(kUsage));
    }
    CompileRequest request{words[1], words[2], ""};
    const std::size_t slash = request.sourcePath.find_last_of('/');
    const std::string name =
        slash == std::string::npos ? request.sourcePath : request.sourcePath.substr(slash + 1);
    // A name such as ".05M" would leave nothing before ".EXE".
    if (name.size() <= 4) {
        return std::unexpected("source name too short for a chartable: " + request.sourcePath);
    }
    request.outputPath = outputPathFor(request.chartablesPath, request.sourcePath);
    return request;
}

}  // namespace tpc
