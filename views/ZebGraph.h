#pragma once
// The trace graph: one controller's result set as a time line of per-frame traces (luminance, red and
// spatial flashes, extended failures, the ld and rd diagnostics and subliminal marks) over the PASS /
// CAUTION / FAIL bands. The current frame sits on a fixed cursor line three quarters across the plot
// and the traces slide under it; 8 x Zoom pixels per frame. Clicks, press-and-hold, drags, flicks and
// the wheel move the controller's current frame; the legend boxes switch traces on and off.
//
// The graph keeps no results: every paint reads the controller. The controller is borrowed.
#include "views/ZebCanvas.h"
#include "views/ZebGraphGeometry.h"
#include "views/ZebGraphTraces.h"

#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class TZebController;

class TZebGraph : public QWidget {
    Q_OBJECT

public:
    explicit TZebGraph(QWidget* parent = nullptr);
    ~TZebGraph() override;

    // The controller shown (nullptr: the "No Results Loaded" picture). Setting another one stops the
    // kinetic and hold timers, which would otherwise step the new set.
    TZebController* Controller() const { return FController; }
    void SetController(TZebController* controller);

    bool ShowDiagnostics = true;
    double Zoom = 0.5; // 8 x Zoom pixels per frame

    static constexpr double MinZoom = 0.0001; // Zoom stays in [MinZoom, ZoomLimit)
    static constexpr double ZoomLimit = 128;

    void StopTimers();
    // Takes z only when MinZoom <= z < ZoomLimit; no repaint.
    void SetZoom(double z);
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    bool ToggleDiagnostics();

    // Timer handlers (the timers call them; tests may too).
    void KineticTimer();
    void HoldTimer();

    // State the gestures leave, for the main window and the tests.
    int CursorX() const { return FCursorX; }
    bool ShowTrace(int k) const { return FShowTrace[k]; }
    QPoint LegendBox(int k) const { return FLegendBoxes[k]; }
    bool ButtonDown() const { return FButtonDown; }
    int DragSpeed() const { return FDragSpeed; }
    bool HintShown() const { return FShowHint; }
    const QTimer& KineticTimerObject() const { return FKineticTimer; }
    const QTimer& HoldTimerObject() const { return FHoldTimer; }

    // Where the last paint with a controller put the glyphs of the band labels (an empty box for a
    // label it did not draw).
    struct TBandLabelInk {
        QRect Fail, Pass, Caution;
    };
    const TBandLabelInk& BandLabelInk() const { return FBandLabelInk; }

    // Draws the marks, value traces and diagnostics of one paint; the graph uses the column-batched
    // painter, and a test may put the frame-by-frame walk in its place to compare pixels.
    using TTracePainter = std::function<void(TZebCanvas& canvas, const TZebController& controller,
        const TZebGraphGeometry& geometry, const TZebGraphWindow& window, const TZebTraceStyle& style)>;
    void SetTracePainter(TTracePainter painter) { FTracePainter = std::move(painter); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Paint();
    void PaintBackground(const TZebGraphGeometry& geometry);
    void PaintTraces(const TZebGraphGeometry& geometry);
    void PaintReadout(const TZebGraphGeometry& geometry);
    void PaintMarks(const TZebGraphGeometry& geometry, const TZebGraphWindow& window);
    void PaintNoResults();
    void PaintBandLabels(const TZebGraphGeometry& geometry);
    // Draws a band label whose glyphs must lie within the rows [top, bottom), one row clear of either
    // edge: its font shrinks until they are no taller, and it moves from y, where its own rule puts it,
    // the least that brings them inside. Gives the box its glyphs cover.
    QRect TextOutWithin(const std::string& text, int x, int y, int top, int bottom);
    void PaintLegend(const TZebGraphGeometry& geometry);
    void TextOutCentred(const std::string& text, int x, int y);

    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(Qt::MouseButton button, int x);
    // True when the wheel moved the frames (the event is then handled).
    bool MouseWheel(int delta);

    TZebCanvas FCanvas;
    QTimer FKineticTimer;
    QTimer FHoldTimer;
    TZebGraphScale FScaleMode = ScaleStandard;
    int FDownX = 0;
    bool FButtonDown = false;
    int32_t FDownFrame = 0;
    int32_t FDragPeak = 0;
    TColour FBandColour = clSkyBlue;
    TColour FTextColour = clTeal;
    TColour FRdColour = MakeColour(255, 162, 165);
    TColour FLdColour = MakeColour(66, 195, 66);
    TColour FThresholdColour = clNavy;
    int FCursorX = 0;
    int FDragSpeed = 0;
    int FLastDragDelta = 0;
    std::array<bool, 5> FShowTrace{true, true, true, true, true};
    std::array<QPoint, 5> FLegendBoxes{};
    TBandLabelInk FBandLabelInk;
    bool FShowNoResults = true;
    bool FShowHint = false;
    TZebController* FController = nullptr;
    TTracePainter FTracePainter;
};
