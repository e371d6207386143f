#pragma once
// The frame scroll bar below the frame picture: a circular thumb on a horizontal track shows where the
// current frame lies in the result set. Dragging (anywhere along the bar) selects the frame under the
// pointer; a click beside the thumb steps one frame toward it. Any mouse button does both.
//
// The bar keeps no results: every paint reads the controller. The controller is borrowed.
#include "views/ZebCanvas.h"

#include <QWidget>

#include <cstdint>

class TZebController;

class TZebScrollBar : public QWidget {
    Q_OBJECT

public:
    explicit TZebScrollBar(QWidget* parent = nullptr);

    TZebController* Controller() const { return FController; }
    // Borrows the controller (nullptr: none). A drag begun on another set ends; the window hands over
    // the same controller on every refresh, and that leaves a drag going.
    void SetController(TZebController* controller)
    {
        if (controller != FController)
            FDragging = false;
        FController = controller;
    }

    // Left edge of the thumb's bounding square at the last paint.
    int64_t ThumbX() const { return FThumbX; }
    bool Dragging() const { return FDragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Below this width the thumb has no room to run and the pointer cannot be mapped to frames.
    bool HasTrack() const { return width() > 15; }

    TZebController* FController = nullptr;
    TZebCanvas FCanvas;
    int64_t FThumbX = 0;
    int FDownX = 0;
    bool FDragging = false;
};
