// The shortcut editor's layout, menu tree and key capture.
#include "app/forms/KeyboardShortcutsForm.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "app/SessionFileKeys.h"
#include "app/forms/FormKeyPress.h"
#include "app/rules/KeyCodes.h"
#include "settings/ResourceStrings.h"

namespace {

TResourceString rsCaption{
    "customisekeyboardshortcuts.tfrmkeyboardshortcuts.caption", "Customise Keyboard Shortcuts"};
TResourceString rsCurrent{"customisekeyboardshortcuts.lblcurrent.caption", "Current Shortcut:"};
TResourceString rsRemap{"customisekeyboardshortcuts.btnremap.caption", "Capture Key"};
TResourceString rsOk{"customisekeyboardshortcuts.btnok.caption", "OK"};
TResourceString rsEnterShortcut{"customisekeyboardshortcuts.rsentershortcut", "(Enter shortcut)"};

// Plain text format keeps a shortcut text containing characters such as '<' from being read as
// rich text.
QLabel* BoldLabel(QWidget* Parent)
{
    auto* label = new QLabel(Parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A menu caption as the tree shows it: without its accelerator marks and without "...".
QString TreeText(QString Caption) { return Caption.remove(QLatin1Char('&')).remove(QLatin1String("...")); }

} // namespace

TfrmKeyboardShortcuts::TfrmKeyboardShortcuts(QWidget* Owner)
    : QDialog(Owner)
{
    setObjectName("frmKeyboardShortcuts");
    setWindowTitle(Q(rsCaption));
    resize(407, 339);

    tvMenu = new QTreeWidget(this);
    tvMenu->setObjectName("tvMenu");
    tvMenu->setColumnCount(1);
    tvMenu->setHeaderHidden(true);
    tvMenu->setRootIsDecorated(true);
    tvMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblCurrent = new QLabel(Q(rsCurrent), this);
    lblCurrentShortcut = BoldLabel(this);
    btnRemap = new QPushButton(Q(rsRemap), this);
    // Capture Key stays disabled until the user selects a menu item.
    btnRemap->setEnabled(false);
    lblCapturedShortcut = BoldLabel(this);
    btnOK = new QPushButton(Q(rsOk), this);

    auto* controls = new QVBoxLayout;
    controls->addWidget(lblCurrent);
    controls->addWidget(lblCurrentShortcut);
    controls->addWidget(btnRemap);
    controls->addWidget(lblCapturedShortcut);
    controls->addStretch();
    controls->addWidget(btnOK);
    auto* layout = new QHBoxLayout(this);
    // The tree takes all the spare width, and the button column keeps its own width.
    layout->addWidget(tvMenu, 1);
    layout->addLayout(controls);

    // The selection, not the current item: Qt makes the first item current (unselected) when the tree
    // first gets the focus, and only an item the user selects may enable "Capture Key".
    connect(tvMenu, &QTreeWidget::itemSelectionChanged, this, [this] { tvMenuChange(SelectedNode()); });
    connect(btnRemap, &QPushButton::clicked, this, &TfrmKeyboardShortcuts::btnRemapClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmKeyboardShortcuts::btnOKClick);
    // Key preview: the dialog sees every key before the component that has the focus.
    qApp->installEventFilter(this);
}

// Removing the application-wide filter ends the key preview when the dialog goes away.
TfrmKeyboardShortcuts::~TfrmKeyboardShortcuts() { qApp->removeEventFilter(this); }

void TfrmKeyboardShortcuts::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, so only a show the program asks for rebuilds the tree and throws away the user's
    // expansion and selection.
    if (!Event->spontaneous())
        FillMenuTree();
}

void TfrmKeyboardShortcuts::FillMenuTree()
{
    // The tree is cleared first, so with no menu set the dialog shows an empty tree.
    tvMenu->clear();
    if (!FMenu)
        return;
    for (QAction* item : FMenu->actions())
        AddMenuItemNode(item, nullptr);
    // Every line shows whole: the tree is as wide as its widest line with every branch open (and room
    // for the scroll bar those branches need), and the dialog grows with it where its own width is
    // too small.
    tvMenu->expandAll();
    // sizeHintForColumn is called through the QAbstractItemView pointer because that is where it
    // is public; the call still dispatches virtually to the tree's own measurement.
    const int widestLine = static_cast<const QAbstractItemView*>(tvMenu)->sizeHintForColumn(0);
    // The branches are opened only to measure them; the user then sees the tree collapsed.
    tvMenu->collapseAll();
    tvMenu->setMinimumWidth(
        widestLine + 2 * tvMenu->frameWidth() + tvMenu->verticalScrollBar()->sizeHint().width());
    // Activating the layout applies the new minimum width now, so the dialog widens before it
    // appears instead of on a later layout pass.
    layout()->activate();
}

void TfrmKeyboardShortcuts::AddMenuItemNode(QAction* Item, QTreeWidgetItem* ParentNode)
{
    // Returning here also skips every sub-item below a hidden item, because the recursion never
    // reaches them.
    if (!Item->isVisible() || Item->isSeparator())
        return;
    auto* node = ParentNode ? new QTreeWidgetItem(ParentNode) : new QTreeWidgetItem(tvMenu);
    node->setText(0, TreeText(Item->text()));
    node->setToolTip(0, node->text(0));
    // The node keeps its QAction in Qt::UserRole; MenuItemOf reads it back and gives nullptr for a
    // null node.
    node->setData(0, Qt::UserRole, QVariant::fromValue(Item));
    if (QMenu* subItems = Item->menu())
        for (QAction* subItem : subItems->actions())
            AddMenuItemNode(subItem, node);
}

QAction* TfrmKeyboardShortcuts::MenuItemOf(const QTreeWidgetItem* Node)
{
    return Node ? Node->data(0, Qt::UserRole).value<QAction*>() : nullptr;
}

QTreeWidgetItem* TfrmKeyboardShortcuts::SelectedNode() const
{
    const QList<QTreeWidgetItem*> selected = tvMenu->selectedItems();
    // Only the first selected node counts; with no selection the result is nullptr, so no shortcut
    // is shown.
    return selected.isEmpty() ? nullptr : selected.front();
}

void TfrmKeyboardShortcuts::tvMenuChange(QTreeWidgetItem* Node)
{
    const QAction* item = MenuItemOf(Node);
    lblCurrentShortcut->setText(item ? ShortCutText(ShortCutOfKeySequence(item->shortcut())) : QString());
    lblCapturedShortcut->clear();
    // A selection enables Capture Key; nothing in this method disables it again.
    if (item)
        btnRemap->setEnabled(true);
}

void TfrmKeyboardShortcuts::btnRemapClick()
{
    // Disabling the tree and the button during the capture keeps the selection, and so the target
    // action, from changing before a key arrives.
    FCapturing = true;
    SetBrowsing(false);
    lblCapturedShortcut->setText(Q(rsEnterShortcut));
}

void TfrmKeyboardShortcuts::SetBrowsing(bool Browsing)
{
    btnRemap->setEnabled(Browsing);
    tvMenu->setEnabled(Browsing);
}

bool TfrmKeyboardShortcuts::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const bool wasCapturing = FCapturing;
    const uint16_t shortCut = ShortCutOfKeyPress(Key, Shift);
    // Presses that EndsCapture rejects leave the capture running, and they are still consumed
    // through wasCapturing.
    if (FCapturing && EndsCapture(VirtualKeyOfShortCut(shortCut))) {
        FCapturedShortCut = shortCut;
        lblCapturedShortcut->setText(ShortCutText(shortCut));
        lblCurrentShortcut->setText(ShortCutText(shortCut));
        // The new sequence goes straight onto the menu's action, so it takes effect even if the
        // dialog is later dismissed.
        if (QAction* item = MenuItemOf(SelectedNode()))
            item->setShortcut(KeySequenceOfShortCut(shortCut));
        FCapturing = false;
        SetBrowsing(true);
    }
    // Examples: while browsing, Space gives true (consumed) and 'A' gives false (passed on); while
    // capturing, every key gives true, including the one that ended the capture, because
    // wasCapturing was read before the capture ended.
    return wasCapturing || Key == Qt::Key_Space;
}

void TfrmKeyboardShortcuts::btnOKClick() { accept(); }

bool TfrmKeyboardShortcuts::eventFilter(QObject* Watched, QEvent* Event)
{
    const QKeyEvent* key = KeyPressWhereItStarts(this, Watched, Event);
    // Returning true stops the press before the focused component sees it; each press is looked at
    // only once, where it starts.
    return key && FormKeyDown(key->key(), key->modifiers());
}
