// Opening result sets by dialog, drop and hand-off, loading with progress and Cancel, and closing.
#include "tests/app/MainWindowTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ReadOnlyFolder.h"
#include "views/ZebFrameSequenceDisplay.h"
#include "views/ZebLargeImageDisplay.h"
#include "views/ZebOverallInformationGrid.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Combines the window harness with gtest; each test queues answers in Prompter's FileAnswers and
// QuestionAnswers, then checks what Prompter recorded in Dialogs and Boxes.
class MainWindowOpen : public TMainWindowTest, public ::testing::Test {
protected:
    // A three-stream (3D) set clip_left / clip_right / clip_bottom; streams listed in `missing` are not
    // written.
    std::string WriteThreeStreamSet(std::initializer_list<int> missing = {})
    {
        // Index i picks both the file suffix and the tab title, so stream 0 is clip_left.vxr
        // titled Left and stream 2 is clip_bottom.vxr titled Bottom.
        const char* suffixes[] = {"_left", "_right", "_bottom"};
        const char* titles[] = {"Left", "Right", "Bottom"};
        std::string first;
        for (int i = 0; i < 3; ++i) {
            // 60 + i gives each stream its own frame count (60, 61, 62).
            TFixtureResultsFile file = FixtureSet(60 + i, titles[i]);
            file.Header.TestType = tt3DS;
            const std::string path = Folder.File(std::string("clip") + suffixes[i] + ".vxr");
            // The left name is returned even when stream 0 is listed in missing, so a caller can
            // still name a set whose first file is absent.
            if (i == 0)
                first = path;
            // A stream listed in missing only skips the write; its path is still built and the
            // loop goes on.
            if (std::find(missing.begin(), missing.end(), i) == missing.end())
                file.WriteTo(path);
        }
        return first;
    }

    // The answer is queued before OpenResults, which takes it as the chosen file name; with
    // nothing queued the dialog acts as cancelled, as CancelledDialogKeepsTheOpenSet relies on.
    void OpenByDialog(const std::string& name)
    {
        Prompter->FileAnswers.push_back(name);
        Window->OpenResults();
    }

    bool OverallSheetShown() const
    {
        // indexOf is looked up on each call, so the check follows the overall sheet's current
        // position among the grid pages.
        return Window->GridPageControl->isTabVisible(Window->GridPageControl->indexOf(Window->OverallSheet));
    }
    // Tab 0 of the grid pages holds the summary caption, which the tests expect to read either
    // "Analysis Summary" or "Tab Summary".
    std::string SummaryCaption() const { return Window->GridPageControl->tabText(0).toStdString(); }
    // The controllers the overall grid holds; the tests compare them with the tabs' controllers to
    // show the grid keeps only live streams.
    std::vector<TZebController*> OverallControllers() const { return Window->FOverallGrid->Controllers(); }
};

// One-stream open: checks the dialog title and filter, the three status texts, that markup in the
// licence text is shown as plain text, and that the progress widgets are hidden once the load
// ends.
TEST_F(MainWindowOpen, LoadsASetIntoTheFirstTab)
{
    TFixtureResultsFile file = FixtureSet(120, "Cam & <A>");
    file.Header.CompanyName = "Acme <Ltd>";
    // Puts 0x31 into bits 8 to 15, so the third status text must end in "(V3.1)".
    file.Header.HeaderFlags = 0x31u << 8; // algorithm version 3.1
    const std::string name = Write("clip.vxr", file);
    OpenByDialog(name);
    ASSERT_NE(Window->Controller(0), nullptr);
    EXPECT_EQ(Window->Controller(0)->State(), zebsViewing);
    EXPECT_EQ(Prompter->Dialogs.size(), 1u);
    EXPECT_EQ(Prompter->Dialogs[0].Title, "View Result");
    EXPECT_EQ(Prompter->Dialogs[0].Filter, "KorvanZeb Results Files|*.vxr");
    EXPECT_EQ(Window->StatusTexts(0)[0], name);
    EXPECT_EQ(Window->StatusTexts(0)[1], "Analysed with Licence: Acme <Ltd>");
    // Only the last six characters of the third status text are compared, so nothing but the
    // version suffix is checked.
    EXPECT_EQ(Window->StatusTexts(0)[2].substr(Window->StatusTexts(0)[2].size() - 6), "(V3.1)");
    EXPECT_EQ(Window->StatusPanels[1]->text().toStdString(), "Analysed with Licence: Acme <Ltd>");
    // PlainText keeps "<Ltd>" from being read as rich-text markup.
    EXPECT_EQ(Window->StatusPanels[1]->textFormat(), Qt::PlainText);
    // Qt reads a single ampersand in a tab text as a mnemonic marker, so the caption holds it
    // doubled.
    EXPECT_EQ(TabCaption(0), "Cam && <A>"); // shown as "Cam & <A>"
    EXPECT_FALSE(Window->ProgressBar1->isVisible());
    EXPECT_FALSE(Window->btnCancelLoad->isVisible());
    EXPECT_EQ(SummaryCaption(), "Analysis Summary");
    EXPECT_TRUE(Window->MenuItem("mitmCautions")->isEnabled());
    EXPECT_TRUE(Window->MenuItem("mitmSaveResultsAs")->isEnabled());
    EXPECT_TRUE(Prompter->Boxes.empty());
}

// The extension rule, through the Open dialog.
TEST_F(MainWindowOpen, RoutesTheChosenNameByItsExtension)
{
    // Only clip.vxr should be accepted; upper.VXR and other.txt exist so that their rejection
    // comes from the name alone and not from a missing file.
    const std::string results = Write("clip.vxr", FixtureSet(10));
    Write("upper.VXR", FixtureSet(10));
    Write("other.txt", FixtureSet(10));
    struct TCase {
        std::string Chosen;
        bool Loads;
        std::string Error;
    };
    // Each case gives the chosen name, whether tab 0 ends with a controller, and the one error
    // text expected (empty for none). For example, clip.vxp has no file of its own but leads to
    // clip.vxr, which exists, so it loads and FileName() is the .vxr path; upper.VXR exists yet is
    // not loaded, so the extension check is case-sensitive.
    const TCase cases[] = {
        {results, true, ""},
        {Folder.File("clip.vxp"), true, ""},
        {Folder.File("clip.vxm"), true, ""}, // only the results file beside the name must exist
        {Folder.File("lonely.vxp"), false, "Corresponding VXR results file for this VXP file is not present"},
        {Folder.File("lonely.vxm"), false, "Corresponding VXR results file for this VXM file is not present"},
        {Folder.File("upper.VXR"), false, ""},
        {Folder.File("other.txt"), false, ""},
        {Folder.File("missing.vxr"), false, ""},
    };
    for (const TCase& c : cases) {
        // Boxes are cleared for each case so that ErrorTexts shows only this choice; Controller(0)
        // is not reset, so a rejected name must leave tab 0 empty even after an earlier case
        // loaded.
        Prompter->Boxes.clear();
        OpenByDialog(c.Chosen);
        EXPECT_EQ(Window->Controller(0) != nullptr, c.Loads) << c.Chosen;
        if (c.Loads) {
            EXPECT_EQ(Window->Controller(0)->FileName(), results);
        }
        EXPECT_EQ(Prompter->ErrorTexts(), c.Error.empty() ? std::vector<std::string>{} : std::vector{c.Error})
            << c.Chosen;
        // After every case, rejected ones included, the tab control must be enabled again.
        EXPECT_TRUE(Window->tabcResults->isEnabled());
    }
}

TEST_F(MainWindowOpen, PreReadErrorIsShownAndTheTabsAreUsableAgain)
{
    const std::string results = Write("clip.vxr", FixtureSet(10));
    // 64 bytes of 0xEE beside the results file, so the pictures fail to read before the results
    // are loaded.
    WriteFixtureBytes(Folder.File("clip.vxp"), std::vector<uint8_t>(64, 0xEE)); // not a pictures file
    Prompter->FileAnswers.push_back(results);
    // RunCommand sends the open through the same path as a user command.
    Window->RunCommand([this] { Window->OpenResults(); });
    ASSERT_EQ(Prompter->ErrorTexts().size(), 1u);
    // Only that an error text exists is checked, not its wording.
    EXPECT_FALSE(Prompter->ErrorTexts()[0].empty());
    // Enabled tabs and Loading() false together show the failure restored the window's state.
    EXPECT_TRUE(Window->tabcResults->isEnabled());
    EXPECT_FALSE(Window->Loading());
}

TEST_F(MainWindowOpen, CancelledDialogKeepsTheOpenSet)
{
    OpenByDialog(Write("clip.vxr", FixtureSet(10)));
    Window->OpenResults(); // no answer queued: Cancel
    EXPECT_NE(Window->Controller(0), nullptr);
}

// With clip_right missing, tab 1 keeps the default caption "2" and no controller, and the overall
// grid holds only tabs 0 and 2.
TEST_F(MainWindowOpen, ThreeStreamSetWithItsSecondSiblingMissing)
{
    OpenByDialog(WriteThreeStreamSet({1}));
    ASSERT_EQ(Window->tabcResults->count(), 3);
    EXPECT_EQ(TabCaption(0), "Left");
    EXPECT_EQ(TabCaption(1), "2");
    EXPECT_EQ(TabCaption(2), "Bottom");
    EXPECT_EQ(Window->Controller(1), nullptr);
    EXPECT_EQ(OverallControllers(), (std::vector{Window->Controller(0), Window->Controller(2)}));
    // Tab visibility can only be judged when the window is shown; when it is hidden the check
    // passes.
    EXPECT_TRUE(Window->tabcResults->isVisible() || !Window->isVisible());
    EXPECT_TRUE(OverallSheetShown());
    // A multi-stream set opened by the dialog shows the overall sheet and renames the summary tab.
    EXPECT_EQ(SummaryCaption(), "Tab Summary");
    EXPECT_TRUE(Prompter->Boxes.empty());
}

TEST_F(MainWindowOpen, ClosingAThreeStreamSetAsksAndLeavesOneEmptyTab)
{
    OpenByDialog(WriteThreeStreamSet());
    Window->tabcResults->setCurrentIndex(1);
    // The first confirmation is answered No, so all three tabs and their controllers must stay.
    Prompter->QuestionAnswers = {false};
    Window->btnCloseFileClick();
    EXPECT_NE(Window->Controller(1), nullptr); // No changes nothing
    EXPECT_EQ(Window->tabcResults->count(), 3);

    // Answered Yes, the whole set goes, not only the current tab: one empty tab remains, captioned
    // "1.".
    Prompter->QuestionAnswers = {true};
    Window->btnCloseFileClick();
    // Exactly two boxes, the two confirmations, with no other message between them.
    ASSERT_EQ(Prompter->Boxes.size(), 2u);
    EXPECT_EQ(Prompter->Boxes[1].Text, "Are you sure you want to close the current tab?");
    EXPECT_EQ(Window->tabcResults->count(), 1);
    EXPECT_EQ(TabCaption(0), "1.");
    EXPECT_EQ(Window->CurrentTab(), 0);
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_EQ(Window->Controller(tab), nullptr);
    // All three status texts are reset, the first to "No Results Loaded".
    EXPECT_EQ(Window->StatusTexts(0), (std::array<std::string, 3>{"No Results Loaded", "", ""}));
    EXPECT_TRUE(OverallControllers().empty());
}

// A single tab closes only after Yes; its caption then falls back to "1".
TEST_F(MainWindowOpen, ClosingTheOnlyTabAsksFirst)
{
    OpenByDialog(Write("clip.vxr", FixtureSet(10, "Only")));
    Prompter->QuestionAnswers = {false};
    Window->mitmCloseTabClick();
    EXPECT_NE(Window->Controller(0), nullptr);
    EXPECT_EQ(TabCaption(0), "Only");
    Prompter->QuestionAnswers = {true};
    Window->mitmCloseTabClick();
    EXPECT_EQ(Window->Controller(0), nullptr);
    EXPECT_EQ(TabCaption(0), "1");
    EXPECT_EQ(Window->CurrentTab(), 0);
    EXPECT_EQ(Window->StatusPanels[0]->text().toStdString(), "No Results Loaded");
}

TEST_F(MainWindowOpen, HandOffOfOneName)
{
    const std::string name = WriteThreeStreamSet();
    // HandOver stores the name for tmrOpenFileTimer to read; one name of a three-stream set still
    // fills tabs 0 and 2 with its siblings.
    HandOver(name);
    Window->tmrOpenFileTimer();
    EXPECT_NE(Window->Controller(0), nullptr);
    EXPECT_NE(Window->Controller(2), nullptr);
    EXPECT_FALSE(OverallSheetShown()); // a single name hides it, even for several streams
    EXPECT_EQ(SummaryCaption(), "Analysis Summary");
    // The timer must not stay active after its one run.
    EXPECT_FALSE(Window->tmrOpenFile->isActive());
    EXPECT_EQ(GetOpenResultFileNames().Names, ""); // the list was taken
}

TEST_F(MainWindowOpen, HandOffWithAnEmptyLineLeavesItsTabEmpty)
{
    const std::string a = Write("a.vxr", FixtureSet(10, "A"));
    const std::string b = Write("b.vxr", FixtureSet(10, "B"));
    // The empty line keeps its slot: a goes to tab 0, b to tab 2, and tab 1 stays empty with
    // caption "2".
    HandOver(a + "\n\n" + b);
    Window->tmrOpenFileTimer();
    EXPECT_EQ(Window->Controller(0)->FileName(), a);
    EXPECT_EQ(Window->Controller(1), nullptr);
    EXPECT_EQ(Window->Controller(2)->FileName(), b);
    // Several handed-over names show the overall sheet, unlike the single name in
    // HandOffOfOneName.
    EXPECT_TRUE(OverallSheetShown());
    EXPECT_EQ(SummaryCaption(), "Tab Summary");
    EXPECT_EQ(TabCaption(1), "2");
}

TEST_F(MainWindowOpen, HandOffIgnoresNamesAfterTheThird)
{
    std::string list;
    // Four names, each ending in a newline; only the first three slots are used.
    for (int i = 0; i < 4; ++i)
        list += Write("s" + std::to_string(i) + ".vxr", FixtureSet(5)) + "\n";
    HandOver(list);
    Window->tmrOpenFileTimer();
    // s0 to s2 land in tabs 0 to 2; s3 is dropped without a box and no fourth tab is made.
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_EQ(Window->Controller(tab)->FileName(), Folder.File("s" + std::to_string(tab) + ".vxr"));
    EXPECT_EQ(Window->tabcResults->count(), 3);
    EXPECT_TRUE(Prompter->Boxes.empty());
}

TEST_F(MainWindowOpen, HandOffOfOneMissingNameSaysSo)
{
    // A single missing name gives the plain read error, without the "Error loading file: " prefix
    // that LoadResultsIntoTab adds.
    HandOver(Folder.File("gone.vxr"));
    Window->tmrOpenFileTimer();
    EXPECT_EQ(Prompter->ErrorTexts(), std::vector<std::string>{"Error reading results file."});
    EXPECT_EQ(Prompter->Boxes[0].Title, "Error");
}

// A settings folder the user cannot write: the handed-over sets open all the same, and the user is told
// once that the list stays for the next start.
TEST_F(MainWindowOpen, HandOffFromAReadOnlySettingsFolderOpensTheSetsAndSaysSoOnce)
{
    const std::string a = Write("a.vxr", FixtureSet(10, "A"));
    const std::string b = Write("b.vxr", FixtureSet(10, "B"));
    HandOver(a + "\n" + b);
    // The folder is made read-only after HandOver, so the names are already stored and only their
    // removal can fail; the test is skipped where that state cannot be made.
    const TReadOnlyFolder readOnly(PerUserConfigDirectory());
    if (!readOnly.Ready())
        GTEST_SKIP() << "no read-only folder on this machine: " << readOnly.Reason();
    Window->tmrOpenFileTimer();
    ASSERT_NE(Window->Controller(0), nullptr);
    ASSERT_NE(Window->Controller(1), nullptr);
    EXPECT_EQ(Window->Controller(0)->FileName(), a);
    EXPECT_EQ(Window->Controller(1)->FileName(), b);
    // Exactly one box, and it names the settings file that could not be created.
    EXPECT_EQ(Prompter->ErrorTexts(),
        std::vector<std::string>{"The result files handed over for opening could not be removed from the "
                                 "settings file, so they will be opened again at the next start. Unable to "
                                 "create file \"" +
            PerUserSettingsFileName() + "\""});
}

// NUL bytes inside a value, as a crash while the settings file was written can leave them: the hand-off
// after them still opens, and closing the window writes back every section.
TEST_F(MainWindowOpen, HandOffAfterNulBytesInTheSettingsFileOpensAndEverySectionSurvives)
{
    using namespace std::string_literals;
    const std::string a = Write("a.vxr", FixtureSet(10, "A"));
    // The s suffix makes a std::string that keeps the three embedded NUL bytes; a plain literal
    // would end at the first NUL. They end the LastOpenDirectory value, and the OPEN_RESULT
    // section after them carries the name.
    std::ofstream(PerUserSettingsFileName(), std::ios::binary)
        << "[STATE]\nLastOpenDirectory=/data\0\0\0\n"s + "[OPEN_RESULT]\nFilename=" + a +
            "\n[ANALYSER]\nQueue=7\n";
    Window->tmrOpenFileTimer();
    ASSERT_NE(Window->Controller(0), nullptr);
    EXPECT_EQ(Window->Controller(0)->FileName(), a);
    EXPECT_TRUE(Prompter->Boxes.empty());
    // close() returns true, so the window accepted the close, and the settings file is read back
    // afterwards.
    EXPECT_TRUE(Window->close());
    const std::string after = FileText(PerUserSettingsFileName());
    // The window loaded its settings before the file was written: it stores its own (empty) folder.
    EXPECT_EQ(after, "[STATE]\n[OPEN_RESULT]\n[ANALYSER]\nQueue=7\n");
}

TEST_F(MainWindowOpen, DropLoadsOnlyTheFirstFileIntoTheCurrentTab)
{
    const std::string a = Write("a.vxr", FixtureSet(10, "A"));
    const std::string b = Write("b.vxr", FixtureSet(10, "B"));
    // Of two dropped names only a loads, into the current tab 0, and no new tab is made.
    Window->FormDropFiles({a, b});
    EXPECT_EQ(Window->Controller(0)->FileName(), a);
    EXPECT_EQ(Window->Controller(1), nullptr);
    EXPECT_EQ(Window->tabcResults->count(), 1);
    // A dropped name that does not exist leaves the loaded set in place.
    Window->FormDropFiles({Folder.File("none.vxr")});
    EXPECT_EQ(Window->Controller(0)->FileName(), a);
}

TEST_F(MainWindowOpen, DropOntoATabOfAMultiStreamSetDetachesTheReplacedStream)
{
    // After the dialog open tab 0 is current, so the drop replaces stream 0.
    OpenByDialog(WriteThreeStreamSet());
    // All three streams are held by the grid before the drop.
    ASSERT_EQ(OverallControllers().size(), 3u);
    const std::string other = Write("other.vxr", FixtureSet(10, "Other"));
    Window->FormDropFiles({other});
    EXPECT_EQ(Window->Controller(0)->FileName(), other);
    // The grid holds no freed stream: only controllers the tabs still own.
    for (TZebController* held : OverallControllers())
        EXPECT_TRUE(held == Window->Controller(1) || held == Window->Controller(2));
    EXPECT_EQ(TabCaption(0), "Other");
}

TEST_F(MainWindowOpen, FailingLoadKeepsTheCaptionAndSaysWhy)
{
    OpenByDialog(Write("good.vxr", FixtureSet(10, "Good")));
    TFixtureResultsFile broken = FixtureSet(10);
    // A wrong Magic makes the load fail; the tab loses its controller but keeps its earlier
    // caption.
    broken.Header.Magic = 0x123456; // not a results file
    const std::string name = Write("broken.vxr", broken);
    Window->LoadResultsIntoTab(name, 0);
    EXPECT_EQ(Window->Controller(0), nullptr);
    EXPECT_EQ(TabCaption(0), "Good");
    ASSERT_EQ(Prompter->ErrorTexts().size(), 1u);
    const std::string text = Prompter->ErrorTexts()[0];
    // rfind at position 0 checks that the text starts with the prefix.
    EXPECT_EQ(text.rfind("Error loading file: ", 0), 0u) << text;
    // The whole error text also becomes the first status text, with the other two cleared.
    EXPECT_EQ(Window->StatusTexts(0), (std::array<std::string, 3>{text, "", ""}));
    EXPECT_FALSE(Window->ProgressBar1->isVisible());
}

TEST_F(MainWindowOpen, ShortResultsFileReportsTheReadError)
{
    // Three bytes are too short to read, and the read error comes back wrapped in the load prefix.
    WriteFixtureBytes(Folder.File("short.vxr"), {1, 2, 3});
    Window->LoadResultsIntoTab(Folder.File("short.vxr"), 0);
    EXPECT_EQ(
        Prompter->ErrorTexts(), std::vector<std::string>{"Error loading file: Error reading results file."});
}

TEST_F(MainWindowOpen, CancelOnTheFirstProgressCallbackKeepsWhatWasRead)
{
    // 5000 frames make the load long enough for the progress observer to run during it.
    const std::string name = Write("long.vxr", FixtureSet(5000));
    bool first = true;
    // Cancel is clicked only in the first callback; later callbacks do nothing.
    Window->SetLoadProgressObserver([&] {
        if (first)
            QTest::mouseClick(Window->btnCancelLoad, Qt::LeftButton);
        first = false;
    });
    Window->LoadResultsIntoTab(name, 0);
    ASSERT_NE(Window->Controller(0), nullptr);
    // Fewer than 5000 frames shows the read stopped, yet the partial set stays loaded with its
    // name in the status.
    EXPECT_LT(Window->Controller(0)->GetFrameCount(), 5000);
    EXPECT_EQ(Window->StatusTexts(0)[0], name);
    EXPECT_FALSE(Window->btnCancelLoad->isVisible());
}

TEST_F(MainWindowOpen, CommandsAreRefusedWhileALoadProcessesEvents)
{
    const std::string name = Write("long.vxr", FixtureSet(5000));
    const std::string other = Write("other.vxr", FixtureSet(10));
    int callbacks = 0;
    Window->SetLoadProgressObserver([&] {
        // In the first callback an answer is queued, then an open and a drop are both tried
        // through RunCommand while the load runs.
        if (++callbacks == 1) {
            Prompter->FileAnswers.push_back(other);
            Window->RunCommand([&] { Window->OpenResults(); });
            Window->RunCommand([&] { Window->FormDropFiles({other}); });
        }
    });
    Window->LoadResultsIntoTab(name, 0);
    // No dialog was recorded, so the open was refused before it asked for a name; the full 5000
    // frames under the first name show the drop neither replaced nor cut the load.
    EXPECT_TRUE(Prompter->Dialogs.empty());
    EXPECT_EQ(Window->Controller(0)->FileName(), name);
    EXPECT_EQ(Window->Controller(0)->GetFrameCount(), 5000);
}

TEST_F(MainWindowOpen, AnEntryThatCannotBeUnpackedGivesOneBoxAfterThePaint)
{
    // Three frames whose pictures are marked zlib but hold no zlib stream.
    TFixtureResultsFile file = FixtureSet(3);
    // 4 by 4 pictures, three entries of 40 bytes of value 9, each marked compressed by the last
    // argument.
    TFixturePictureFile pictures;
    pictures.Width = 4;
    pictures.Height = 4;
    for (int i = 0; i < 3; ++i)
        pictures.Entries.push_back(FixtureEntry(1, std::vector<uint8_t>(40, 9), true));
    // Each record points at its entry's position in the pictures file.
    for (size_t i = 0; i < 3; ++i)
        file.Records[i].PictureRef = pictures.EntryPositions()[i];
    pictures.WriteTo(Folder.File("broken.vxp"));
    Window->LoadResultsIntoTab(Write("broken.vxr", file), 0);
    ASSERT_NE(Window->Controller(0), nullptr);

    // The large picture and every thumbnail meet the error while they paint: no box opens there.
    Window->FLargeImage->grab();
    // grab paints both views offscreen, so they meet the broken pictures during the paint.
    Window->FFrameSequence->grab();
    EXPECT_TRUE(Prompter->Boxes.empty());
    // The box only appears once events are processed, after the paint has ended.
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompter->ErrorTexts().size(), 1u);
    EXPECT_NE(Prompter->ErrorTexts()[0].find(
                  Folder.File("broken.vxp") + " cannot be shown: the compressed data is damaged."),
        std::string::npos)
        << Prompter->ErrorTexts()[0];

    // The broken pictures are not unpacked again at every paint, so no box follows the first.
    Window->FLargeImage->grab();
    // A second paint of both views; the one error box must still be the only one.
    Window->FFrameSequence->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompter->ErrorTexts().size(), 1u);
}

TEST_F(MainWindowOpen, CloseRequestDuringALoadWaitsForIt)
{
    // The window is shown so that its visibility after the close can be tested.
    Window->show();
    const std::string name = Write("long.vxr", FixtureSet(5000));
    // Each progress callback asks the window to close while the load runs.
    Window->SetLoadProgressObserver([&] { Window->close(); });
    Window->LoadResultsIntoTab(name, 0);
    EXPECT_TRUE(Window->isVisible()); // the load returned first
    ASSERT_NE(Window->Controller(0), nullptr);
    // Fewer than 5000 frames shows the close request cancelled the load, yet the window stayed
    // open until the load returned.
    EXPECT_LT(Window->Controller(0)->GetFrameCount(), 5000); // the close cancelled it
    // Processing events carries out the close that waited, which hides the window and empties tab
    // 0.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Window->Controller(0), nullptr);
}

} // namespace
