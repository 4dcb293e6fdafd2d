#include "quoteimport/command_interpreter.hpp"

#include "platform/dos/command_interpreter.hpp"

namespace quoteimport {

std::vector<std::string> tailWords(std::string_view tail) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && tail[i] == ' ') {
            ++i;
        }
        const std::size_t begin = i;
        while (i < tail.size() && tail[i] != ' ') {
            ++i;
        }
        if (i > begin) {
            words.emplace_back(tail.substr(begin, i - begin));
        }
    }
    return words;
}

int FileSystemInterpreter::run(std::string_view /*program*/, std::string_view tail) {
    // The workbench's stand-in: a name can only ever delete or rename that one file.
    return dos::CommandInterpreter().run(tail);
}

}  // namespace quoteimport
