/*
 * The constructor chooses by effective user. Root gets a read-only bind mount of the folder in a
 * mount namespace of its own; anyone else has the write bits removed from the folder and its
 * direct entries. Either way, a probe file then tests the result, and the first failure is kept as
 * the reason. The destructor undoes whichever was done.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

std::string SystemReason(const std::string& Step) { return Step + ": " + std::strerror(errno); }

constexpr auto WritePermissions = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
    std::filesystem::perms::others_write;

} // namespace

TReadOnlyFolder::TReadOnlyFolder(std::string Folder)
    : FFolder(std::move(Folder))
{
    if (::geteuid() == 0)
        MountReadOnly();
    else
        RemoveWritePermissions();
    // The probe runs only when setup reported no failure; a folder that is still writable then
    // makes Ready false.
    if (Ready() && StillWritable())
        FReason = "the folder " + FFolder + " stays writable for this process";
}

TReadOnlyFolder::~TReadOnlyFolder()
{
    // Detaching drops the bind mount and with it the read-only state; the folder's own permissions
    // were never changed.
    if (FMounted) {
        ::umount2(FFolder.c_str(), MNT_DETACH);
        return;
    }
    // Errors are ignored, so a folder that is gone does not make the destructor throw.
    std::error_code ignored;
    std::filesystem::permissions(
        FFolder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::directory_iterator(FFolder, ignored))
        std::filesystem::permissions(
            entry.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ignored);
}

void TReadOnlyFolder::MountReadOnly()
{
    // Mounts made in the new namespace must not travel back to the machine's own: every mount is made
    // private first, as unshare(1) does.
    if (::unshare(CLONE_NEWNS) != 0) {
        FReason = SystemReason("running as root, but no mount namespace of its own can be made");
        return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        FReason = SystemReason("the mounts cannot be made private");
        return;
    }
    if (::mount(FFolder.c_str(), FFolder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        FReason = SystemReason("the folder cannot be bind-mounted");
        return;
    }
    // This is set as soon as the bind exists, so the destructor unmounts it even if the read-only
    // remount below fails.
    FMounted = true;
    // A bind mount takes the read-only flag only when it is remounted.
    if (::mount(nullptr, FFolder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        FReason = SystemReason("the folder cannot be mounted read-only");
}

void TReadOnlyFolder::RemoveWritePermissions()
{
    std::error_code error;
    // The iterator does not descend into subfolders; the folder's own bits are removed last, and
    // only while error is clear.
    for (const auto& entry : std::filesystem::directory_iterator(FFolder, error))
        std::filesystem::permissions(
            entry.path(), WritePermissions, std::filesystem::perm_options::remove, error);
    if (!error)
        std::filesystem::permissions(FFolder, WritePermissions, std::filesystem::perm_options::remove, error);
    if (error)
        FReason = "the folder's permissions cannot be changed: " + error.message();
}

bool TReadOnlyFolder::StillWritable() const
{
    const std::string probe = FFolder + "/.write-probe";
    // O_EXCL makes creation fail when the name already exists, so only a newly made file counts.
    const int handle = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (handle < 0)
        return false;
    ::close(handle);
    ::unlink(probe.c_str());
    return true;
}
