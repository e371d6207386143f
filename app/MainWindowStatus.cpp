// TfrmMain: the one display refresh, the main timer that follows growing files, the status bar and
// the traffic light.
#include "app/MainWindow.h"

#include "app/MainTexts.h"
#include "app/rules/TrafficLight.h"
#include "results/controller/SetCompleteness.h"
#include "results/files/ZebFileSource.h"
#include "settings/TextFormat.h"
#include "views/ZebAdvancedInformationGrid.h"
#include "views/ZebFrameSequenceDisplay.h"
#include "views/ZebGraph.h"
#include "views/ZebLargeImageDisplay.h"
#include "views/ZebOverallInformationGrid.h"
#include "views/ZebScrollBar.h"
#include "views/ZebSummaryInformationGrid.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <vector>

namespace {

// Writes a menu item's state only when it differs, so an unchanged item is not redrawn.
void SetEnabledIfDifferent(QAction* item, bool enabled)
{
    if (item->isEnabled() != enabled)
        item->setEnabled(enabled);
}

} // namespace

void TfrmMain::UpdateDisplay()
{
    if (FClosed)
        return;
    TZebController* current = CurrentController();
    FSummaryGrid->SetController(current);
    FAdvancedGrid->SetController(current);
    switch (GridPageControl->currentIndex()) {
    case 0:
        FSummaryGrid->update();
        break;
    case 1:
        FAdvancedGrid->update();
        break;
    case 2:
        FOverallGrid->update();
        break;
    }
    QAction* cautions = MenuItem("mitmCautions");
    bool savingAllowed = false;
    bool customStandard = false;
    if (current) {
        int width = current->AnalysisArea() == aaDSDual ? static_cast<int>(std::lrint(FDisplayWidth / 1.8))
                                                        : FDisplayWidth;
        const double aspect = current->GetAspectRatio();
        // A header without a usable aspect keeps the panel's start-up height.
        int height = aspect > 0 && std::isfinite(aspect) ? static_cast<int>(std::lrint(1.0 / aspect * width))
                                                         : FDisplayHeight;
        // A picture taller than the start-up one would push the summary pages down and bring up the
        // left column's scroll bar at the window's own size: it keeps the start-up height and narrows.
        if (height > FDisplayHeight) {
            height = FDisplayHeight;
            width = static_cast<int>(std::lrint(FDisplayHeight * aspect));
        }
        pnlDisplay->resize(width, height);
        const bool band = current->GetCautionsEnabled();
        cautions->setText(QString::fromStdString(band ? rsHideCautionBand : rsShowCautionBand));
        cautions->setCheckable(true);
        cautions->setChecked(band);
        cautions->setEnabled(true);
        MenuItem("mitmDiagnostics")->setEnabled(true);
        MenuItem("mitmClipInformation")->setEnabled(true);
        if (current->State() != zebsAnalysing && current->HasMask()) {
            SetMaskMenuEnabled(true);
            QAction* checked = MenuItem("mitmNoMask");
            switch (current->OverlayMask()) {
            case zebmtPredLumMask:
                checked = MenuItem("mitmLumMask");
                break;
            case zebmtPredRedMask:
                checked = MenuItem("mitmRedMask");
                break;
            case zebmtPredSpatialMask:
                checked = MenuItem("mitmSpatialMask");
                break;
            default:
                break;
            }
            if (!checked->isChecked())
                checked->setChecked(true);
        } else {
            SetMaskMenuEnabled(false);
        }
        savingAllowed = SavingAllowed();
        customStandard = current->Results().Header().CustomAnalysis;
    } else {
        pnlDisplay->resize(pnlDisplay->width(), FDisplayHeight);
        cautions->setText(QString::fromStdString(rsShowCautionBand));
        cautions->setChecked(false);
        cautions->setEnabled(false);
        MenuItem("mitmDiagnostics")->setEnabled(false);
        MenuItem("mitmClipInformation")->setEnabled(false);
        SetMaskMenuEnabled(false);
    }
    FLargeImage->SetController(current);
    FLargeImage->update();
    const TTabViewState& view = FViewStates[CurrentTab()];
    FGraph->SetController(current);
    FGraph->SetZoom(view.Zoom);
    FGraph->ShowDiagnostics = view.ShowDiagnostics;
    if (!FReplay.OneSecond())
        FGraph->update();
    FScrollBar->SetController(current);
    FScrollBar->update();
    FFrameSequence->SetController(current);
    FFrameSequence->update();
    UpdateStatusBar();
    SetEnabledIfDifferent(MenuItem("mitmSaveSelection"), savingAllowed);
    SetEnabledIfDifferent(MenuItem("pmSaveSelection"), savingAllowed);
    if (MenuItem("mitmSaveResultsAs")->isEnabled() != savingAllowed) {
        MenuItem("mitmSaveResultsAs")->setEnabled(savingAllowed);
        MenuItem("mitmSaveCSV")->setEnabled(savingAllowed);
    }
    if (ProgressBar1->isVisible())
        ProgressBar1->hide();
    if (MenuItem("mitmCASValues")->isVisible() != customStandard)
        MenuItem("mitmCASValues")->setVisible(customStandard);
    const int top = pnlDisplay->height() + 16;
    for (QWidget* below : {static_cast<QWidget*>(GroupBox2), static_cast<QWidget*>(grpDeckCtrl),
             static_cast<QWidget*>(GridPageControl)})
        below->move(below->x(), top);
    lblCurrentSource->move(lblCurrentSource->x(), GroupBox2->y() + GroupBox2->height() + 8);
    AdjustLeftMargins();
    // Paint what changed; input waits, so no command runs inside another.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::UpdateStatusBar()
{
    const auto& texts = FStatusTexts[CurrentTab()];
    for (int i = 0; i < 3; ++i)
        StatusPanels[i]->setText(QString::fromStdString(texts[i]));
}

void TfrmMain::tmrMainTimer()
{
    // A load processes events, and a dialog that borrows the set's controllers runs its own event loop:
    // reading, reloading or closing a set under either would pull a controller away. The timer keeps
    // running, and the first tick after them does the work.
    if (FClosed || Loading() || FBorrowingDialogs > 0)
        return;
    tmrMain->stop();
    tmrMain->setInterval(10);
    const bool readNow = tmrMain->interval() * tmrMainTag > 20;
    const bool watchNow = FClock() >= FNextWatchTime;
    if (watchNow)
        FNextWatchTime = FClock() + TZebController::WatchInterval;
    bool stateChanged = false; // of any tab: the current set's save commands may depend on it
    for (int i = 0; i < TabCount; ++i) {
        TZebController* controller = FControllers[i].get();
        if (!controller)
            continue;
        const TZebState stateBefore = controller->State();
        if (controller->State() == zebsAnalysing && readNow) {
            controller->UpdateLiveState(false);
            if (i == CurrentTab())
                controller->SetNeedRefresh(true);
        }
        if (watchNow)
            controller->WatchFiles();
        stateChanged = stateChanged || controller->State() != stateBefore;
    }
    tmrMainTag = readNow ? 0 : tmrMainTag + 1;
    pnlLiveDisplay->hide();
    if (TZebController* current = CurrentController()) {
        tmrMain->setInterval(current->State() == zebsAnalysing ? 10 : 5);
        if (current->Condition() == TStreamCondition::MarkedForDeletion) {
            CloseCurrentResults(false);
            ShowError(rsAnalysisTerminated);
        }
    }
    if (TZebController* current = CurrentController(); current && stateChanged)
        current->SetNeedRefresh(true);
    if (TZebController* current = CurrentController(); current && current->NeedRefresh()) {
        current->SetNeedRefresh(false);
        UpdateDisplay();
    }
    if (FClock() > FNextTrafficLightTime) {
        UpdateTrafficLight();
        FNextTrafficLightTime = FClock() + std::chrono::milliseconds(500);
    }
    ReportStreamNews(watchNow);
    if (watchNow)
        LoadLateStreams();
    if (!FClosed)
        tmrMain->start();
}

void TfrmMain::ReportStreamNews(bool LookAtFiles)
{
    std::vector<std::string> reports;
    std::vector<int> reloads;
    for (int i = 0; i < TabCount; ++i) {
        TZebController* controller = FControllers[i].get();
        if (!controller)
            continue;
        const TStreamNews news = controller->TakeNews();
        if (news.NamesChanged)
            ShowStreamNames(i);
        if (news.WriterStopped)
            reports.push_back(
                FormatText(rsWriterStopped, {controller->FileName(), controller->GetFrameCount()}));
        // A finished set whose reading stopped at a damaged record shows only what came before it: the
        // user is told once per set, so that what was kept never passes for the whole set.
        if (const uint32_t unread = controller->RecordsLeftUnread();
            unread > 0 && !FUnreadRecordsReported[i]) {
            FUnreadRecordsReported[i] = true;
            reports.push_back(FormatText(
                rsRecordsLeftUnread, {controller->FileName(), controller->GetFrameCount(), unread}));
        }
        // Another analysis is loaded once its header can be read, looked at with the set's files; until
        // then the old one stays, without pictures (none of the new analysis may show beside it).
        if (LookAtFiles && controller->Condition() == TStreamCondition::AnotherAnalysis &&
            ResultsHeaderReadable(controller->FileName()))
            reloads.push_back(i);
    }
    if (reports.empty() && reloads.empty())
        return;
    for (const int tab : reloads) {
        if (!FControllers[tab])
            continue;
        const std::string name = FControllers[tab]->FileName();
        LoadStreamUnasked(name, tab);
        reports.push_back(FormatText(rsAnotherAnalysis, {name}));
    }
    // Behind the boxes the window already shows what they say: the verdict of partial results, and the
    // light of what was read of the set.
    UpdateTrafficLight();
    // The boxes come after the walk over the tabs: a box processes events, which may close a tab.
    for (const std::string& report : reports)
        ShowError(report);
}

void TfrmMain::UpdateTrafficLight()
{
    const std::vector<TZebController*> streams = CurrentSetStreams();
    if (streams.empty()) {
        SetTrafficLight(TTrafficLight::None);
        return;
    }
    // A stream without frames has no verdict yet: a set still waiting for its first record is no PASS.
    std::vector<TResultsStatus> results;
    for (const TZebController* stream : streams)
        if (stream)
            results.push_back(stream->GetFrameCount() > 0 ? stream->GetMarkedResult() : rstNone);
    SetTrafficLight(SetTrafficLightOf(results, SetReadWhole(streams)));
}

void TfrmMain::SetTrafficLight(TTrafficLight Light)
{
    if (Light == FTrafficLight)
        return;
    FTrafficLight = Light;
    struct TLightLook {
        const TResourceString* Text;
        QColor Colour;
        const char* Image;
    };
    static const TLightLook looks[] = {
        {&rsTrafficPass, QColor(60, 224, 60), ":/kzeb/pass.png"},
        {&rsTrafficCaution, QColor(255, 128, 0), ":/kzeb/caution.png"},
        {&rsTrafficFail, QColor(255, 0, 0), ":/kzeb/fail.png"},
    };
    if (Light == TTrafficLight::None) {
        pnlTrafficLight->hide();
        // The icon would otherwise keep a verdict that no longer holds: that of a set closed, or a PASS
        // of a set now known to be damaged.
        QApplication::setWindowIcon(QIcon());
        return;
    }
    const TLightLook& look = looks[static_cast<int>(Light) - 1];
    const QPixmap image(look.Image);
    imTrafficLight->setPixmap(image);
    lblTrafficLight->setText(QString::fromStdString(look.Text->Text()));
    QPalette colours = lblTrafficLight->palette();
    colours.setColor(QPalette::WindowText, look.Colour);
    lblTrafficLight->setPalette(colours);
    pnlTrafficLight->show();
    QApplication::setWindowIcon(QIcon(image));
}
