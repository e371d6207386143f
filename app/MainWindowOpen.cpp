// TfrmMain: opening result sets (dialog, drop, start-up hand-off), loading one stream into a tab with
// progress and Cancel, and closing a tab or a whole set.
#include "app/MainWindow.h"

#include "app/MainTexts.h"
#include "app/rules/OpenPlan.h"
#include "results/files/ResultsFileNaming.h"
#include "results/files/ZebFileSource.h"
#include "settings/Settings.h"
#include "settings/TextFormat.h"
#include "views/ZebAdvancedInformationGrid.h"
#include "views/ZebFrameSequenceDisplay.h"
#include "views/ZebGraph.h"
#include "views/ZebLargeImageDisplay.h"
#include "views/ZebOverallInformationGrid.h"
#include "views/ZebScrollBar.h"
#include "views/ZebSummaryInformationGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <filesystem>

namespace {

TResourceString rsHandOffNotCleared{"main.rshandoffnotcleared",
    "The result files handed over for opening could not be removed from the settings file, so they will "
    "be opened again at the next start. %s"};

bool FileExists(const std::string& name)
{
    std::error_code ignored;
    return !name.empty() && std::filesystem::exists(name, ignored) &&
        !std::filesystem::is_directory(name, ignored);
}

// A tab caption shows the text as it is: "&" would otherwise mark a shortcut letter.
QString PlainCaption(const std::string& text) { return QString::fromStdString(text).replace("&", "&&"); }

} // namespace

// Marks a load in progress: commands, drops and tab clicks are refused while its progress callback
// processes events, and a close request waits until the outermost load has returned.
class TLoadGuard {
public:
    explicit TLoadGuard(TfrmMain& Window)
        : FWindow(Window),
          FTabsWereEnabled(Window.tabcResults->isEnabled())
    {
        ++FWindow.FLoadDepth;
        FWindow.tabcResults->setEnabled(false);
    }
    ~TLoadGuard()
    {
        FWindow.tabcResults->setEnabled(FTabsWereEnabled);
        if (--FWindow.FLoadDepth == 0 && FWindow.FCloseRequested)
            QMetaObject::invokeMethod(&FWindow, &QWidget::close, Qt::QueuedConnection);
    }
    TLoadGuard(const TLoadGuard&) = delete;
    TLoadGuard& operator=(const TLoadGuard&) = delete;

private:
    TfrmMain& FWindow;
    bool FTabsWereEnabled;
};

void TfrmMain::OpenResults() { BrowseForResults(false); }

bool TfrmMain::ExecuteFileDialog(TFileDialogSettings& Dialog)
{
    if (!FPrompter->ExecuteFileDialog(Dialog))
        return false;
    // A name typed without an extension gets the dialog's default one.
    if (!Dialog.DefaultExt.empty() && std::filesystem::path(Dialog.FileName).extension().empty())
        Dialog.FileName += Dialog.DefaultExt;
    // The dialog opens next time in the folder of its own last choice (the session file keeps it).
    Dialog.InitialDir = std::filesystem::path(Dialog.FileName).parent_path().string();
    return true;
}

void TfrmMain::BrowseForResults(bool SkipDialog)
{
    tabcResults->setEnabled(false);
    struct TEnableTabs {
        QTabBar* Tabs;
        ~TEnableTabs() { Tabs->setEnabled(true); }
    } enableTabs{tabcResults};
    dlgOpenFile.Title = rsViewResult;
    dlgOpenFile.Filter = rsResultsFilter;
    if (!SkipDialog && !ExecuteFileDialog(dlgOpenFile))
        return;
    StopReplay();
    CloseCurrentResults(false);
    UpdateDisplay();
    const std::string name = dlgOpenFile.FileName;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    OpenByExtension(name, TOpenAction::OpenResultsFile, 0);
}

void TfrmMain::OpenByExtension(const std::string& Name, TOpenAction Action, int Tab)
{
    const TRoute route = RouteByExtension(Name, FileExists);
    switch (route.Kind) {
    case TRouteKind::Open:
        if (Action == TOpenAction::OpenResultsFile)
            OpenResultsFile(route.FileName);
        else
            LoadResultsIntoTab(route.FileName, Tab);
        break;
    case TRouteKind::NoVxrForVxp:
        ShowError(rsNoVxrForVxp);
        break;
    case TRouteKind::NoVxrForVxm:
        ShowError(rsNoVxrForVxm);
        break;
    case TRouteKind::Nothing:
        break;
    }
}

void TfrmMain::OpenResultsFile(const std::string& FileName)
{
    TLoadGuard loading(*this);
    // The header alone decides how many tabs the set fills. The reader borrows the result set, so it
    // is declared after it and goes first.
    auto results = std::make_unique<TResults>();
    auto source = std::make_unique<TzebFileSource>(
        ChangeFileExtension(FileName, std::string(ResultsExtension)), results.get());
    if (!source->Open()) {
        ShowError(rsErrorReadingResultsFile);
        return;
    }
    const TTestType testType = source->Header().TestType;
    const int count = ResultsFileCount(testType);
    CloseCurrentResults(false);
    FOpenedSet = {};
    if (count > 1) {
        FOpenedSet.FileName = FileName;
        FOpenedSet.TestType = testType;
        for (int i = 0; i < std::min(count, TabCount) && !FCloseRequested; ++i) {
            const std::string name = ResultsFileName(FileName, ResultsFileSuffix(testType, i), testType);
            if (FileExists(name))
                LoadResultsIntoTab(name, i);
            // A stream missing now may be written later, as its analysis starts: it is looked for.
            FOpenedSet.Missing[i] = !FControllers[i];
        }
        // A tab the set left empty (the current one of a set opened before) would hide the new set.
        if (!CurrentController())
            SelectTabQuietly(0);
        ShowOverallSheet(true);
        ShowResultTabs();
        UpdateDisplay();
    } else {
        // The set goes into tab 0: it must be the tab shown once the strip is hidden.
        SelectTabQuietly(0);
        HideResultTabs();
        ShowOverallSheet(false);
        LoadResultsIntoTab(FileName, 0);
    }
}

void TfrmMain::FillOverallGrid()
{
    if (!FControllers[0])
        return;
    const int streams = std::min(FControllers[0]->GetResultsFileCount(), TabCount);
    for (int i = 0; i < streams; ++i)
        if (FControllers[i])
            FOverallGrid->AddController(FControllers[i].get());
}

void TfrmMain::ShowOverallSheet(bool Shown)
{
    FOverallGrid->Clear();
    GridPageControl->setTabVisible(GridPageControl->indexOf(OverallSheet), Shown);
    GridPageControl->setTabText(0, QString::fromStdString(Shown ? rsTabSummary : rsAnalysisSummary));
    if (Shown)
        FillOverallGrid();
}

void TfrmMain::LoadResultsIntoTab(const std::string& FileName, int Tab)
{
    ProgressBar1->setTextVisible(false);
    if (!FileExists(FileName) || FCloseRequested || Tab < 0 || Tab >= TabCount)
        return;
    TLoadGuard loading(*this);
    {
        const QSignalBlocker quiet(tabcResults);
        while (tabcResults->count() < Tab + 1)
            tabcResults->addTab(QString::number(tabcResults->count() + 1));
    }
    FStatusTexts[Tab][0] = rsLoadingResults;
    UpdateDisplay();
    btnCancelLoadTag = 0;
    btnCancelLoad->show();
    ProgressBar1->setValue(ProgressBar1->minimum());
    ProgressBar1->show();
    btnCancelLoad->repaint();
    ProgressBar1->repaint();
    // Whatever fails from here on, also the report of an error: the bar and Cancel go, and the views
    // show what the tab holds.
    struct TLoadEnd {
        TfrmMain& Window;
        ~TLoadEnd()
        {
            Window.ProgressBar1->hide();
            Window.btnCancelLoad->hide();
            Window.UpdateDisplay();
            if (Window.FLargeImage)
                Window.FLargeImage->Refresh();
        }
    } loadEnd{*this};
    FreeController(Tab);
    try {
        SetMaskMenuEnabled(false);
        FControllers[Tab] = std::make_unique<TZebController>(FileName, Tab, FClock);
        FUnreadRecordsReported[Tab] = false;
        TZebController& controller = *FControllers[Tab];
        controller.SetOnProgress([this](double Pos, bool& Cancelled) { LoadProgress(Pos, Cancelled); });
        if (!controller.Open()) {
            FControllers[Tab].reset();
            throw EReadError(rsErrorReadingResultsFile);
        }
        {
            // Reading processes events: the buttons, the menus and the main timer rest meanwhile.
            pnlGraphControls->setEnabled(false);
            for (QAction* menu : mnuMain->actions())
                menu->setEnabled(false);
            tmrMain->stop();
            struct TResume {
                TfrmMain& Window;
                ~TResume()
                {
                    Window.tmrMain->start();
                    Window.pnlGraphControls->setEnabled(true);
                    for (QAction* menu : Window.mnuMain->actions())
                        menu->setEnabled(true);
                }
            } resume{*this};
            controller.ReadNewFrames();
            controller.SetCautionsEnabled(FSettings->ShowCautionBand);
        }
        controller.SetOnProgress(nullptr);
        ShowStreamNames(Tab);
        GridPageControl->setCurrentIndex(0);
        FStatusTexts[Tab][0] = FileName;
        // A set whose writer was busy as its records were read is followed, also one without records
        // yet or one that already holds its expected total: the writer may write more, and may update
        // the total in place.
        controller.StartWatching();
    } catch (const std::exception& error) {
        ProgressBar1->hide();
        const std::string text = FormatText(rsErrorLoadingFile, {std::string(error.what())});
        FStatusTexts[Tab] = {text, "", ""};
        FreeController(Tab);
        ShowError(text);
    }
}

void TfrmMain::ShowStreamNames(int Tab)
{
    const TZebController& controller = *FControllers[Tab];
    FStatusTexts[Tab][1] = FormatText(rsAnalysedWithLicence, {controller.GetCompanyName()});
    FStatusTexts[Tab][2] = AnalysisDescription(controller.GetAnalysisName(), controller.GetSourceTypeName(),
        controller.GetAnalysisAlgorithmVersion());
    tabcResults->setTabText(Tab, PlainCaption(controller.TabTitle()));
    if (Tab == CurrentTab())
        UpdateStatusBar();
}

bool TfrmMain::ResultsHeaderReadable(const std::string& FileName)
{
    if (!FileExists(FileName))
        return false;
    TResults results; // the reader borrows it, so it is declared first and goes last
    TzebFileSource source(FileName, &results);
    try {
        return source.Open();
    } catch (const EzebFileError&) {
        return true;
    }
}

void TfrmMain::LoadStreamUnasked(const std::string& FileName, int Tab)
{
    const int page = GridPageControl->currentIndex();
    const bool overallShown = GridPageControl->isTabVisible(GridPageControl->indexOf(OverallSheet));
    LoadResultsIntoTab(FileName, Tab);
    GridPageControl->setCurrentIndex(page);
    if (overallShown) {
        FOverallGrid->Clear();
        FillOverallGrid();
    }
    UpdateDisplay();
}

void TfrmMain::LoadLateStreams()
{
    const TTestType testType = FOpenedSet.TestType;
    for (int i = 0; i < TabCount && !FCloseRequested; ++i) {
        if (!FOpenedSet.Missing[i] || FControllers[i])
            continue;
        const std::string name =
            ResultsFileName(FOpenedSet.FileName, ResultsFileSuffix(testType, i), testType);
        if (!ResultsHeaderReadable(name))
            continue;
        FOpenedSet.Missing[i] = false;
        LoadStreamUnasked(name, i);
    }
}

void TfrmMain::LoadProgress(double Pos, bool& Cancelled)
{
    ProgressBar1->setValue(static_cast<int>(std::lrint(ProgressBar1->maximum() * Pos)));
    if (FLoadProgressObserver)
        FLoadProgressObserver();
    QCoreApplication::processEvents();
    Cancelled = btnCancelLoadTag == 1 || FCloseRequested;
}

void TfrmMain::btnCancelLoadClick() { btnCancelLoadTag = 1; }

void TfrmMain::FormDropFiles(const std::vector<std::string>& FileNames)
{
    if (FileNames.empty() || !FileExists(FileNames.front()))
        return;
    StopReplay();
    LoadResultsIntoTab(FileNames.front(), CurrentTab());
}

void TfrmMain::tmrOpenFileTimer()
{
    // Not inside a load's event processing: the timer stays on and opens the list once the load is over.
    if (Loading())
        return;
    tmrOpenFile->stop();
    const TOpenResultFileNames handOff = GetOpenResultFileNames();
    const std::vector<std::string> lines = SplitHandOffList(handOff.Names, TabCount);
    // A name that fails, however it fails, is reported and keeps no later name from opening.
    const auto reportingErrors = [this](const std::function<void()>& Open) {
        try {
            Open();
        } catch (const std::exception& error) {
            ShowError(error.what());
        }
    };
    if (lines.size() == 1) {
        reportingErrors([&] { OpenResultsFile(lines.front()); });
        ShowOverallSheet(false);
    } else if (lines.size() > 1) {
        TLoadGuard loading(*this);
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
            if (!lines[i].empty())
                reportingErrors([&] { OpenByExtension(lines[i], TOpenAction::LoadIntoTab, i); });
        ShowResultTabs();
        ShowOverallSheet(true);
    }
    // Said once, after the sets are open: a read-only settings folder must not keep them from opening.
    if (!handOff.ClearError.empty())
        ShowError(FormatText(rsHandOffNotCleared, {handOff.ClearError}));
}

void TfrmMain::DetachViews()
{
    FOverallGrid->Clear();
    FSummaryGrid->SetController(nullptr);
    FAdvancedGrid->SetController(nullptr);
    FLargeImage->SetController(nullptr);
    FGraph->SetController(nullptr);
    FScrollBar->SetController(nullptr);
    FFrameSequence->SetController(nullptr);
}

void TfrmMain::FreeController(int Tab)
{
    if (!FControllers[Tab])
        return;
    DetachViews();
    FControllers[Tab].reset();
}

void TfrmMain::ResetTab(int Tab, const std::string& Caption)
{
    if (Tab < tabcResults->count())
        tabcResults->setTabText(Tab, PlainCaption(Caption));
    FStatusTexts[Tab] = {rsNoResultsLoaded, "", ""};
}

void TfrmMain::SelectTabQuietly(int Tab)
{
    const QSignalBlocker quiet(tabcResults);
    tabcResults->setCurrentIndex(Tab);
    FPreviousTab = Tab;
}

void TfrmMain::CloseCurrentResults(bool Confirm)
{
    if (TZebController* controller = CurrentController()) {
        if (controller->Results().Header().TestType != ttNone)
            CloseAnalysisSet(Confirm);
        else
            CloseTab(Confirm);
    }
    FOverallGrid->Clear();
}

void TfrmMain::CloseTab(bool Confirm)
{
    const int tab = CurrentTab();
    if (FControllers[tab]) {
        if (Confirm && !FPrompter->QuestionBox(rsApplicationTitle, rsCloseTabQuestion))
            return;
        StopReplay();
        FreeController(tab);
        if (Confirm) {
            std::array<bool, TabCount> loaded{};
            for (int i = 0; i < TabCount; ++i)
                loaded[i] = FControllers[i] != nullptr;
            const int tabs = std::min(tabcResults->count(), TabCount);
            SelectTabQuietly(TabAfterClose(tab, std::span<const bool>(loaded.data(), tabs)));
        }
    }
    ResetTab(tab, std::to_string(tab + 1));
    UpdateDisplay();
}

void TfrmMain::CloseAnalysisSet(bool Confirm)
{
    if (!FControllers[0] && !FControllers[1] && !FControllers[2])
        return;
    if (Confirm && !FPrompter->QuestionBox(rsApplicationTitle, rsCloseTabQuestion))
        return;
    StopReplay();
    DetachViews();
    FOpenedSet = {};
    for (int i = 0; i < TabCount; ++i) {
        FControllers[i].reset();
        ResetTab(i, std::to_string(i + 1) + ".");
    }
    {
        const QSignalBlocker quiet(tabcResults);
        while (tabcResults->count() > 1)
            tabcResults->removeTab(tabcResults->count() - 1);
    }
    SelectTabQuietly(0);
    UpdateDisplay();
}
