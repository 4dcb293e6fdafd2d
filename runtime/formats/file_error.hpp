#pragma once
// What can go wrong with a record file, as a value the caller must look at.

#include <string>

namespace formats {

struct FileError {
    enum class Kind {
        System,       // the operating system refused: errno says why
        PastEnd,      // a record past the end of the file was asked for
        RealOverflow  // a value does not fit a Real6
    };
    Kind kind = Kind::System;
    std::string path;
    int errorNumber = 0;  // errno for Kind::System

    std::string message() const;
};

}  // namespace formats
