#include "settings/IniFile.h"
#include "settings/Settings.h"

#include "SettingsTestEnvironment.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace {

class SettingsTest : public SettingsTestEnvironment {
protected:
    std::filesystem::path UserFile() const { return PerUserSettingsFileName(); }
    std::filesystem::path SystemFile() const { return SystemSettingsFileName(); }
};

TEST_F(SettingsTest, ConfigurationDirectoriesFollowTheEnvironment)
{
    struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } const cases[] = {
        {"/x/cfg", "/h", "/x/cfg/KorvanZeb Viewer/"},
        {"/x/cfg/", "/h", "/x/cfg/KorvanZeb Viewer/"},
        {"", "/h", "/h/.config/KorvanZeb Viewer/"},
    };
    for (const auto& c : cases) {
        setenv("XDG_CONFIG_HOME", c.xdg, 1);
        setenv("HOME", c.home, 1);
        EXPECT_EQ(PerUserConfigDirectory(), c.expected) << "XDG_CONFIG_HOME=" << c.xdg;
        EXPECT_EQ(PerUserSettingsFileName(), std::string(c.expected) + "com.tavlin.kzebviewer.ini");
    }
}

TEST_F(SettingsTest, FirstStartCreatesThePerUserFileWithTheWriteTest)
{
    InitialiseLanguages();
    TSettings settings;
    EXPECT_TRUE(settings.ReadOnly());
    settings.Load();
    EXPECT_FALSE(settings.ReadOnly());
    EXPECT_EQ(settings.LastOpenDirectory, "");
    EXPECT_EQ(ReadText(UserFile()), "[TEST]\nReadOnly=1\n");
    // The system-wide folder is never created by the viewer.
    EXPECT_FALSE(settings.AdminUser());
    EXPECT_FALSE(std::filesystem::exists(SystemFile().parent_path()));
    EXPECT_FALSE(settings.ShowCautionBand);
}

TEST_F(SettingsTest, BooleanReadTrueOnlyWhenTheValueBeginsWithOne)
{
    struct {
        const char* line; // nullptr: no key at all
        bool defaultValue;
        bool expected;
    } const cases[] = {
        {"SDLegacyAnalysis=1", false, true},
        {"SDLegacyAnalysis=10", false, true},
        {"SDLegacyAnalysis=1abc", false, true},
        {"SDLegacyAnalysis=0", true, false},
        {"SDLegacyAnalysis=true", true, false},
        {"SDLegacyAnalysis=yes", true, false},
        {"SDLegacyAnalysis= 1", false, true},
        {"SDLegacyAnalysis=", true, true},
        {"SDLegacyAnalysis=", false, false},
        {nullptr, true, true},
        {nullptr, false, false},
        {"sdlegacyanalysis=1", false, true},
    };
    for (const auto& c : cases) {
        WriteText(SystemFile(), std::string("[ANALYSIS]\n") + (c.line ? c.line : "Other=1") + "\n");
        TSettings settings;
        settings.SDLegacy = c.defaultValue;
        settings.Load();
        EXPECT_EQ(settings.SDLegacy, c.expected)
            << (c.line ? c.line : "(no key)") << " default " << c.defaultValue;
        EXPECT_TRUE(settings.AdminUser());
    }
}

TEST_F(SettingsTest, BooleansAreWrittenAsOneAndZero)
{
    InitialiseLanguages();
    for (const bool value : {true, false}) {
        TIniFile(UserFile()).WriteBool("S", "B", value);
        EXPECT_EQ(ReadText(UserFile()), std::string("[S]\nB=") + (value ? "1" : "0") + "\n");
    }
}

TEST_F(SettingsTest, ValuesSurviveLoadAndSaveUnchanged)
{
    const std::string user =
        "; kept comment\n[state]\nlastopendirectory=/data/Größe a=b;c #x/\nOther=keep\n\n"
        "[OPEN_RESULT]\n\n[INTERNATIONALISATION]\nLanguage=jp\nFallbackLanguage=jp\n";
    const std::string system = "[ANALYSIS]\nSDLegacyAnalysis=1\nMachine=xyz\n";
    WriteText(UserFile(), user);
    WriteText(SystemFile(), system);

    TSettings settings;
    settings.Load();
    EXPECT_EQ(settings.LastOpenDirectory, "/data/Größe a=b;c #x/");
    EXPECT_TRUE(settings.SDLegacy);
    EXPECT_TRUE(settings.AdminUser());
    settings.Save();

    TSettings again;
    again.Load();
    EXPECT_EQ(again.LastOpenDirectory, settings.LastOpenDirectory);
    EXPECT_TRUE(again.SDLegacy);
    const std::string userAfter = ReadText(UserFile());
    for (const char* kept : {"; kept comment", "lastopendirectory=/data/Größe a=b;c #x/", "Other=keep",
             "[OPEN_RESULT]", "Language=jp", "FallbackLanguage=jp", "[TEST]", "ReadOnly=1"})
        EXPECT_NE(userAfter.find(kept), std::string::npos) << kept << " lost from:\n" << userAfter;
    EXPECT_EQ(ReadText(SystemFile()), system + "\n[TEST]\nReadOnly=1\n");
}

// What a crash while the file was written can leave: NUL bytes inside a value. The sections after them
// are still read, and the next writes keep every section, also one the viewer does not know.
TEST_F(SettingsTest, NulBytesInAValueLoseNothingAfterThem)
{
    using namespace std::string_literals;
    setenv("LANG", "de_DE.UTF-8", 1);
    WriteText(UserFile(),
        "[STATE]\nLastOpenDirectory=/data\0\0\0\n"s
        "[OPEN_RESULT]\nFilename=/a.vxr|/b.vxr\n"
        "[INTERNATIONALISATION]\nLanguage=jp\nFallbackLanguage=jp\n"
        "[ANALYSER]\nQueue=7\n");
    TSettings settings;
    settings.Load();
    EXPECT_EQ(settings.LastOpenDirectory, "/data");
    std::string language;
    std::string fallbackLanguage;
    ReadLanguageSettings(language, fallbackLanguage);
    EXPECT_EQ(language, "jp");
    EXPECT_EQ(GetOpenResultFileNames().Names, "/a.vxr\n/b.vxr");
    settings.Save();
    EXPECT_EQ(ReadText(UserFile()),
        "[STATE]\nLastOpenDirectory=/data\n[OPEN_RESULT]\n"
        "[INTERNATIONALISATION]\nLanguage=jp\nFallbackLanguage=jp\n[ANALYSER]\nQueue=7\n\n[TEST]\nReadOnly="
        "1\n");
}

TEST_F(SettingsTest, EmptyValueRemovesTheKeyAndKeepsTheSection)
{
    WriteText(UserFile(), "[STATE]\nLastOpenDirectory=/a\n");
    TIniFile(UserFile()).WriteString("STATE", "LastOpenDirectory", "");
    EXPECT_EQ(ReadText(UserFile()), "[STATE]\n");
    TIniFile(UserFile()).WriteString("MISSING", "Key", "");
    EXPECT_EQ(ReadText(UserFile()), "[STATE]\n");
}

TEST_F(SettingsTest, UnwritableSystemFileLeavesAdminUserFalseAndItUntouched)
{
    // A folder where the system-wide file should be: it can be neither read nor written, even by root.
    std::filesystem::create_directories(SystemFile());
    InitialiseLanguages();
    TSettings settings;
    settings.SDLegacy = true;
    settings.Load();
    EXPECT_FALSE(settings.AdminUser());
    EXPECT_TRUE(settings.SDLegacy); // unreadable: the default stays
    settings.Save();
    EXPECT_TRUE(std::filesystem::is_directory(SystemFile()));
}

TEST_F(SettingsTest, UnreadablePerUserFileGivesReadOnlyAndDefaultsAndSaveReturns)
{
    std::filesystem::create_directories(UserFile());
    WriteText(SystemFile(), "[ANALYSIS]\nSDLegacyAnalysis=1\n");
    TSettings settings;
    settings.LastOpenDirectory = "/default";
    settings.Load();
    EXPECT_TRUE(settings.ReadOnly());
    EXPECT_EQ(settings.LastOpenDirectory, "/default");
    EXPECT_TRUE(settings.SDLegacy); // the other file is still read
    settings.SDLegacy = false;
    settings.Save(); // returns; the system-wide file is still written
    EXPECT_EQ(ReadText(SystemFile()), "[ANALYSIS]\nSDLegacyAnalysis=0\n\n[TEST]\nReadOnly=1\n");
}

// A settings file the user may read but not write, in the user's own folder: the write test fails,
// although a rename in that folder would go through; the file is still read, and Save leaves it as it
// was. Root may write any file, so as root the user "nobody" runs the test, in a child process.
TEST_F(SettingsTest, ReadOnlyPerUserFileGivesReadOnly)
{
    const std::string text = "[STATE]\nLastOpenDirectory=/kept\n";
    WriteText(UserFile(), text);
    std::filesystem::permissions(UserFile(), std::filesystem::perms::owner_read);
    const bool asRoot = geteuid() == 0;
    uid_t user = 0;
    gid_t group = 0;
    if (asRoot) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "no user nobody to run as";
        user = nobody->pw_uid;
        group = nobody->pw_gid;
        // The user's own folders and file, and a way to them through the test's folder.
        std::filesystem::permissions(
            FRoot, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
        for (const std::filesystem::path& owned :
            {UserFile().parent_path().parent_path(), UserFile().parent_path(), UserFile()})
            ASSERT_EQ(chown(owned.c_str(), user, group), 0) << owned;
    }

    TChildProcess child([&] {
        if (asRoot && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
            return 3;
        if (access(UserFile().parent_path().c_str(), W_OK) != 0)
            return 4;
        TSettings settings;
        settings.Load();
        if (!settings.ReadOnly())
            return 1;
        if (settings.LastOpenDirectory != "/kept")
            return 2;
        settings.Save();
        return 0;
    });
    EXPECT_EQ(child.Wait(), 0) << "1: the write test passed, 2: the file was not read, 3: the user could not "
                                  "be changed, 4: the folder is not writable";
    EXPECT_EQ(ReadText(UserFile()), text);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(UserFile().parent_path()),
                  std::filesystem::directory_iterator()),
        1);
}

TEST_F(SettingsTest, HandOffListIsReturnedOnceAndRemoved)
{
    WriteText(UserFile(),
        "[OPEN_RESULT]\nFilename=/a/one.vxr|two words.vxr|/b/three.vxr\n[STATE]\nLastOpenDirectory=/x\n");
    const TOpenResultFileNames handOff = GetOpenResultFileNames();
    EXPECT_EQ(handOff.Names, "/a/one.vxr\ntwo words.vxr\n/b/three.vxr");
    EXPECT_EQ(handOff.ClearError, "");
    EXPECT_EQ(ReadText(UserFile()), "[OPEN_RESULT]\n[STATE]\nLastOpenDirectory=/x\n");
    EXPECT_EQ(GetOpenResultFileNames().Names, "");
}

TEST_F(SettingsTest, HandOffWithoutSectionRewritesTheFileUnchanged)
{
    const std::string text = "[STATE]\nLastOpenDirectory=/x\n";
    WriteText(UserFile(), text);
    const auto before = std::filesystem::last_write_time(UserFile());
    std::filesystem::last_write_time(UserFile(), before - std::chrono::hours(1));
    EXPECT_EQ(GetOpenResultFileNames().Names, "");
    EXPECT_EQ(ReadText(UserFile()), text);
    EXPECT_GT(std::filesystem::last_write_time(UserFile()), before - std::chrono::hours(1));
}

TEST_F(SettingsTest, UnreadableHandOffListReachesTheCaller)
{
    std::filesystem::create_directories(UserFile());
    EXPECT_THROW(GetOpenResultFileNames(), EIniFileError);
}

// A settings folder the user cannot write: the handed-over names are still given, with the reason
// they stay in the file; with nothing handed over there is nothing to report.
TEST_F(SettingsTest, HandOffListInAReadOnlyFolderIsGivenAndStays)
{
    const struct {
        const char* Text;
        const char* Names;
        bool Reported;
    } Cases[] = {
        {"[OPEN_RESULT]\nFilename=/a/one.vxr|/b/two.vxr\n", "/a/one.vxr\n/b/two.vxr", true},
        {"[OPEN_RESULT]\nFilename=\n[STATE]\nLastOpenDirectory=/x\n", "", false},
        {"[STATE]\nLastOpenDirectory=/x\n", "", false},
    };
    for (const auto& c : Cases) {
        WriteText(UserFile(), c.Text);
        const TReadOnlyFolder readOnly(UserFile().parent_path());
        if (!readOnly.Ready())
            GTEST_SKIP() << "no read-only folder on this machine: " << readOnly.Reason();
        const TOpenResultFileNames handOff = GetOpenResultFileNames();
        EXPECT_EQ(handOff.Names, c.Names) << c.Text;
        EXPECT_EQ(
            handOff.ClearError, c.Reported ? "Unable to create file \"" + UserFile().string() + "\"" : "")
            << c.Text;
        EXPECT_EQ(ReadText(UserFile()), c.Text);
    }
}

// What tells a file, or a link, from one written over or replaced: kind, inode, size, times, and the text
// of a link.
std::string Fingerprint(const std::filesystem::path& name)
{
    struct stat status { };
    if (lstat(name.c_str(), &status) != 0)
        return "missing";
    std::string print = std::to_string(status.st_mode) + " " + std::to_string(status.st_ino) + " " +
        std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_nsec) + " " +
        std::to_string(status.st_ctim.tv_sec) + "." + std::to_string(status.st_ctim.tv_nsec);
    if (S_ISLNK(status.st_mode))
        print += " -> " + std::filesystem::read_symlink(name).string();
    return print;
}

std::set<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

const std::string KeptState = "[STATE]\nLastOpenDirectory=/kept\n";

// A settings file of Size bytes that begins with KeptState.
void WriteStateFile(const std::filesystem::path& name, std::uintmax_t size)
{
    std::filesystem::create_directories(name.parent_path());
    std::ofstream(name, std::ios::binary) << KeptState;
    std::filesystem::resize_file(name, size);
}

struct TOverLargeCase {
    const char* Name;
    // Puts the per-user settings file, or a link in its place, into a test's folder FRoot.
    std::function<void(const std::filesystem::path& userFile, const std::filesystem::path& root)> Put;
    // The files that must stay as they were, FRoot being "$".
    std::vector<std::string> Watched;
};

void PrintTo(const TOverLargeCase& c, std::ostream* out) { *out << c.Name; }

class SettingsOverLargeFile : public SettingsTest, public ::testing::WithParamInterface<TOverLargeCase> {
protected:
    std::vector<std::string> Fingerprints() const
    {
        std::vector<std::string> prints;
        for (const std::string& name : GetParam().Watched)
            prints.push_back(Fingerprint(name == "$user" ? UserFile() : FRoot / name));
        return prints;
    }
};

// An over-large per-user file, or a link in its place to one or to a file of /proc without end, is a
// file that cannot be read: every start and close completes with the defaults, the reason is named once
// on standard error, and neither the file nor the link is ever written over or replaced.
TEST_P(SettingsOverLargeFile, IsNeitherReadNorWritten)
{
    GetParam().Put(UserFile(), FRoot);
    WriteText(SystemFile(), "[ANALYSIS]\nSDLegacyAnalysis=1\n");
    const std::vector<std::string> before = Fingerprints();
    const std::set<std::string> folderBefore = FolderEntries(UserFile().parent_path());

    ::testing::internal::CaptureStderr();
    std::string language;
    std::string fallbackLanguage;
    ReadLanguageSettings(language, fallbackLanguage);
    TSettings settings;
    settings.LastOpenDirectory = "/default";
    settings.Load();
    EXPECT_THROW(GetOpenResultFileNames(), EIniFileError);
    settings.Save();
    WriteLanguageSettings();
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(settings.ReadOnly());
    EXPECT_EQ(settings.LastOpenDirectory, "/default");
    EXPECT_TRUE(settings.SDLegacy); // the other file is still read
    EXPECT_EQ(errors,
        UserFile().string() +
            ": not used: it is not a regular file, cannot be read or is larger than 1 MB\n");
    EXPECT_EQ(Fingerprints(), before);
    EXPECT_EQ(FolderEntries(UserFile().parent_path()), folderBefore);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsOverLargeFile,
    ::testing::Values(TOverLargeCase{"OneByteOverTheLargestRead",
                          [](const std::filesystem::path& user, const std::filesystem::path&) {
                              WriteStateFile(user, MaxIniFileSize + 1);
                          },
                          {"$user"}},
        TOverLargeCase{"SparseEightGiB",
            [](const std::filesystem::path& user, const std::filesystem::path&) {
                WriteStateFile(user, std::uintmax_t(8) << 30);
            },
            {"$user"}},
        TOverLargeCase{"LinkToAnOverLargeFile",
            [](const std::filesystem::path& user, const std::filesystem::path& root) {
                WriteStateFile(root / "elsewhere" / "settings.ini", MaxIniFileSize + 1);
                std::filesystem::create_directories(user.parent_path());
                std::filesystem::create_symlink(root / "elsewhere" / "settings.ini", user);
            },
            {"$user", "elsewhere/settings.ini"}},
        // Its size says 0, and it holds a word for every page of the reader's address space.
        TOverLargeCase{"LinkToProcPagemap",
            [](const std::filesystem::path& user, const std::filesystem::path&) {
                std::filesystem::create_directories(user.parent_path());
                std::filesystem::create_symlink("/proc/self/pagemap", user);
            },
            {"$user"}}),
    TRowName());

TEST_F(SettingsTest, AFileOfTheLargestSizeReadIsRead)
{
    WriteStateFile(UserFile(), MaxIniFileSize);
    TSettings settings;
    settings.Load();
    EXPECT_EQ(settings.LastOpenDirectory, "/kept");
}

// A file of the largest size read has no room for the write test's key, yet a save that keeps its size
// goes through: ReadOnly says what the save finds, in a writable folder and in a read-only one.
TEST_F(SettingsTest, ReadOnlyOfAFileWithoutRoomForTheWriteTestAgreesWithTheSave)
{
    const std::string saved = "[STATE]\nLastOpenDirectory=/else\n";
    for (const bool folderReadOnly : {false, true}) {
        WriteStateFile(UserFile(), MaxIniFileSize);
        std::optional<TReadOnlyFolder> readOnly;
        if (folderReadOnly) {
            readOnly.emplace(UserFile().parent_path().string());
            if (!readOnly->Ready())
                GTEST_SKIP() << "no read-only folder on this machine: " << readOnly->Reason();
        }
        TSettings settings;
        settings.Load();
        EXPECT_EQ(settings.ReadOnly(), folderReadOnly);
        settings.LastOpenDirectory = "/else";
        settings.Save();
        const std::string after = ReadText(UserFile());
        EXPECT_EQ(after.substr(0, saved.size()), folderReadOnly ? KeptState : saved);
        EXPECT_EQ(after.size(), MaxIniFileSize);
    }
}

} // namespace
