// Stands in for the data service's utility in the tests of quoteimport.
//
//   extract NAME PERIOD     copies NAME.LNK of the current directory to the extract file
//                           (NAME.05M ..., or NAME.CLS for period 1)
//   convert 7a FROM TO      copies FROM to TO
//
// Each call is logged as one line "arg|arg|..." in UTIL.LOG. FAKE_UTIL_SAYS_EXTRACT and
// FAKE_UTIL_SAYS_CONVERT give text the call prints on standard output. FAKE_UTIL_KILLED_IN
// names the command ("extract" or "convert") that is killed by a signal after its work.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

void say(const char* variable) {
    if (const char* text = std::getenv(variable)) {
        std::cout << text << std::flush;
    }
}

void killedIf(const std::string& command) {
    if (const char* killed = std::getenv("FAKE_UTIL_KILLED_IN"); killed && killed == command) {
        std::raise(SIGKILL);
    }
}

void copy(const std::string& from, const std::string& to) {
    std::error_code ignored;
    if (fs::exists(from)) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ignored);
    }
}

}  // namespace

int main(int argc, char** argv) {
    {
        std::ofstream log("UTIL.LOG", std::ios::app);
        for (int i = 1; i < argc; ++i) {
            log << (i > 1 ? "|" : "") << argv[i];
        }
        log << "\n";
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "extract" && argc == 4) {
        const std::map<std::string, std::string> ending = {
            {"5", ".05M"}, {"2", ".15M"}, {"7", ".30M"}, {"3", ".60M"}, {"1", ".CLS"}};
        const auto it = ending.find(argv[3]);
        if (it != ending.end()) {
            copy(std::string(argv[2]) + ".LNK", argv[2] + it->second);
        }
        say("FAKE_UTIL_SAYS_EXTRACT");
        killedIf(command);
        return 0;
    }
    if (command == "convert" && argc == 5) {
        copy(argv[3], argv[4]);
        say("FAKE_UTIL_SAYS_CONVERT");
        killedIf(command);
        return 0;
    }
    return 3;
}
