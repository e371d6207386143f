#pragma once
// Reading a file that comes from outside (a settings, session or translation file) only when it is a
// regular file. A FIFO put in its place would hold the program in open() for good, and a device such as
// /dev/zero would feed it bytes without end: anything but a regular file is a file that exists but
// cannot be read. The file is opened without blocking and checked on the opened descriptor, so it cannot
// be swapped between the check and the read.
#include <cstdint>
#include <limits>
#include <string>

enum class TFileReadOutcome {
    frRead,      // Bytes holds the whole file
    frMissing,   // no file of that name (or a link to nothing)
    frUnreadable // it exists, but is no regular file, cannot be read, or is larger than allowed
};

struct TFileContent {
    TFileReadOutcome Outcome = TFileReadOutcome::frMissing;
    std::string Bytes;
};

// Reads the whole file when it is a regular file of at most MaximumSize bytes.
TFileContent ReadRegularFile(
    const std::string& FileName, std::uint64_t MaximumSize = std::numeric_limits<std::uint64_t>::max());
