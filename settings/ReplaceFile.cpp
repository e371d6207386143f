// Replacing a file through a new file in its folder and a rename, and removing what killed writers left.
#include "settings/ReplaceFile.h"

#include "settings/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace {

// As many links as the system follows in one name before it gives up.
constexpr int MaximumLinks = 40;
// Names taken by other writers at the same moment are passed over, but not forever.
constexpr unsigned MaximumTemporaryNameAttempts = 100;
constexpr std::string_view TemporaryPrefix = ".kzeb-";
constexpr std::string_view TemporarySuffix = ".tmp";
// What earlier versions put between the name of the file replaced and "<process id>-<n>".
constexpr std::string_view EarlierTemporaryInfix = ".tmp";
// A writer gives its temporary file its last byte well within this many seconds of the rename. A process
// id alone does not tell a live writer from a gone one: in another PID namespace (a container sharing the
// folder) a live writer's id names no process here, or another one.
constexpr time_t LeftoverAge = 60;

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

TExistingFile ExistingFile(int Folder, const std::string& Name)
{
    TExistingFile existing;
    // A FIFO or a device is refused before it is opened: opening a device can do something by itself.
    if (fstatat(Folder, Name.c_str(), &existing.Status, 0) != 0) {
        if (errno == ENOENT)
            existing.Kind = TExistingKind::ekMissing;
        return existing;
    }
    if (!S_ISREG(existing.Status.st_mode))
        return existing;
    // Opened for writing, without truncating it, to learn whether this process may write it at all.
    // O_NONBLOCK: a FIFO swapped in meanwhile does not hold the open.
    const TFileDescriptor file(openat(Folder, Name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Valid() && fstat(file.Get(), &existing.Status) == 0 && S_ISREG(existing.Status.st_mode))
        existing.Kind = TExistingKind::ekReplaceable;
    return existing;
}

// The temporary names this process has in use. A name of its own process id that is not among them was
// left by an earlier process that had the same id, as in a container where every start gets the same.
struct TNamesInUse {
    std::mutex Lock;
    std::set<std::string, std::less<>> Names;
};

TNamesInUse& NamesInUse()
{
    static TNamesInUse names;
    return names;
}

// A temporary name of this process in a folder, which no other writer of this process takes while the
// object lives. The file of that name, once made, is removed with the object unless it was renamed into
// place.
class TTemporaryName {
public:
    TTemporaryName(int Folder, unsigned Attempt)
        : FFolder(Folder),
          FName(TemporaryFileName(getpid(), Attempt))
    {
        const std::lock_guard guard(NamesInUse().Lock);
        FReserved = NamesInUse().Names.insert(FName).second;
    }
    TTemporaryName(const TTemporaryName&) = delete;
    TTemporaryName& operator=(const TTemporaryName&) = delete;
    ~TTemporaryName()
    {
        if (FMade)
            unlinkat(FFolder, FName.c_str(), 0);
        if (FReserved) {
            const std::lock_guard guard(NamesInUse().Lock);
            NamesInUse().Names.erase(FName);
        }
    }

    // False when another writer of this process has the name.
    bool Reserved() const { return FReserved; }
    const std::string& Name() const { return FName; }
    void Made() { FMade = true; }

    bool RenameTo(const std::string& Target)
    {
        if (renameat(FFolder, FName.c_str(), FFolder, Target.c_str()) != 0)
            return false;
        FMade = false;
        return true;
    }

private:
    int FFolder;
    std::string FName;
    bool FReserved = false;
    bool FMade = false;
};

// Gives a new file a temporary name: Make(name) makes the file of that name, or fails with EEXIST when
// a file of that name is there. 0 once Name holds the name, else the error of the last attempt.
template <typename Make> int TakeTemporaryName(int Folder, std::optional<TTemporaryName>& Name, Make make)
{
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < MaximumTemporaryNameAttempts && error == EEXIST; ++attempt) {
        Name.emplace(Folder, attempt);
        if (!Name->Reserved())
            continue;
        if (make(Name->Name())) {
            Name->Made();
            return 0;
        }
        error = errno;
    }
    Name.reset();
    return error;
}

// The new file takes the old one's place, so it keeps what the old one had. Its owner and group where
// this process may give them away: root may (a user's file rewritten by root stays the user's), a user
// may keep a group of theirs, else the file is the writer's. Then its permission bits, after the owner,
// whose change clears the set-user-ID bits.
bool KeepOwnerAndPermissions(int File, const struct stat& Old)
{
    if (fchown(File, Old.st_uid, Old.st_gid) != 0 && fchown(File, -1, Old.st_gid) != 0) {
        // The writer's own owner and group stand.
    }
    return fchmod(File, Old.st_mode & 07777) == 0;
}

// Gives the new file what the existing one had, writes Bytes and flushes them to the disk; false when
// any of it fails (a full disk may first show at the flush).
bool FillFile(int File, std::string_view Bytes, const TExistingFile& Existing)
{
    if (Existing.Kind == TExistingKind::ekReplaceable && !KeepOwnerAndPermissions(File, Existing.Status))
        return false;
    while (!Bytes.empty()) {
        const ssize_t count = write(File, Bytes.data(), Bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        Bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return fsync(File) == 0;
}

enum class TWritten {
    wrDone,           // the complete file has a temporary name
    wrNoUnnamedFiles, // the file system makes no unnamed files, or they cannot be named
    wrFailed
};

// The new file made without a name and given one only once it is complete.
TWritten WriteUnnamed(int Folder, std::string_view Bytes, const TExistingFile& Existing, mode_t Mode,
    std::optional<TTemporaryName>& Name)
{
    TFileDescriptor file(openat(Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode));
    if (!file.Valid())
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? TWritten::wrNoUnnamedFiles
                                                                         : TWritten::wrFailed;
    if (!FillFile(file.Get(), Bytes, Existing))
        return TWritten::wrFailed;
    // Linked through /proc, the way that needs no privilege; without /proc there is no way.
    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    const int error = TakeTemporaryName(Folder, Name, [&](const std::string& name) {
        return linkat(AT_FDCWD, self.c_str(), Folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    if (error != 0)
        return error == ENOENT ? TWritten::wrNoUnnamedFiles : TWritten::wrFailed;
    return file.Close() ? TWritten::wrDone : TWritten::wrFailed;
}

// The new file made under a temporary name from the start.
TWritten WriteNamed(int Folder, std::string_view Bytes, const TExistingFile& Existing, mode_t Mode,
    std::optional<TTemporaryName>& Name)
{
    std::optional<TFileDescriptor> file;
    // O_EXCL: a file already there under that name, or a link planted there, is never written through.
    const int error = TakeTemporaryName(Folder, Name, [&](const std::string& name) {
        file.emplace(openat(Folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode));
        return file->Valid();
    });
    if (error != 0 || !FillFile(file->Get(), Bytes, Existing) || !file->Close())
        return TWritten::wrFailed;
    return TWritten::wrDone;
}

// The process id of "<process id>-<n>" (digits only), or nothing for any other text.
std::optional<pid_t> ProcessOfNumbers(std::string_view Text)
{
    const char* const end = Text.data() + Text.size();
    if (Text.empty() || Text.front() < '0' || Text.front() > '9')
        return std::nullopt;
    pid_t process = 0;
    const auto [dash, processError] = std::from_chars(Text.data(), end, process);
    if (processError != std::errc() || process <= 0 || dash == end || *dash != '-')
        return std::nullopt;
    unsigned number = 0; // an unsigned number takes no sign
    const auto [last, numberError] = std::from_chars(dash + 1, end, number);
    if (numberError != std::errc() || last != end)
        return std::nullopt;
    return process;
}

struct TLeftover {
    pid_t Process;
    bool EarlierVersion;
};

// What a temporary file of this program's, beside the file Target, is: the process that made it and
// whether an earlier version did. Nothing for any other name.
std::optional<TLeftover> Leftover(std::string_view Name, std::string_view Target)
{
    if (Name.size() > TemporaryPrefix.size() + TemporarySuffix.size() && Name.starts_with(TemporaryPrefix) &&
        Name.ends_with(TemporarySuffix)) {
        const std::string_view numbers = Name.substr(
            TemporaryPrefix.size(), Name.size() - TemporaryPrefix.size() - TemporarySuffix.size());
        if (const std::optional<pid_t> process = ProcessOfNumbers(numbers))
            return TLeftover{*process, false};
    }
    const std::string_view earlierPrefix = Name.substr(0, Target.size() + EarlierTemporaryInfix.size());
    if (Name.size() > earlierPrefix.size() && earlierPrefix.starts_with(Target) &&
        earlierPrefix.ends_with(EarlierTemporaryInfix)) {
        if (const std::optional<pid_t> process = ProcessOfNumbers(Name.substr(earlierPrefix.size())))
            return TLeftover{*process, true};
    }
    return std::nullopt;
}

bool ProcessGone(pid_t Process) { return kill(Process, 0) != 0 && errno == ESRCH; }

// Whether the file was last changed LeftoverAge seconds ago or longer.
bool Old(const struct stat& Status)
{
    timespec now{};
    return clock_gettime(CLOCK_REALTIME, &now) == 0 && now.tv_sec - Status.st_mtim.tv_sec >= LeftoverAge;
}

struct TCloseListing {
    void operator()(DIR* Listing) const { closedir(Listing); }
};

// Removes from the folder the temporary files that killed writers of this program left: those that have
// not changed for LeftoverAge seconds and whose process is gone, or which are of this process's id but
// not in its use (an earlier process had the id). Only regular files are removed, and never Target.
void RemoveLeftovers(int Folder, const std::string& Target)
{
    const int listed = openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, TCloseListing> listing(listed < 0 ? nullptr : fdopendir(listed));
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return; // a folder that cannot be listed keeps its leftovers, and the write goes on
    }
    const pid_t self = getpid();
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        const std::optional<TLeftover> leftover = Leftover(name, Target);
        struct stat status { };
        if (!leftover || name == Target ||
            fstatat(Folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            !Old(status))
            continue;
        if (leftover->Process == self && !leftover->EarlierVersion) {
            // Under the lock, so that no writer of this process takes the name between look and removal.
            const std::lock_guard guard(NamesInUse().Lock);
            if (!NamesInUse().Names.contains(name))
                unlinkat(Folder, entry->d_name, 0);
        } else if (leftover->Process == self || ProcessGone(leftover->Process)) {
            unlinkat(Folder, entry->d_name, 0);
        }
    }
}

// The rename reaches the disk with its folder. The new file is in place already, so a folder that cannot
// be flushed does not make the write a failure.
void FlushFolder(int Folder)
{
    const TFileDescriptor folder(openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid())
        fsync(folder.Get());
}

} // namespace

std::string TemporaryFileName(pid_t Pid, unsigned Attempt)
{
    return std::string(TemporaryPrefix) + std::to_string(Pid) + "-" + std::to_string(Attempt) +
        std::string(TemporarySuffix);
}

bool ReplaceFileWhole(const std::string& FileName, std::string_view Bytes)
{
    const std::optional<std::filesystem::path> target = FinalTarget(FileName);
    if (!target)
        return false;
    const std::string name = target->filename().string();
    if (name.empty() || name == "." || name == "..")
        return false;
    // The folder is held open, so that every step below happens in the same one. O_PATH: a folder the
    // user may write but not list still takes the new file.
    const std::filesystem::path folderName = target->parent_path().empty() ? "." : target->parent_path();
    const TFileDescriptor folder(open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid())
        return false;
    const TExistingFile existing = ExistingFile(folder.Get(), name);
    if (existing.Kind == TExistingKind::ekRefused)
        return false;
    RemoveLeftovers(folder.Get(), name);

    // Until it has the old file's permissions, the new file is its owner's alone.
    const mode_t mode = existing.Kind == TExistingKind::ekReplaceable ? 0600 : 0666;
    std::optional<TTemporaryName> temporary;
    TWritten written = WriteUnnamed(folder.Get(), Bytes, existing, mode, temporary);
    if (written == TWritten::wrNoUnnamedFiles)
        written = WriteNamed(folder.Get(), Bytes, existing, mode, temporary);
    if (written != TWritten::wrDone || !temporary->RenameTo(name))
        return false;
    FlushFolder(folder.Get());
    return true;
}
