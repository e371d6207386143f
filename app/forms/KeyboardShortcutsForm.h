#pragma once
// The dialog "Customise Keyboard Shortcuts": a tree of the main menu's visible commands; selecting one
// shows its key, and "Capture Key" makes the next acceptable key press its new key at once (there is
// no cancel; Reload Defaults is the way back). Conflicts between keys are not looked for.
#include <QDialog>

#include <cstdint>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmKeyboardShortcuts : public QDialog {
    Q_OBJECT

public:
    explicit TfrmKeyboardShortcuts(QWidget* Owner);
    ~TfrmKeyboardShortcuts() override;

    // The menu whose items are edited (borrowed; it outlives the dialog).
    void SetMenu(QMenuBar* Menu) { FMenu = Menu; }

    // One root node for every visible top-level item of the menu.
    void FillMenuTree();
    // Adds Item and its visible sub-items below ParentNode (a root when nullptr); separators and hidden
    // items are left out together with everything below them.
    void AddMenuItemNode(QAction* Item, QTreeWidgetItem* ParentNode);
    void tvMenuChange(QTreeWidgetItem* Node);
    void btnRemapClick();
    // The key preview. While capturing, every key belongs to the capture (so Escape and Enter neither
    // close the dialog nor press a button), and the first key that may be a shortcut ends it; Space is
    // always taken, so it never presses the focused button. True when the key was consumed.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void btnOKClick();

    bool Capturing() const { return FCapturing; }
    uint16_t CapturedShortCut() const { return FCapturedShortCut; }
    // The menu item a tree node shows.
    static QAction* MenuItemOf(const QTreeWidgetItem* Node);
    // The node the user selected; nullptr before the first selection.
    QTreeWidgetItem* SelectedNode() const;

    QTreeWidget* tvMenu;
    QLabel* lblCurrent;
    QLabel* lblCurrentShortcut;
    QPushButton* btnRemap;
    QLabel* lblCapturedShortcut;
    QPushButton* btnOK;

protected:
    void showEvent(QShowEvent* Event) override; // FormShow
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetBrowsing(bool Browsing);

    QMenuBar* FMenu = nullptr;
    bool FCapturing = false;
    uint16_t FCapturedShortCut = 0;
};
