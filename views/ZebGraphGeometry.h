#pragma once
// Where the trace graph puts things: the plot inside its margins, the visible window of frames around
// the cursor line, and the heights of values under the two vertical scales. Heights are counted down
// from the plot top; the baseline is at the plot height. The rounding of every quantity (halves to
// even, some in single precision) decides single pixels, so each rule is kept exactly as designed.
#include <cstdint>

#include "views/Rounding.h"

enum TZebGraphScale {
    ScaleStandard = 1,
    ScaleExpanded = 2
};

// Analysis algorithm 3.0 and later plot 0 to 0.5 over the lowest two sevenths.
TZebGraphScale GraphScaleOf(uint8_t analysisAlgorithmVersion);

struct TZebGraphGeometry {
    static constexpr int L = 32; // left margin
    static constexpr int T = 32; // top margin

    TZebGraphGeometry(int width, int height, TZebGraphScale scale);

    int W, H;
    int PW, PH; // plot width and height
    int CO;     // cursor offset from the left margin
    TZebGraphScale Scale;

    // False when the control is smaller than its margins: then only the background is painted.
    bool HasPlot() const { return PW >= 0 && PH >= 0; }
    int CursorX() const { return L + CO; }

    // Heights from the plot top. Luminance, red and spatial values are never drawn above height 1;
    // the value of the first visible frame starts a trace without that bound.
    int ValueHeight(int32_t value) const;
    int UnboundedValueHeight(int32_t value) const;
    int ExtendedHeight(int32_t value) const;
    int DiagnosticHeight(int32_t value) const;

    int FailLineY() const;
    int ThresholdBarTop() const;
    int CautionTop() const;
    int CautionBottom() const;
    int GridLineY(int k) const; // k = 1 .. 7
    int SubliminalLineY() const;
    // The FAIL line of the standard scale, where both scales anchor the CAUTION label.
    int StandardFailLineY() const;
};

// The frames the plot shows at a zoom around the current frame. Frame i is drawn at
// x = L + CO + (i - cur) * ppf, the right end of its stretch [WalkX(i), WalkX(i + 1)).
struct TZebGraphWindow {
    TZebGraphWindow(const TZebGraphGeometry& geometry, double zoom, int32_t current);

    double Ppf;    // pixels per frame
    int32_t Cur;   // current frame
    int64_t First; // first frame walked (may be negative)
    int64_t Last;  // last frame index the window reaches
    double StartX; // x (from the left margin) where the walk of frame First begins

    // Where the walk stands before frame i: the left end of frame i's segment (unrounded).
    double WalkX(const TZebGraphGeometry& geometry, int64_t i) const
    {
        return geometry.L + StartX + double(i - First) * Ppf;
    }
};
