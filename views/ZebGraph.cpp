// Life and gestures of the trace graph: creation, zoom, clicks, press-and-hold, drags, kinetic
// scrolling, the wheel and the legend switches. Gestures only move the controller's current frame
// (which marks it for the main window's refresh); legend, zoom and diagnostics changes repaint here.
#include "views/ZebGraph.h"

#include "results/controller/ZebController.h"
#include "settings/ResourceStrings.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Set as the widget's tooltip; event() hides it unless the pointer is over the legend column.
TResourceString rsClickToToggleGraphTraces{
    "zebgraph.rsclicktotogglegraphtr", "Click to toggle graph traces on or off"};

constexpr int HoldDelay = 500;  // ms before the first repeat of a held press
constexpr int HoldRepeat = 100; // ms between repeats
// These are kinetic step intervals in ms: scrolling starts at no less than KineticStart, and stops
// once the interval grows beyond KineticSlowest.
constexpr int KineticStart = 10;
constexpr int KineticSlowest = 150;
constexpr int LegendBoxSize = 12;

// Drag targets are computed in 64 bits and clamped here, so a long drag near either end of the
// frame range does not wrap around.
int32_t ClampToInt32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

TZebGraph::TZebGraph(QWidget* parent)
    : QWidget(parent)
{
    setToolTip(QString::fromStdString(rsClickToToggleGraphTraces.Text()));
    setMouseTracking(true); // hover moves decide the hint and end a drag's speed measurement
    // Declares that the paint covers every pixel, so Qt skips erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FKineticTimer.setInterval(KineticStart);
    FHoldTimer.setInterval(HoldDelay);
    connect(&FKineticTimer, &QTimer::timeout, this, &TZebGraph::KineticTimer);
    connect(&FHoldTimer, &QTimer::timeout, this, &TZebGraph::HoldTimer);
}

TZebGraph::~TZebGraph() { StopTimers(); }

void TZebGraph::SetController(TZebController* controller)
{
    if (controller != FController)
        StopTimers();
    FController = controller;
}

void TZebGraph::StopTimers()
{
    FKineticTimer.stop();
    FHoldTimer.stop();
}

// Worked example: ZoomIn from 64 asks for 128, which is rejected, so Zoom stays 64. Halving from
// 0.5 stops after 12 steps at about 0.000122, since the next value is below MinZoom.
void TZebGraph::SetZoom(double z)
{
    if (z >= MinZoom && z < ZoomLimit)
        Zoom = z;
}

void TZebGraph::ZoomIn()
{
    SetZoom(Zoom * 2);
    update();
}

void TZebGraph::ZoomOut()
{
    SetZoom(Zoom / 2);
    update();
}

void TZebGraph::ResetZoom()
{
    SetZoom(0.5);
    update();
}

bool TZebGraph::ToggleDiagnostics()
{
    ShowDiagnostics = !ShowDiagnostics;
    update();
    return ShowDiagnostics;
}

void TZebGraph::mousePressEvent(QMouseEvent* event)
{
    // The event handlers pass on plain integer coordinates, so tests can call MouseDown, MouseMove
    // and MouseUp directly.
    const QPoint at = event->position().toPoint();
    MouseDown(event->button(), at.x(), at.y());
}

void TZebGraph::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    MouseMove(at.x(), at.y());
}

void TZebGraph::mouseReleaseEvent(QMouseEvent* event)
{
    MouseUp(event->button(), event->position().toPoint().x());
}

void TZebGraph::wheelEvent(QWheelEvent* event)
{
    if (MouseWheel(event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}

bool TZebGraph::event(QEvent* event)
{
    // The hint shows only over the legend column.
    if (event->type() == QEvent::ToolTip && !FShowHint) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TZebGraph::MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton || FButtonDown || !FController)
        return;
    bool legendHit = false;
    for (size_t k = 0; k < FLegendBoxes.size(); ++k) {
        const QPoint box = FLegendBoxes[k];
        // The bounds are strict, so a box's border pixels do not count. Every box hit is toggled.
        if (box.x() < x && x < box.x() + LegendBoxSize && box.y() < y && y < box.y() + LegendBoxSize) {
            FShowTrace[k] = !FShowTrace[k];
            legendHit = true;
        }
    }
    if (legendHit) {
        update();
        return;
    }
    // A press outside the legend starts a click, hold or drag. The hold timer runs at its
    // first-repeat delay until MouseUp, MouseMove or HoldTimer acts.
    FController->CancelReplay();
    FHoldTimer.setInterval(HoldDelay);
    FHoldTimer.start();
    FKineticTimer.stop();
    FDownX = x;
    FDownFrame = FController->GetCurrentFrame();
    FDragPeak = 0;
    FLastDragDelta = 0; // a drag's speed is measured from this press only
    FButtonDown = true;
}

void TZebGraph::MouseMove(int x, int y)
{
    if (!FController)
        return;
    // The hint area takes box 0's horizontal extent and runs from box 0's top to box 4's bottom.
    const QPoint first = FLegendBoxes[0], last = FLegendBoxes[4];
    FShowHint =
        first.x() < x && x < first.x() + LegendBoxSize && first.y() < y && y < last.y() + LegendBoxSize;
    // The interval stays above 200 only until HoldTimer first fires and switches it to HoldRepeat.
    // Once repeats begin, moves no longer drag.
    if (FButtonDown && FHoldTimer.interval() > 200) {
        FHoldTimer.stop();
        const int dx = x - FDownX;
        // The speed is the negated movement since the previous move. Example: a previous dx of 20
        // and a new dx of 50 give -30, a 30-pixel move right.
        FDragSpeed = -(FLastDragDelta + dx);
        FLastDragDelta = -dx;
        // Worked example at Zoom 0.5 (4 pixels per frame): dragging 40 pixels right moves 10
        // frames back from the frame under the press.
        const int32_t target = ClampToInt32(int64_t(FDownFrame) - Rnd64(dx / (8.0 * Zoom)));
        // MouseUp treats a press whose peak is still 0 as a click.
        if (target > FDragPeak)
            FDragPeak = target;
        FController->SetCurrentFrame(target);
    } else {
        // A move without dragging resets the baseline, so a later drag's speed is measured from
        // here.
        FLastDragDelta = 0;
    }
}

void TZebGraph::MouseUp(Qt::MouseButton button, int x)
{
    if (button != Qt::LeftButton) {
        FButtonDown = false;
        return;
    }
    if (!FButtonDown)
        return;
    FHoldTimer.stop();
    if (FController) {
        if (FDragPeak == 0) {
            // A click steps one frame toward the side of the cursor line it landed on.
            FController->StepFrames(x < FCursorX ? -1 : +1);
        } else if (std::abs(FDragSpeed) > 30) {
            // Faster flicks start with shorter intervals: a speed of 35 gives 15 ms, and 45 or
            // more gives KineticStart.
            FKineticTimer.setInterval(std::max(KineticStart, 50 - std::abs(FDragSpeed)));
            FKineticTimer.start();
        }
    }
    // Closed even when the controller went away during the press, so the next press is not ignored.
    FButtonDown = false;
}

void TZebGraph::HoldTimer()
{
    FKineticTimer.stop();
    FHoldTimer.stop();
    // Each repeat steps toward the side of the cursor where the press began.
    if (FController && FButtonDown) {
        FHoldTimer.setInterval(HoldRepeat);
        FController->StepFrames(FDownX < FCursorX ? -1 : +1);
    }
    if (FButtonDown)
        FHoldTimer.start();
}

void TZebGraph::KineticTimer()
{
    FKineticTimer.stop();
    if (!FController)
        return;
    // Positive speeds (leftward flicks) step forward; any other speed steps back.
    FController->StepFrames(FDragSpeed > 10 ? +1 : -1);
    // Each step lengthens the interval by a tenth, 10 to 11 to 12 to 13 ms and so on, until it
    // passes KineticSlowest and the scroll stops.
    const int interval = Rnd(FKineticTimer.interval() / 10.0 + FKineticTimer.interval());
    FKineticTimer.setInterval(interval);
    if (interval <= KineticSlowest)
        FKineticTimer.start();
}

bool TZebGraph::MouseWheel(int delta)
{
    if (!FController)
        return false;
    // Worked example: Zoom 0.5 gives 1 frame per notch and 0.125 gives 4. Zoom 2 rounds to 0,
    // which is raised to 1.
    int step = Rnd(1.0 / (Zoom * 2.0));
    if (step == 0)
        step = 1;
    if (delta > 0)
        FController->StepFrames(-step);
    else if (delta < 0)
        FController->StepFrames(step);
    // A zero delta moves nothing but is still reported as handled.
    return true;
}
