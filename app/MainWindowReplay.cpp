// TfrmMain: the replay of the whole set, of one second around the cursor and of the marked region. The
// replay only moves the current controller's frame; the main timer repaints the views.
#include "app/MainWindow.h"

#include <QAction>
#include <QTimer>

#include "settings/ResourceStrings.h"
#include "views/ZebGraph.h"

namespace {

TResourceString rsStartReplay{"main.rsstartreplay", "Start Replay"};
TResourceString rsStopReplay{"main.rsstopreplay", "Stop Replay"};

} // namespace

bool TfrmMain::Replaying() const { return tmrReplay->isActive(); }

void TfrmMain::StartReplayTimer()
{
    tmrReplay->start();
    FReplay.PassStartsNow();
}

void TfrmMain::SetReplayCaption(const std::string& Caption)
{
    if (QAction* Item = MenuItem("mitmReplay"))
        Item->setText(QString::fromStdString(Caption));
}

void TfrmMain::StartReplay()
{
    tmrReplay->stop();
    TZebController* C = CurrentController();
    if (!C) {
        SetReplayCaption(rsStartReplay);
        return;
    }
    FGraph->StopTimers();
    const bool Started = FReplay.Prepare(*C, TReplayKind::WholeSet);
    if (!Started) {
        SetReplayCaption(rsStartReplay);
        return;
    }
    StartReplayTimer();
    SetReplayCaption(rsStopReplay);
}

void TfrmMain::ToggleReplay()
{
    if (Replaying())
        StopReplay();
    else
        StartReplay();
}

void TfrmMain::ToggleRangeReplay(TReplayKind Kind)
{
    if (Replaying()) {
        StopReplay();
        return;
    }
    TZebController* C = CurrentController();
    if (!C)
        return;
    FGraph->StopTimers();
    // The menu caption stays as it is: only the whole-set replay and StopReplay change it.
    if (FReplay.Prepare(*C, Kind))
        StartReplayTimer();
}

void TfrmMain::ReplayOneSecond() { ToggleRangeReplay(TReplayKind::OneSecond); }
void TfrmMain::ReplayMarkedRegion() { ToggleRangeReplay(TReplayKind::MarkedRegion); }

void TfrmMain::StopReplay()
{
    // The refreshes of a one-second replay leave the graph on the frame the replay started from; once it
    // stops, the graph joins the other views on the current frame. After the close no view is left to
    // refresh, and UpdateDisplay does nothing.
    const bool GraphHeldBack = FReplay.OneSecond();
    tmrReplay->stop();
    FReplay.Finish();
    if (FGraph) // nullptr once the window has closed
        FGraph->StopTimers();
    SetReplayCaption(rsStartReplay);
    if (GraphHeldBack)
        UpdateDisplay();
}

void TfrmMain::tmrReplayTimer()
{
    if (FReplay.Tick(CurrentController()) == TReplayTick::Stopped)
        StopReplay();
}

void TfrmMain::btnStartReplayClick() { StartReplay(); }
void TfrmMain::mitmReplayClick() { ToggleReplay(); }
void TfrmMain::btnReplay1SecClick() { ReplayOneSecond(); }
void TfrmMain::mitmReplay1SecClick() { ReplayOneSecond(); }
void TfrmMain::btnReplayRegionClick() { ReplayMarkedRegion(); }
void TfrmMain::mitmReplayRegionClick() { ReplayMarkedRegion(); }
void TfrmMain::btnStopReplayClick() { StopReplay(); }
