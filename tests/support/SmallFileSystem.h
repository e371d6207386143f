#pragma once
// Places where writing fails, for the tests of full and read-only disks. As root, a tmpfs of the
// test's own mounted on a fresh temporary folder: a small one that fills up, or a read-only one.
// Elsewhere the fallbacks: a per-file size limit of the process (RLIMIT_FSIZE) for a full disk, a
// folder without write permission for a read-only one. Ready() says whether the machine could make
// one; Why() says why not, for the test's skip message.
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/FileSizeLimit.h"
#include "tests/support/TempDirectory.h"

class TSmallFileSystem {
public:
    enum TKind {
        Full,    // room for about Bytes bytes (as root) or files of at most Bytes bytes (otherwise)
        ReadOnly // nothing can be created in it
    };

    TSmallFileSystem(TKind Kind, size_t Bytes = 64 * 1024)
    {
        FPath = FFolder.Path() / "small";
        std::filesystem::create_directory(FPath);
        if (::geteuid() == 0) {
            const std::string size = "size=" + std::to_string(Bytes);
            FMounted =
                ::mount("tmpfs", FPath.c_str(), "tmpfs", Kind == ReadOnly ? MS_RDONLY : 0, size.c_str()) == 0;
            if (FMounted)
                return;
            if (Kind == ReadOnly) {
                FWhy = "cannot mount a read-only tmpfs (root without the right to mount), and root writes "
                       "into any folder";
                return;
            }
        }
        if (Kind == ReadOnly) {
            std::filesystem::permissions(
                FPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            FReadOnlyFolder = true;
            return;
        }
        // Every file of the process is limited while the object lives; a write past it fails.
        IgnoreFileSizeLimitSignal();
        ::getrlimit(RLIMIT_FSIZE, &FOldLimit);
        rlimit limit = FOldLimit;
        limit.rlim_cur = Bytes;
        FLimited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        if (!FLimited)
            FWhy = "cannot lower the file-size limit";
    }

    ~TSmallFileSystem()
    {
        if (FMounted)
            ::umount2(FPath.c_str(), MNT_DETACH);
        if (FReadOnlyFolder)
            std::filesystem::permissions(FPath, std::filesystem::perms::owner_all);
        if (FLimited)
            ::setrlimit(RLIMIT_FSIZE, &FOldLimit);
    }

    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    bool Ready() const { return FMounted || FReadOnlyFolder || FLimited; }
    // A tmpfs of the test's own (else one of the fallbacks).
    bool Mounted() const { return FMounted; }
    // Takes up the room left on a mounted file system, so that the next write fails at once; with a
    // file-size limit a write past the limit fails anyway.
    void Fill() const
    {
        if (!FMounted)
            return;
        std::FILE* filler = std::fopen(File(".filler").c_str(), "wb");
        if (!filler)
            return;
        const std::vector<char> block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
            std::fflush(filler) == 0) { }
        // Single bytes until not even one fits.
        while (std::fputc('f', filler) != EOF && std::fflush(filler) == 0) { }
        std::fclose(filler);
    }
    const std::string& Why() const { return FWhy; }
    const std::filesystem::path& Path() const { return FPath; }
    std::string File(const std::string& Name) const { return (FPath / Name).string(); }

private:
    TTempDirectory FFolder;
    std::filesystem::path FPath;
    bool FMounted = false;
    bool FReadOnlyFolder = false;
    bool FLimited = false;
    rlimit FOldLimit{};
    std::string FWhy;
};
