// The session file: a round trip through closing and starting the main window, the checks on restored
// values, the dialog folders, the shipped defaults file and Reload Defaults with a good, a missing and a
// damaged defaults file.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/DataFiles.h"
#include "app/SessionFile.h"
#include "app/SessionFileKeys.h"
#include "app/rules/MainCommandTable.h"
#include "results/model/Errors.h"
#include "settings/Languages.h"
#include "tests/app/MainWindowTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDirectory.h"

namespace {

const std::string ShippedDefaults = std::string(KZEB_SOURCE_DIR) + "/app/data/Default.xml";

std::string SessionXml(const std::string& properties)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kzebviewer-session>\n" + properties +
        "</kzebviewer-session>\n";
}

std::string Property(const std::string& component, const std::string& name, const std::string& value)
{
    return "  <property component=\"" + component + "\" name=\"" + name + "\" value=\"" + value + "\"/>\n";
}

class SessionFileTest : public TMainWindowTest, public ::testing::Test {
public:
    std::string ProgramDirectoryBefore = ProgramDirectory();
    std::string SessionFile() const { return Window->XMLPropStorageFileName; }

    ~SessionFileTest() override { OverrideProgramDirectory(ProgramDirectoryBefore); }

    // Closes the window, as the user does, and starts the program's next run in the same folders.
    void Restart()
    {
        Window->close();
        Window = std::make_unique<TfrmMain>();
        auto prompter = std::make_unique<TFakePrompter>();
        Prompter = prompter.get();
        Window->SetPrompter(std::move(prompter));
        Window->InitialiseViewer();
    }

    // A program folder whose data folder holds Default.xml with this text (none when nullptr).
    void InstallDefaults(const char* Text)
    {
        std::filesystem::create_directories(Folder.File("program/data"));
        OverrideProgramDirectory(Folder.File("program"));
        if (Text)
            std::ofstream(Folder.File("program/data/Default.xml")) << Text;
    }

    QKeySequence Key(const char* Identifier) const { return Window->MenuItem(Identifier)->shortcut(); }
};

TEST_F(SessionFileTest, KeysWindowStateAndFoldersSurviveARestart)
{
    Window->MenuItem("mitmZoomIn")->setShortcut(KeySequenceOfShortCut(24658));
    Window->MenuItem("mitmReplay")->setShortcut(QKeySequence());
    Window->setWindowState(Qt::WindowMaximized);
    Window->dlgOpenFile.InitialDir = Folder.File("results");
    Window->dlgSaveFile.InitialDir = Folder.File("shots");
    Restart();

    EXPECT_EQ(Key("mitmZoomIn"), QKeySequence("Ctrl+Shift+R"));
    EXPECT_TRUE(Key("mitmReplay").isEmpty());
    EXPECT_EQ(Key("mitmOpen"), QKeySequence("Ctrl+O"));
    EXPECT_EQ(Window->windowState(), Qt::WindowMaximized);
    EXPECT_EQ(Window->dlgOpenFile.InitialDir, Folder.File("results"));
    EXPECT_EQ(Window->dlgSaveFile.InitialDir, Folder.File("shots"));

    const auto stored = ReadSessionFile(SessionFile());
    ASSERT_TRUE(stored);
    // Every listed item the window has, and none it destroyed at start-up.
    EXPECT_EQ(stored->ShortCuts.size(), SessionShortCutComponents().size() - 6);
    EXPECT_FALSE(stored->ShortCuts.count("mitmRewind"));
    EXPECT_EQ(stored->ShortCuts.at("mitmZoomIn"), 24658);
    EXPECT_EQ(stored->WindowState, TWindowState::wsMaximized);
}

// The longest property the layout needs: a folder name as long as the system allows, full of characters
// the file must escape.
TEST_F(SessionFileTest, LongFolderNameSurvivesARestart)
{
    std::string folder;
    while (folder.size() < 4000)
        folder += "/a&b\"c<d>e";
    Window->dlgOpenFile.InitialDir = folder;
    Restart();
    EXPECT_EQ(Window->dlgOpenFile.InitialDir, folder);
}

// The open dialog and the screenshot dialog each open in the folder of their own last choice, in this
// run and the next: a set opened from one folder moves neither the screenshot dialog there nor into the
// session file as its folder.
TEST_F(SessionFileTest, EachFileDialogKeepsTheFolderOfItsOwnLastChoice)
{
    const std::filesystem::path sets = Folder.Path() / "sets", shots = Folder.Path() / "shots";
    std::filesystem::create_directories(sets);
    std::filesystem::create_directories(shots);
    FixtureSet(10).WriteTo((sets / "clip.vxr").string());
    Prompter->FileAnswers.push_back((sets / "clip.vxr").string());
    Window->OpenResults();
    ASSERT_NE(Window->CurrentController(), nullptr);
    Restart();
    std::optional<TSessionValues> stored = ReadSessionFile(SessionFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->OpenDialogInitialDir, sets.string());
    EXPECT_NE(stored->SaveDialogInitialDir.value_or(""), sets.string());

    Window->show();
    Prompter->FileAnswers.push_back((shots / "window.png").string());
    Window->mitmScreenshotClick();
    ASSERT_TRUE(std::filesystem::exists(shots / "window.png"));
    Restart();
    stored = ReadSessionFile(SessionFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->OpenDialogInitialDir, sets.string());
    EXPECT_EQ(stored->SaveDialogInitialDir, shots.string());

    Window->OpenResults(); // both dialogs are cancelled: no answers queued
    Window->mitmScreenshotClick();
    ASSERT_EQ(Prompter->Dialogs.size(), 2u);
    EXPECT_EQ(Prompter->Dialogs[0].Title, "View Result");
    EXPECT_EQ(Prompter->Dialogs[0].InitialDir, sets.string());
    EXPECT_EQ(Prompter->Dialogs[1].Title, "Save Screenshot");
    EXPECT_EQ(Prompter->Dialogs[1].InitialDir, shots.string());
}

TEST_F(SessionFileTest, RestoredValuesAreChecked)
{
    Window->close();
    std::ofstream(SessionFile()) << SessionXml(Property("mitmOpen", "ShortCut", "999999") +
        Property("mitmZoomIn", "ShortCut", "F1") +
        Property("mitmZoomOut", "ShortCut", "16400") +     // Ctrl alone
        Property("mitmResetZoom", "ShortCut", "16471") +   // Ctrl+W
        Property("mitmRewind", "ShortCut", "16466") +      // destroyed
        Property("pmSaveSelection", "ShortCut", "16466") + // not kept
        Property("btnNowhere", "ShortCut", "16466") + Property("frmMain", "WindowState", "wsMinimized") +
        Property("dlgOpenFile", "InitialDir", "/data/results"));
    Restart();
    EXPECT_TRUE(Key("mitmOpen").isEmpty());
    EXPECT_TRUE(Key("mitmZoomIn").isEmpty());
    EXPECT_TRUE(Key("mitmZoomOut").isEmpty());
    EXPECT_EQ(Key("mitmResetZoom"), QKeySequence("Ctrl+W"));
    EXPECT_TRUE(Window->MenuItem("pmSaveSelection")->shortcut().isEmpty());
    EXPECT_FALSE(Window->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_EQ(Window->dlgOpenFile.InitialDir, "/data/results");
    EXPECT_TRUE(Prompter->Boxes.empty());
}

// Files that are refused, not only damaged ones: a file nested deeper than the layout (even one level,
// around a property that would change a key), with more attributes than a session has, or with a
// document type whose entities would multiply the text. Each is refused without reading what follows,
// so even the largest file allowed cannot hold up the start.
std::vector<std::string> RefusedSessionFiles()
{
    const std::string root = "<kzebviewer-session>";
    std::string unclosed = root; // 340,000 elements, each inside the one before, within the size limit
    for (int i = 0; i < 340000; ++i)
        unclosed += "<a>";
    std::string manyAttributes = root + "<property"; // each attribute checked against every other
    for (int i = 0; manyAttributes.size() < 1000000; ++i)
        manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "/></kzebviewer-session>";
    std::string entities =
        "<!DOCTYPE kzebviewer-session [<!ENTITY e \"" + std::string(4000, 'x') + "\">]>" + root;
    while (entities.size() < 1000000)
        entities += "&e;<a/>";
    entities += "</kzebviewer-session>";
    return {
        SessionXml("  <property component=\"mitmOpen\" name=\"ShortCut\" value=\"24658\"><a/></property>\n"),
        SessionXml("  <a><property component=\"mitmOpen\" name=\"ShortCut\" value=\"24658\"/></a>\n"),
        unclosed, manyAttributes, entities};
}

TEST_F(SessionFileTest, FilesBeyondTheLayoutAreRefused)
{
    Window->close();
    for (const std::string& refused : RefusedSessionFiles()) {
        std::ofstream(SessionFile(), std::ios::trunc) << refused;
        EXPECT_FALSE(ReadSessionFile(SessionFile())) << refused.substr(0, 80);
    }
    Restart();
    EXPECT_EQ(Key("mitmOpen"), QKeySequence("Ctrl+O"));
    EXPECT_TRUE(Prompter->Boxes.empty());
}

TEST_F(SessionFileTest, DamagedSessionFileLeavesTheFactoryKeys)
{
    Window->close();
    for (const std::string& damaged : {std::string("<kzebviewer-session><property"), std::string("<other/>"),
             std::string(2 << 20, ' '), SessionXml("") + "<trailing/>"}) {
        std::ofstream(SessionFile(), std::ios::trunc) << damaged;
        EXPECT_FALSE(ReadSessionFile(SessionFile()));
        Restart();
        EXPECT_EQ(Key("mitmOpen"), QKeySequence("Ctrl+O"));
        EXPECT_TRUE(Prompter->Boxes.empty());
        Window->close();
    }
}

TEST_F(SessionFileTest, ShippedDefaultsHoldTheFactoryKeysOfTheMenuTable)
{
    const auto defaults = ReadSessionFile(ShippedDefaults);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(*defaults, FactorySessionValues());
    EXPECT_EQ(defaults->ShortCuts.size(), 55u);
    EXPECT_FALSE(defaults->WindowState);
    EXPECT_FALSE(defaults->OpenDialogInitialDir);
    for (const TMenuEntry& entry : MainMenuEntries())
        EXPECT_EQ(
            ShortCutOfKeySequence(QKeySequence(QString::fromLatin1(entry.FactoryKey))), entry.FactoryCode)
            << entry.Identifier;
    for (const char* component : SessionShortCutComponents()) {
        const TMenuEntry* entry = FindMenuEntry(component);
        ASSERT_NE(entry, nullptr) << component;
        EXPECT_NE(entry->Kind, TMenuEntryKind::Separator) << component;
    }
}

TEST_F(SessionFileTest, ReloadDefaultsLeavesExactlyTheFileKeysAndWritesThem)
{
    Window->Menu("mitmView")->menuAction()->setShortcut(QKeySequence("Ctrl+9")); // a menu keeps its own key
    InstallDefaults(
        SessionXml(Property("mitmOpen", "ShortCut", "24658") + Property("mitmExit", "ShortCut", "32883"))
            .c_str());
    Window->mitmLoadDefaultsClick();

    EXPECT_TRUE(Prompter->Boxes.empty());
    EXPECT_EQ(Key("mitmOpen"), QKeySequence("Ctrl+Shift+R"));
    EXPECT_EQ(Key("mitmExit"), QKeySequence("Alt+F4"));
    for (const char* cleared : {"mitmZoomIn", "mitmReplay", "mitmClearMarkers", "mitmCloseTab"})
        EXPECT_TRUE(Key(cleared).isEmpty()) << cleared;
    EXPECT_EQ(Key("mitmView"), QKeySequence("Ctrl+9"));
    const auto stored = ReadSessionFile(SessionFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ShortCuts.at("mitmOpen"), 24658);
    EXPECT_EQ(stored->ShortCuts.at("mitmReplay"), 0);

    // The shipped file brings back the keys the window started with.
    std::filesystem::copy_file(ShippedDefaults, Folder.File("program/data/Default.xml"),
        std::filesystem::copy_options::overwrite_existing);
    Window->Menu("mitmView")->menuAction()->setShortcut(QKeySequence());
    Window->mitmLoadDefaultsClick();
    for (const TMenuEntry& entry : MainMenuEntries()) {
        if (QAction* item = Window->MenuItem(entry.Identifier)) {
            EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(entry.FactoryKey)))
                << entry.Identifier;
        }
    }
}

TEST_F(SessionFileTest, MissingOrDamagedDefaultsGiveTheErrorBoxAndChangeNothing)
{
    Window->MenuItem("mitmZoomIn")->setShortcut(QKeySequence("Ctrl+Shift+R"));
    const std::string shipped = FileText(ShippedDefaults);
    for (const std::string& damaged : {shipped.substr(0, shipped.size() / 2), std::string("<session/>")}) {
        InstallDefaults(damaged.c_str());
        Prompter->Boxes.clear();
        Window->mitmLoadDefaultsClick();
        ASSERT_EQ(Prompter->Boxes.size(), 1u);
        EXPECT_EQ(Prompter->Boxes[0].Kind, "error");
        EXPECT_EQ(Prompter->Boxes[0].Text,
            "The default keyboard mappings could not be loaded. Please check that the Default.xml file "
            "exists.");
        EXPECT_EQ(Key("mitmZoomIn"), QKeySequence("Ctrl+Shift+R"));
        EXPECT_EQ(Key("mitmOpen"), QKeySequence("Ctrl+O"));
        EXPECT_FALSE(std::filesystem::exists(SessionFile()));
    }

    std::filesystem::remove(Folder.File("program/data/Default.xml"));
    if (!FindDataFile(DefaultsFileName).empty())
        GTEST_SKIP() << "an installed Default.xml answers";
    Prompter->Boxes.clear();
    Window->mitmLoadDefaultsClick();
    ASSERT_EQ(Prompter->Boxes.size(), 1u);
    EXPECT_EQ(Key("mitmZoomIn"), QKeySequence("Ctrl+Shift+R"));
    EXPECT_FALSE(std::filesystem::exists(SessionFile()));
}

// A FIFO in the session file's place, or a link to one, is neither read (the open would wait for a
// writer for good) nor replaced, also not through the link.
TEST(SessionFileOverAFifo, IsNeitherReadNorReplaced)
{
    TTempDirectory folder;
    const std::filesystem::path fifo = folder.File("fifo.xml");
    const std::filesystem::path link = folder.File("link.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, link);
    for (const std::filesystem::path& name : {fifo, link}) {
        EXPECT_FALSE(ReadSessionFile(name)) << name;
        EXPECT_THROW(WriteSessionFile(name, TSessionValues{}), EWriteError) << name;
    }
    EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::read_symlink(link), fifo);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

} // namespace
