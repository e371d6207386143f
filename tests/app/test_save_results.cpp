// The save-results dialog: its enable rules, key rule and Tab order, the files a save writes for each kind of set
// (read back through the reader), the one question before files are replaced or deleted, the checks
// before writing, the report of a failed save, Escape and Cancel, and the main window's two save
// commands: each stream saved over its own frames, refused while a stream is still being written, a
// damaged stream told before saving and copied as partial results, and a full disk that leaves no file
// behind.
#include "app/forms/SaveResultsForm.h"
#include "results/files/ResultsFormat.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "tests/app/MainWindowTestSupport.h"
#include "tests/app_rules/SaveJobTestSets.h"
#include "tests/support/FileText.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/views/InformationGridTestSupport.h"
#include "views/ZebOverallInformationGrid.h"

namespace {

using namespace std::chrono_literals;

constexpr TAutoSaveWaits FastWaits{1ms, 1ms};
const std::string CreateError =
    "Error creating results file. Check you have permissions to write to the location of the results file.";
const std::string SaveRemoved = "The files this save wrote were removed, so that no incomplete set is left.";

void SendKey(
    QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

class SaveResultsDialog : public ::testing::Test, public TQtApplicationUser {
protected:
    TTempDirectory SourceFolder, TargetFolder;
    TFakePrompter Prompter;
    std::vector<std::unique_ptr<TZebController>> Set;
    std::unique_ptr<TfrmSaveResults> Dialog;

    SaveResultsDialog() { NewDialog(); }

    void NewDialog()
    {
        Dialog = std::make_unique<TfrmSaveResults>(nullptr, Prompter);
        Dialog->SetThreadWaits(FastWaits);
    }

    // Opens a fixture set of this test type and hands its streams to a new dialog, which is then shown.
    void Load(TTestType testType, uint32_t frames = 30)
    {
        NewDialog();
        Set = OpenSaveTestSet(SourceFolder.File("clip"), testType, frames);
        Dialog->SetSourceCount(int(Set.size()));
        for (size_t i = 0; i < Set.size(); ++i)
            Dialog->SetSource(int(i), SaveStreamOf(*Set[i]));
        Dialog->SetFrameRange(0, int32_t(frames) - 1);
        Dialog->show();
    }

    void ChooseImages(TVXPImageDensity images) { Dialog->rgIncludeImagesItems->button(images)->click(); }

    void SaveAs(const std::string& name)
    {
        Prompter.FileAnswers.push_back(TargetFolder.File(name));
        Dialog->btnSaveAs->click();
    }
};

struct TEnableCase {
    TVXPImageDensity Item;
    bool SomeImages, OnlyIfFail;
};

TEST_F(SaveResultsDialog, EnableRulesFollowTheImageChoice)
{
    EXPECT_EQ(Dialog->rgIncludeImagesItems->checkedId(), piSomeImages);
    const TEnableCase cases[] = {
        {piNoImages, false, false},
        {piSomeImages, true, true},
        {piAllImages, false, true},
        {piSomeImages, true, true},
    };
    for (const TEnableCase& c : cases) {
        ChooseImages(c.Item);
        EXPECT_EQ(Dialog->gbSomeImages->isEnabled(), c.SomeImages) << int(c.Item);
        EXPECT_EQ(Dialog->Label2->isEnabled(), c.SomeImages) << int(c.Item);
        EXPECT_EQ(Dialog->Label3->isEnabled(), c.SomeImages) << int(c.Item);
        EXPECT_EQ(Dialog->chkOnlyIfFail->isEnabled(), c.OnlyIfFail) << int(c.Item);
    }
}

struct TClick {
    const char* Caption;
    bool OnTheChoice = true; // false: beside its caption, which focuses the choice but leaves it unchecked
};

struct TTabCase {
    const char* Name;
    std::vector<TClick> Clicks;        // the choices the user clicked, in this order
    std::vector<std::string> TabRound; // where Tab stops, from Save As round to it
};

// The component with the focus, by its caption (the number edit by its label).
std::string Focused(const TfrmSaveResults& Dialog)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == Dialog.edtBeforeAfterFail)
        return "seconds before and after";
    if (const auto* button = qobject_cast<QAbstractButton*>(focused))
        return button->text().toStdString();
    return focused ? focused->metaObject()->className() : "nothing";
}

// Tab and Shift+Tab go round the components in the layout's reading order, and enter each group of
// choices on its checked one: a Space there keeps the choice, whichever one the user checked last.
TEST_F(SaveResultsDialog, TabFollowsTheLayoutAndEntersEachChoiceOnTheCheckedOne)
{
    const TTabCase cases[] = {
        {"as the dialog opens", {},
            {"Some Images", "seconds before and after", "cautions", "Only if material fails", "Cancel",
                "Save As..."}},
        {"failures chosen", {{"No Images"}, {"Some Images"}, {"failures"}},
            {"Some Images", "seconds before and after", "failures", "Only if material fails", "Cancel",
                "Save As..."}},
        {"all images chosen", {{"All Images"}},
            {"All Images", "Only if material fails", "Cancel", "Save As..."}},
        {"no images chosen", {{"Some Images"}, {"No Images"}}, {"No Images", "Cancel", "Save As..."}},
        {"a choice clicked beside its caption", {{"All Images", false}, {"failures", false}},
            {"Some Images", "seconds before and after", "cautions", "Only if material fails", "Cancel",
                "Save As..."}},
    };
    for (const TTabCase& c : cases) {
        NewDialog();
        Dialog->show();
        Dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get(), 60000)); // a hang guard, not a deadline
        for (const TClick& click : c.Clicks)
            for (QRadioButton* choice : Dialog->findChildren<QRadioButton*>())
                if (choice->text() == click.Caption) {
                    // On the round mark, or beyond the end of the caption.
                    const int x = click.OnTheChoice ? 6 : choice->width() - 2;
                    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(x, choice->height() / 2));
                }
        const auto choices = [this] {
            return std::pair(Dialog->rgIncludeImagesItems->checkedId(), Dialog->rbtnFailures->isChecked());
        };
        const auto chosen = choices();
        for (const bool forward : {true, false}) {
            Dialog->btnSaveAs->setFocus(Qt::OtherFocusReason);
            std::vector<std::string> stops;
            while (stops.size() < 20 && (stops.empty() || stops.back() != "Save As...")) {
                QWidget* from = QApplication::focusWidget();
                if (forward)
                    QTest::keyClick(from, Qt::Key_Tab);
                else
                    QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
                stops.push_back(Focused(*Dialog));
                if (qobject_cast<QRadioButton*>(QApplication::focusWidget())) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    EXPECT_EQ(choices(), chosen) << c.Name << ": Space on " << stops.back();
                }
            }
            std::vector<std::string> expected = c.TabRound;
            if (!forward) // the same round backwards, from Save As to it
                std::reverse(expected.begin(), expected.end() - 1);
            EXPECT_EQ(stops, expected) << c.Name << (forward ? ", Tab" : ", Shift+Tab");
        }
    }
}

struct TKeyCase {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    bool Passes;
    std::string TextAfter; // the edit held "12" with the cursor between the digits
    int CursorAfter;
};

TEST_F(SaveResultsDialog, NumberEditsTakeDigitsAndBackspaceOnly)
{
    const TKeyCase cases[] = {
        {"digit", Qt::Key_7, Qt::NoModifier, "7", true, "172", 2},
        {"keypad digit", Qt::Key_0, Qt::KeypadModifier, "0", true, "102", 2},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "", true, "2", 0},
        {"letter", Qt::Key_A, Qt::NoModifier, "a", false, "12", 1},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "-", false, "12", 1},
        {"left arrow", Qt::Key_Left, Qt::NoModifier, "", false, "12", 1},
        {"right arrow", Qt::Key_Right, Qt::NoModifier, "", false, "12", 1},
        {"delete", Qt::Key_Delete, Qt::NoModifier, "", false, "12", 1},
        {"keypad delete", Qt::Key_Delete, Qt::KeypadModifier, "", false, "12", 1},
        {"return", Qt::Key_Return, Qt::NoModifier, "\r", false, "12", 1},
    };
    Dialog->show();
    for (QLineEdit* edit : {Dialog->edtBeforeAfterFail, Dialog->edtFrames}) {
        for (const TKeyCase& c : cases) {
            edit->setText("12");
            edit->setCursorPosition(1);
            SendKey(edit, c.Key, c.Modifiers, c.Text);
            EXPECT_EQ(edit->text().toStdString(), c.TextAfter) << c.Name;
            EXPECT_EQ(edit->cursorPosition(), c.CursorAfter) << c.Name;
            EXPECT_EQ(SaveEditKeyPasses(c.Key), c.Passes) << c.Name;
        }
    }
    EXPECT_TRUE(SaveEditKeyPasses(Qt::Key_Tab));
    EXPECT_FALSE(SaveEditKeyPasses(Qt::Key_Space));
    EXPECT_TRUE(Dialog->isVisible()); // Return in an edit does not press the default button
}

struct TSaveCase {
    TTestType TestType;
    TVXPImageDensity Images;
    std::set<std::string> Written;
};

TEST_F(SaveResultsDialog, WritesEveryStreamUnderTheChosenNameAndCloses)
{
    const TSaveCase cases[] = {
        {ttNone, piSomeImages, {"out.vxr", "out.vxp", "out.vxm"}},
        {ttNone, piNoImages, {"out.vxr"}},
        {ttCentreCutout, piAllImages,
            {"out.vxr", "out.vxp", "out.vxm", "out_cco.vxr", "out_cco.vxp", "out_cco.vxm"}},
        {ttCentreCutout, piNoImages, {"out.vxr", "out_cco.vxr"}},
        {tt3DS, piNoImages, {"out_left.vxr", "out_right.vxr", "out_bottom.vxr"}},
    };
    for (const TSaveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "test type " << int(c.TestType) << ", images " << int(c.Images));
        for (const auto& entry : std::filesystem::directory_iterator(TargetFolder.Path()))
            std::filesystem::remove(entry.path());
        Load(c.TestType);
        ChooseImages(c.Images);
        SaveAs("out.vxr");
        EXPECT_TRUE(Prompter.Boxes.empty());
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(Dialog->height(), 228); // grown to show the progress bar
        EXPECT_EQ(Dialog->InitialDir(), TargetFolder.Path().string());
        EXPECT_EQ(FolderListing(TargetFolder.Path()), c.Written);
        for (size_t i = 0; i < Set.size(); ++i) {
            const TSavedStream saved = ReadSavedStream(
                TargetFolder.File("out" + ResultsFileSuffix(c.TestType, int32_t(i)) + ".vxr"));
            ASSERT_TRUE(saved.Opened);
            EXPECT_EQ(saved.Frames, 30);
            EXPECT_EQ(saved.Luminances, std::set<int16_t>{Set[i]->GetFrame(0)->Luminance});
            EXPECT_EQ(saved.FramesWithPictures > 0, c.Images == piAllImages);
        }
    }
}

TEST_F(SaveResultsDialog, DecliningToReplaceAnExistingSiblingWritesNothing)
{
    Load(ttCentreCutout);
    std::ofstream(TargetFolder.File("out_cco.vxp")) << "kept";
    Prompter.QuestionAnswers.push_back(false);
    SaveAs("out.vxr");
    ASSERT_EQ(Prompter.Boxes.size(), 2u);
    EXPECT_EQ(Prompter.Boxes[0].Kind, "question");
    EXPECT_EQ(Prompter.Boxes[0].Text, "out_cco.vxp already exists. Do you want to replace it?");
    EXPECT_EQ(Prompter.ErrorTexts(), std::vector<std::string>{"Error creating autosave results file."});
    EXPECT_EQ(FolderListing(TargetFolder.Path()), std::set<std::string>{"out_cco.vxp"});
    EXPECT_EQ(FileText(TargetFolder.File("out_cco.vxp")), "kept");
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_TRUE(Dialog->btnSaveAs->isEnabled());
}

TEST_F(SaveResultsDialog, ATargetThatIsAFileOfTheOpenSetIsRefused)
{
    Load(ttCentreCutout);
    const std::string source = SourceFolder.File("clip_cco.vxr");
    const std::string before = FileText(source);
    Prompter.FileAnswers.push_back(SourceFolder.File("clip.vxr"));
    Dialog->btnSaveAs->click();
    EXPECT_EQ(Prompter.ErrorTexts(),
        std::vector<std::string>{
            "clip.vxr belongs to the result set being saved. Please choose another name."});
    EXPECT_EQ(FileText(source), before);
    EXPECT_TRUE(Dialog->isVisible());
}

TEST_F(SaveResultsDialog, AFailedSaveSaysWhatBecameOfEachStreamAndLeavesNoFile)
{
    Load(ttCentreCutout);
    // The second stream's results file cannot be created: a folder that is not empty has its name.
    std::filesystem::create_directories(TargetFolder.File("out_cco.vxr"));
    std::ofstream(TargetFolder.File("out_cco.vxr/keep")) << "x";
    Prompter.QuestionAnswers.push_back(true);
    SaveAs("out.vxr");
    // The first stream was either done or stopped when the failure was seen.
    const std::set<std::string> expected = {
        "Error(s) whilst saving: \nout.vxr: written completely.\nout_cco.vxr: " + CreateError + "\n" +
            SaveRemoved,
        "Error(s) whilst saving: \nout.vxr: stopped before it was complete.\nout_cco.vxr: " + CreateError +
            "\n" + SaveRemoved};
    ASSERT_EQ(Prompter.ErrorTexts().size(), 1u);
    EXPECT_TRUE(expected.contains(Prompter.ErrorTexts()[0])) << Prompter.ErrorTexts()[0];
    EXPECT_EQ(FolderListing(TargetFolder.Path()), std::set<std::string>{"out_cco.vxr"});
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_FALSE(Dialog->Saving());
}

struct TQuestionCase {
    const char* Name;
    TTestType TestType;
    TVXPImageDensity Images;
    std::vector<std::string> Existing;
    std::string Question;
};

TEST_F(SaveResultsDialog, OneQuestionNamesEveryFileTheSaveReplacesOrDeletes)
{
    const std::string keepApart = " so that no older file is taken for part of the new set.";
    const TQuestionCase cases[] = {
        {"one replaced", ttNone, piSomeImages, {"out.vxr"},
            "out.vxr already exists. Do you want to replace it?"},
        {"several replaced", ttCentreCutout, piAllImages, {"out.vxr", "out_cco.vxm"},
            "out.vxr, out_cco.vxm already exist. Do you want to replace them?"},
        {"deleted without images", ttNone, piNoImages, {"out.vxp", "out.vxm"},
            "out.vxp, out.vxm will be deleted," + keepApart + " Do you want to go on?"},
        {"replaced and deleted", ttNone, piNoImages, {"out.vxr", "out.vxm"},
            "out.vxr will be replaced, and out.vxm will be deleted" + keepApart + " Do you want to go on?"},
    };
    for (const TQuestionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(TargetFolder.Path() / "");
        std::filesystem::create_directories(TargetFolder.Path());
        for (const std::string& name : c.Existing)
            std::ofstream(TargetFolder.File(name)) << "old";
        Load(c.TestType);
        ChooseImages(c.Images);

        // No: every file stays as it was.
        Prompter.Boxes.clear();
        Prompter.QuestionAnswers = {false};
        SaveAs("out.vxr");
        ASSERT_EQ(Prompter.Boxes.size(), 2u);
        EXPECT_EQ(Prompter.Boxes[0].Kind, "question");
        EXPECT_EQ(Prompter.Boxes[0].Text, c.Question);
        EXPECT_EQ(Prompter.ErrorTexts(), std::vector<std::string>{"Error creating autosave results file."});
        for (const std::string& name : c.Existing)
            EXPECT_EQ(FileText(TargetFolder.File(name)), "old") << name;

        // Yes: the new set alone is left.
        Prompter.Boxes.clear();
        Prompter.QuestionAnswers = {true};
        SaveAs("out.vxr");
        EXPECT_EQ(Prompter.Boxes.size(), 1u);
        std::set<std::string> written;
        for (size_t i = 0; i < Set.size(); ++i) {
            const std::string base = "out" + ResultsFileSuffix(c.TestType, int32_t(i));
            written.insert(base + ".vxr");
            if (c.Images != piNoImages)
                written.insert({base + ".vxp", base + ".vxm"});
        }
        EXPECT_EQ(FolderListing(TargetFolder.Path()), written);
    }
}

TEST_F(SaveResultsDialog, EscapeDuringASaveClosesOnlyOnceItHasEnded)
{
    Load(ttNone);
    bool visibleAfterEscape = false;
    QTimer::singleShot(0, Dialog.get(), [&] {
        SendKey(Dialog->edtBeforeAfterFail, Qt::Key_Escape);
        visibleAfterEscape = Dialog->isVisible() && Dialog->Saving();
    });
    SaveAs("out.vxr");
    EXPECT_TRUE(visibleAfterEscape);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_TRUE(Prompter.Boxes.empty());
    EXPECT_EQ(ReadSavedStream(TargetFolder.File("out.vxr")).Frames, 30); // the save went on to its end
}

TEST_F(SaveResultsDialog, CancelDuringASaveStopsItAndCloses)
{
    Load(ttNone);
    // The threads look for their source only after an hour, so the cancel comes first on any machine.
    Dialog->SetThreadWaits({std::chrono::hours(1), 1ms});
    QTimer::singleShot(0, Dialog.get(), [&] { Dialog->btnCancel->click(); });
    SaveAs("out.vxr");
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_FALSE(Dialog->Saving());
    EXPECT_TRUE(Prompter.Boxes.empty());
    EXPECT_TRUE(FolderListing(TargetFolder.Path()).empty()); // stopped before it took its source
}

TEST_F(SaveResultsDialog, CancelOrEscapeBeforeSavingClosesAtOnce)
{
    Load(ttNone);
    Dialog->btnCancel->click();
    EXPECT_FALSE(Dialog->isVisible());
    Dialog->show();
    SendKey(Dialog->edtBeforeAfterFail, Qt::Key_Escape);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_TRUE(Prompter.Dialogs.empty());
}

TEST_F(SaveResultsDialog, TheFileDialogAsksForAResultsFileInTheLastFolder)
{
    Load(ttNone);
    Dialog->SetInitialDir("/somewhere");
    Dialog->btnSaveAs->click(); // cancelled: no answer queued
    ASSERT_EQ(Prompter.Dialogs.size(), 1u);
    EXPECT_EQ(Prompter.Dialogs[0].Kind, TFileDialogSettings::fdSave);
    EXPECT_EQ(Prompter.Dialogs[0].Title, "Save results as...");
    EXPECT_EQ(Prompter.Dialogs[0].Filter, "KorvanZeb Results Files|*.vxr");
    EXPECT_EQ(Prompter.Dialogs[0].InitialDir, "/somewhere");
    EXPECT_TRUE(Dialog->isVisible());
}

class SaveResultsCommands : public TMainWindowTest, public ::testing::Test {
protected:
    // Plays the user's part in the dialog: saves as `name` in the target folder.
    void SaveThroughTheDialogAs(const std::string& name, TVXPImageDensity images = piSomeImages)
    {
        SaveThroughTheDialogTo(Target.File(name), images);
    }

    void SaveThroughTheDialogTo(const std::string& path, TVXPImageDensity images = piSomeImages)
    {
        Prompter->FileAnswers.push_back(path);
        Prompter->OnDialog = [images](QDialog& dialog) {
            auto& save = dynamic_cast<TfrmSaveResults&>(dialog);
            save.SetThreadWaits(FastWaits);
            save.rgIncludeImagesItems->button(images)->click();
            save.btnSaveAsClick();
            return int(QDialog::Rejected);
        };
    }

    void Open(const std::string& path)
    {
        Prompter->FileAnswers.push_back(path);
        Window->OpenResults();
    }

    // Opens a set of this test type whose stream i holds frames[i] frames, each with pictures. Damage
    // runs on each stream's results file after it was written, before the set is opened.
    void OpenSet(TTestType testType, const std::vector<uint32_t>& frames,
        const std::function<void(size_t stream, const std::string& results)>& damage = {})
    {
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string results =
                WriteSaveTestStream(Folder.File("clip"), testType, int32_t(i), frames[i]);
            if (damage)
                damage(i, results);
        }
        Open(Folder.File("clip" + ResultsFileSuffix(testType, 0) + ".vxr"));
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_NE(Window->Controller(int(i)), nullptr) << i;
    }

    std::vector<std::string> InformationTexts() const
    {
        std::vector<std::string> texts;
        for (const TFakePrompter::TBox& box : Prompter->Boxes)
            if (box.Kind == "information")
                texts.push_back(box.Text);
        return texts;
    }

    // The frames of each saved stream of a three-stream set saved as out.vxr; -1 for no file.
    std::vector<int32_t> SavedFrames() const
    {
        std::vector<int32_t> frames;
        for (const char* name : {"out_left.vxr", "out_right.vxr", "out_bottom.vxr"}) {
            const TSavedStream saved = ReadSavedStream(Target.File(name));
            frames.push_back(saved.Opened ? saved.Frames : -1);
        }
        return frames;
    }

    bool SaveCommandsEnabled() const
    {
        return Window->MenuItem("mitmSaveResultsAs")->isEnabled() &&
            Window->MenuItem("mitmSaveSelection")->isEnabled() &&
            Window->MenuItem("pmSaveSelection")->isEnabled();
    }

    TTempDirectory Target;
};

TEST_F(SaveResultsCommands, SaveResultsAsSavesEveryStreamWholeFromAnyTab)
{
    OpenSet(tt3DS, {100, 40, 25});
    Window->tabcResults->setCurrentIndex(2);
    ASSERT_EQ(Window->CurrentController()->GetFrameCount(), 25);
    SaveThroughTheDialogAs("out.vxr");
    Window->mitmSaveResultsAsClick();
    EXPECT_EQ(SavedFrames(), (std::vector<int32_t>{100, 40, 25}));
    EXPECT_TRUE(Prompter->Boxes.empty());
}

TEST_F(SaveResultsCommands, SaveSelectionClampsTheMarkedSectionToEachStream)
{
    OpenSet(tt3DS, {100, 40, 25});
    ASSERT_EQ(Window->CurrentTab(), 0);
    Window->CurrentController()->SetMarkedStart(30);
    Window->CurrentController()->SetMarkedEnd(59);
    SaveThroughTheDialogAs("out.vxr");
    Window->mitmSaveSelectionClick();
    EXPECT_EQ(SavedFrames(), (std::vector<int32_t>{30, 10, -1}));
    ASSERT_EQ(Prompter->Boxes.size(), 1u);
    EXPECT_EQ(Prompter->Boxes[0].Kind, "information");
    EXPECT_EQ(Prompter->Boxes[0].Text,
        "out_left.vxr: written completely.\nout_right.vxr: written completely.\n"
        "out_bottom.vxr: no frames in the chosen range, so no file was written.");
    EXPECT_EQ(FolderListing(Target.Path()),
        (std::set<std::string>{"out_left.vxr", "out_left.vxp", "out_left.vxm", "out_right.vxr",
            "out_right.vxp", "out_right.vxm"}));

    // A start mark alone: each stream from there to its own end.
    Window->CurrentController()->ClearMarks();
    Window->CurrentController()->SetMarkedStart(10);
    SaveThroughTheDialogAs("out.vxr");
    Prompter->QuestionAnswers.push_back(true);
    Window->mitmSaveSelectionClick();
    EXPECT_EQ(SavedFrames(), (std::vector<int32_t>{90, 30, 15}));
}

struct TDamagedSaveCase {
    const char* Name;
    int32_t First, Last;           // the marked section of the first tab; Last -1: the whole set
    std::vector<int32_t> Saved;    // frames of each saved stream; -1 for no file, 0 for what was read
    std::vector<std::string> Told; // the information boxes, in the order shown
};

// A set whose bottom stream has a damaged record and no expected total. Saved with that stream, the
// dialog says before writing anything that its copy holds only the records that could be read, and the
// copied set opens as partial results (the other streams' copies are whole); a section that leaves the
// stream out says nothing of it.
TEST_F(SaveResultsCommands, ADamagedStreamIsToldBeforeSavingAndItsCopyReadsAsPartial)
{
    const std::string notice = "Not every record of clip_bottom.vxr could be read: the reading stopped at a "
                               "damaged record. The saved copy holds only the records that could be read, "
                               "and shows as partial results.";
    const std::string written = ": written completely.";
    const std::string none = ": no frames in the chosen range, so no file was written.";
    const TDamagedSaveCase cases[] = {
        {"whole set", 0, -1, {100, 40, 0}, {notice}},
        {"section with the damaged stream", 45, 54, {10, -1, 10},
            {notice, "out_left.vxr" + written + "\nout_right.vxr" + none + "\nout_bottom.vxr" + written}},
        {"section past the damage", 70, 79, {10, -1, -1},
            {"out_left.vxr" + written + "\nout_right.vxr" + none + "\nout_bottom.vxr" + none}},
    };
    for (const TDamagedSaveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Target.Path() / "");
        std::filesystem::create_directories(Target.Path());
        OpenSet(tt3DS, {100, 40, 100}, [](size_t stream, const std::string& results) {
            if (stream == 2) {
                SetSaveTestFrameTotal(results, 0);
                DamageSaveTestRecord(results, 60);
            }
        });
        const int32_t read = Window->Controller(2)->GetFrameCount();
        ASSERT_GT(Window->Controller(2)->RecordsLeftUnread(), 0u);
        Prompter->Boxes.clear();
        std::vector<bool> targetEmptyWhenTold;
        Prompter->OnBox = [&](const TFakePrompter::TBox& box) {
            if (box.Text == notice)
                targetEmptyWhenTold.push_back(FolderListing(Target.Path()).empty());
        };
        SaveThroughTheDialogAs("out.vxr", piNoImages);
        if (c.Last < 0) {
            Window->mitmSaveResultsAsClick();
        } else {
            Window->CurrentController()->SetMarkedStart(c.First);
            Window->CurrentController()->SetMarkedEnd(c.Last);
            Window->mitmSaveSelectionClick();
        }
        Prompter->OnBox = nullptr;
        EXPECT_EQ(InformationTexts(), c.Told);
        const auto notices = std::count(c.Told.begin(), c.Told.end(), notice);
        EXPECT_EQ(targetEmptyWhenTold, std::vector<bool>(size_t(notices), true));
        std::vector<int32_t> expected = c.Saved;
        std::replace(expected.begin(), expected.end(), 0, read);
        EXPECT_EQ(SavedFrames(), expected);
        if (c.Last >= 0)
            continue;

        // The copy of the damaged stream claims every record its source holds.
        EXPECT_EQ(ReadSavedStream(Target.File("out_bottom.vxr")).FrameTotal, 100u);
        Open(Target.File("out_left.vxr"));
        ASSERT_NE(Window->Controller(2), nullptr);
        RenderGrid(*Window->FOverallGrid);
        EXPECT_EQ(ValueCells(*Window->FOverallGrid, 6).at(0).Text, "PASS (PARTIAL RESULTS)");
    }
}

TEST_F(SaveResultsCommands, SavingWaitsUntilEveryStreamOfTheSetIsFinished)
{
    for (const int32_t stream : {0, 1}) {
        TFixtureResultsFile file = FixtureSet(40);
        file.Header.TestType = ttCentreCutout;
        if (stream == 1) {
            file.Header.FrameTotal = 60;
            file.Header.StatusWord = 1; // the analyser's busy bit
        }
        Write(stream == 0 ? "clip.vxr" : "clip_cco.vxr", file);
    }
    Open(Folder.File("clip.vxr"));
    ASSERT_EQ(Window->CurrentTab(), 0);
    ASSERT_EQ(Window->Controller(0)->State(), zebsViewing);
    ASSERT_EQ(Window->Controller(1)->State(), zebsAnalysing);
    EXPECT_FALSE(SaveCommandsEnabled());
    SaveThroughTheDialogAs("out.vxr");
    Window->mitmSaveResultsAsClick();
    Window->mitmSaveSelectionClick();
    EXPECT_TRUE(Prompter->DialogsShown.empty());
    EXPECT_TRUE(FolderListing(Target.Path()).empty());

    // The second stream's analyser writes its last records and finishes: the first tab's commands come
    // back by themselves.
    AppendFixtureRecords(Folder.File("clip_cco.vxr"), 19, NumberedFixtureRecords(40, 20));
    PatchFixtureWord(Folder.File("clip_cco.vxr"), ResultsHeaderOffset::StatusWord, 0);
    for (int tick = 0; tick < 6 && Window->Controller(1)->State() == zebsAnalysing; ++tick)
        Tick();
    ASSERT_EQ(Window->Controller(1)->State(), zebsViewing);
    EXPECT_EQ(Window->CurrentTab(), 0);
    EXPECT_TRUE(SaveCommandsEnabled());
    Window->mitmSaveResultsAsClick();
    EXPECT_EQ(ReadSavedStream(Target.File("out_cco.vxr")).Frames, 60);
}

TEST_F(SaveResultsCommands, AFullDiskSaveSaysWhatBecameOfEachStreamAndLeavesNoFile)
{
    OpenSet(ttCentreCutout, {3000, 3000});
    // Room for less than one stream's results (or, without the right to mount, files that small).
    const TSmallFileSystem disk(TSmallFileSystem::Full, 96 * 1024);
    if (!disk.Ready())
        GTEST_SKIP() << "no small file system: " << disk.Why();
    SaveThroughTheDialogTo(disk.File("out.vxr"));
    Window->mitmSaveResultsAsClick();
    ASSERT_EQ(Prompter->ErrorTexts().size(), 1u);
    const std::string text = Prompter->ErrorTexts()[0];
    const std::regex lines("Error\\(s\\) whilst saving: \n"
                           "out\\.vxr: [^\n]+\n"
                           "out_cco\\.vxr: [^\n]+\n" +
        SaveRemoved);
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
    EXPECT_NE(text.find("Failed to write results to autosave results saver."), std::string::npos) << text;
    EXPECT_TRUE(FolderListing(disk.Path()).empty());
}

TEST_F(SaveResultsCommands, SaveSelectionWithoutMarksSavesTheWholeSet)
{
    Open(Write("clip.vxr", FixtureSet(40)));
    SaveThroughTheDialogAs("all.vxr");
    Window->mitmSaveSelectionClick();
    EXPECT_EQ(Prompter->DialogsShown, std::vector<std::string>{"Save Results As..."});
    EXPECT_EQ(ReadSavedStream(Target.File("all.vxr")).Frames, 40);
    EXPECT_EQ(Window->SaveResultsInitialDir, Target.Path().string());
}

// The save-results dialog keeps a folder of its own for the run: it starts neither where the set was
// opened nor where the screenshot dialog is, and a save moves neither of their folders.
TEST_F(SaveResultsCommands, TheSaveDialogKeepsAFolderOfItsOwn)
{
    Open(Write("clip.vxr", FixtureSet(40)));
    SaveThroughTheDialogAs("all.vxr");
    Window->mitmSaveResultsAsClick();
    Window->mitmSaveResultsAsClick(); // cancelled: no answer queued
    ASSERT_EQ(Prompter->Dialogs.size(), 3u);
    EXPECT_EQ(Prompter->Dialogs[1].InitialDir, "");
    EXPECT_EQ(Prompter->Dialogs[2].InitialDir, Target.Path().string());
    EXPECT_EQ(Window->dlgOpenFile.InitialDir, Folder.Path().string());
    EXPECT_EQ(Window->dlgSaveFile.InitialDir, "");
}

TEST_F(SaveResultsCommands, SaveSelectionSavesTheMarkedSection)
{
    Open(Write("clip.vxr", FixtureSet(40)));
    Window->CurrentController()->SetMarkedStart(5);
    Window->CurrentController()->SetMarkedEnd(14);
    SaveThroughTheDialogAs("part.vxr");
    Window->mitmSaveSelectionClick();
    EXPECT_EQ(ReadSavedStream(Target.File("part.vxr")).Frames, 10);
    // Save Results As ignores the marks.
    SaveThroughTheDialogAs("whole.vxr");
    Window->mitmSaveResultsAsClick();
    EXPECT_EQ(ReadSavedStream(Target.File("whole.vxr")).Frames, 40);
}

TEST_F(SaveResultsCommands, WithoutResultsThereIsNoDialog)
{
    Window->mitmSaveResultsAsClick();
    Window->mitmSaveSelectionClick();
    EXPECT_TRUE(Prompter->DialogsShown.empty());
    ASSERT_EQ(Prompter->Boxes.size(), 2u);
    EXPECT_EQ(Prompter->Boxes[0].Text, "There are no results currently loaded.");
}

TEST_F(SaveResultsCommands, AMultiStreamSetWithAStreamMissingIsRefused)
{
    for (const char* suffix : {"_left", "_bottom"}) {
        TFixtureResultsFile file = FixtureSet(20);
        file.Header.TestType = tt3DS;
        Write(std::string("clip") + suffix + ".vxr", file);
    }
    Open(Folder.File("clip_left.vxr"));
    ASSERT_EQ(Window->Controller(1), nullptr);
    Window->mitmSaveResultsAsClick();
    EXPECT_TRUE(Prompter->DialogsShown.empty());
    EXPECT_EQ(Prompter->ErrorTexts(),
        std::vector<std::string>{
            "Not every stream of this result set is loaded, so the set cannot be saved."});
}

} // namespace
