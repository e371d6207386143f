// A FIFO, or a symbolic link to a device that never ends, in place of a file the viewer reads at start
// (a settings file, the session file, a translation file) or on Reload Defaults (Default.xml); in place
// of a settings file also a file far larger than a settings file (8 GiB, sparse) or a link to a file of
// /proc that never ends: it is a file that exists but cannot be read. The start completes and opens the
// handed-over set, the close completes, and the FIFO, the file or the link is left as it was. A hang
// would show as the test's time-out.
#include "app/DataFiles.h"
#include "app/SessionFile.h"
#include "settings/IniFile.h"
#include "tests/app/LanguageTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"
#include "tests/support/RowNames.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

namespace {

enum class TPlace {
    PerUserSettings,
    SystemSettings,
    SessionFile,
    ProgramTranslation,
    ToolkitTranslation,
    Defaults
};

enum class TStandInKind {
    Fifo,
    LinkToDevZero,
    OverLargeFile,
    LinkToProcPagemap
};

struct TStandInCase {
    TPlace Place;
    TStandInKind Kind;
};

void PrintTo(const TStandInCase& c, std::ostream* out)
{
    static const char* const Places[] = {"PerUserSettings", "SystemSettings", "SessionFile",
        "ProgramTranslation", "ToolkitTranslation", "Defaults"};
    static const char* const Kinds[] = {"Fifo", "LinkToDevZero", "OverLargeFile", "LinkToProcPagemap"};
    *out << Places[static_cast<int>(c.Place)] << " " << Kinds[static_cast<int>(c.Kind)];
}

std::vector<TStandInCase> EveryPlaceAndKind()
{
    std::vector<TStandInCase> cases;
    for (const TPlace place : {TPlace::PerUserSettings, TPlace::SystemSettings, TPlace::SessionFile,
             TPlace::ProgramTranslation, TPlace::ToolkitTranslation, TPlace::Defaults})
        for (const TStandInKind kind : {TStandInKind::Fifo, TStandInKind::LinkToDevZero})
            cases.push_back({place, kind});
    for (const TPlace place : {TPlace::PerUserSettings, TPlace::SystemSettings})
        for (const TStandInKind kind : {TStandInKind::OverLargeFile, TStandInKind::LinkToProcPagemap})
            cases.push_back({place, kind});
    return cases;
}

// The over-large file: a settings file of 8 GiB, most of it a hole.
constexpr std::uintmax_t OverLargeSize = std::uintmax_t(8) << 30;
const std::string OverLargeStart = "[STATE]\nLastOpenDirectory=/kept\n";
const std::filesystem::path EndlessProcFile = "/proc/self/pagemap";

// The program folder of the test: the shipped Japanese translations and factory keys.
std::filesystem::path ProgramFolder(const TMainWindowTest& started) { return started.Folder.File("program"); }

std::filesystem::path PlaceName(const TMainWindowTest& started, TPlace place)
{
    switch (place) {
    case TPlace::PerUserSettings:
        return PerUserSettingsFileName();
    case TPlace::SystemSettings:
        return SystemSettingsFileName();
    case TPlace::SessionFile:
        return std::filesystem::path(PerUserConfigDirectory()) / "kzebxviewer.xml";
    case TPlace::ProgramTranslation:
        return ProgramFolder(started) / "languages" / "KzebViewer.jp.po";
    case TPlace::ToolkitTranslation:
        return ProgramFolder(started) / "languages" / "lclstrconsts.jp.po";
    case TPlace::Defaults:
        return ProgramFolder(started) / "data" / DefaultsFileName;
    }
    return {};
}

void InstallProgramFiles(const std::filesystem::path& program)
{
    const std::filesystem::path source = KZEB_SOURCE_DIR;
    std::filesystem::create_directories(program / "languages");
    std::filesystem::create_directories(program / "data");
    for (const char* name : {"KzebViewer.jp.po", "lclstrconsts.jp.po"})
        std::filesystem::copy_file(source / "languages" / name, program / "languages" / name);
    std::filesystem::copy_file(
        source / "app" / "data" / DefaultsFileName, program / "data" / DefaultsFileName);
}

// The device a link of the test points to: a node of its own for the device /dev/zero is, where this
// process may make one, so that a fault that replaced the link's target could only harm the test's node.
std::filesystem::path ZeroDevice(const std::filesystem::path& folder)
{
    const std::filesystem::path own = folder / "zero";
    if (std::filesystem::is_character_file(own))
        return own;
    struct stat zero { };
    if (stat("/dev/zero", &zero) == 0 && mknod(own.c_str(), S_IFCHR | 0666, zero.st_rdev) == 0)
        return own;
    return "/dev/zero";
}

void PutStandIn(const std::filesystem::path& name, TStandInKind kind, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(name.parent_path());
    std::filesystem::remove(name);
    switch (kind) {
    case TStandInKind::Fifo:
        ASSERT_EQ(mkfifo(name.c_str(), 0600), 0) << name;
        break;
    case TStandInKind::LinkToDevZero:
        std::filesystem::create_symlink(ZeroDevice(folder), name);
        break;
    case TStandInKind::OverLargeFile:
        std::ofstream(name, std::ios::binary) << OverLargeStart;
        std::filesystem::resize_file(name, OverLargeSize);
        break;
    case TStandInKind::LinkToProcPagemap:
        std::filesystem::create_symlink(EndlessProcFile, name);
        break;
    }
}

bool StillInPlace(const std::filesystem::path& name, TStandInKind kind, const std::filesystem::path& folder)
{
    const std::filesystem::file_status status = std::filesystem::symlink_status(name);
    switch (kind) {
    case TStandInKind::Fifo:
        return status.type() == std::filesystem::file_type::fifo;
    case TStandInKind::LinkToDevZero: {
        const std::filesystem::path device = ZeroDevice(folder);
        return status.type() == std::filesystem::file_type::symlink &&
            std::filesystem::read_symlink(name) == device && std::filesystem::is_character_file(device);
    }
    case TStandInKind::OverLargeFile: {
        std::string start(OverLargeStart.size(), '\0');
        std::ifstream(name, std::ios::binary).read(start.data(), std::streamsize(start.size()));
        return status.type() == std::filesystem::file_type::regular &&
            std::filesystem::file_size(name) == OverLargeSize && start == OverLargeStart;
    }
    case TStandInKind::LinkToProcPagemap:
        return status.type() == std::filesystem::file_type::symlink &&
            std::filesystem::read_symlink(name) == EndlessProcFile;
    }
    return false;
}

class FifosAndDevicesAtStart : public ::testing::TestWithParam<TStandInCase> {
protected:
    std::string FProgramDirectoryBefore = ProgramDirectory();

    void TearDown() override
    {
        ForgetLanguage();
        OverrideProgramDirectory(FProgramDirectoryBefore);
    }
};

TEST_P(FifosAndDevicesAtStart, StartAndCloseComplete)
{
    const TStandInCase& c = GetParam();
    TQtApplicationUser qt;
    std::string handedOver;
    // As the program starts: Japanese chosen and a set handed over in the settings, the FIFO or the link in
    // its place, the texts translated, then the window built.
    TMainWindowTest started([&](TMainWindowTest& test) {
        InstallProgramFiles(ProgramFolder(test));
        InitialiseLanguages();
        StoreLanguageChoice("jp");
        handedOver = test.Write("clip.vxr", FixtureSet(10));
        test.HandOver(handedOver);
        std::filesystem::create_directories(SystemConfigDirectory());
        PutStandIn(PlaceName(test, c.Place), c.Kind, test.Folder.Path());
        StartProgramTexts(ProgramFolder(test).string());
    });
    TfrmMain& window = *started.Window;
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());

    if (c.Place == TPlace::PerUserSettings) {
        // No list can be read from it: the timer shows the reason in an error box.
        EXPECT_THROW(window.tmrOpenFileTimer(), EIniFileError);
    } else {
        window.tmrOpenFileTimer();
        ASSERT_NE(window.Controller(0), nullptr);
        EXPECT_EQ(window.Controller(0)->FileName(), handedOver);
    }
    EXPECT_TRUE(started.Prompter->Boxes.empty());

    if (c.Place == TPlace::Defaults) {
        window.mitmLoadDefaultsClick();
        if (FindDataFile(DefaultsFileName).empty()) {
            ASSERT_EQ(started.Prompter->Boxes.size(), 1u);
            EXPECT_EQ(started.Prompter->Boxes[0].Text, rsDefaultKeysNotLoaded.Text());
        }
    }

    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(StillInPlace(PlaceName(started, c.Place), c.Kind, started.Folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Places, FifosAndDevicesAtStart, ::testing::ValuesIn(EveryPlaceAndKind()), TRowName());

} // namespace
