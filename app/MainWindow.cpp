// TfrmMain: the form's components, menus and layout; start-up and close.
#include "app/MainWindow.h"

#include "app/AppVersion.h"
#include "app/MainTexts.h"
#include "app/QtText.h"
#include "app/Toaster.h"
#include "app/forms/FormAnchors.h"
#include "app/rules/MainCommandTable.h"
#include "results/files/EntryErrorHook.h"
#include "settings/Settings.h"
#include "views/ZebAdvancedInformationGrid.h"
#include "views/ZebFrameSequenceDisplay.h"
#include "views/ZebGraph.h"
#include "views/ZebLargeImageDisplay.h"
#include "views/ZebOverallInformationGrid.h"
#include "views/ZebScrollBar.h"
#include "views/ZebSummaryInformationGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

// The pictures of the buttons, the traffic light and the forms live in this static library's resources;
// naming each resource file's initialiser keeps its pictures linked in.
static void InitialiseResources()
{
    // Registers the resource files named app and forms. The constructor calls this before
    // CreateComponents, whose buttons load icons from ":/kzeb/" paths.
    Q_INIT_RESOURCE(app);
    Q_INIT_RESOURCE(forms);
}

namespace {

// The form layout's client area; the window is this plus the menu bar.
constexpr QSize DesignClientSize{1122, 671};

// The object name matters beyond debugging: RunSharedKey finds a menu action again by its object
// name.
template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// Only a bordered panel gets a plain box frame; the others keep the default frame style.
QFrame* CreatePanel(QWidget* parent, const char* name, QRect geometry, bool bordered)
{
    auto* panel = Named(new QFrame(parent), name);
    panel->setGeometry(geometry);
    if (bordered)
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    return panel;
}

// Tabs padded by 8 pixels a side rather than the toolkit's 12: the page control's three tabs then fit
// its 367 pixels, with no scroll arrows covering the last one.
class TCompactTabsStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override
    {
        const int value = QProxyStyle::pixelMetric(Metric, Option, Widget);
        // std::min leaves a smaller value from the toolkit unchanged; only a larger one is capped
        // at 16.
        return Metric == PM_TabBarTabHSpace ? std::min(value, 16) : value;
    }
};

// A view filling its panel (the form's client alignment).
template <typename TView> TView* CreateViewOn(QWidget* panel, const char* name, const std::string& hint)
{
    // The zero-margin layout lets the view follow its panel's size, not a fixed geometry. An empty
    // hint leaves the view without a tooltip.
    auto* view = Named(new TView(panel), name);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
    if (!hint.empty())
        view->setToolTip(Q(hint));
    return view;
}

// The handlers of the menu items that have an action; the others do nothing.
const std::map<std::string_view, void (TfrmMain::*)()> MenuHandlers{
    {"mitmOpen", &TfrmMain::mitmOpenClick},
    {"mitmSaveResultsAs", &TfrmMain::mitmSaveResultsAsClick},
    {"mitmSaveSelection", &TfrmMain::mitmSaveSelectionClick},
    {"mitmCloseTab", &TfrmMain::mitmCloseTabClick},
    {"mitmExit", &TfrmMain::mitmExitClick},
    {"mitmClipInformation", &TfrmMain::mitmClipInformationClick},
    {"mitmCASValues", &TfrmMain::mitmCASValuesClick},
    {"mitmZoomIn", &TfrmMain::mitmZoomInClick},
    {"mitmZoomOut", &TfrmMain::mitmZoomOutClick},
    {"mitmResetZoom", &TfrmMain::mitmResetZoomClick},
    {"mitmDiagnostics", &TfrmMain::mitmDiagnosticsClick},
    {"mitmCautions", &TfrmMain::mitmCautionsClick},
    {"mitmNoMask", &TfrmMain::mitmNoMaskClick},
    {"mitmLumMask", &TfrmMain::mitmLumMaskClick},
    {"mitmRedMask", &TfrmMain::mitmRedMaskClick},
    {"mitmSpatialMask", &TfrmMain::mitmSpatialMaskClick},
    {"mitmAdvance", &TfrmMain::mitmAdvanceClick},
    {"mitmGoBack", &TfrmMain::mitmGoBackClick},
    {"mitmNextCaution", &TfrmMain::mitmNextCautionClick},
    {"mitmPreviousCaution", &TfrmMain::mitmPreviousCautionClick},
    {"mitmResultsStart", &TfrmMain::mitmResultsStartClick},
    {"mitmResultsEnd", &TfrmMain::mitmResultsEndClick},
    {"mitmClearMarkers", &TfrmMain::mitmClearMarkersClick},
    {"mitmReplay", &TfrmMain::mitmReplayClick},
    {"mitmReplay1Sec", &TfrmMain::mitmReplay1SecClick},
    {"mitmReplayRegion", &TfrmMain::mitmReplayRegionClick},
    {"mitmEnglish", &TfrmMain::mitmEnglishClick},
    {"mitmJapanese", &TfrmMain::mitmJapaneseClick},
    {"mitmScreenshot", &TfrmMain::mitmScreenshotClick},
    {"mitmRemap", &TfrmMain::mitmRemapClick},
    {"mitmLoadDefaults", &TfrmMain::mitmLoadDefaultsClick},
    {"mitmOpenHelp", &TfrmMain::mitmOpenHelpClick},
    {"mitmAbout", &TfrmMain::mitmAboutClick},
    {"pmSaveSelection", &TfrmMain::mitmSaveSelectionClick},
    {"pmSetResultsStart", &TfrmMain::mitmResultsStartClick},
    {"pmSetResultsEnd", &TfrmMain::mitmResultsEndClick},
    {"pmClearMarkers", &TfrmMain::mitmClearMarkersClick},
};

} // namespace

// The order matters. BindCommands needs both the menu items from CreateMenus and tabcResults from
// CreateComponents.
TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent),
      FPrompter(std::make_unique<TWidgetPrompter>(this))
{
    setObjectName("frmMain");
    InitialiseResources();
    QApplication::setApplicationName(Q(rsApplicationTitle));
    CreateComponents();
    CreateMenus();
    BindCommands();
    setAcceptDrops(true);
    setMinimumSize(400, 400);
    // The window is 20 pixels taller than the client area to hold the menu bar: 1122 by 691.
    resize(DesignClientSize.width(), DesignClientSize.height() + 20);
    // As an application-wide filter, every key and shortcut event of every window passes through
    // eventFilter.
    qApp->installEventFilter(this); // the key preview
    // FormCreate
    FTrafficLight = TTrafficLight::None;
    // For example, the title is "KorvanZeb Viewer" followed by a space and the build's version
    // text.
    setWindowTitle(Q(rsApplicationTitle.Text() + " " + AppVersionText()));
}

// FormClose returns early once FClosed is set, so a window already closed does not run its close
// work again here.
TfrmMain::~TfrmMain()
{
    FormClose();
    FToaster.reset(); // FormDestroy
}

// An icon name maps to a resource path; for example, "zoom_in" becomes ":/kzeb/zoom_in.png".
// Clicks go through RunCommand, so they are dropped while loading or after close, and a
// std::exception becomes an error box.
QToolButton* TfrmMain::CreateSpeedButton(QWidget* Parent, const char* Name, QRect Geometry, const char* Icon,
    const std::string& Hint, void (TfrmMain::*Click)())
{
    auto* button = Named(new QToolButton(Parent), Name);
    button->setGeometry(Geometry);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // Space and the arrows stay with the window's keys
    button->setIcon(QIcon(QString(":/kzeb/") + Icon + ".png"));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(Q(Hint));
    connect(button, &QToolButton::clicked, this,
        [this, Click] { RunCommand([this, Click] { (this->*Click)(); }); });
    return button;
}

void TfrmMain::CreateComponents()
{
    // Widgets are placed at design coordinates on pnlClient. FAnchors then moves or stretches them
    // with the client's edges as the window resizes.
    pnlClient = Named(new QWidget(this), "pnlClient");
    pnlClient->resize(DesignClientSize);
    FAnchors = new TFormAnchors(pnlClient);
    setCentralWidget(pnlClient);

    ScrollBox1 = Named(new QScrollArea(pnlClient), "ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setGeometry(0, 0, 390, 647);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FAnchors->Anchor(ScrollBox1, akLeft | akTop | akBottom);
    // The content starts at the scroll box's size. AdjustLeftMargins later resizes it so that the
    // scroll box scrolls when the window is low.
    ScrollBox1Content = Named(new QWidget, "ScrollBox1Content");
    ScrollBox1Content->resize(390, 647);
    ScrollBox1->setWidget(ScrollBox1Content);

    pnlDisplay = CreatePanel(ScrollBox1Content, "pnlDisplay", {3, 8, 368, 207}, true);
    lblCurrentSource = Named(new QLabel(Q(rsCurrentSourceNone), ScrollBox1Content), "lblCurrentSource");
    // Plain text, so a source name is never read as rich text.
    lblCurrentSource->setTextFormat(Qt::PlainText);
    QFont italic = lblCurrentSource->font();
    italic.setItalic(true);
    lblCurrentSource->setFont(italic);
    lblCurrentSource->move(8, 322);
    lblCurrentSource->adjustSize();

    // GroupBox2 and grpDeckCtrl share one place at y 224, and both stay hidden. InitialiseViewer
    // moves the grid pages up into that place.
    GroupBox2 = Named(new QGroupBox(Q(rsAnalysisControls), ScrollBox1Content), "GroupBox2");
    GroupBox2->setGeometry(4, 224, 367, 57);
    btnStartAnalysis = Named(new QPushButton(GroupBox2), "btnStartAnalysis");
    btnStopAnalysis = Named(new QPushButton(GroupBox2), "btnStopAnalysis");
    connect(btnStartAnalysis, &QPushButton::clicked, this,
        [this] { RunCommand([this] { btnStartAnalysisClick(); }); });
    connect(btnStopAnalysis, &QPushButton::clicked, this,
        [this] { RunCommand([this] { btnStopAnalysisClick(); }); });
    GroupBox2->setEnabled(false);
    GroupBox2->hide();
    grpDeckCtrl = Named(new QGroupBox(ScrollBox1Content), "grpDeckCtrl");
    grpDeckCtrl->setGeometry(4, 224, 367, 57);
    grpDeckCtrl->hide();

    GridPageControl = Named(new QTabWidget(ScrollBox1Content), "GridPageControl");
    GridPageControl->setGeometry(4, 347, 367, 277);
    GridPageControl->setMaximumHeight(277);
    auto* compactTabs = new TCompactTabsStyle;
    // QWidget::setStyle does not take ownership of the style; parenting it to the tab bar frees it
    // with the bar.
    compactTabs->setParent(GridPageControl->tabBar());
    GridPageControl->tabBar()->setStyle(compactTabs);
    SummarySheet = Named(new QWidget, "SummarySheet");
    AdvancedSheet = Named(new QWidget, "AdvancedSheet");
    OverallSheet = Named(new QWidget, "OverallSheet");
    GridPageControl->addTab(SummarySheet, Q(rsAnalysisSummary));
    GridPageControl->addTab(AdvancedSheet, Q(rsAdvancedInformation));
    GridPageControl->addTab(OverallSheet, Q(rsCompleteSummary));
    // Switching between the summary, advanced and overall pages refreshes the display.
    connect(GridPageControl, &QTabWidget::currentChanged, this,
        [this] { RunCommand([this] { UpdateDisplay(); }); });

    // tabcResults is a bare tab bar with no page widgets. It starts with one tab and is hidden,
    // and the graph panel sits below it.
    tabcResults = Named(new QTabBar(pnlClient), "tabcResults");
    tabcResults->setGeometry(390, 0, 722, 514);
    tabcResults->setStyleSheet("QTabBar::tab { min-width: 50px; }");
    tabcResults->setExpanding(false);
    tabcResults->setDrawBase(false);
    tabcResults->setFocusPolicy(Qt::NoFocus);
    tabcResults->addTab("1");
    tabcResults->hide();
    FAnchors->Anchor(tabcResults, AnchorsAll);

    pnlGraph = CreatePanel(pnlClient, "pnlGraph", {390, 20, 722, 494}, true);
    FAnchors->Anchor(pnlGraph, AnchorsAll);

    pnlGraphControls = CreatePanel(pnlClient, "pnlGraphControls", {390, 513, 722, 24}, false);
    FAnchors->Anchor(pnlGraphControls, AnchorsLeftRightBottom);
    btnStartReplay = CreateSpeedButton(pnlGraphControls, "btnStartReplay", {0, 0, 32, 24}, "start_replay",
        rsHintStartReplay, &TfrmMain::btnStartReplayClick);
    btnStopReplay = CreateSpeedButton(pnlGraphControls, "btnStopReplay", {32, 0, 32, 24}, "stop_replay",
        rsHintStopReplay, &TfrmMain::btnStopReplayClick);
    btnReplay1Sec = CreateSpeedButton(pnlGraphControls, "btnReplay1Sec", {64, 0, 32, 24}, "replay_one_second",
        rsHintReplay1Sec, &TfrmMain::btnReplay1SecClick);
    btnReplayRegion = CreateSpeedButton(pnlGraphControls, "btnReplayRegion", {96, 0, 32, 24}, "replay_region",
        rsHintReplayRegion, &TfrmMain::btnReplayRegionClick);
    btnZoomOut = CreateSpeedButton(pnlGraphControls, "btnZoomOut", {128, 0, 32, 24}, "zoom_out",
        rsHintZoomOut, &TfrmMain::btnZoomOutClick);
    btnZoomIn = CreateSpeedButton(
        pnlGraphControls, "btnZoomIn", {160, 0, 32, 24}, "zoom_in", rsHintZoomIn, &TfrmMain::btnZoomInClick);
    btnScreenshot = CreateSpeedButton(pnlGraphControls, "btnScreenshot", {226, 0, 32, 24}, "screenshot",
        rsHintScreenshot, &TfrmMain::btnScreenshotClick);
    pnlTrafficLight = CreatePanel(pnlGraphControls, "pnlTrafficLight", {298, 0, 125, 24}, false);
    pnlTrafficLight->setToolTip(Q(rsHintTrafficLight));
    imTrafficLight = Named(new QLabel(pnlTrafficLight), "imTrafficLight");
    imTrafficLight->setGeometry(4, 4, 16, 16);
    lblTrafficLight = Named(new QLabel(pnlTrafficLight), "lblTrafficLight");
    lblTrafficLight->setTextFormat(Qt::PlainText);
    lblTrafficLight->setGeometry(24, 0, 101, 24);
    QFont bold = lblTrafficLight->font();
    bold.setBold(true);
    lblTrafficLight->setFont(bold);
    pnlTrafficLight->hide();
    btnLinkTabs = CreateSpeedButton(pnlGraphControls, "btnLinkTabs", {660, 0, 32, 24}, "link", rsHintLinkTabs,
        &TfrmMain::btnLinkTabsClick);
    btnLinkTabs->setEnabled(false);
    btnLinkTabs->hide();
    // btnOpenFile and btnCloseFile share the slot at x 690. btnCloseFile starts hidden, so only
    // the open button shows at first.
    btnOpenFile = CreateSpeedButton(pnlGraphControls, "btnOpenFile", {690, 0, 32, 24}, "open_file",
        rsHintOpenFile, &TfrmMain::btnOpenFileClick);
    btnCloseFile = CreateSpeedButton(pnlGraphControls, "btnCloseFile", {690, 0, 32, 24}, "close_file",
        rsHintCloseFile, &TfrmMain::btnCloseFileClick);
    btnCloseFile->hide();
    // The right-hand buttons keep their distance to the row's right edge; the traffic light's right
    // edge keeps its distance to the middle of the row.
    auto* rowAnchors = new TFormAnchors(pnlGraphControls);
    for (QToolButton* button : {btnLinkTabs, btnOpenFile, btnCloseFile})
        rowAnchors->Anchor(button, akRight | akTop);
    rowAnchors->Anchor(pnlTrafficLight, akMiddle | akTop);

    pnlFrameSequenceDisplay = CreatePanel(pnlClient, "pnlFrameSequenceDisplay", {390, 538, 722, 88}, false);
    FAnchors->Anchor(pnlFrameSequenceDisplay, AnchorsLeftRightBottom);
    Panel4 = CreatePanel(pnlClient, "Panel4", {416, 623, 676, 24}, false);
    FAnchors->Anchor(Panel4, AnchorsLeftRightBottom);
    // Navigation buttons are 16 by 16 pixels with 12-pixel icons. The caution buttons keep to the
    // left edge and the failure buttons to the right edge.
    auto navigationButton = [this](const char* name, int x, const char* icon, const std::string& hint,
                                void (TfrmMain::*click)(), int anchors) {
        QToolButton* button = CreateSpeedButton(pnlClient, name, {x, 626, 16, 16}, icon, hint, click);
        button->setIconSize(QSize(12, 12));
        FAnchors->Anchor(button, anchors);
        return button;
    };
    btnPrevCaution = navigationButton("btnPrevCaution", 387, "previous_caution", rsHintPrevCaution,
        &TfrmMain::btnPrevCautionClick, akLeft | akBottom);
    btnNextCaution = navigationButton("btnNextCaution", 400, "next_caution", rsHintNextCaution,
        &TfrmMain::btnNextCautionClick, akLeft | akBottom);
    btnPrevFailure = navigationButton("btnPrevFailure", 1090, "previous_failure", rsHintPrevFailure,
        &TfrmMain::btnPrevFailureClick, akRight | akBottom);
    btnNextFailure = navigationButton("btnNextFailure", 1103, "next_failure", rsHintNextFailure,
        &TfrmMain::btnNextFailureClick, akRight | akBottom);

    StatusBar1 = Named(new QStatusBar(pnlClient), "StatusBar1");
    StatusBar1->setGeometry(0, 647, 1122, 24);
    StatusBar1->setSizeGripEnabled(false);
    FAnchors->Anchor(StatusBar1, AnchorsLeftRightBottom);
    // Fixed widths give 400 + 310 + 300 = 1010 pixels of the 1122-pixel bar.
    const int panelWidths[3] = {400, 310, 300};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setFixedWidth(panelWidths[i]);
        StatusBar1->addWidget(StatusPanels[i]);
    }
    StatusPanels[0]->setText(Q(rsNoResultsLoaded));

    btnCancelLoad = Named(new QPushButton(Q(rsCancel), pnlClient), "btnCancelLoad");
    btnCancelLoad->setGeometry(104, 649, 83, 20);
    FAnchors->Anchor(btnCancelLoad, akLeft | akBottom);
    btnCancelLoad->hide();
    // This button alone skips RunCommand. RunCommand drops every command while Loading() is true,
    // and cancel must work during a load.
    connect(btnCancelLoad, &QPushButton::clicked, this, [this] { btnCancelLoadClick(); });
    ProgressBar1 = Named(new QProgressBar(pnlClient), "ProgressBar1");
    ProgressBar1->setGeometry(192, 650, 200, 17);
    ProgressBar1->setRange(0, 100);
    FAnchors->Anchor(ProgressBar1, akLeft | akBottom);
    ProgressBar1->hide();

    pnlLiveDisplay = CreatePanel(pnlClient, "pnlLiveDisplay", {744, 8, 368, 207}, true);
    pnlLiveDisplay->hide();

    // Timer handlers do not go through RunCommand, so they also run during a load and after
    // FClosed until stopped. Only a std::exception is caught and shown. A timer does not fire
    // until start() is called: tmrMain starts here, tmrOpenFile in InitialiseViewer, and tmrReplay
    // stays stopped.
    auto makeTimer = [this](const char* name, int interval, void (TfrmMain::*handler)()) {
        auto* timer = Named(new QTimer(this), name);
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& error) {
                ShowError(error.what());
            }
        });
        return timer;
    };
    tmrMain = makeTimer("tmrMain", 200, &TfrmMain::tmrMainTimer);
    tmrMain->start();
    tmrReplay = makeTimer("tmrReplay", 50, &TfrmMain::tmrReplayTimer);
    tmrOpenFile = makeTimer("tmrOpenFile", 50, &TfrmMain::tmrOpenFileTimer);

    dlgOpenFile.Kind = TFileDialogSettings::fdOpen;
    dlgSaveFile.Kind = TFileDialogSettings::fdSave;
}

// Entries are added in list order. A parent must come before its children, since FMenus.at throws
// std::out_of_range for a parent not yet made. An empty Parent puts a menu on the menu bar. Every
// radio entry joins the single exclusive MaskGroup, so checking one unchecks the others.
void TfrmMain::CreateMenus()
{
    mnuMain = menuBar();
    mnuMain->setObjectName("mnuMain");
    MaskGroup = new QActionGroup(this);
    MaskGroup->setExclusive(true);
    auto addEntry = [this](const TMenuEntry& entry, QWidget* parentWidget) {
        QAction* action = nullptr;
        // An entry without a caption, such as a separator, gets empty text.
        const QString caption = entry.Caption ? Q(entry.Caption->Text()) : QString();
        if (entry.Kind == TMenuEntryKind::TopMenu || entry.Kind == TMenuEntryKind::SubMenu) {
            QMenu* menu = Named(new QMenu(caption, parentWidget), entry.Identifier);
            if (auto* bar = qobject_cast<QMenuBar*>(parentWidget))
                bar->addMenu(menu);
            else
                static_cast<QMenu*>(parentWidget)->addMenu(menu);
            // Each menu is recorded both in FMenus and, through its menu action, in FMenuItems
            // below. So MenuItem finds menus too.
            FMenus.emplace(entry.Identifier, menu);
            action = menu->menuAction();
        } else if (entry.Kind == TMenuEntryKind::Separator) {
            action = static_cast<QMenu*>(parentWidget)->addSeparator();
        } else {
            action = static_cast<QMenu*>(parentWidget)->addAction(caption);
            // FactoryKey is read as Latin-1 key text, so the factory shortcut applies before any
            // remapping.
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.FactoryKey)));
        }
        action->setObjectName(entry.Identifier);
        if (entry.Flags & mefRadio) {
            action->setCheckable(true);
            MaskGroup->addAction(action);
        }
        // setChecked has no effect on an action that is not checkable, so mefChecked only counts
        // for radio entries.
        action->setChecked(entry.Flags & mefChecked);
        action->setVisible(!(entry.Flags & mefHidden));
        FMenuItems.emplace(entry.Identifier, action);
    };
    for (const TMenuEntry& entry : MainMenuEntries())
        addEntry(entry, *entry.Parent ? static_cast<QWidget*>(FMenus.at(entry.Parent)) : mnuMain);
    pmnuGraph = Named(new QMenu(this), "pmnuGraph");
    // Every popup entry goes straight into pmnuGraph; the entry's Parent is not consulted.
    for (const TMenuEntry& entry : GraphPopupEntries())
        addEntry(entry, pmnuGraph);
}

void TfrmMain::BindCommands()
{
    for (const auto& [identifier, handler] : MenuHandlers) {
        QAction* action = MenuItem(identifier);
        connect(action, &QAction::triggered, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    }
    // A hidden item's shortcut does not fire in Qt; Close Current Tab keeps its key through a window
    // shortcut that follows the item's key.
    QAction* closeTab = MenuItem("mitmCloseTab");
    // The shortcut starts with the item's current key. The connection below copies each later key
    // change, so a remapped key still closes the tab.
    FCloseTabKey = new QShortcut(closeTab->shortcut(), this);
    connect(
        FCloseTabKey, &QShortcut::activated, this, [this] { RunCommand([this] { mitmCloseTabClick(); }); });
    connect(closeTab, &QAction::changed, FCloseTabKey,
        [this, closeTab] { FCloseTabKey->setKey(closeTab->shortcut()); });
    // A tab switch runs the leaving handler and then the arrival handler, always as a pair and in
    // that order.
    connect(tabcResults, &QTabBar::currentChanged, this, [this] {
        RunCommand([this] {
            pctrlResultsChanging();
            pctrlResultsPageChanged();
        });
    });
}

// Qt triggers neither action when a key is ambiguous, meaning two actions hold it. This runs
// instead the first enabled command that holds the key, in menu order, and returns true to swallow
// the event. Unambiguous keys return false and take Qt's normal path.
bool TfrmMain::RunSharedKey(QObject* Receiver, QEvent* Event)
{
    if (Event->type() != QEvent::Shortcut)
        return false;
    const auto* press = static_cast<QShortcutEvent*>(Event);
    // Only the keys of this window's menu; an ambiguous key of a dialog is the dialog's matter.
    const auto* item = qobject_cast<QAction*>(Receiver);
    // An action counts only if FMenuItems holds that same object under its object name, so popup
    // and dialog actions with other names are left alone.
    const bool menuKey =
        Receiver == FCloseTabKey || (item && MenuItem(item->objectName().toStdString()) == item);
    if (!press->isAmbiguous() || !menuKey)
        return false;
    // trigger() fires triggered, so the command still passes through RunCommand. When no command
    // is found the event is swallowed all the same.
    if (QAction* first = FirstCommandHolding(press->key(), *mnuMain))
        first->trigger();
    return true;
}

// Searches depth first in the order the menus show. For example, if a File item and a later View
// item share a key, the File item is returned.
QAction* TfrmMain::FirstCommandHolding(const QKeySequence& Key, const QWidget& Menu) const
{
    const QAction* closeTab = MenuItem("mitmCloseTab");
    for (QAction* item : Menu.actions()) {
        // A menu's own key runs nothing: only the commands below it count.
        if (const QMenu* subItems = item->menu()) {
            if (QAction* found = FirstCommandHolding(Key, *subItems))
                return found;
        } else if (item->shortcut() == Key &&
            (item->isEnabled() || (item == closeTab && FCloseTabKey->isEnabled()))) {
            return item;
        }
    }
    return nullptr;
}

// Returns nullptr for an identifier that was never added or has been erased.
QAction* TfrmMain::MenuItem(std::string_view Identifier) const
{
    const auto found = FMenuItems.find(Identifier);
    return found == FMenuItems.end() ? nullptr : found->second;
}

QMenu* TfrmMain::Menu(std::string_view Identifier) const
{
    const auto found = FMenus.find(Identifier);
    return found == FMenus.end() ? nullptr : found->second;
}

// Returns the controller slot of the current tab, which may be empty, or nullptr outside 0 to
// TabCount - 1.
TZebController* TfrmMain::CurrentController() const
{
    const int tab = CurrentTab();
    return tab >= 0 && tab < TabCount ? FControllers[tab].get() : nullptr;
}

// currentIndex is -1 when the bar has no current tab; std::max turns that into tab 0.
int TfrmMain::CurrentTab() const { return std::max(tabcResults->currentIndex(), 0); }

// Commands are dropped silently while loading or after close. A std::exception becomes an error
// box; other exception types propagate to the caller.
void TfrmMain::RunCommand(const std::function<void()>& Command)
{
    if (Loading() || FClosed)
        return;
    try {
        Command();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void TfrmMain::ShowError(const std::string& Text) { FPrompter->ErrorBox(rsErrorTitle, Text); }

void TfrmMain::ShowEntryError(const std::string& Text)
{
    // An entry that cannot be shown is found while a view paints, where no box may open: the box waits
    // for the event loop. The reader tells of each pictures or mask file once, so few texts ever come;
    // those that come while a box waits or is open are shown after it, one box at a time.
    if (FClosed)
        return;
    FEntryErrorsWaiting.push_back(Text);
    // While the flag is set, one queued call is already pending and will drain the list, so a
    // second call is not queued.
    if (FEntryErrorQueued)
        return;
    FEntryErrorQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            while (!FEntryErrorsWaiting.empty() && !FClosed) {
                const std::string text = std::move(FEntryErrorsWaiting.front());
                FEntryErrorsWaiting.pop_front();
                ShowError(text);
            }
            // If the window closed during the loop, the texts still waiting are dropped.
            FEntryErrorsWaiting.clear();
            FEntryErrorQueued = false;
        },
        Qt::QueuedConnection);
}

// The sequence is: settings and toaster, the entry-error handler, menu pruning, settings load and
// session restore, per-tab reset, then the views. The views exist only from here on; until then
// FGraph and the other views are null.
void TfrmMain::InitialiseViewer()
{
    // Settings and toaster.
    FSettings = std::make_unique<TSettings>();
    FToaster = std::make_unique<TToaster>(this);
    SetEntryErrorHandler([this](const std::string& Text) { ShowEntryError(Text); });
    // The deck controls and the screenshot viewer are not part of this viewer.
    for (const char* removed : {"mitmRewind", "mitmPlay", "mitmStop", "mitmFFwd", "mitmViewScreenshots"}) {
        // Deleting an action also removes it from its menu. The map entry goes too, so MenuItem
        // returns nullptr for it from now on.
        delete FMenuItems.at(removed);
        FMenuItems.erase(FMenuItems.find(std::string_view(removed)));
    }
    // The submenu's action leaves FMenuItems before the menu is deleted, because a menu's own
    // action is deleted with it.
    FMenuItems.erase(FMenuItems.find(std::string_view("mitmDeckControls")));
    delete FMenus.at("mitmDeckControls");
    FMenus.erase(FMenus.find(std::string_view("mitmDeckControls")));
    MenuItem("mitmSaveImage")->setVisible(false);
    // The grids take the place of the hidden box above them.
    GridPageControl->move(GridPageControl->x(), 224);
    // Settings and the session file.
    FSettings->Load();
    std::error_code failed;
    const std::filesystem::path directory = PerUserConfigDirectory();
    std::filesystem::create_directories(directory, failed);
    if (!failed && std::filesystem::is_directory(directory)) {
        // The session file is "kzebxviewer.xml" in the per-user config folder. If that folder
        // cannot be made, the name stays empty and FormClose skips SaveSession.
        XMLPropStorageFileName = (directory / "kzebxviewer.xml").string();
        RestoreSession();
    }
    // Per-tab state.
    for (int tab = 0; tab < TabCount; ++tab) {
        FStatusTexts[tab] = {rsNoResultsLoaded, "", ""};
        FControllers[tab].reset();
        FViewStates[tab] = TTabViewState{};
    }
    // The views, each filling its panel.
    FGraph = CreateViewOn<TZebGraph>(pnlGraph, "FGraph", "");
    // A right-click on the graph opens pmnuGraph at the click, converted to screen coordinates.
    FGraph->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGraph, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { pmnuGraph->popup(FGraph->mapToGlobal(at)); });
    FFrameSequence = CreateViewOn<TZebFrameSequenceDisplay>(
        pnlFrameSequenceDisplay, "FFrameSequence", rsHintFrameSequence);
    FLargeImage = CreateViewOn<TZebLargeImageDisplay>(pnlDisplay, "FLargeImage", "");
    FLiveImage = CreateViewOn<TZebLargeImageDisplay>(pnlLiveDisplay, "FLiveImage", rsHintLiveVideo);
    // Only the live image has ShowNoResultsText turned off here.
    FLiveImage->ShowNoResultsText = false;
    FScrollBar = CreateViewOn<TZebScrollBar>(Panel4, "FScrollBar", rsHintScrollBar);
    FSummaryGrid = CreateViewOn<TZebSummaryInformationGrid>(SummarySheet, "FSummaryGrid", rsHintSummaryGrid);
    FAdvancedGrid =
        CreateViewOn<TZebAdvancedInformationGrid>(AdvancedSheet, "FAdvancedGrid", rsHintAdvancedGrid);
    FOverallGrid = CreateViewOn<TZebOverallInformationGrid>(OverallSheet, "FOverallGrid", rsHintOverallGrid);
    // The overall page waits for a set of several streams; the options that need results wait too.
    GridPageControl->setTabVisible(GridPageControl->indexOf(OverallSheet), false);
    GridPageControl->setCurrentIndex(0);
    MenuItem("mitmCautions")->setEnabled(false);
    MenuItem("mitmDiagnostics")->setEnabled(false);
    // Records the display panel's design size: 207 pixels high and 368 wide.
    FDisplayHeight = pnlDisplay->height();
    FDisplayWidth = pnlDisplay->width();
    // The hand-off list is opened by this timer, once the window is up.
    tmrOpenFile->start();
    // The viewer's own layout, then the first refresh.
    ConfigureViewerLayout();
    UpdateDisplay();
}

void TfrmMain::ConfigureViewerLayout()
{
    // The grid pages grow by 16 pixels, for example from 277 to 293 in both maximum and actual
    // height.
    GridPageControl->setMaximumHeight(GridPageControl->maximumHeight() + 16);
    GridPageControl->resize(GridPageControl->width(), GridPageControl->height() + 16);
    // The tab bar moves up 6 pixels. The graph's top moves down 10 while its bottom stays: with
    // the form's geometry, y goes from 20 to 30 and the height from 494 to 484.
    FAnchors->SetGeometry(tabcResults, FAnchors->Geometry(tabcResults).translated(0, -6));
    FAnchors->SetGeometry(pnlGraph, FAnchors->Geometry(pnlGraph).adjusted(0, 10, 0, 0));
    lblCurrentSource->hide();
    for (const char* hidden :
        {"mitmSaveCSV", "MenuItem8", "mitmSaveCertificate", "mitmKZEBCert", "mitmPrintCertificate",
            "mitmPrint", "mitmSettings", "MenuItem12", "MenuItem9", "MenuItem15", "mitmSetTimecode"})
        MenuItem(hidden)->setVisible(false);
    for (const char* disabled : {"mitmSaveCSV", "mitmKZEBCert", "mitmSaveCertificate", "mitmPrintCertificate",
             "mitmPrint", "mitmSettings", "mitmSetTimecode"})
        MenuItem(disabled)->setEnabled(false);
    // Setting this true makes the HideResultTabs call below take its hiding branch exactly once.
    FResultTabsShown = true;
    FNextTrafficLightTime = FClock();
    HideResultTabs();
    FTabsLinked = true;
    FPreviousTab = 0;
}

void TfrmMain::HideResultTabs()
{
    // Later calls, with the tabs already hidden, only refit the graph's height (Down 0).
    int graphDown = 0;
    if (FResultTabsShown) {
        tabcResults->hide();
        btnLinkTabs->setEnabled(false);
        btnLinkTabs->hide();
        // With the form's geometry, the graph then moves from y 30 to 14, and PlaceGraph stretches
        // it to the controls row at 513, giving a height of 499.
        graphDown = -16;
        pnlLiveDisplay->raise();
        FResultTabsShown = false;
    }
    PlaceGraph(graphDown);
}

void TfrmMain::PlaceGraph(int Down)
{
    QRect graph = FAnchors->Geometry(pnlGraph).translated(0, Down);
    // The graph's bottom always meets the top of the graph controls row, whatever Down moved.
    graph.setHeight(FAnchors->Geometry(pnlGraphControls).y() - graph.y());
    FAnchors->SetGeometry(pnlGraph, graph);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShownOnce)
        return;
    FShownOnce = true;
    // Only on the first show: the height drops to 570 while the width is kept.
    resize(width(), 570);
    // Centred at the size it is shown at (the window is not on screen yet, so it does not jump).
    if (const QScreen* screen = this->screen()) {
        QRect outline = frameGeometry();
        // Centred on the screen's available area, which leaves out areas such as the task bar.
        outline.moveCenter(screen->availableGeometry().center());
        move(outline.topLeft());
    }
    // The client area follows the new height at once, so the graph fit below sees the final layout.
    if (QLayout* frame = layout())
        frame->activate();
    HideResultTabs();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (QLayout* frame = layout())
        frame->activate();
    KeepPanelOnForm(pnlLiveDisplay, pnlLiveDisplay->x(), pnlLiveDisplay->y());
    // The live panel is pulled back inside the client first, then the margins and scroll content
    // follow the new height.
    AdjustLeftMargins();
}

// Clamps a panel to the client. For example, on a 1000-pixel client, a 368-wide panel at x 744
// ends at 1111, beyond 999, so X becomes 1000 - 368 = 632. The right-edge shift comes after the
// zero clamp, so a panel wider than the client gets a negative X.
void TfrmMain::KeepPanelOnForm(QWidget* Panel, int X, int Y)
{
    const int right = X + Panel->width() - 1;
    const int bottom = Y + Panel->height() - 1;
    X = std::max(X, 0);
    Y = std::max(Y, 0);
    if (pnlClient->width() - 1 < right)
        X = pnlClient->width() - Panel->width();
    if (StatusBar1->y() < bottom)
        Y = StatusBar1->y() - Panel->height() - 1;
    Panel->move(X, Y);
}

void TfrmMain::AdjustLeftMargins()
{
    const int bottom = GridPageControl->y() + GridPageControl->height();
    // For example, with the pages at y 224 and 293 high, their bottom is at 517. A 570-high window
    // gives 525, which is not below 517, so the margin is 12; a 550-high window gives 505, so the
    // margin is 4.
    const int left = height() - 45 < bottom ? 4 : 12;
    pnlDisplay->move(left, pnlDisplay->y());
    GridPageControl->move(left, GridPageControl->y());
    // The scroll box's content reaches to the pages' bottom, so it scrolls when the window is lower. Its
    // width leaves room for the vertical scroll bar exactly when it scrolls; the viewport's width is no
    // guide, as the scroll box shows or hides its bar only after this resize.
    const int contentHeight = bottom + 4;
    const bool scrolls = contentHeight > ScrollBox1->height();
    const int barWidth = scrolls ? ScrollBox1->verticalScrollBar()->sizeHint().width() : 0;
    ScrollBox1Content->resize(ScrollBox1->width() - barWidth, std::max(contentHeight, ScrollBox1->height()));
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A load is processing events: it must return before its controller may be freed.
    if (Loading()) {
        // The close is refused for now. The cancel tag and FCloseRequested are left for the load
        // to act on.
        btnCancelLoadTag = 1;
        FCloseRequested = true;
        event->ignore();
        return;
    }
    FormClose(); // FormCloseQuery always agrees
    event->accept();
}

void TfrmMain::mitmExitClick() { close(); }

void TfrmMain::FormClose()
{
    if (FClosed)
        return;
    FClosed = true;
    // The entry-error handler is cleared first, so reader errors no longer reach a closing window.
    // The timers then stop so that none of their handlers runs on freed views.
    SetEntryErrorHandler(nullptr);
    tmrMain->stop();
    tmrOpenFile->stop();
    StopReplay();
    // Settings are saved before the session file.
    if (FSettings)
        FSettings->Save();
    if (!XMLPropStorageFileName.empty()) {
        try {
            SaveSession();
        } catch (const std::exception&) {
            // A session file that cannot be written never holds up the close.
        }
    }
    // The views go before the controllers they borrow.
    auto freeView = [](auto*& view) {
        delete view;
        view = nullptr;
    };
    freeView(FGraph);
    freeView(FFrameSequence);
    freeView(FLargeImage);
    freeView(FLiveImage);
    freeView(FScrollBar);
    freeView(FSummaryGrid);
    freeView(FAdvancedGrid);
    freeView(FOverallGrid);
    for (auto& controller : FControllers)
        controller.reset();
    // FClosed stays set, so RunCommand and ShowEntryError do nothing for the rest of the window's
    // life.
    FSettings.reset();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Ambiguous menu keys are settled first, for any watched object.
    if (RunSharedKey(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only key presses aimed at widgets of this window reach FormKeyDown; a dialog's keys pass
        // on. While loading, RunCommand skips the call, consumed stays false and the key goes on
        // normally.
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            bool consumed = false;
            RunCommand([&] { consumed = FormKeyDown(key->key(), key->modifiers()); });
            return consumed;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // During a load, a drag is not accepted, so nothing can be dropped.
    if (event->mimeData()->hasUrls() && !Loading())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    std::vector<std::string> names;
    // QUrl::toLocalFile gives an empty string for a URL that is not a local file, so such an entry
    // arrives as an empty name.
    for (const QUrl& url : event->mimeData()->urls())
        names.push_back(url.toLocalFile().toStdString());
    // The drop is accepted before the files open, even if RunCommand then drops the command.
    event->acceptProposedAction();
    RunCommand([&] { FormDropFiles(names); });
}
