#pragma once
// Reading a file that comes from outside (a settings, session or translation file) only when it is a
// regular file no larger than its reader allows. A FIFO put in its place would hold the program in
// open() for good, and a device such as /dev/zero, or a file of /proc that claims to be empty, would feed
// it bytes without end: anything but a regular file, and a file larger than allowed, is a file that
// exists but cannot be read. The file is opened without blocking and checked on the opened descriptor,
// so it cannot be swapped between the check and the read.
#include <cstdint>
#include <string>

enum class TFileReadOutcome {
    frRead,      // Bytes holds the whole file
    frMissing,   // no file of that name (or a link to nothing, or a name below a file that is no folder)
    frUnreadable // it exists, but is no regular file, cannot be read, or is larger than allowed
};

struct TFileContent {
    TFileReadOutcome Outcome = TFileReadOutcome::frMissing;
    std::string Bytes;
};

// Reads the whole file when it is a regular file of at most MaximumSize bytes, also while it is read: a
// file that grows past the limit is not read. Memory taken stays within twice the limit.
TFileContent ReadRegularFile(const std::string& FileName, std::uint64_t MaximumSize);

// Why ReadRegularFile found a file unreadable, for a message: "it is not a regular file, cannot be read
// or is larger than <MaximumSize> MB".
std::string UnreadableReason(std::uint64_t MaximumSize);

// Names a file from outside that is not used, and why, on standard error, where whoever installed the
// file can see it: "<FileName>: not used: <Reason>".
void ReportFileNotUsed(const std::string& FileName, const std::string& Reason);
