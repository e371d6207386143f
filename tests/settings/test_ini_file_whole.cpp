// A settings file is replaced whole or not at all: a write that fails leaves the old file byte for byte
// and no temporary file; a reader never finds the file cut short while another program rewrites it; a
// symbolic link stays and the file it points to is replaced; permission bits, owner and group stay.
// Memory stays within a few times the file's size, and no file is written larger than the largest read.
#include "settings/IniFile.h"
#include "settings/RegularFile.h"

#include "SettingsTestEnvironment.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace {

std::string StateFile(const std::string& lastOpenDirectory)
{
    return "[STATE]\nLastOpenDirectory=" + lastOpenDirectory + "\n";
}

std::set<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::filesystem::path SettingsFile() { return PerUserSettingsFileName(); }
std::filesystem::path SettingsFolder() { return PerUserConfigDirectory(); }

class IniFileWhole : public SettingsTestEnvironment { };

// Runs in a child process: a write whose new file outgrows the process's file-size limit, as on a full
// disk. 0 when the write raised the error that names the file.
int WriteBeyondTheFileSizeLimit(const std::string& fileName)
{
    std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    try {
        TIniFile(fileName).WriteString("STATE", "LastOpenDirectory", std::string(4096, 'x'));
    } catch (const EIniFileError& error) {
        return error.what() == "Unable to create file \"" + fileName + "\"" ? 0 : 3;
    }
    return 1;
}

struct TFailedWriteCase {
    const char* Name;
    std::optional<std::string> Before; // nothing: no file yet
};

void PrintTo(const TFailedWriteCase& c, std::ostream* out) { *out << c.Name; }

class IniFileFailedWrite : public IniFileWhole, public ::testing::WithParamInterface<TFailedWriteCase> { };

TEST_P(IniFileFailedWrite, LeavesTheOldFileAndNoTemporaryFile)
{
    const TFailedWriteCase& c = GetParam();
    std::filesystem::create_directories(SettingsFolder());
    if (c.Before)
        WriteText(SettingsFile(), *c.Before);
    const std::set<std::string> entriesBefore = FolderEntries(SettingsFolder());

    TChildProcess child([] { return WriteBeyondTheFileSizeLimit(SettingsFile()); });
    EXPECT_EQ(child.Wait(), 0) << "1: no error raised, 2: no limit set, 3: another message";

    EXPECT_EQ(FolderEntries(SettingsFolder()), entriesBefore);
    if (c.Before) {
        EXPECT_EQ(ReadText(SettingsFile()), *c.Before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, IniFileFailedWrite,
    ::testing::Values(
        TFailedWriteCase{"OldFileKept",
            "; kept\n[STATE]\r\nLastOpenDirectory=/old\r\n[OPEN_RESULT]\nFilename=/a.vxr|/b.vxr\n"},
        TFailedWriteCase{"NoFileStaysAbsent", std::nullopt}),
    TRowName());

// Another program rewrites the file again and again, long and short by turns, while this one reads it:
// every read finds one of the versions whole, never a shorter or empty file, nor none at all.
TEST_F(IniFileWhole, AReaderNeverFindsTheFileCutShortWhileItIsRewritten)
{
    constexpr int Rewrites = 300;
    const std::string shortVersion = StateFile("/short");
    const std::string longVersion = StateFile(std::string(64 * 1024, 'L'));
    WriteText(SettingsFile(), longVersion);

    TChildProcess writer([] {
        TIniFile ini(SettingsFile());
        for (int i = 0; i < Rewrites; ++i)
            ini.WriteString(
                "STATE", "LastOpenDirectory", i % 2 == 0 ? "/short" : std::string(64 * 1024, 'L'));
        return 0;
    });
    int reads = 0;
    int damaged = 0;
    std::size_t shortestDamaged = std::string::npos;
    for (bool writerEnded = false; !writerEnded;) {
        writerEnded = writer.Ended(); // one more read after the last write
        const TFileContent content = ReadRegularFile(SettingsFile(), MaxIniFileSize);
        ++reads;
        if (content.Outcome != TFileReadOutcome::frRead ||
            (content.Bytes != shortVersion && content.Bytes != longVersion)) {
            ++damaged;
            shortestDamaged = std::min(shortestDamaged, content.Bytes.size());
        }
    }
    EXPECT_EQ(writer.Wait(), 0);
    EXPECT_EQ(damaged, 0) << "of " << reads << " reads; the shortest found " << shortestDamaged << " bytes";
    EXPECT_EQ(ReadText(SettingsFile()), longVersion);
}

struct TLinkCase {
    const char* Name;
    // The links, the settings file's first: where each is (relative to the settings folder; "" for the
    // settings file) and what it holds ("$" at the start stands for the settings folder).
    std::vector<std::pair<std::string, std::string>> Links;
    std::string Target; // the file replaced, relative to the settings folder
    bool TargetExists;
};

void PrintTo(const TLinkCase& c, std::ostream* out) { *out << c.Name; }

class IniFileLink : public IniFileWhole, public ::testing::WithParamInterface<TLinkCase> {
protected:
    static std::filesystem::path InSettingsFolder(const std::string& name)
    {
        return name.empty() ? SettingsFile() : SettingsFolder() / name;
    }
    static std::string LinkText(const std::string& text)
    {
        return text.starts_with('$') ? SettingsFolder().string() + text.substr(1) : text;
    }
};

TEST_P(IniFileLink, StaysAndTheFileItPointsToIsReplaced)
{
    const TLinkCase& c = GetParam();
    const std::filesystem::path target = InSettingsFolder(c.Target);
    std::filesystem::create_directories(target.parent_path());
    if (c.TargetExists)
        WriteText(target, StateFile("/old"));
    for (const auto& [where, text] : c.Links)
        std::filesystem::create_symlink(LinkText(text), InSettingsFolder(where));
    std::set<std::string> targetFolderAfter = FolderEntries(target.parent_path());
    targetFolderAfter.insert(target.filename().string());
    const std::set<std::string> settingsFolderBefore = FolderEntries(SettingsFolder());

    TIniFile(SettingsFile()).WriteString("STATE", "LastOpenDirectory", "/new");

    for (const auto& [where, text] : c.Links) {
        ASSERT_TRUE(std::filesystem::is_symlink(InSettingsFolder(where))) << where;
        EXPECT_EQ(std::filesystem::read_symlink(InSettingsFolder(where)).string(), LinkText(text));
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
    EXPECT_EQ(ReadText(target), StateFile("/new"));
    EXPECT_EQ(FolderEntries(target.parent_path()), targetFolderAfter);
    EXPECT_EQ(FolderEntries(SettingsFolder()), settingsFolderBefore);
}

INSTANTIATE_TEST_SUITE_P(Links, IniFileLink,
    ::testing::Values(TLinkCase{"Relative", {{"", "real/settings.ini"}}, "real/settings.ini", true},
        TLinkCase{"Absolute", {{"", "$/real/settings.ini"}}, "real/settings.ini", true},
        TLinkCase{"OutOfTheFolder", {{"", "../shared/settings.ini"}}, "../shared/settings.ini", true},
        TLinkCase{
            "ToALink", {{"", "real/link.ini"}, {"real/link.ini", "settings.ini"}}, "real/settings.ini", true},
        TLinkCase{"ToAFileNotThereYet", {{"", "real/settings.ini"}}, "real/settings.ini", false}),
    TRowName());

// The process's umask, changed for one test.
class TUmask {
public:
    explicit TUmask(mode_t mask)
        : FBefore(umask(mask))
    {
    }
    ~TUmask() { umask(FBefore); }
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;

private:
    mode_t FBefore;
};

struct TPermissionCase {
    const char* Name;
    std::optional<mode_t> Before; // nothing: no file yet
    mode_t Umask;
    mode_t Expected;
};

void PrintTo(const TPermissionCase& c, std::ostream* out) { *out << c.Name; }

class IniFilePermissions : public IniFileWhole, public ::testing::WithParamInterface<TPermissionCase> { };

mode_t PermissionBits(const std::filesystem::path& fileName)
{
    struct stat status { };
    EXPECT_EQ(stat(fileName.c_str(), &status), 0) << fileName;
    return status.st_mode & 07777;
}

TEST_P(IniFilePermissions, AreTheOldFilesOrTheUmasks)
{
    const TPermissionCase& c = GetParam();
    std::filesystem::create_directories(SettingsFolder());
    if (c.Before) {
        WriteText(SettingsFile(), StateFile("/old"));
        ASSERT_EQ(chmod(SettingsFile().c_str(), *c.Before), 0);
    }
    {
        const TUmask mask(c.Umask);
        TIniFile(SettingsFile()).WriteString("STATE", "LastOpenDirectory", "/new");
    }
    EXPECT_EQ(ReadText(SettingsFile()), StateFile("/new"));
    EXPECT_EQ(PermissionBits(SettingsFile()), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, IniFilePermissions,
    ::testing::Values(TPermissionCase{"OwnerOnly", 0600, 022, 0600},
        TPermissionCase{"GroupReads", 0640, 022, 0640},
        TPermissionCase{"GroupWritesDespiteTheUmask", 0664, 077, 0664},
        TPermissionCase{"EveryoneWrites", 0666, 022, 0666},
        TPermissionCase{"NewFileWithTheUsualUmask", std::nullopt, 022, 0644},
        TPermissionCase{"NewFileWithAPrivateUmask", std::nullopt, 077, 0600},
        TPermissionCase{"NewFileWithAGroupUmask", std::nullopt, 027, 0640}),
    TRowName());

// The address space of this process now, in bytes.
rlim_t AddressSpaceNow()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// A settings file of the largest size read, all of it lines: read, written and read again within four
// times its size (the text read, and the new text while it is written) and a few megabytes for the rest
// of the process. A child process whose address space is limited to what it has and that much more
// shows it.
TEST_F(IniFileWhole, MemoryStaysWithinAFewTimesTheFileSize)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer takes address space of its own";
#endif
    const std::string state = StateFile("/old");
    WriteText(SettingsFile(), state + std::string(MaxIniFileSize - state.size(), '\n'));

    TChildProcess child([] {
        const rlimit limit{AddressSpaceNow() + 4 * MaxIniFileSize + (4 << 20), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 3;
        try {
            TIniFile ini(SettingsFile());
            ini.WriteString("STATE", "LastOpenDirectory", "/new");
            return ini.ReadString("STATE", "LastOpenDirectory", "") == "/new" ? 0 : 2;
        } catch (const std::bad_alloc&) {
            return 1;
        }
    });
    EXPECT_EQ(child.Wait(), 0) << "1: out of memory, 2: the value was not written, 3: no limit set";
    EXPECT_EQ(ReadText(SettingsFile()).substr(0, state.size()), StateFile("/new"));
}

// The program never writes a settings file it would not read back: a write that would make the file
// larger than the largest read fails, and the file stays as it was.
TEST_F(IniFileWhole, AWriteBeyondTheSizeReadFails)
{
    const std::string before = StateFile("/old") + std::string(MaxIniFileSize - 64, ';') + "\n";
    WriteText(SettingsFile(), before);
    TIniFile ini(SettingsFile());
    EXPECT_THROW(ini.WriteString("OPEN_RESULT", "Filename", std::string(64, 'f')), EIniFileError);
    EXPECT_EQ(ReadText(SettingsFile()), before);
    ini.WriteString("STATE", "LastOpenDirectory", "/new");
    const std::string after = StateFile("/new");
    EXPECT_EQ(ReadText(SettingsFile()).substr(0, after.size()), after);
}

// Root rewriting a user's file (a viewer started through sudo with the user's home): the file stays the
// user's, or the user could no longer write it.
TEST_F(IniFileWhole, OwnerAndGroupStayWhenRootRewritesAnotherUsersFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";
    constexpr uid_t User = 65534;
    constexpr gid_t Group = 65534;
    WriteText(SettingsFile(), StateFile("/old"));
    ASSERT_EQ(chown(SettingsFile().c_str(), User, Group), 0);
    ASSERT_EQ(chmod(SettingsFile().c_str(), 0640), 0);

    TIniFile(SettingsFile()).WriteString("STATE", "LastOpenDirectory", "/new");

    struct stat status { };
    ASSERT_EQ(stat(SettingsFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, User);
    EXPECT_EQ(status.st_gid, Group);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadText(SettingsFile()), StateFile("/new"));
}

} // namespace
