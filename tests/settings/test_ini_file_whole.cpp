// A settings file is replaced whole or not at all: a write that fails leaves the old file byte for byte
// and no temporary file; a reader never finds the file cut short while another program rewrites it; a
// symbolic link stays and the file it points to is replaced; permission bits, owner and group stay.
// What a writer killed in the middle leaves is gone after the next write once it is a minute old, with
// or without unnamed temporary files; a file of the longest name the system allows is written; a file
// planted at the temporary name is never written through. Memory stays within a few times the file's
// size, and no file is written larger than the largest read.
#include "settings/IniFile.h"
#include "settings/RegularFile.h"
#include "settings/ReplaceFile.h"

#include "SettingsTestEnvironment.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RowNames.h"
#include "tests/support/SystemCallFilter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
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

// A process id above the largest Linux gives (2^22): the id of a writer in another PID namespace, which
// names no process here.
constexpr pid_t NoProcessHere = (1 << 22) + 1;

// Gives the file the time of its last change Age ago, as if it had lain untouched since.
void LastChanged(const std::filesystem::path& fileName, std::chrono::seconds age)
{
    std::filesystem::last_write_time(fileName, std::filesystem::file_time_type::clock::now() - age);
}

class IniFileWhole : public SettingsTestEnvironment { };

// Whether a write sees a file system that makes unnamed temporary files (O_TMPFILE), as most local ones
// do, one that does not (a network file system, an older kernel), or one that makes them where they
// cannot be given a name (no /proc mounted, as in a bare container).
enum class TUnnamedFiles {
    Offered,
    NotOffered,
    OfferedWithoutProc
};

std::ostream& operator<<(std::ostream& out, TUnnamedFiles unnamedFiles)
{
    switch (unnamedFiles) {
    case TUnnamedFiles::Offered:
        return out << "UnnamedFilesOffered";
    case TUnnamedFiles::NotOffered:
        return out << "NoUnnamedFiles";
    case TUnnamedFiles::OfferedWithoutProc:
        return out << "UnnamedFilesWithoutProc";
    }
    return out;
}

// Runs Body in a child process that sees the file system as UnnamedFiles says: Body's result, 99 when the
// filter could not be installed, or -1 when a signal ended the child.
int InChild(TUnnamedFiles unnamedFiles, const std::function<int()>& body)
{
    TChildProcess child([&] {
        if (unnamedFiles == TUnnamedFiles::NotOffered && !RefuseUnnamedTemporaryFiles())
            return 99;
        if (unnamedFiles == TUnnamedFiles::OfferedWithoutProc && !RefuseLinkingByName())
            return 99;
        return body();
    });
    return child.Wait();
}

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
    std::string FileName = "";         // in the settings folder; "": the settings file
};

void PrintTo(const TFailedWriteCase& c, std::ostream* out) { *out << c.Name; }

class IniFileFailedWrite : public IniFileWhole, public ::testing::WithParamInterface<TFailedWriteCase> { };

TEST_P(IniFileFailedWrite, LeavesTheOldFileAndNoTemporaryFile)
{
    const TFailedWriteCase& c = GetParam();
    const std::filesystem::path fileName =
        c.FileName.empty() ? SettingsFile() : SettingsFolder() / c.FileName;
    std::filesystem::create_directories(SettingsFolder());
    if (c.Before) {
        WriteText(fileName, *c.Before);
        LastChanged(fileName, std::chrono::hours(1)); // as old as a leftover that would be removed
    }
    const std::set<std::string> entriesBefore = FolderEntries(SettingsFolder());

    TChildProcess child([&] { return WriteBeyondTheFileSizeLimit(fileName); });
    EXPECT_EQ(child.Wait(), 0) << "1: no error raised, 2: no limit set, 3: another message";

    EXPECT_EQ(FolderEntries(SettingsFolder()), entriesBefore);
    if (c.Before) {
        EXPECT_EQ(ReadText(fileName), *c.Before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, IniFileFailedWrite,
    ::testing::Values(
        TFailedWriteCase{"OldFileKept",
            "; kept\n[STATE]\r\nLastOpenDirectory=/old\r\n[OPEN_RESULT]\nFilename=/a.vxr|/b.vxr\n"},
        TFailedWriteCase{"NoFileStaysAbsent", std::nullopt},
        // The file written is never taken for what a killed writer left, whatever its name.
        TFailedWriteCase{"FileNamedLikeALeftover", StateFile("/old"), TemporaryFileName(NoProcessHere, 0)}),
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

struct TLeftoverCase {
    const char* Name;
    TUnnamedFiles UnnamedFiles;
    // Leaves what a killed writer leaves in the settings folder, or what another process has in use.
    std::function<void()> Leave;
    // How long ago what was left last changed.
    std::chrono::seconds Age;
    // What stays beside the settings file after the next write.
    std::function<std::set<std::string>()> Kept;
};

void PrintTo(const TLeftoverCase& c, std::ostream* out) { *out << c.Name << " " << c.UnnamedFiles; }

class IniFileLeftovers : public IniFileWhole, public ::testing::WithParamInterface<TLeftoverCase> { };

TEST_P(IniFileLeftovers, AreGoneAfterTheNextWriteWhenOldUnlessTheirProcessLives)
{
    const TLeftoverCase& c = GetParam();
    if (!SystemCallFiltersAvailable())
        GTEST_SKIP() << "this machine allows no filter of system calls";
    WriteText(SettingsFile(), StateFile("/old"));
    const std::set<std::string> before = FolderEntries(SettingsFolder());
    std::set<std::string> expected = before;
    expected.merge(c.Kept());

    // The next write, by a process that finds what was left.
    ASSERT_EQ(InChild(c.UnnamedFiles,
                  [&] {
                      c.Leave();
                      for (const std::string& name : FolderEntries(SettingsFolder()))
                          if (!before.contains(name))
                              LastChanged(SettingsFolder() / name, c.Age);
                      TIniFile(SettingsFile()).WriteString("STATE", "LastOpenDirectory", "/new");
                      return 0;
                  }),
        0)
        << "97: the kill did not come between the writing and the rename";

    EXPECT_EQ(FolderEntries(SettingsFolder()), expected);
    EXPECT_EQ(ReadText(SettingsFile()), StateFile("/new"));
}

// A writer killed after its new file was complete, before the rename that puts it in place: it leaves
// that file, and the settings file as it was.
std::function<void()> KilledAtTheRename(TUnnamedFiles unnamedFiles)
{
    return [=] {
        const std::size_t entriesBefore = FolderEntries(SettingsFolder()).size();
        const int killed = InChild(unnamedFiles, [] {
            if (!KillAtRename())
                return 98;
            TIniFile(SettingsFile()).WriteString("STATE", "LastOpenDirectory", "/killed");
            return 0;
        });
        if (killed != -1 || FolderEntries(SettingsFolder()).size() != entriesBefore + 1 ||
            FileText(SettingsFile()) != StateFile("/old"))
            _exit(97); // the kill did not come between the writing and the rename
    };
}

// A temporary file of process Process of the naming of earlier versions, beside the settings file.
std::string EarlierVersionsName(pid_t process)
{
    return SettingsFile().filename().string() + ".tmp" + std::to_string(process) + "-0";
}

void PutFile(const std::string& name) { std::ofstream(SettingsFolder() / name) << "half a settings file"; }

// An earlier version killed while it wrote: a process that is gone by now.
void LeftByAnEarlierVersion()
{
    TChildProcess child([] {
        PutFile(EarlierVersionsName(getpid()));
        return 0;
    });
    child.Wait();
}

// A process that had the same id as the writer before it, as in a container where every start gets
// the same one.
void LeftByAnEarlierProcessOfTheSameId() { PutFile(TemporaryFileName(getpid(), 3)); }

// The temporary files of a process that lives (the first process of the machine) are in use.
constexpr pid_t LiveProcess = 1;

void InUseByALiveProcess()
{
    PutFile(TemporaryFileName(LiveProcess, 0));
    PutFile(EarlierVersionsName(LiveProcess));
}

// A writer in another PID namespace, about to rename its new file.
void InUseInAnotherProcessNamespace()
{
    PutFile(TemporaryFileName(NoProcessHere, 0));
    PutFile(EarlierVersionsName(NoProcessHere));
}

std::set<std::string> Nothing() { return {}; }

std::set<std::string> TheLiveProcesssFiles()
{
    return {TemporaryFileName(LiveProcess, 0), EarlierVersionsName(LiveProcess)};
}

std::set<std::string> TheOtherNamespacesFiles()
{
    return {TemporaryFileName(NoProcessHere, 0), EarlierVersionsName(NoProcessHere)};
}

std::vector<TLeftoverCase> LeftoverCases()
{
    using std::chrono::hours;
    using std::chrono::seconds;
    std::vector<TLeftoverCase> cases;
    for (const TUnnamedFiles unnamedFiles :
        {TUnnamedFiles::Offered, TUnnamedFiles::NotOffered, TUnnamedFiles::OfferedWithoutProc}) {
        cases.push_back(
            {"KilledAtTheRename", unnamedFiles, KilledAtTheRename(unnamedFiles), hours(1), Nothing});
        cases.push_back({"LeftByAnEarlierVersion", unnamedFiles, LeftByAnEarlierVersion, hours(1), Nothing});
        cases.push_back({"LeftByAnEarlierProcessOfTheSameId", unnamedFiles, LeftByAnEarlierProcessOfTheSameId,
            hours(1), Nothing});
        cases.push_back(
            {"InUseByALiveProcess", unnamedFiles, InUseByALiveProcess, hours(1), TheLiveProcesssFiles});
        cases.push_back({"InUseInAnotherProcessNamespace", unnamedFiles, InUseInAnotherProcessNamespace,
            seconds(10), TheOtherNamespacesFiles});
        cases.push_back({"LeftInAnotherProcessNamespace", unnamedFiles, InUseInAnotherProcessNamespace,
            hours(1), Nothing});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, IniFileLeftovers, ::testing::ValuesIn(LeftoverCases()), TRowName());

struct TLongNameCase {
    std::size_t Length;
    TUnnamedFiles UnnamedFiles;
};

void PrintTo(const TLongNameCase& c, std::ostream* out) { *out << c.Length << " bytes " << c.UnnamedFiles; }

class IniFileLongName : public IniFileWhole, public ::testing::WithParamInterface<TLongNameCase> { };

TEST_P(IniFileLongName, IsWrittenAndLeavesNothingElse)
{
    const TLongNameCase& c = GetParam();
    if (!SystemCallFiltersAvailable())
        GTEST_SKIP() << "this machine allows no filter of system calls";
    const std::filesystem::path fileName = SettingsFolder() / (std::string(c.Length - 4, 'n') + ".ini");
    std::filesystem::create_directories(SettingsFolder());

    EXPECT_EQ(InChild(c.UnnamedFiles,
                  [&] {
                      TIniFile(fileName).WriteString("STATE", "LastOpenDirectory", "/new");
                      TIniFile(fileName).WriteString("STATE", "LastOpenDirectory", "/newer");
                      return 0;
                  }),
        0);

    EXPECT_EQ(ReadText(fileName), StateFile("/newer"));
    EXPECT_EQ(FolderEntries(SettingsFolder()), std::set<std::string>{fileName.filename().string()});
}

// 255 bytes: the longest name Linux file systems allow.
INSTANTIATE_TEST_SUITE_P(Names, IniFileLongName,
    ::testing::Values(TLongNameCase{250, TUnnamedFiles::Offered}, TLongNameCase{255, TUnnamedFiles::Offered},
        TLongNameCase{250, TUnnamedFiles::NotOffered}, TLongNameCase{255, TUnnamedFiles::NotOffered}),
    TRowName());

class IniFilePlantedLink : public IniFileWhole, public ::testing::WithParamInterface<TUnnamedFiles> { };

// A link planted at the name the writer gives its first temporary file, pointing at a file of someone
// else's: the writer passes the name over, so that file stays as it was and the settings file is a
// regular file with the new text.
TEST_P(IniFilePlantedLink, AtTheTemporaryNameIsNeverWrittenThrough)
{
    if (!SystemCallFiltersAvailable())
        GTEST_SKIP() << "this machine allows no filter of system calls";
    const std::filesystem::path victim = FRoot / "victim.txt";
    const std::string victimText = "not the viewer's\n";
    WriteText(victim, victimText);
    WriteText(SettingsFile(), StateFile("/old"));

    EXPECT_EQ(InChild(GetParam(),
                  [&] {
                      std::filesystem::create_symlink(
                          victim, SettingsFolder() / TemporaryFileName(getpid(), 0));
                      TIniFile(SettingsFile()).WriteString("STATE", "LastOpenDirectory", "/new");
                      return 0;
                  }),
        0);

    EXPECT_EQ(ReadText(victim), victimText);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(SettingsFile())));
    EXPECT_EQ(ReadText(SettingsFile()), StateFile("/new"));
    std::set<std::string> links;
    for (const auto& entry : std::filesystem::directory_iterator(SettingsFolder()))
        if (entry.is_symlink())
            links.insert(entry.path().filename().string());
    EXPECT_EQ(links.size(), 1u) << "the planted link is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Writers, IniFilePlantedLink,
    ::testing::Values(TUnnamedFiles::Offered, TUnnamedFiles::NotOffered),
    [](const auto& info) { return ::testing::PrintToString(info.param); });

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
    try {
        ini.WriteString("OPEN_RESULT", "Filename", std::string(64, 'f'));
        ADD_FAILURE() << "the write went through";
    } catch (const EIniFileTooLarge& error) {
        EXPECT_EQ(error.what(),
            "Unable to write file \"" + SettingsFile().string() + "\": it would be larger than 1 MB");
    }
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
