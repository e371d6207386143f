// Screenshots, the help page and the information dialogs, driven through the real main window with the
// scripted prompter; and the real prompter's word on whether the desktop took the help page.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/DataFiles.h"
#include "app/Toaster.h"
#include "settings/Languages.h"
#include "tests/app/MainWindowTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/SmallFileSystem.h"

namespace {

// Reads four bytes starting at at as one unsigned number, most significant byte first, which is
// how PNG stores its sizes; at + 3 must lie inside bytes. Each char goes through uint8_t first, so
// a byte above 127 does not sign-extend into the upper bits.
uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
        uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// gtest builds a new fixture for each test, so every test gets a fresh Window, Prompter and Folder
// from TMainWindowTest.
class ScreenshotHelpTest : public TMainWindowTest, public ::testing::Test { };

// Takes the file addresses Qt would hand to the desktop, and keeps them.
class TFileAddressTaker : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> Taken;
public slots:
    // This is a slot so that QDesktopServices::setUrlHandler can find it by the name "Take"; that
    // lookup needs Q_OBJECT and the moc include at the end of the file.
    void Take(const QUrl& Address) { Taken.push_back(Address); }
};

} // namespace

TEST_F(ScreenshotHelpTest, ScreenshotIsAnRgbPngOfTheWindowsSizeAndGetsItsExtension)
{
    Window->show();
    Prompter->FileAnswers.push_back(Folder.File("shot"));
    // The answer "shot" has no extension; the checks below read shot.png, so the save must add
    // ".png".
    Window->mitmScreenshotClick();

    const std::string png = FileText(Folder.File("shot.png"));
    // A PNG file is an 8-byte signature, then a 4-byte length, the type "IHDR" at 12, the width at
    // 16, the height at 20, the bit depth at 24 and the colour type at 25. 8 + 4 + 4 + 13 data
    // bytes + 4 CRC bytes = 33, so more than 33 bytes makes every index read here valid.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), uint32_t(Window->width()));
    EXPECT_EQ(BigEndian32(png, 20), uint32_t(Window->height()));
    EXPECT_EQ(int(png[24]), 8); // bits per sample
    EXPECT_EQ(int(png[25]), 2); // RGB, no alpha, not indexed
    // Exactly one toast is queued for a save that succeeds.
    EXPECT_EQ(Window->Toaster().QueuedCount(), 1u);
    EXPECT_EQ(Prompter->Dialogs.back().Title, "Save Screenshot");
}

TEST_F(ScreenshotHelpTest, DecliningToReplaceKeepsTheFileAndToastsNothing)
{
    const std::string name = Folder.File("shot.png");
    std::ofstream(name) << "old";
    Prompter->FileAnswers.push_back(name);
    // This is the "no" answer to the replace question that the existing file raises.
    Prompter->QuestionAnswers.push_back(false);
    Window->mitmScreenshotClick();

    EXPECT_EQ(FileText(name), "old");
    EXPECT_EQ(Window->Toaster().QueuedCount(), 0u);
    ASSERT_EQ(Prompter->Boxes.size(), 1u);
    // The question names only the file's base name, not the full path.
    EXPECT_EQ(Prompter->Boxes[0].Text, "shot.png already exists. Do you want to replace it?");
}

TEST_F(ScreenshotHelpTest, UnwritableTargetGivesAnErrorInsteadOfSaved)
{
    // The parent folder does not exist, so the write must fail with one error box.
    Prompter->FileAnswers.push_back(Folder.File("missing-folder/shot.png"));
    Window->mitmScreenshotClick();
    EXPECT_EQ(Window->Toaster().QueuedCount(), 0u);
    ASSERT_EQ(Prompter->ErrorTexts().size(), 1u);
}

TEST_F(ScreenshotHelpTest, AFullDiskGivesTheSystemsReasonAndKeepsTheOldFile)
{
    Window->show();
    // Without the right to mount, files of at most 4 KiB: the window's picture is larger.
    const TSmallFileSystem disk(TSmallFileSystem::Full, 4096);
    if (!disk.Ready())
        GTEST_SKIP() << "no small file system: " << disk.Why();
    std::ofstream(disk.File("shot.png")) << "old";
    disk.Fill();
    // Both cases run on the same full disk: one overwrites the existing shot.png after a "yes",
    // the other creates new.png.
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        Prompter->Boxes.clear();
        Prompter->FileAnswers.push_back(disk.File(existing ? "shot.png" : "new.png"));
        Prompter->QuestionAnswers.push_back(true);
        Window->mitmScreenshotClick();
        EXPECT_EQ(Window->Toaster().QueuedCount(), 0u);
        ASSERT_EQ(Prompter->ErrorTexts().size(), 1u);
        // The expected reason follows how the small file system was made: ENOSPC when it is
        // mounted, EFBIG otherwise.
        EXPECT_EQ(Prompter->ErrorTexts()[0], std::strerror(disk.Mounted() ? ENOSPC : EFBIG));
        // The old text surviving shows that a failed replace leaves the existing file untouched.
        EXPECT_TRUE(FileText(disk.File("shot.png")) == "old") << "the old file was changed";
        EXPECT_FALSE(std::filesystem::exists(disk.File("new.png")));
    }
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(disk.Path()))
        left.insert(entry.path().filename().string());
    // Only .filler is set aside; any other name besides shot.png would be left over from a failed
    // write.
    left.erase(".filler");
    EXPECT_EQ(left, std::set<std::string>{"shot.png"}); // no partial file beside it
}

TEST_F(ScreenshotHelpTest, AReadOnlyFolderGivesTheSystemsReason)
{
    const TSmallFileSystem disk(TSmallFileSystem::ReadOnly);
    if (!disk.Ready())
        GTEST_SKIP() << "no read-only file system: " << disk.Why();
    Prompter->FileAnswers.push_back(disk.File("shot.png"));
    Window->mitmScreenshotClick();
    EXPECT_EQ(Window->Toaster().QueuedCount(), 0u);
    EXPECT_EQ(
        Prompter->ErrorTexts(), std::vector<std::string>{std::strerror(disk.Mounted() ? EROFS : EACCES)});
    // An empty folder means no partial or temporary file was left behind.
    EXPECT_TRUE(std::filesystem::is_empty(disk.Path()));
}

TEST_F(ScreenshotHelpTest, HelpPageOpensWhenInstalledAndOtherwiseSaysSo)
{
    const std::string programDirectory = ProgramDirectory();
    OverrideProgramDirectory(Folder.File("program"));
    Window->mitmOpenHelpClick();
    // The first click's outcome depends on whether help is installed in InstalledDataFolder, so
    // the box is checked only when it is absent.
    if (!std::filesystem::exists(std::string(InstalledDataFolder) + "/index.html")) {
        EXPECT_TRUE(Prompter->Urls.empty());
        ASSERT_EQ(Prompter->Boxes.size(), 1u);
        EXPECT_EQ(Prompter->Boxes[0].Kind, "information");
        EXPECT_EQ(
            Prompter->Boxes[0].Text, "The help files are not installed. Reinstalling the Viewer may help.");
    }

    // The help page now exists under the overridden program folder, so the second click must hand
    // its path to the prompter and show no box.
    std::filesystem::create_directories(Folder.File("program/data"));
    std::ofstream(Folder.File("program/data/index.html")) << "<html></html>";
    Prompter->Boxes.clear();
    Window->mitmOpenHelpClick();
    EXPECT_TRUE(Prompter->Boxes.empty());
    ASSERT_FALSE(Prompter->Urls.empty());
    EXPECT_EQ(Prompter->Urls.back(), Folder.File("program/data/index.html"));
    OverrideProgramDirectory(programDirectory);
}

TEST_F(ScreenshotHelpTest, AHelpPageNothingCanOpenIsNamedForTheUserToOpen)
{
    const std::string programDirectory = ProgramDirectory();
    OverrideProgramDirectory(Folder.File("program"));
    std::filesystem::create_directories(Folder.File("program/data"));
    const std::string page = Folder.File("program/data/index.html");
    std::ofstream(page) << "<html></html>";
    // The scripted prompter now reports that no program took the page.
    Prompter->UrlsOpen = false;
    Window->mitmOpenHelpClick();
    // The program folder is restored before the checks, so a failing ASSERT below cannot leave the
    // override in place.
    OverrideProgramDirectory(programDirectory);

    EXPECT_EQ(Prompter->Urls, std::vector<std::string>{page});
    ASSERT_EQ(Prompter->Boxes.size(), 1u);
    EXPECT_EQ(Prompter->Boxes[0].Kind, "information");
    EXPECT_EQ(Prompter->Boxes[0].Text,
        "The help page could not be opened. You can open " + page + " in a web browser.");
}

// The offscreen platform has no program to hand a page to, as a desktop without xdg-open; a handler for
// file addresses stands in for a desktop that takes it.
TEST_F(ScreenshotHelpTest, TheRealPrompterSaysWhetherTheDesktopTookThePage)
{
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "only the offscreen platform is sure to start no program";
    TWidgetPrompter prompter(Window.get());
    const std::string page = Folder.File("index.html");
    std::ofstream(page) << "<html></html>";
    // With no URL handler set, the offscreen platform has nothing to open the page with, so
    // OpenUrl must report false.
    EXPECT_FALSE(prompter.OpenUrl(page));

    TFileAddressTaker taker;
    QDesktopServices::setUrlHandler("file", &taker, "Take");
    const bool taken = prompter.OpenUrl(page);
    // The handler is removed before the checks, so it cannot outlive taker even if an expectation
    // fails.
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_TRUE(taken);
    // The page was handed over exactly once, as a local-file QUrl.
    EXPECT_EQ(taker.Taken, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(page))});
}

TEST_F(ScreenshotHelpTest, InformationDialogsNeedAResultSetButAboutDoesNot)
{
    // No result set is loaded here, so neither of these clicks may show a dialog.
    Window->mitmClipInformationClick();
    Window->mitmCASValuesClick();
    EXPECT_TRUE(Prompter->DialogsShown.empty());
    Window->mitmAboutClick();
    EXPECT_EQ(Prompter->DialogsShown, std::vector<std::string>{"About"});
}

#include "test_screenshot_help.moc"
