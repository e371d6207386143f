// TfrmMain: the navigation, marks, masks and zoom commands of the menus, the graph buttons and the
// graph's pop-up menu, and the plain arrow keys of the key preview.
#include "app/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/MainTexts.h"
#include "app/rules/TabLinking.h"
#include "settings/Settings.h"
#include "views/ZebGraph.h"

namespace {

TResourceString rsHideDiagnostics{"main.rshidediagnostics", "Hide Diagnostics"};
TResourceString rsShowDiagnostics{"main.rsshowdiagnostics", "Show Diagnostics"};

} // namespace

void TfrmMain::Navigate(void (TZebController::*Operation)())
{
    if (TZebController* C = CurrentController()) {
        StopReplay();
        (C->*Operation)();
    }
    UpdateDisplay();
}

void TfrmMain::btnNextFailureClick() { Navigate(&TZebController::GotoNextFailure); }
void TfrmMain::mitmAdvanceClick() { Navigate(&TZebController::GotoNextFailure); }
void TfrmMain::btnPrevFailureClick() { Navigate(&TZebController::GotoPreviousFailure); }
void TfrmMain::mitmGoBackClick() { Navigate(&TZebController::GotoPreviousFailure); }
void TfrmMain::btnNextCautionClick() { Navigate(&TZebController::GotoNextIncident); }
void TfrmMain::mitmNextCautionClick() { Navigate(&TZebController::GotoNextIncident); }
void TfrmMain::btnPrevCautionClick() { Navigate(&TZebController::GotoPreviousIncident); }
void TfrmMain::mitmPreviousCautionClick() { Navigate(&TZebController::GotoPreviousIncident); }

bool TfrmMain::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    TZebController* C = CurrentController();
    // Keypad arrows carry the keypad flag; they count as plain arrows. Any other modifier leaves the key
    // to the menu shortcuts (failure and caution navigation by default).
    if (!C || (Shift & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int Step = Key == Qt::Key_Left ? -1 : Key == Qt::Key_Right ? 1 : 0;
    if (Step == 0)
        return false;
    StopReplay();
    C->StepFrames(Step);
    UpdateDisplay();
    return true;
}

void TfrmMain::ChangeCurrentController(const std::function<void(TZebController&)>& Change)
{
    if (TZebController* C = CurrentController()) {
        Change(*C);
        UpdateDisplay();
    }
}

void TfrmMain::ChangeMarks(const std::function<void(TZebController&)>& Mark)
{
    ChangeCurrentController([this, &Mark](TZebController& C) {
        Mark(C);
        if (!FTabsLinked)
            return;
        // Linked tabs judge every stream on the section shown: waiting for a tab change to carry it
        // would leave the other streams' verdicts on a section the user has left.
        for (int Tab = 0; Tab < TabCount; ++Tab)
            if (TZebController* Other = Controller(Tab); Other && Other != &C)
                CarryMarks(C, *Other);
    });
}

void TfrmMain::mitmResultsStartClick()
{
    ChangeMarks([](TZebController& C) { C.SetMarkedStart(C.GetCurrentFrame()); });
}

void TfrmMain::mitmResultsEndClick()
{
    ChangeMarks([](TZebController& C) { C.SetMarkedEnd(C.GetCurrentFrame()); });
}

void TfrmMain::mitmClearMarkersClick()
{
    ChangeMarks([](TZebController& C) { C.ClearMarks(); });
}

void TfrmMain::mitmNoMaskClick()
{
    ChangeCurrentController([](TZebController& C) { C.SetOverlayMask(zebmtNone); });
}

void TfrmMain::mitmLumMaskClick()
{
    ChangeCurrentController([](TZebController& C) { C.SetOverlayMask(zebmtPredLumMask); });
}

void TfrmMain::mitmRedMaskClick()
{
    ChangeCurrentController([](TZebController& C) { C.SetOverlayMask(zebmtPredRedMask); });
}

void TfrmMain::mitmSpatialMaskClick()
{
    ChangeCurrentController([](TZebController& C) { C.SetOverlayMask(zebmtPredSpatialMask); });
}

void TfrmMain::SetMaskMenuEnabled(bool Value)
{
    Menu("mitmMask")->menuAction()->setEnabled(Value);
    // A disabled submenu does not reliably silence its items' shortcuts: the items follow it.
    MaskGroup->setEnabled(Value);
}

void TfrmMain::ChangeGraphZoom(void (TZebGraph::*Change)())
{
    // The graph repaints itself; no refresh follows.
    (FGraph->*Change)();
    FViewStates[CurrentTab()].Zoom = FGraph->Zoom;
}

void TfrmMain::btnZoomInClick() { ChangeGraphZoom(&TZebGraph::ZoomIn); }
void TfrmMain::mitmZoomInClick() { ChangeGraphZoom(&TZebGraph::ZoomIn); }
void TfrmMain::btnZoomOutClick() { ChangeGraphZoom(&TZebGraph::ZoomOut); }
void TfrmMain::mitmZoomOutClick() { ChangeGraphZoom(&TZebGraph::ZoomOut); }
void TfrmMain::mitmResetZoomClick() { ChangeGraphZoom(&TZebGraph::ResetZoom); }

void TfrmMain::mitmDiagnosticsClick()
{
    const bool Shown = FGraph->ToggleDiagnostics();
    // The refresh never rewrites this caption, so after a tab change it may name the other tab's state.
    MenuItem("mitmDiagnostics")
        ->setText(QString::fromStdString(Shown ? rsHideDiagnostics : rsShowDiagnostics));
    FViewStates[CurrentTab()].ShowDiagnostics = Shown;
}

void TfrmMain::mitmCautionsClick()
{
    QAction* Item = MenuItem("mitmCautions");
    if (TZebController* C = CurrentController()) {
        const bool Shown = C->ToggleCautionsEnabled();
        Item->setText(QString::fromStdString(Shown ? rsHideCautionBand : rsShowCautionBand));
        // Every set loaded later in this run starts with the band as the user left it.
        FSettings->ShowCautionBand = Shown;
    } else {
        Item->setEnabled(false);
    }
    UpdateDisplay();
}
