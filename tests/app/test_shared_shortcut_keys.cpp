// A key held by several commands of the main menu, from the session file read at start or captured in
// the shortcut editor: every holder keeps showing it, and a press runs the first of them in menu order
// that can run now, and only it. A key held twice inside a dialog stays the dialog's.
#include "tests/app/CommandWindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "app/SessionFile.h"
#include "app/SessionFileKeys.h"
#include "app/forms/KeyboardShortcutsForm.h"
#include "settings/Settings.h"
#include "views/ZebGraph.h"

namespace {

constexpr uint16_t CtrlJ = 16458;

// Each holder's effect differs, so what a press changed tells which command ran.
enum class TEffect {
    Advances,       // Advance to Next Failure
    GoesBack,       // Go Back to Previous Failure
    ZoomsIn,        // Zoom In
    AsksToCloseTab, // Close Current Tab (its question, answered No)
};

struct TSharedKeyCase {
    const char* Name;
    std::vector<const char*> Holders; // the items the session file gives Ctrl+J
    TEffect Effect;
};

void PrintTo(const TSharedKeyCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SharedKeyWindowTest : public CommandWindowTest {
protected:
    explicit SharedKeyWindowTest(const std::vector<const char*>& Holders = {})
        : CommandWindowTest([&Holders](TMainWindowTest&) {
              if (Holders.empty())
                  return;
              TSessionValues values;
              for (const char* holder : Holders)
                  values.ShortCuts[holder] = CtrlJ;
              std::filesystem::create_directories(PerUserConfigDirectory());
              WriteSessionFile(PerUserConfigDirectory() + "/kzebxviewer.xml", values);
          })
    {
        // Failures on both sides of the start frame, three presses deep each way.
        Window->OpenResultsFile(WriteSingle("set.vxr", StreamOf(50, {5, 10, 15, 30, 35, 40})));
        Current().SetCurrentFrame(StartFrame);
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get(), 60000)); // a hang guard, not a deadline
    }

    // A key pressed as the user presses it in the main window: through the toolkit's shortcut handling.
    void Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers)
    {
        QTest::keyClick(Window.get(), Key, Modifiers);
    }

    static constexpr int32_t StartFrame = 20;
};

class SharedKeyFromSessionFile : public SharedKeyWindowTest,
                                 public testing::WithParamInterface<TSharedKeyCase> {
protected:
    SharedKeyFromSessionFile()
        : SharedKeyWindowTest(GetParam().Holders)
    {
    }
};

// Three presses: the toolkit hands a key held several times to each holder in turn, and each press must
// still run the same command once.
TEST_P(SharedKeyFromSessionFile, RunsTheFirstHolderInMenuOrderThatCanRun)
{
    for (const char* holder : GetParam().Holders)
        EXPECT_EQ(Window->MenuItem(holder)->shortcut(), KeySequenceOfShortCut(CtrlJ)) << holder;
    ASSERT_FALSE(Window->MenuItem("mitmLumMask")->isEnabled()); // the set has no mask file
    const double zoomBefore = Window->FGraph->Zoom;
    const int32_t expectedFrames[][3] = {{30, 35, 40}, {15, 10, 5}};
    for (int press = 0; press < 3; ++press) {
        Press(Qt::Key_J, Qt::ControlModifier);
        const TEffect effect = GetParam().Effect;
        const int32_t frame = effect == TEffect::Advances ? expectedFrames[0][press]
            : effect == TEffect::GoesBack                 ? expectedFrames[1][press]
                                                          : StartFrame;
        EXPECT_EQ(Current().GetCurrentFrame(), frame) << "press " << press;
        EXPECT_EQ(Window->FGraph->Zoom > zoomBefore, effect == TEffect::ZoomsIn) << "press " << press;
        EXPECT_EQ(Prompter->Boxes.size(), effect == TEffect::AsksToCloseTab ? size_t(press + 1) : 0u)
            << "press " << press;
    }
    EXPECT_NE(Window->CurrentController(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Holders, SharedKeyFromSessionFile,
    testing::Values(TSharedKeyCase{"AdvanceAndGoBack", {"mitmAdvance", "mitmGoBack"}, TEffect::Advances},
        TSharedKeyCase{"GoBackBeforeNextCaution", {"mitmNextCaution", "mitmGoBack"}, TEffect::GoesBack},
        TSharedKeyCase{"EarlierMenuWins", {"mitmGoBack", "mitmAdvance", "mitmZoomIn"}, TEffect::ZoomsIn},
        // A command that cannot run now leaves the key to the next holder.
        TSharedKeyCase{
            "DisabledFirstHolder", {"mitmLumMask", "mitmGoBack", "mitmAdvance"}, TEffect::Advances},
        // Close Current Tab is hidden, yet its key works; it takes part in its place in the File menu.
        TSharedKeyCase{
            "HiddenCloseTab", {"mitmGoBack", "mitmCloseTab", "mitmAdvance"}, TEffect::AsksToCloseTab}),
    [](const testing::TestParamInfo<TSharedKeyCase>& info) { return std::string(info.param.Name); });

class SharedKeyFromEditor : public SharedKeyWindowTest { };

// The editor lets a key be captured that another command holds; the session file keeps it for both.
TEST_F(SharedKeyFromEditor, ACapturedHeldKeyRunsTheFirstHolderInMenuOrder)
{
    Prompter->OnDialog = [this](QDialog& shown) {
        auto& dialog = dynamic_cast<TfrmKeyboardShortcuts&>(shown);
        // As when it runs modally: the dialog is the active window, so the main window's keys are asleep.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        for (const char* identifier : {"mitmAdvance", "mitmGoBack"}) {
            QTreeWidgetItemIterator node(dialog.tvMenu);
            while (*node && TfrmKeyboardShortcuts::MenuItemOf(*node) != Window->MenuItem(identifier))
                ++node;
            EXPECT_NE(*node, nullptr) << identifier;
            dialog.tvMenu->setCurrentItem(*node);
            dialog.btnRemapClick();
            QTest::keyClick(
                dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_J, Qt::ControlModifier);
            EXPECT_FALSE(dialog.Capturing()) << identifier;
        }
        dialog.btnOKClick();
        return dialog.result();
    };
    Window->mitmRemapClick();
    EXPECT_EQ(Current().GetCurrentFrame(), StartFrame);
    for (const char* holder : {"mitmAdvance", "mitmGoBack"})
        EXPECT_EQ(Window->MenuItem(holder)->shortcut(), KeySequenceOfShortCut(CtrlJ)) << holder;
    const auto stored = ReadSessionFile(Window->XMLPropStorageFileName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ShortCuts.at("mitmAdvance"), CtrlJ);
    EXPECT_EQ(stored->ShortCuts.at("mitmGoBack"), CtrlJ);

    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get(), 60000));
    Press(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(Current().GetCurrentFrame(), 30);
    Press(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(Current().GetCurrentFrame(), 35);
}

class SharedKeyInADialog : public SharedKeyWindowTest {
protected:
    SharedKeyInADialog()
        : SharedKeyWindowTest({"mitmAdvance"})
    {
    }
};

// A key that two shortcuts of a dialog hold is the dialog's matter, also when a command of the main menu
// holds it too: a press in the dialog runs no command of the main window.
TEST_F(SharedKeyInADialog, RunsNoCommandOfTheMainWindow)
{
    QDialog dialog(Window.get());
    const QKeySequence key = KeySequenceOfShortCut(CtrlJ);
    ASSERT_EQ(Window->MenuItem("mitmAdvance")->shortcut(), key);
    QShortcut first(key, &dialog), second(key, &dialog);
    QSignalSpy firstAmbiguous(&first, &QShortcut::activatedAmbiguously);
    QSignalSpy secondAmbiguous(&second, &QShortcut::activatedAmbiguously);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 60000)); // a hang guard, not a deadline

    QTest::keyClick(&dialog, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(firstAmbiguous.count() + secondAmbiguous.count(), 1); // the dialog had the press
    EXPECT_EQ(Current().GetCurrentFrame(), StartFrame);
}

} // namespace
