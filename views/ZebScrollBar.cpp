/*
 * Paints a track and a circular thumb whose left edge is placed from the controller's current
 * frame, and turns mouse input into frame changes on that controller. A press cancels replay,
 * notes where it fell and starts a drag. A move then sets the frame under the pointer, and a
 * release at the press position steps one frame toward the pointer. The thumb position saved at
 * the last paint is what a release compares against.
 */
#include "views/ZebScrollBar.h"

#include "results/controller/ZebController.h"
#include "views/ZebGraphGeometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

TZebScrollBar::TZebScrollBar(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TZebScrollBar::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    if (!HasTrack())
        return; // only the background, filled by the widget
    QPainter painter(this);
    TZebCanvas::TPaintScope scope(FCanvas, painter, *this);
    FCanvas.Brush = {clSkyBlue, bsSolid};
    FCanvas.Pen.Color = clNavy;
    FCanvas.Rectangle(4, 9, w - 8, h - 10);
    const int32_t count = FController ? FController->GetFrameCount() : 0;
    if (count > 1)
        FThumbX = Rnd64((double(FController->GetCurrentFrame()) / (count - 1)) * (w - 16));
    else
        FThumbX = 0;
    FCanvas.Brush = {clSilver, bsSolid};
    FCanvas.Pen.Color = clNavy;
    FCanvas.Ellipse(int(FThumbX), 4, int(FThumbX) + 15, 19);
}

void TZebScrollBar::mousePressEvent(QMouseEvent* event)
{
    if (FController)
        FController->CancelReplay();
    FDownX = event->position().toPoint().x();
    FDragging = true;
}

void TZebScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!FController || !FDragging || !HasTrack())
        return;
    const int x = event->position().toPoint().x();
    const float span = float(FController->GetFrameCount() - 1);
    // The pointer is read against the thumb's centre: x 7.5 gives frame 0 and width - 7.5 gives
    // the last frame.
    const long frame = std::lrintf(span * ((float(x) - 7.5f) / float(width() - 15)));
    FController->SetCurrentFrame(int32_t(
        std::clamp<long>(frame, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

void TZebScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    // Only a release at the same x as the press counts as a click; any other release just ends the
    // drag.
    if (FController && x == FDownX) {
        if (x < FThumbX)
            FController->StepFrames(-1);
        else if (x > FThumbX)
            FController->StepFrames(+1);
    }
    FDragging = false;
}
