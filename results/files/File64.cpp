#include "results/files/File64.h"

#include "results/model/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t Mebibyte = 1048576;

int OpenFlags(uint16_t mode)
{
    if (mode == TFile64::fmCreate)
        return O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
    switch (mode & 3) {
    case 1:
        return O_WRONLY | O_CLOEXEC;
    case 2:
        return O_RDWR | O_CLOEXEC;
    default:
        return O_RDONLY | O_CLOEXEC;
    }
}

// Moves `count` bytes by calls of transfer(done), each a read or write of the bytes from `done` on,
// calling again where a signal interrupted one. Gives the bytes moved, fewer when a call moved none
// (the end of the file), or -1 when a call failed.
template <typename Transfer> int64_t TransferAll(size_t count, Transfer transfer)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t moved = transfer(done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return -1;
        if (moved == 0)
            break;
        done += static_cast<size_t>(moved);
    }
    return static_cast<int64_t>(done);
}

} // namespace

TFile64::TFile64(const std::string& FileName, uint16_t Mode, bool& Error)
    : FFilename(FileName)
{
    // Names are UTF-8, which is the file system's encoding here. A FIFO or device named like a set's
    // file would block the open (or every read) forever: the open does not wait, and anything but a
    // regular file is refused before the handle goes back to blocking reads and writes.
    FHandle = ::open(FileName.c_str(), OpenFlags(Mode) | O_NONBLOCK, 0666);
    struct stat status;
    if (FHandle >= 0 &&
        (::fstat(FHandle, &status) != 0 || !S_ISREG(status.st_mode) ||
            ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK) != 0)) {
        ::close(FHandle);
        FHandle = -1;
    }
    Error = FHandle < 0;
}

std::unique_ptr<TFile64> TFile64::Open(const std::string& FileName, uint16_t Mode)
{
    bool error = false;
    auto file = std::make_unique<TFile64>(FileName, Mode, error);
    return error ? nullptr : std::move(file);
}

TFile64::~TFile64()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

int64_t TFile64::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int whence = Origin == soCurrent ? SEEK_CUR : (Origin == soEnd ? SEEK_END : SEEK_SET);
    const off_t result = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

int64_t TFile64::Size() const
{
    struct stat status;
    if (::fstat(FHandle, &status) != 0)
        return -1;
    return static_cast<int64_t>(status.st_size);
}

TFileStamp TFile64::Stamp() const
{
    struct stat status;
    if (::fstat(FHandle, &status) != 0)
        return {};
    return {static_cast<int64_t>(status.st_size),
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

bool TFile64::NameHoldsAnotherFile() const
{
    struct stat opened, named;
    return ::fstat(FHandle, &opened) == 0 && ::stat(FFilename.c_str(), &named) == 0 &&
        S_ISREG(named.st_mode) && (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino);
}

void TFile64::SetSize(int64_t NewSize)
{
    if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EWriteError(StreamWriteErrorText);
    FAllocatedSize = NewSize;
}

void TFile64::CheckStillLinked() const
{
    struct stat status;
    if (::fstat(FHandle, &status) != 0 || status.st_nlink == 0)
        throw EWriteError(StreamWriteErrorText);
}

int32_t TFile64::Read(void* Buffer, int32_t Count)
{
    if (Count <= 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(Buffer);
    const int64_t done = TransferAll(static_cast<size_t>(Count),
        [&](size_t from) { return ::read(FHandle, bytes + from, static_cast<size_t>(Count) - from); });
    return done < 0 ? 0 : static_cast<int32_t>(done);
}

void TFile64::ReadBuffer(void* Buffer, int32_t Count)
{
    if (Count == 0)
        return;
    if (Read(Buffer, Count) != Count)
        throw EReadError(StreamReadErrorText);
}

int64_t TFile64::ReadAt(int64_t Offset, void* Buffer, size_t Count) const
{
    if (Offset < 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(Buffer);
    const int64_t done = TransferAll(Count, [&](size_t from) {
        return ::pread(FHandle, bytes + from, Count - from, static_cast<off_t>(Offset + int64_t(from)));
    });
    return done < 0 ? 0 : done;
}

int32_t TFile64::Write(const void* Buffer, int32_t Count)
{
    if (Count <= 0)
        return 0;
    if (FChunkSize > 0) {
        const int64_t position = Position();
        if (position >= 0 && position + Count > FAllocatedSize) {
            const int64_t end = Seek(0, soEnd);
            SetSize(end + FChunkSize * Mebibyte);
            SetPosition(position);
        }
    }
    // A write cut short (a full disk) is a failed write: 0.
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    const int64_t done = TransferAll(static_cast<size_t>(Count),
        [&](size_t from) { return ::write(FHandle, bytes + from, static_cast<size_t>(Count) - from); });
    return done == Count ? Count : 0;
}
