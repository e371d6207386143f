/*
 * Draws the graph's traces the plain way, as the reference the faster painter must match.
 * PaintTraces paints subliminal marks, then each shown value trace, then the luminance and red
 * diagnostic traces; each trace is one WalkTrace call, given functions for a frame's value, its
 * height and its event flag. Every walk starts at w.First and g.L + w.StartX and steps w.Ppf per
 * frame, and pen and brush settings carry over between calls on the canvas.
 */
#pragma once
// The graph's traces walked frame by frame, one GetFrame call and one line per segment, with runs of
// equal values merged into one line: the plain form of the drawing rules, kept as the reference the
// fast, column-batched painter must match pixel for pixel.
#include "results/controller/ZebController.h"
#include "views/ZebGraphTraces.h"

#include <functional>

namespace reference_walk {

// Marks each frame with a nonzero SubliminalMarker by a 12-pixel circle centred at the right edge
// of its slot, since x advances before px is taken: below the subliminal line for 1, above it
// otherwise.
inline void PaintSubliminals(
    TZebCanvas& c, const TZebController& ctl, const TZebGraphGeometry& g, const TZebGraphWindow& w)
{
    const int yS = g.SubliminalLineY();
    double x = g.L + w.StartX;
    int64_t i = w.First;
    while (x < g.L + g.PW) {
        // Frames before the set's start take up width but draw nothing.
        if (i < 0) {
            x += w.Ppf;
            ++i;
            continue;
        }
        const TResultsFrame* f = ctl.GetFrame(int32_t(i));
        x += w.Ppf;
        const int px = Rnd(x);
        ++i;
        // The walk ends at the first frame the controller cannot give.
        if (!f)
            break;
        if (f->SubliminalMarker != 0) {
            c.Pen.Width = 1;
            c.Brush = {SubliminalFill, bsSolid};
            if (f->SubliminalMarker == 1)
                c.Ellipse(px - 6, yS + 4, px + 6, yS + 16);
            else
                c.Ellipse(px - 6, yS - 16, px + 6, yS - 4);
            c.Brush.Style = bsClear;
        }
    }
}

// One walk; `diagnostic` selects the step-and-zigzag drawing and the event-flag merge rule.
inline void WalkTrace(TZebCanvas& c, const TZebController& ctl, const TZebGraphGeometry& g,
    const TZebGraphWindow& w, const std::function<int32_t(const TResultsFrame&)>& value,
    const std::function<int(int32_t)>& height, const std::function<int(int32_t)>& firstHeight,
    const std::function<bool(const TResultsFrame&)>& event, bool diagnostic)
{
    // Zigzag amplitude: a graph 300 pixels high gives 6.
    const int a = g.H / 50;
    double x = g.L + w.StartX;
    int64_t i = w.First;
    const TResultsFrame* firstFrame = ctl.GetFrame(int32_t(w.First));
    // The first segment starts from the first frame's height as firstHeight gives it, or from g.PH
    // without that frame.
    int prev = firstFrame ? firstHeight(value(*firstFrame)) : g.PH;
    while (x < g.L + g.PW) {
        const int x0 = Rnd(x);
        if (i < 0) {
            x += w.Ppf;
            ++i;
            continue;
        }
        const TResultsFrame* f = ctl.GetFrame(int32_t(i));
        x += w.Ppf;
        ++i;
        if (!f)
            break;
        const int y = height(value(*f));
        // A frame at the previous height swallows the following frames of equal value into one
        // segment; equal heights from unequal values still split, and in a diagnostic walk an
        // event on either frame ends the run.
        if (y == prev) {
            const bool fQuiet = !diagnostic || !event(*f);
            const TResultsFrame* next;
            do {
                next = ctl.GetFrame(int32_t(i));
                if (next && fQuiet && value(*next) == value(*f) && (!diagnostic || !event(*next))) {
                    x += w.Ppf;
                    ++i;
                } else {
                    break;
                }
            } while (x < g.L + g.PW);
        }
        const int x1 = Rnd(x);
        // Only a segment with an end above g.PH is drawn.
        if (y < g.PH || prev < g.PH) {
            const int p = g.T + prev;
            if (!diagnostic) {
                c.Line(x0, p, x1, g.T + y);
            } else if (event(*f) && y == prev) {
                // An event on a flat segment is a six-part zigzag: with x0 100 and x1 130, d is 5
                // and the line passes p + a at 110, p at 115, p - a at 120 and p at 125.
                const int d = (x1 - x0) / 6;
                c.Line(x0, p, x0 + d, p);
                c.Line(x0 + d, p, x0 + 2 * d, p + a);
                c.Line(x0 + 2 * d, p + a, x0 + 3 * d, p);
                c.Line(x0 + 3 * d, p, x0 + 4 * d, p - a);
                c.Line(x0 + 4 * d, p - a, x0 + 5 * d, p);
                c.Line(x0 + 5 * d, p, x1, p);
            } else {
                // Otherwise a step: flat at the previous height, then straight to the new one.
                c.Line(x0, p, x1, p);
                c.Line(x1, p, x1, g.T + y);
            }
        }
        prev = y;
    }
}

inline void PaintTraces(TZebCanvas& c, const TZebController& ctl, const TZebGraphGeometry& g,
    const TZebGraphWindow& w, const TZebTraceStyle& style)
{
    if (ctl.SubliminalsAvailable() && style.ShowTrace[trSubliminals])
        PaintSubliminals(c, ctl, g, w);
    c.Pen.Width = 1;
    const auto valueHeight = [&](int32_t v) { return g.ValueHeight(v); };
    const auto unbounded = [&](int32_t v) { return g.UnboundedValueHeight(v); };
    const auto extended = [&](int32_t v) { return g.ExtendedHeight(v); };
    const auto diagnosticHeight = [&](int32_t v) { return g.DiagnosticHeight(v); };
    const auto noEvent = [](const TResultsFrame&) { return false; };
    const std::function<int32_t(const TResultsFrame&)> values[4] = {
        [](const TResultsFrame& f) { return int32_t(f.Luminance); },
        [](const TResultsFrame& f) { return int32_t(f.Red); },
        [](const TResultsFrame& f) { return int32_t(f.Spatial); },
        [](const TResultsFrame& f) { return int32_t(f.Extended); }};
    for (int k = 0; k < 4; ++k) {
        if (!style.ShowTrace[k])
            continue;
        c.Pen.Color = ValueTraceColours[k];
        // The extended trace takes ExtendedHeight from its first frame on; the others start with
        // UnboundedValueHeight, then ValueHeight.
        if (k == trExtended)
            WalkTrace(c, ctl, g, w, values[k], extended, extended, noEvent, false);
        else
            WalkTrace(c, ctl, g, w, values[k], valueHeight, unbounded, noEvent, false);
    }
    if (!style.ShowDiagnostics)
        return;
    if (style.ShowTrace[trLuminance]) {
        c.Pen.Color = style.LdColour;
        WalkTrace(
            c, ctl, g, w, [](const TResultsFrame& f) { return int32_t(f.LumDiagnostic); }, diagnosticHeight,
            diagnosticHeight, [](const TResultsFrame& f) { return f.LumDiagnosticEvent != 0; }, true);
    }
    if (style.ShowTrace[trRed]) {
        c.Pen.Color = style.RdColour;
        WalkTrace(
            c, ctl, g, w, [](const TResultsFrame& f) { return int32_t(f.RedDiagnostic); }, diagnosticHeight,
            diagnosticHeight, [](const TResultsFrame& f) { return f.RedDiagnosticEvent != 0; }, true);
    }
}

} // namespace reference_walk
