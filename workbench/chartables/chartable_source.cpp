/*
 * Builds and takes apart the fixed-width file names of chartable sources, and writes the starting
 * text of a new one. A mask carries directory, increment and type, and newSourcePath puts a name
 * in place of its wildcards. createSource then reads the type letter back from the end of that
 * path to choose the template. The cutting is done by counting characters from the end, so it
 * relies on 12-character names, which means an increment of two characters.
 */
#include "workbench/chartables/chartable_source.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>

#include "runtime/formats/names.hpp"

namespace workbench {

namespace {

constexpr std::size_t kMaxNameLength = 6;

// The count is capped at the text's length, since size() is unsigned and a larger n would wrap
// around. A text shorter than n comes back whole here, and as an empty view from withoutTail.
std::string_view tail(std::string_view text, std::size_t n) {
    return text.substr(text.size() - std::min(n, text.size()));
}

std::string_view withoutTail(std::string_view text, std::size_t n) {
    return text.substr(0, text.size() - std::min(n, text.size()));
}

}  // namespace

std::string chartableMask(std::string_view chartablesPath, std::string_view increment, char type) {
    return std::string(chartablesPath) + "???????P." + std::string(increment) + type;
}

bool isValidChartableName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) {
        return false;
    }
    for (char c : name) {
        // The character functions are defined only for values of unsigned char, so a negative char
        // must be converted first.
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isupper(u) || std::isdigit(u) || c == '_')) {
            return false;
        }
    }
    return true;
}

std::string newSourcePath(std::string_view mask, std::string_view name) {
    std::string path(withoutTail(mask, 12));
    path += name;
    // The cap keeps the unsigned subtraction from wrapping when a name is longer than seven
    // characters.
    path.append(7 - std::min<std::size_t>(name.size(), 7), '-');
    path += tail(mask, 5);
    return path;
}

std::string sourceTemplate(std::string_view name12, char type) {
    const bool market = type == formats::kMarketType;
    const std::string style = market ? "candlestick" : "line";
    std::string text;
    auto line = [&](std::string_view s) {
        text += s;
        text += "\r\n";
    };
    line("USES OPROCEDU;");
    line("");
    line("CONST datafilename='" + std::string(name12) + "'; {DONT CHANGE!}");
    line("");
    line("");
    line(" BEGIN");
    line("  Howtochart(" + style + ",autoadjust,datafilename);");
    line("  REPEAT");
    // Indicators and profits set a value and a colour before each write, which makes their text 15
    // lines against the market's 13.
    if (!market) {
        line("   indicatordata.data:=0;");
        line("   indicatordata.color:=green;");
    }
    line("   Writechartdatafile;");
    line("   Nexttime;");
    line("  UNTIL Alldone;");
    line("  Done;");
    line(" END.");
    return text;
}

CreateSourceResult createSource(const std::string& path) {
    // O_EXCL: the check for an existing file and the creation are one step.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno == EEXIST ? CreateSourceResult::AlreadyExists : CreateSourceResult::Failed;
    }
    const std::string_view fileName = tail(path, 12);
    // back() is undefined on an empty view, hence the test before it.
    const std::string text = sourceTemplate(fileName, fileName.empty() ? 'M' : fileName.back());
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Closed in a statement of its own, so the descriptor is released even when the write fell
    // short.
    const bool closed = ::close(fd) == 0;
    return written && closed ? CreateSourceResult::Created : CreateSourceResult::Failed;
}

CompileNames compileNames(std::string_view chartablesPath, std::string_view pickedName) {
    CompileNames names;
    names.source = std::string(chartablesPath) + std::string(pickedName);
    // Sources that differ only in increment or type share this output name, so it has to be
    // renamed before the next one is compiled.
    names.compilerOutput = std::string(withoutTail(names.source, 4)) + ".EXE";
    names.compiledName = formats::programFileName(pickedName);
    names.compiledPath = std::string(chartablesPath) + names.compiledName;
    return names;
}

}  // namespace workbench
