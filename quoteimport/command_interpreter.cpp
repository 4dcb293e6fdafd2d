#include "quoteimport/command_interpreter.hpp"

#include <cctype>
#include <filesystem>

namespace quoteimport {

namespace {

namespace fs = std::filesystem;

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

int erase(const std::string& name) {
    std::error_code error;
    return fs::remove(name, error) && !error ? 0 : 1;
}

int rename(const std::string& from, const std::string& to) {
    fs::path target(to);
    if (!target.has_parent_path()) {
        target = fs::path(from).parent_path() / target;
    }
    std::error_code error;
    if (!fs::exists(from, error) || fs::exists(target, error)) {
        return 1;
    }
    fs::rename(from, target, error);
    return error ? 1 : 0;
}

}  // namespace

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
    const auto words = tailWords(tail);
    if (words.size() < 2 || upper(words[0]) != "/C") {
        return 1;
    }
    const std::string verb = upper(words[1]);
    if ((verb == "DEL" || verb == "ERASE") && words.size() == 3) {
        return erase(words[2]);
    }
    if ((verb == "RENAME" || verb == "REN") && words.size() == 4) {
        return rename(words[2], words[3]);
    }
    return 1;
}

}  // namespace quoteimport
