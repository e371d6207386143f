// The shortcut editor: its menu tree, the key capture with the keys that keep it running, and the
// Modify command writing the session file, driven through the real main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <set>

#include "app/SessionFile.h"
#include "app/SessionFileKeys.h"
#include "app/forms/KeyboardShortcutsForm.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

class KeyboardShortcutsTest : public TMainWindowTest, public ::testing::Test {
public:
    // Base classes are built before members, so Window already exists when the dialog is created
    // with it as parent.
    TfrmKeyboardShortcuts Dialog{Window.get()};

    KeyboardShortcutsTest()
    {
        // The menu must be set before show, because showing is what fills the tree from it.
        Dialog.SetMenu(Window->mnuMain);
        Dialog.show(); // fills the tree
    }

    // This is a depth-first walk that visits each node before its children. A null Node means the
    // walk starts at the tree's top-level items.
    void ForEachNode(const std::function<void(QTreeWidgetItem*)>& Visit, QTreeWidgetItem* Node = nullptr)
    {
        const int count = Node ? Node->childCount() : Dialog.tvMenu->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* child = Node ? Node->child(i) : Dialog.tvMenu->topLevelItem(i);
            Visit(child);
            ForEachNode(Visit, child);
        }
    }

    // The set drops duplicate captions, so it is used only to check whether a caption appears.
    std::set<std::string> NodeTexts()
    {
        std::set<std::string> texts;
        ForEachNode([&](QTreeWidgetItem* node) { texts.insert(node->text(0).toStdString()); });
        return texts;
    }

    void Select(const char* Identifier)
    {
        // The tree node is matched by the action it stands for, not by its caption.
        QAction* item = Window->MenuItem(Identifier);
        ForEachNode([&](QTreeWidgetItem* node) {
            if (TfrmKeyboardShortcuts::MenuItemOf(node) == item)
                Dialog.tvMenu->setCurrentItem(node);
        });
        ASSERT_EQ(TfrmKeyboardShortcuts::MenuItemOf(Dialog.tvMenu->currentItem()), item) << Identifier;
    }

    // A key pressed and released as the user would: sent to the component with the focus.
    void Press(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        // When nothing in the dialog has the focus, the key goes to the dialog itself.
        QWidget* target = Dialog.focusWidget() ? Dialog.focusWidget() : &Dialog;
        QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Key, Modifiers);
        QCoreApplication::sendEvent(target, &release);
    }

    static std::string Text(const QLabel* Label) { return Label->text().toStdString(); }
    // The expected text is converted to the platform's native form so it matches the label on any
    // platform.
    static std::string NativeText(const char* Keys)
    {
        return QKeySequence(QString::fromLatin1(Keys)).toString(QKeySequence::NativeText).toStdString();
    }
};

TEST_F(KeyboardShortcutsTest, TreeShowsVisibleCommandsWithoutMarksSeparatorsOrHiddenItems)
{
    EXPECT_EQ(Dialog.windowTitle().toStdString(), "Customise Keyboard Shortcuts");
    std::vector<std::string> roots;
    for (int i = 0; i < Dialog.tvMenu->topLevelItemCount(); ++i)
        roots.push_back(Dialog.tvMenu->topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(roots, (std::vector<std::string>{"File", "View", "Frame Mask", "Results", "Tools", "Help"}));

    ForEachNode([](QTreeWidgetItem* node) {
        const QAction* item = TfrmKeyboardShortcuts::MenuItemOf(node);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isSeparator());
        EXPECT_TRUE(item->isVisible()) << item->objectName().toStdString();
        // Captions appear in the tree without their access-key "&" and without a trailing "...".
        EXPECT_FALSE(node->text(0).contains('&') || node->text(0).contains("..."))
            << node->text(0).toStdString();
    });
    const std::set<std::string> texts = NodeTexts();
    for (const char* shown : {"Open Results File", "Start Replay", "Modify", "Reload Defaults",
             "Save Results As", "Material Description", "Zoom In"})
        EXPECT_TRUE(texts.count(shown)) << shown;
    for (const char* hidden : {"Open a New Video Source", "Calibrate Analogue Source", "Close Current Tab",
             "Custom Analysis Parameters", "Save Captured Image", "View and Print Screenshots",
             "Deck Controls", "Rewind", ""})
        EXPECT_FALSE(texts.count(hidden)) << hidden;

    // Nothing below a hidden item is shown.
    Window->MenuItem("mitmSave")->setVisible(false);
    // The tree is filled again after the visibility change, because it holds what the menu was
    // when it was filled.
    Dialog.FillMenuTree();
    for (const char* below : {"Save Results", "Save Results As", "Save Selection As", "Save Results As CSV"})
        EXPECT_FALSE(NodeTexts().count(below)) << below;
}

TEST_F(KeyboardShortcutsTest, SelectingShowsTheCurrentKeyOrNothing)
{
    // Capture Key stays disabled until a command is chosen.
    EXPECT_FALSE(Dialog.btnRemap->isEnabled());
    Select("mitmReplay1Sec");
    EXPECT_EQ(Text(Dialog.lblCurrentShortcut), NativeText("Ctrl+R"));
    EXPECT_TRUE(Dialog.btnRemap->isEnabled());
    Select("mitmAbout");
    EXPECT_EQ(Text(Dialog.lblCurrentShortcut), "");
    EXPECT_EQ(Text(Dialog.lblCapturedShortcut), "");
}

TEST_F(KeyboardShortcutsTest, CaptureKeyWaitsForTheUsersSelection)
{
    // The tree taking the focus makes its first item current, but the user has chosen nothing yet.
    QApplication::setActiveWindow(&Dialog);
    Dialog.tvMenu->setFocus();
    // A focus-in event is sent directly because making the window active may not deliver one in a
    // test run.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(Dialog.tvMenu, &focus);
    ASSERT_NE(Dialog.tvMenu->currentItem(), nullptr);
    EXPECT_FALSE(Dialog.btnRemap->isEnabled());

    Press(Qt::Key_Down); // the user moves to the next item, which selects it
    EXPECT_NE(Dialog.SelectedNode(), nullptr);
    EXPECT_TRUE(Dialog.btnRemap->isEnabled());
}

TEST_F(KeyboardShortcutsTest, CaptureRunsUntilAKeyThatMayBeAShortcut)
{
    Select("mitmReplay1Sec");
    // Starting the capture disables the tree and the button, so the selection cannot change while
    // a key is awaited.
    Dialog.btnRemapClick();
    EXPECT_TRUE(Dialog.Capturing());
    EXPECT_FALSE(Dialog.tvMenu->isEnabled());
    EXPECT_FALSE(Dialog.btnRemap->isEnabled());
    EXPECT_EQ(Text(Dialog.lblCapturedShortcut), "(Enter shortcut)");
    Dialog.btnOK->setFocus(); // Enter would press it, Escape would close the dialog

    struct TStep {
        int Key;
        Qt::KeyboardModifiers Modifiers;
    };
    // These are lone modifiers, the dialog's own Return, Enter and Escape keys, Tab, Backspace and
    // the Meta and Super keys. Each must leave the capture running and must not reach the dialog's
    // default handling.
    const TStep keepCapturing[] = {
        {Qt::Key_Control, Qt::ControlModifier},
        {Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_Meta, Qt::MetaModifier},
        {Qt::Key_Super_R, Qt::NoModifier},
    };
    for (const TStep& step : keepCapturing) {
        Press(step.Key, step.Modifiers);
        EXPECT_TRUE(Dialog.Capturing()) << std::hex << step.Key;
        EXPECT_TRUE(Dialog.isVisible()) << std::hex << step.Key;
        // The result stays 0, so the dialog was not accepted, and with the visibility check above
        // this shows Escape did not close it.
        EXPECT_EQ(Dialog.result(), 0) << std::hex << step.Key;
        EXPECT_EQ(Text(Dialog.lblCapturedShortcut), "(Enter shortcut)");
    }

    // The first key that can be a shortcut ends the capture. The new key goes straight onto the
    // window's action, before OK is pressed.
    Press(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Dialog.Capturing());
    EXPECT_EQ(Dialog.CapturedShortCut(), 24658);
    EXPECT_EQ(Text(Dialog.lblCapturedShortcut), NativeText("Ctrl+Shift+R"));
    EXPECT_EQ(Text(Dialog.lblCurrentShortcut), NativeText("Ctrl+Shift+R"));
    EXPECT_EQ(Window->MenuItem("mitmReplay1Sec")->shortcut(), QKeySequence("Ctrl+Shift+R"));
    EXPECT_TRUE(Dialog.tvMenu->isEnabled());
    EXPECT_TRUE(Dialog.btnRemap->isEnabled());
    EXPECT_TRUE(Dialog.isVisible());
}

TEST_F(KeyboardShortcutsTest, SpaceIsCapturedWhileCapturingAndSwallowedOtherwise)
{
    Select("mitmZoomIn");
    Dialog.btnRemap->setFocus();
    Press(Qt::Key_Space); // would press the focused "Capture Key"
    EXPECT_FALSE(Dialog.Capturing());
    // Outside a capture, Space is swallowed: it neither starts a capture nor changes the selected
    // item's key.
    EXPECT_EQ(Window->MenuItem("mitmZoomIn")->shortcut(), QKeySequence("F1"));

    Dialog.btnRemapClick();
    Press(Qt::Key_Space);
    EXPECT_FALSE(Dialog.Capturing());
    EXPECT_EQ(Dialog.CapturedShortCut(), 32);
    EXPECT_EQ(Window->MenuItem("mitmZoomIn")->shortcut(), QKeySequence(Qt::Key_Space));
}

TEST_F(KeyboardShortcutsTest, ModifyRunsTheDialogAndWritesTheSessionFile)
{
    // The window runs its dialogs through the prompter, and this callback plays the user.
    Prompter->OnDialog = [](QDialog& shown) {
        auto& dialog = dynamic_cast<TfrmKeyboardShortcuts&>(shown);
        dialog.show();
        QTreeWidgetItem* file = dialog.tvMenu->topLevelItem(0);
        dialog.tvMenu->setCurrentItem(file->child(0)); // Open Results File
        dialog.btnRemapClick();
        // The key handler is called directly with the key and its modifiers, without going through
        // a key event.
        dialog.FormKeyDown(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        dialog.btnOKClick();
        return dialog.result();
    };
    // Modify opens the dialog, applies what it returns and writes the session file.
    Window->mitmRemapClick();
    EXPECT_EQ(Prompter->DialogsShown, std::vector<std::string>{"Customise Keyboard Shortcuts"});
    EXPECT_EQ(Window->MenuItem("mitmOpen")->shortcut(), QKeySequence("Ctrl+Shift+R"));
    const auto stored = ReadSessionFile(Window->XMLPropStorageFileName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ShortCuts.at("mitmOpen"), 24658);
    // The file also holds an entry for an item that was not changed in this run.
    EXPECT_EQ(stored->ShortCuts.at("mitmReplay"), 32);
}

} // namespace
