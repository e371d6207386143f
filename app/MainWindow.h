#pragma once
// TfrmMain, the viewer's main window: up to three result streams in tabs over one set of views (trace
// graph, frame strip, large picture, scroll bar, three information grids), the menus, the status bar
// and the traffic light. One class split by concern:
//   MainWindow.cpp          components, menus, layout, start-up and close
//   MainWindowOpen.cpp      opening and closing result sets
//   MainWindowStatus.cpp    the display refresh, the main timer, status bar and traffic light
//   MainWindowCommands.cpp  navigation, marks, masks and zoom commands
//   MainWindowReplay.cpp    the replay
//   MainWindowTabs.cpp      the tab strip and tab linking
//   MainWindowDialogs.cpp   the commands that open dialogs (save, shortcuts, screenshots, help, about)
//
// Ownership: the window owns its controllers; the views and the overall grid only borrow them and are
// given the successor (or nullptr) before a controller is freed. Every command enters through
// RunCommand, which refuses it while a load is processing events and turns an exception into an error
// box, so no exception leaves a slot or event handler.
#include <QMainWindow>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Prompter.h"
#include "app/rules/Replay.h"
#include "app/rules/SessionFileValues.h"
#include "app/rules/TabViewState.h"
#include "app/rules/TrafficLight.h"
#include "results/controller/ZebController.h"

class QAction;
class QActionGroup;
class QFrame;
class QGroupBox;
class QImage;
class QKeySequence;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QShortcut;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TFormAnchors;
class TSettings;
class TToaster;
class TZebAdvancedInformationGrid;
class TZebFrameSequenceDisplay;
class TZebGraph;
class TZebLargeImageDisplay;
class TZebOverallInformationGrid;
class TZebScrollBar;
class TZebSummaryInformationGrid;

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int TabCount = 3;

    // The form's creation (FormCreate): builds every component, menu and timer of the form layout.
    explicit TfrmMain(QWidget* parent = nullptr);
    // FormDestroy: frees the toaster.
    ~TfrmMain() override;

    // --- Start-up, layout and close (MainWindow.cpp) ---
    void InitialiseViewer();
    void ConfigureViewerLayout();
    void HideResultTabs();
    void KeepPanelOnForm(QWidget* Panel, int X, int Y);
    void AdjustLeftMargins();
    void mitmExitClick();
    void pnlDisplayClick() { }

    // Runs one command: refused while a load is processing events; an exception becomes an error box.
    void RunCommand(const std::function<void()>& Command);
    bool Loading() const { return FLoadDepth > 0; }
    // An error box with the fixed title "Error".
    void ShowError(const std::string& Text);
    // The error box of a picture or mask entry that cannot be shown, opened once the paint that met it is
    // over; one that comes while another such box waits or is open is shown after it.
    void ShowEntryError(const std::string& Text);

    // --- Test seams ---
    void SetPrompter(std::unique_ptr<TPrompter> Prompter) { FPrompter = std::move(Prompter); }
    TPrompter& Prompter() { return *FPrompter; }
    // The clock of the traffic-light interval and of the live-following idle rule of new controllers.
    void SetClock(TMonotonicClock Clock) { FClock = std::move(Clock); }
    // Called on every progress callback of a load, before events are processed.
    void SetLoadProgressObserver(std::function<void()> Observer)
    {
        FLoadProgressObserver = std::move(Observer);
    }
    TZebController* Controller(int Tab) const { return FControllers.at(Tab).get(); }
    TZebController* CurrentController() const;
    int CurrentTab() const;
    const std::array<std::string, 3>& StatusTexts(int Tab) const { return FStatusTexts.at(Tab); }
    const TTabViewState& ViewState(int Tab) const { return FViewStates.at(Tab); }
    TTrafficLight TrafficLight() const { return FTrafficLight; }
    TSettings& Settings() { return *FSettings; }
    TToaster& Toaster() { return *FToaster; }
    // The menu item (or menu) with this component name; nullptr for none or a destroyed one.
    QAction* MenuItem(std::string_view Identifier) const;
    QMenu* Menu(std::string_view Identifier) const;

    // --- Opening and closing (MainWindowOpen.cpp) ---
    void OpenResults();
    void BrowseForResults(bool SkipDialog);
    void OpenResultsFile(const std::string& FileName);
    void LoadResultsIntoTab(const std::string& FileName, int Tab);
    void LoadProgress(double Pos, bool& Cancelled);
    void CloseCurrentResults(bool Confirm);
    void CloseTab(bool Confirm);
    void CloseAnalysisSet(bool Confirm);
    bool ExecuteFileDialog(TFileDialogSettings& Dialog);
    void mitmOpenClick() { OpenResults(); }
    void btnOpenFileClick() { OpenResults(); }
    void btnStartAnalysisClick() { BrowseForResults(true); }
    void btnCloseFileClick() { CloseCurrentResults(true); }
    void mitmCloseTabClick() { CloseCurrentResults(true); }
    void btnCancelLoadClick();
    void FormDropFiles(const std::vector<std::string>& FileNames);
    void tmrOpenFileTimer();

    // --- Display refresh, main timer, status bar, traffic light (MainWindowStatus.cpp) ---
    void UpdateDisplay();
    void RefreshDisplay() { UpdateDisplay(); }
    void UpdateStatusBar();
    void UpdateTrafficLight();
    void SetTrafficLight(TTrafficLight Light);
    void tmrMainTimer();
    // What the streams' controllers found in their files since the last tick: a writer that stopped
    // short (told each time), a finished set whose reading stopped at a damaged record (told once per
    // load), a header told anew (the tab's caption and texts follow), another analysis in a stream's
    // files (loaded again from its start, and told, once its header can be read: looked at when
    // LookAtFiles). The boxes come once the window shows the news.
    void ReportStreamNews(bool LookAtFiles);
    void btnStopAnalysisClick() { RefreshDisplay(); }

    // --- Navigation, marks, masks and zoom (MainWindowCommands.cpp) ---
    void btnNextFailureClick();
    void mitmAdvanceClick();
    void btnPrevFailureClick();
    void mitmGoBackClick();
    void btnNextCautionClick();
    void mitmNextCautionClick();
    void btnPrevCautionClick();
    void mitmPreviousCautionClick();
    // The key preview: True when the key was consumed (plain Left and Right arrows).
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void mitmResultsStartClick();
    void mitmResultsEndClick();
    void mitmClearMarkersClick();
    void mitmNoMaskClick();
    void mitmLumMaskClick();
    void mitmRedMaskClick();
    void mitmSpatialMaskClick();
    void SetMaskMenuEnabled(bool Value);
    void btnZoomInClick();
    void mitmZoomInClick();
    void btnZoomOutClick();
    void mitmZoomOutClick();
    void mitmResetZoomClick();
    void mitmDiagnosticsClick();
    void mitmCautionsClick();

    // --- Replay (MainWindowReplay.cpp) ---
    void StartReplay();
    void ToggleReplay();
    void ReplayOneSecond();
    void ReplayMarkedRegion();
    void StopReplay();
    void tmrReplayTimer();
    void btnStartReplayClick();
    void mitmReplayClick();
    void btnReplay1SecClick();
    void mitmReplay1SecClick();
    void btnReplayRegionClick();
    void mitmReplayRegionClick();
    void btnStopReplayClick();

    // --- Tabs (MainWindowTabs.cpp) ---
    void pctrlResultsChanging();
    void pctrlResultsPageChanged();
    void btnLinkTabsClick();
    void ShowResultTabs();
    // The streams of the set in the current tab: the current controller alone (never nullptr) for a set
    // of one results file, else the controller of tab i as stream i (nullptr for a stream not loaded,
    // the first one too); empty without results.
    std::vector<TZebController*> CurrentSetStreams() const;

    // --- Commands that open dialogs (MainWindowDialogs.cpp) ---
    void mitmSaveResultsAsClick();
    void mitmSaveSelectionClick();
    // The save commands are offered for a loaded set while every stream's writer has finished: a copy
    // of a stream still written, or left by a writer that stopped short (and may resume), would pass
    // for a finished stream.
    bool SavingAllowed() const;
    // The save dialog for the current set over First..Last, or why it cannot be saved.
    void SaveCurrentSet(int64_t First, int64_t Last);
    void mitmClipInformationClick();
    void mitmCASValuesClick();
    // Screenshots and help (MainWindowScreenshot.cpp).
    void mitmScreenshotClick();
    void btnScreenshotClick();
    // The window as it is on screen, exactly its width and height, 8-bit RGB.
    QImage CaptureWindow();
    void mitmOpenHelpClick();
    void OpenHelp();
    void mitmRemapClick();
    void mitmLoadDefaultsClick();
    void mitmAboutClick();
    void mitmEnglishClick();
    void mitmJapaneseClick();
    // The session file (shortcuts, window state, dialog folders): read at start-up, written at close.
    void RestoreSession();
    void SaveSession();
    // The session's values of the window: the key of every listed menu item it has, its state and both
    // dialog folders; applying skips values of menu items it does not have.
    TSessionValues CollectSessionValues() const;
    void ApplySessionValues(const TSessionValues& Values);

    // --- Components of the form layout (names as the form has them) ---
    QWidget* pnlClient = nullptr; // the client area: every component below lies on it
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* ScrollBox1Content = nullptr;
    QFrame* pnlDisplay = nullptr;
    QLabel* lblCurrentSource = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Analysis Controls": hidden and disabled in the viewer
    QPushButton* btnStartAnalysis = nullptr;
    QPushButton* btnStopAnalysis = nullptr;
    QGroupBox* grpDeckCtrl = nullptr; // hidden in the viewer
    QTabWidget* GridPageControl = nullptr;
    QWidget* SummarySheet = nullptr;
    QWidget* AdvancedSheet = nullptr;
    QWidget* OverallSheet = nullptr;
    QTabBar* tabcResults = nullptr;
    QFrame* pnlGraph = nullptr;
    QFrame* pnlGraphControls = nullptr;
    QToolButton* btnStartReplay = nullptr;
    QToolButton* btnStopReplay = nullptr;
    QToolButton* btnReplay1Sec = nullptr;
    QToolButton* btnReplayRegion = nullptr;
    QToolButton* btnZoomOut = nullptr;
    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnScreenshot = nullptr;
    QFrame* pnlTrafficLight = nullptr;
    QLabel* imTrafficLight = nullptr;
    QLabel* lblTrafficLight = nullptr;
    QToolButton* btnLinkTabs = nullptr;
    QToolButton* btnOpenFile = nullptr;
    QToolButton* btnCloseFile = nullptr;
    QFrame* pnlFrameSequenceDisplay = nullptr;
    QFrame* Panel4 = nullptr;
    QToolButton* btnPrevCaution = nullptr;
    QToolButton* btnNextCaution = nullptr;
    QToolButton* btnPrevFailure = nullptr;
    QToolButton* btnNextFailure = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> StatusPanels{}; // the status bar's three panels
    QPushButton* btnCancelLoad = nullptr;
    int btnCancelLoadTag = 0; // 1 = the user asked to cancel the load
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* pnlLiveDisplay = nullptr;
    QMenuBar* mnuMain = nullptr;
    QMenu* pmnuGraph = nullptr;
    QActionGroup* MaskGroup = nullptr; // the radio items of "Frame &Mask"
    QTimer* tmrMain = nullptr;
    QTimer* tmrReplay = nullptr;
    QTimer* tmrOpenFile = nullptr;
    int tmrMainTag = 0; // ticks since the last read of growing files
    TFileDialogSettings dlgOpenFile;
    TFileDialogSettings dlgSaveFile;
    // The save-results dialog's own folder: that of the set saved last, for the rest of this run.
    std::string SaveResultsInitialDir;
    std::string XMLPropStorageFileName; // the session file; empty when it is not used this run

    // --- The views (borrow the controllers) ---
    TZebGraph* FGraph = nullptr;
    TZebFrameSequenceDisplay* FFrameSequence = nullptr;
    TZebLargeImageDisplay* FLargeImage = nullptr;
    TZebLargeImageDisplay* FLiveImage = nullptr;
    TZebScrollBar* FScrollBar = nullptr;
    TZebSummaryInformationGrid* FSummaryGrid = nullptr;
    TZebAdvancedInformationGrid* FAdvancedGrid = nullptr;
    TZebOverallInformationGrid* FOverallGrid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;     // FormShow (first show)
    void resizeEvent(QResizeEvent* event) override; // FormResize
    void closeEvent(QCloseEvent* event) override;   // FormCloseQuery and FormClose
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Form layout (MainWindow.cpp).
    void CreateComponents();
    void CreateMenus();
    void BindCommands();
    // A key held by several commands of the menu reaches the toolkit as an ambiguous shortcut, which it
    // would drop, leaving the user none of them. Such a press runs the first of its holders in menu
    // order that can run now (as in menus where a key belongs to the first item holding it), and only
    // it. True when Event was such a press.
    bool RunSharedKey(QObject* Receiver, QEvent* Event);
    // The first command in menu order below Menu (the menu bar or a menu) that holds Key and that a
    // press of Key runs now: an enabled one, or the hidden Close Current Tab, whose key stays live.
    QAction* FirstCommandHolding(const QKeySequence& Key, const QWidget& Menu) const;
    QToolButton* CreateSpeedButton(QWidget* Parent, const char* Name, QRect Geometry, const char* Icon,
        const std::string& Hint, void (TfrmMain::*Click)());
    void FormClose();
    // Moves the graph's panel down by Down pixels and lets it end where the button row begins.
    void PlaceGraph(int Down);

    // Opening and closing (MainWindowOpen.cpp).
    enum class TOpenAction {
        OpenResultsFile,
        LoadIntoTab
    };
    // The extension rule: opens Name (or the results file beside it) or shows its error box.
    void OpenByExtension(const std::string& Name, TOpenAction Action, int Tab);
    // Fills the overall grid with the loaded streams of a set opened into several tabs.
    void FillOverallGrid();
    // Shows the Complete Summary page (filled, first page captioned for its tab) or hides it empty.
    void ShowOverallSheet(bool Shown);
    // Gives the views and the overall grid nothing before a controller is freed.
    void DetachViews();
    void FreeController(int Tab);
    // An emptied tab: its caption and the texts "No Results Loaded", empty, empty.
    void ResetTab(int Tab, const std::string& Caption);
    // Selects a tab without running the tab-change handler (the programmatic changes of open and close).
    void SelectTabQuietly(int Tab);
    // The tab's caption and its analysed-by and analysis texts, from its controller's names.
    void ShowStreamNames(int Tab);
    // Loads a stream into a tab that the user did not ask for now (one that appeared late, or another
    // analysis in a stream's files): the summary page shown stays, and the Complete Summary takes it.
    void LoadStreamUnasked(const std::string& FileName, int Tab);
    // Whether a results file's header can be read whole now, so that loading it shows it rather than
    // an error of a file still being written. A file of another kind counts as readable: loading it
    // tells why it cannot be shown.
    static bool ResultsHeaderReadable(const std::string& FileName);
    // Loads the streams of the set opened by name that were missing and whose files can now be read.
    void LoadLateStreams();
    // Runs a dialog that borrows the current set's controllers; the main timer leaves the sets alone
    // meanwhile (the dialog's own event loop runs it).
    void RunBorrowingDialog(const std::function<void()>& Run);
    friend class TLoadGuard;

    std::unique_ptr<TSettings> FSettings;
    std::unique_ptr<TToaster> FToaster;
    std::unique_ptr<TPrompter> FPrompter;
    TMonotonicClock FClock = &std::chrono::steady_clock::now;
    std::function<void()> FLoadProgressObserver;
    std::array<std::unique_ptr<TZebController>, TabCount> FControllers;
    std::array<std::array<std::string, 3>, TabCount> FStatusTexts;
    std::array<TTabViewState, TabCount> FViewStates;
    std::array<bool, TabCount> FUnreadRecordsReported{}; // of the set in the tab
    // The multi-stream set opened by name, and which of its streams were missing when it was opened:
    // those are looked for while it stays open.
    struct TOpenedSet {
        std::string FileName;
        TTestType TestType = ttNone;
        std::array<bool, TabCount> Missing{};
    } FOpenedSet;
    std::chrono::steady_clock::time_point FNextWatchTime{}; // of the slow look at every stream's files
    int FBorrowingDialogs = 0;                              // open dialogs that borrow controllers
    bool FResultTabsShown = false;
    bool FTabsLinked = true;
    int FPreviousTab = 0;
    std::chrono::steady_clock::time_point FNextTrafficLightTime{};
    int FDisplayHeight = 0;
    int FDisplayWidth = 0;
    TTrafficLight FTrafficLight = TTrafficLight::None;
    bool FShownOnce = false;
    int FLoadDepth = 0;           // loads in progress (their progress callback processes events)
    bool FCloseRequested = false; // the window closes once the load has returned
    bool FClosed = false;
    bool FEntryErrorQueued = false;              // an entry's error box waits for the event loop or is open
    std::deque<std::string> FEntryErrorsWaiting; // the texts of the entry error boxes still to show
    TFormAnchors* FAnchors = nullptr;            // the anchors of the client area's components
    std::map<std::string, QAction*, std::less<>> FMenuItems;
    std::map<std::string, QMenu*, std::less<>> FMenus;
    QShortcut* FCloseTabKey = nullptr; // the key of the hidden Close Current Tab item

    // ---- Members of the commands, replay and tabs files (MainWindowCommands/Replay/Tabs.cpp) ----
public:
    // Test seam of the replay: told of each end-of-pass pause (passes and pauses follow SetClock's clock).
    void SetReplayPause(TReplayPause Pause) { FReplay.SetPause(std::move(Pause)); }
    bool Replaying() const;
    const TReplay& Replay() const { return FReplay; }
    bool TabsLinked() const { return FTabsLinked; }
    bool ResultTabsShown() const { return FResultTabsShown; }
    // The image resource the link button shows since its last click; empty before the first click.
    const std::string& LinkTabsGlyph() const { return FLinkTabsGlyph; }

private:
    // With a controller in the current tab: stops the replay and runs Operation; refreshes in any case.
    void Navigate(void (TZebController::*Operation)());
    // With a controller in the current tab: runs Change on it and refreshes; otherwise nothing happens.
    void ChangeCurrentController(const std::function<void(TZebController&)>& Change);
    // A change of the current tab's marks: while the tabs are linked, every other tab holding a stream
    // takes the new marked section at once, as a tab change would carry it; then the refresh.
    void ChangeMarks(const std::function<void(TZebController&)>& Mark);
    // Runs a zoom change of the graph and remembers the new zoom for the current tab.
    void ChangeGraphZoom(void (TZebGraph::*Change)());
    // The one-second and marked-region replays: a second command stops the running replay.
    void ToggleRangeReplay(TReplayKind Kind);
    // Starts tmrReplay; the running pass is timed from now.
    void StartReplayTimer();
    void SetReplayCaption(const std::string& Caption);

    TReplay FReplay{[this] { return FClock(); }};
    std::string FLinkTabsGlyph;
};
