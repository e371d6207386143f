// Reading a regular file whole, refusing every other kind of file without waiting on it.
#include "settings/RegularFile.h"

#include "settings/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileContent Unreadable() { return {TFileReadOutcome::frUnreadable, {}}; }

} // namespace

TFileContent ReadRegularFile(const std::string& FileName, std::uint64_t MaximumSize)
{
    // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
    const TFileDescriptor file(open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileContent{} : Unreadable();
    struct stat status { };
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) > MaximumSize)
        return Unreadable();

    TFileContent content{TFileReadOutcome::frRead, {}};
    content.Bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(file.Get(), buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return Unreadable();
        }
        // A file that grows while it is read is still held to the limit.
        if (content.Bytes.size() + static_cast<std::uint64_t>(count) > MaximumSize)
            return Unreadable();
        content.Bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
}

std::string UnreadableReason(std::uint64_t MaximumSize)
{
    return "it is not a regular file, cannot be read or is larger than " + std::to_string(MaximumSize >> 20) +
        " MB";
}

void ReportFileNotUsed(const std::string& FileName, const std::string& Reason)
{
    std::fprintf(stderr, "%s: not used: %s\n", FileName.c_str(), Reason.c_str());
}
