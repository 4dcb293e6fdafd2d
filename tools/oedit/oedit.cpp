// The text editor the workbench starts as OEDIT.EDI: opens the named file in the user's own
// editor ($VISUAL, else $EDITOR, else nano, else vi) and ends with the editor's exit code.
//
//   OEDIT.EDI FILE

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string chosenEditor() {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return onPath("nano") ? "nano" : "vi";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: OEDIT.EDI FILE\n");
        return 1;
    }
    // The editor setting may carry options ("code --wait"), so the shell splits it; the file
    // name goes in as a positional parameter and is never read as shell text.
    const std::string command = chosenEditor() + " \"$@\"";
    std::vector<const char*> args{"sh", "-c", command.c_str(), "OEDIT.EDI", argv[1], nullptr};
    ::execv("/bin/sh", const_cast<char* const*>(args.data()));
    std::perror("OEDIT.EDI: cannot start the editor");
    return 127;
}
