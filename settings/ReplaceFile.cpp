// Replacing a file through a temporary file in its folder and a rename.
#include "settings/ReplaceFile.h"

#include "settings/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system follows in one name before it gives up.
constexpr int MaximumLinks = 40;
// Names of temporary files left by killed processes of the same id are passed over, but not forever.
constexpr int MaximumTemporaryNameAttempts = 100;

// The file Name stands for: Name itself, or the end of the chain of symbolic links it starts (a relative
// link is taken from the link's folder). Nothing for a chain that does not end.
std::optional<std::filesystem::path> FinalTarget(std::filesystem::path Name)
{
    for (int link = 0; link <= MaximumLinks; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(Name, error)))
            return Name;
        const std::filesystem::path target = std::filesystem::read_symlink(Name, error);
        if (error)
            return std::nullopt;
        Name = Name.parent_path() / target; // an absolute target stands alone
    }
    return std::nullopt;
}

enum class TExistingKind {
    ekMissing,     // no such file: a new one is made
    ekReplaceable, // a regular file this process may write
    ekRefused      // anything else, or a file that cannot be examined
};

struct TExistingFile {
    TExistingKind Kind = TExistingKind::ekRefused;
    struct stat Status { };
};

TExistingFile ExistingFile(const std::string& FileName)
{
    TExistingFile existing;
    // A FIFO or a device is refused before it is opened: opening a device can do something by itself.
    if (stat(FileName.c_str(), &existing.Status) != 0) {
        if (errno == ENOENT)
            existing.Kind = TExistingKind::ekMissing;
        return existing;
    }
    if (!S_ISREG(existing.Status.st_mode))
        return existing;
    // Opened for writing, without truncating it, to learn whether this process may write it at all.
    // O_NONBLOCK: a FIFO swapped in meanwhile does not hold the open.
    const TFileDescriptor file(open(FileName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Valid() && fstat(file.Get(), &existing.Status) == 0 && S_ISREG(existing.Status.st_mode))
        existing.Kind = TExistingKind::ekReplaceable;
    return existing;
}

// A new file beside the file it is to replace, removed again unless it was renamed into its place.
class TTemporaryFile {
public:
    // Mode is the permission the file is created with (the umask applies).
    TTemporaryFile(const std::filesystem::path& Target, mode_t Mode)
    {
        static std::atomic<unsigned> number{0};
        for (int attempt = 0; attempt < MaximumTemporaryNameAttempts; ++attempt) {
            std::string name =
                Target.string() + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(number++);
            TFileDescriptor file(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode));
            if (file.Valid()) {
                FName = std::move(name);
                FFile.emplace(std::move(file));
                return;
            }
            if (errno != EEXIST)
                return;
        }
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile()
    {
        if (!FName.empty())
            unlink(FName.c_str());
    }

    bool Created() const { return FFile.has_value(); }
    int Descriptor() const { return FFile->Get(); }

    // Writes Bytes, flushes them to the disk and closes the file; false when any of it fails (a full
    // disk may first show at the flush or the close).
    bool WriteAndClose(std::string_view Bytes)
    {
        while (!Bytes.empty()) {
            const ssize_t count = write(Descriptor(), Bytes.data(), Bytes.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            Bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return fsync(Descriptor()) == 0 && FFile->Close();
    }

    bool RenameTo(const std::filesystem::path& Target)
    {
        if (rename(FName.c_str(), Target.c_str()) != 0)
            return false;
        FName.clear();
        return true;
    }

private:
    std::string FName; // "" once the file is renamed into place
    std::optional<TFileDescriptor> FFile;
};

// The new file takes the old one's place, so it keeps what the old one had. Its owner and group where
// this process may give them away: root may (a user's file rewritten by root stays the user's), a user
// may keep a group of theirs, else the file is the writer's. Then its permission bits, after the owner,
// whose change clears the set-user-ID bits.
bool KeepOwnerAndPermissions(int Descriptor, const struct stat& Old)
{
    if (fchown(Descriptor, Old.st_uid, Old.st_gid) != 0 && fchown(Descriptor, -1, Old.st_gid) != 0) {
        // The writer's own owner and group stand.
    }
    return fchmod(Descriptor, Old.st_mode & 07777) == 0;
}

// The rename reaches the disk with its folder. The new file is in place already, so a folder that cannot
// be flushed does not make the write a failure.
void FlushFolder(const std::filesystem::path& Folder)
{
    const TFileDescriptor folder(
        open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid())
        fsync(folder.Get());
}

} // namespace

bool ReplaceFileWhole(const std::string& FileName, std::string_view Bytes)
{
    const std::optional<std::filesystem::path> target = FinalTarget(FileName);
    if (!target)
        return false;
    const TExistingFile existing = ExistingFile(target->string());
    if (existing.Kind == TExistingKind::ekRefused)
        return false;
    // Until it has the old file's permissions, the new file is its owner's alone.
    const bool replacing = existing.Kind == TExistingKind::ekReplaceable;
    TTemporaryFile temporary(*target, replacing ? 0600 : 0666);
    if (!temporary.Created() ||
        (replacing && !KeepOwnerAndPermissions(temporary.Descriptor(), existing.Status)))
        return false;
    if (!temporary.WriteAndClose(Bytes) || !temporary.RenameTo(*target))
        return false;
    FlushFolder(target->parent_path());
    return true;
}
