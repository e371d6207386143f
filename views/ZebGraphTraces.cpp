#include "views/ZebGraphTraces.h"

#include "results/controller/ZebController.h"

#include <QRect>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The vertical segments of one trace that fall in one pixel column, gathered into the pixels they
// cover. The segments of a trace are chained (each starts where the previous ended) and a thin line
// leaves out its end point, so together they cover every row between the lowest and the highest point
// of the chain, except an extreme row that is only ever reached as an end point.
class TColumnSpan {
public:
    void Add(int column, int from, int to, std::vector<QRect>& out)
    {
        if (column != FColumn) {
            Flush(out);
            FColumn = column;
            FTop = FBottom = from;
            FTopCovered = FBottomCovered = false;
        }
        // A segment covers its start and everything up to its end (branch-free: this runs for every
        // frame of every trace).
        const bool moved = to != from;
        FTopCovered = FTopCovered | (moved & (from == FTop));
        FBottomCovered = FBottomCovered | (moved & (from == FBottom));
        const bool newTop = to < FTop, newBottom = to > FBottom;
        FTop = newTop ? to : FTop;
        FBottom = newBottom ? to : FBottom;
        FTopCovered = FTopCovered & !newTop;
        FBottomCovered = FBottomCovered & !newBottom;
    }

    void Flush(std::vector<QRect>& out)
    {
        if (FColumn != INT_MIN && FTop < FBottom) {
            const int top = FTop + (FTopCovered ? 0 : 1);
            const int bottom = FBottom - (FBottomCovered ? 0 : 1);
            out.emplace_back(FColumn, top, 1, bottom - top + 1);
        }
        FColumn = INT_MIN;
    }

private:
    int FColumn = INT_MIN;
    int FTop = 0, FBottom = 0;
    bool FTopCovered = false, FBottomCovered = false;
};

// Heights of one trace's values, looked up instead of recomputed for every frame.
class THeightTable {
public:
    template <typename Rule>
    THeightTable(int32_t lowest, int32_t highest, Rule rule) : FLowest(lowest)
    {
        FHeights.reserve(size_t(highest - lowest + 1));
        for (int32_t v = lowest; v <= highest; ++v)
            FHeights.push_back(rule(v));
    }
    int operator[](int32_t index) const { return FHeights[size_t(index - FLowest)]; }

private:
    int32_t FLowest;
    std::vector<int> FHeights;
};

// One value trace: a line from the previous frame's point to this frame's point.
struct TValueTrace {
    int Prev;
    TColumnSpan Span;
    std::vector<QRect> Runs;

    void Segment(const TZebGraphGeometry& g, int x0, int x1, int y)
    {
        if (x0 == x1) {
            // Rows below the baseline are outside the clip, so the baseline rule changes no pixel here.
            Span.Add(x0, g.T + Prev, g.T + y, Runs);
        } else if (y < g.PH || Prev < g.PH) {
            AppendLineRuns(x0, g.T + Prev, x1, g.T + y, Runs);
        }
        Prev = y;
    }
};

// One diagnostic trace: a step at this frame's x, or a zigzag where an event repeats the value.
struct TDiagnosticTrace {
    int Prev;
    int Amplitude;
    TColumnSpan Span;
    std::vector<QRect> Runs;
    QRect LastZigzag;

    void Segment(const TZebGraphGeometry& g, int x0, int x1, int y, bool event)
    {
        if (y < g.PH || Prev < g.PH) {
            const int p = g.T + Prev;
            if (event && y == Prev)
                Zigzag(x0, x1, p);
            else {
                if (x1 != x0)
                    AppendLineRuns(x0, p, x1, p, Runs);
                Span.Add(x1, p, g.T + y, Runs);
            }
        }
        Prev = y;
    }

    void Zigzag(int x0, int x1, int p)
    {
        const int d = (x1 - x0) / 6;
        const int a = Amplitude;
        if (d > 0) {
            const QLine lines[] = {{x0, p, x0 + d, p},
                                   {x0 + d, p, x0 + 2 * d, p + a},
                                   {x0 + 2 * d, p + a, x0 + 3 * d, p},
                                   {x0 + 3 * d, p, x0 + 4 * d, p - a},
                                   {x0 + 4 * d, p - a, x0 + 5 * d, p},
                                   {x0 + 5 * d, p, x1, p}};
            for (const QLine& line : lines)
                AppendLineRuns(line.x1(), line.y1(), line.x2(), line.y2(), Runs);
            return;
        }
        // The rises and falls squeezed into column x0: a span of the amplitude either side of p;
        // then the flat end up to x1.
        if (a > 0 || x1 > x0) {
            const QRect zigzag = a > 0 ? QRect(x0, p - a, 1, 2 * a + 1) : QRect(x0, p, 1, 1);
            if (zigzag != LastZigzag) {
                Runs.push_back(zigzag);
                LastZigzag = zigzag;
            }
        }
        if (x1 - x0 > 1)
            AppendLineRuns(x0, p, x1, p, Runs);
    }
};

// Subliminal marks: a circle below the mark line (marker 1) or above it (any other marker) at the
// frame's x. Marks of neighbouring frames in one column are the same circle, drawn once.
struct TSubliminalMarks {
    struct TMark {
        int X;
        bool Below;
        bool operator==(const TMark&) const = default;
    };
    std::vector<TMark> Marks;

    void Add(int x, uint8_t marker)
    {
        if (marker == 0)
            return;
        const TMark mark{x, marker == 1};
        // In one column the marks below and above alternate without overlapping; keep one of each.
        const size_t n = Marks.size();
        if ((n >= 1 && Marks[n - 1] == mark) || (n >= 2 && Marks[n - 2] == mark && Marks[n - 1].X == x))
            return;
        Marks.push_back(mark);
    }

    void Paint(TZebCanvas& canvas, int yS) const
    {
        canvas.Pen.Width = 1;
        canvas.Brush = {SubliminalFill, bsSolid};
        for (const TMark& mark : Marks) {
            if (mark.Below)
                canvas.Ellipse(mark.X - 6, yS + 4, mark.X + 6, yS + 16);
            else
                canvas.Ellipse(mark.X - 6, yS - 16, mark.X + 6, yS - 4);
        }
        canvas.Brush.Style = bsClear;
    }
};

// Rnd(WalkX(i)) for each frame i of the walk. When a frame is a power-of-two fraction of a pixel, the
// walk's x values are exact multiples of it, so they are counted in those fractions and rounded with
// integer arithmetic (halves to even), which is what a million frames a paint needs.
class TWalkColumns {
public:
    TWalkColumns(const TZebGraphGeometry& g, const TZebGraphWindow& w) : FGeometry(g), FWindow(w)
    {
        int exponent = 0;
        const double mantissa = std::frexp(w.Ppf, &exponent);
        FShift = 1 - exponent; // Ppf = 2^-FShift
        FExact = mantissa == 0.5 && FShift >= 1 && FShift <= 40;
        if (FExact) {
            const double origin = std::ldexp(g.L + w.StartX, FShift);
            FExact = origin == std::floor(origin) && std::fabs(origin) < 0x1p52;
            FOrigin = int64_t(origin);
        }
    }

    // The first frame index after i whose column differs from `column` = (*this)(i).
    int64_t NextChange(int64_t i, int column) const
    {
        if (!FExact)
            return i + 1;
        // Steps up to column * 2^shift + half round to `column` when it is even (halves go to even).
        const int64_t half = int64_t(1) << (FShift - 1);
        const int64_t firstBeyond = (int64_t(column) << FShift) + half + ((column & 1) != 0 ? 0 : 1);
        return firstBeyond - FOrigin + FWindow.First;
    }

    int operator()(int64_t i) const
    {
        if (!FExact)
            return Rnd(FWindow.WalkX(FGeometry, i));
        const int64_t steps = FOrigin + (i - FWindow.First);
        int64_t column = steps >> FShift;
        const int64_t rest = steps - (column << FShift), half = int64_t(1) << (FShift - 1);
        if (rest > half || (rest == half && (column & 1) != 0))
            ++column;
        return int(column);
    }

private:
    const TZebGraphGeometry& FGeometry;
    const TZebGraphWindow& FWindow;
    int FShift = 0;
    bool FExact = false;
    int64_t FOrigin = 0;
};

// At the smallest zooms every trace can fill whole columns, each over the last. Walking the traces
// from the last drawn to the first, the rows of a column that a later trace paints are cut from the
// earlier traces' column spans: the same picture with each pixel written about once.
class TCoverage {
public:
    TCoverage(int left, int width) : FLeft(left), FCovered(size_t(std::max(width, 0)), QRect()) {}

    // Cuts from runs what later traces cover, then adds their own columns to what is covered.
    void Hide(std::vector<QRect>& runs)
    {
        std::vector<QRect> kept;
        kept.reserve(runs.size());
        std::vector<QRect> added;
        for (const QRect& run : runs) {
            QRect* covered = CoveredAt(run);
            if (!covered || covered->isNull()) {
                kept.push_back(run);
            } else {
                if (run.top() < covered->top())
                    kept.emplace_back(run.left(), run.top(), 1, std::min(run.bottom(), covered->top() - 1) - run.top() + 1);
                if (run.bottom() > covered->bottom()) {
                    const int from = std::max(run.top(), covered->bottom() + 1);
                    kept.emplace_back(run.left(), from, 1, run.bottom() - from + 1);
                }
            }
            if (covered)
                added.push_back(run);
        }
        for (const QRect& run : added)
            Cover(*CoveredAt(run), run);
        runs.swap(kept);
    }

private:
    // The covered rows of a run's column; nullptr for runs wider than one column or off the plot.
    QRect* CoveredAt(const QRect& run)
    {
        const int column = run.left() - FLeft;
        if (run.width() != 1 || column < 0 || column >= int(FCovered.size()))
            return nullptr;
        return &FCovered[size_t(column)];
    }

    // Keeps one contiguous covered range per column: the union when they touch, else the longer.
    static void Cover(QRect& covered, const QRect& run)
    {
        if (covered.isNull() || (run.top() <= covered.bottom() + 1 && run.bottom() + 1 >= covered.top()))
            covered = covered.isNull() ? run : covered.united(run);
        else if (run.height() > covered.height())
            covered = run;
    }

    int FLeft;
    std::vector<QRect> FCovered;
};

// True when frame f draws nothing of its own after frame previous within one pixel column: every
// trace repeats its value (a segment of length 0), no diagnostic event asks for a zigzag and there is
// no subliminal mark. Most frames of a set are like that, and skipping them changes no pixel.
bool RepeatsPrevious(const TResultsFrame& f, const TResultsFrame& previous)
{
    return f.Luminance == previous.Luminance && f.Red == previous.Red && f.Spatial == previous.Spatial &&
           f.Extended == previous.Extended && f.LumDiagnostic == previous.LumDiagnostic &&
           f.RedDiagnostic == previous.RedDiagnostic && (f.LumDiagnosticEvent | f.RedDiagnosticEvent | f.SubliminalMarker) == 0;
}

} // namespace

void PaintGraphTraces(TZebCanvas& canvas, const TZebController& controller, const TZebGraphGeometry& g,
                      const TZebGraphWindow& w, const TZebTraceStyle& style)
{
    const TResults& results = controller.Results();
    auto guard = results.LockGuard();
    const int64_t count = results.GetCount();

    // The frames walked: from the first one at or after frame 0 while the walk is left of the plot's end.
    const double walkEnd = g.L + g.PW;
    const int64_t start = std::max<int64_t>(w.First, 0);
    int64_t end = std::min<int64_t>(count, w.First + int64_t(std::ceil((walkEnd - (g.L + w.StartX)) / w.Ppf)) + 1);
    while (end > start && w.WalkX(g, end - 1) >= walkEnd)
        --end;

    const bool subliminals = controller.SubliminalsAvailable() && style.ShowTrace[trSubliminals];
    std::array<bool, 4> showValue{};
    for (int k = 0; k < 4; ++k)
        showValue[k] = style.ShowTrace[k];
    const bool showLd = style.ShowDiagnostics && style.ShowTrace[trLuminance];
    const bool showRd = style.ShowDiagnostics && style.ShowTrace[trRed];

    const THeightTable valueHeights(INT16_MIN / 100, INT16_MAX / 100,
                                    [&](int32_t tenths) { return g.ValueHeight(tenths * 100); });
    const THeightTable extendedHeights(INT16_MIN, INT16_MAX, [&](int32_t e) { return g.ExtendedHeight(e); });
    const THeightTable diagnosticHeights(0, 255, [&](int32_t d) { return g.DiagnosticHeight(d); });

    // Each trace starts at the height of frame First (no lower bound), or on the baseline.
    const TResultsFrame* firstFrame = w.First >= 0 && w.First < count ? results.GetFrameUnlocked(uint32_t(w.First)) : nullptr;
    std::array<TValueTrace, 4> values;
    values[trLuminance].Prev = firstFrame ? g.UnboundedValueHeight(firstFrame->Luminance) : g.PH;
    values[trRed].Prev = firstFrame ? g.UnboundedValueHeight(firstFrame->Red) : g.PH;
    values[trSpatial].Prev = firstFrame ? g.UnboundedValueHeight(firstFrame->Spatial) : g.PH;
    values[trExtended].Prev = firstFrame ? g.ExtendedHeight(firstFrame->Extended) : g.PH;
    TDiagnosticTrace ld{firstFrame ? g.DiagnosticHeight(firstFrame->LumDiagnostic) : g.PH, g.H / 50, {}, {}, {}};
    TDiagnosticTrace rd{firstFrame ? g.DiagnosticHeight(firstFrame->RedDiagnostic) : g.PH, g.H / 50, {}, {}, {}};
    TSubliminalMarks marks;

    const auto drawFrame = [&](const TResultsFrame& f, int x0, int x1) {
        if (subliminals)
            marks.Add(x1, f.SubliminalMarker);
        if (showValue[trLuminance])
            values[trLuminance].Segment(g, x0, x1, valueHeights[f.Luminance / 100]);
        if (showValue[trRed])
            values[trRed].Segment(g, x0, x1, valueHeights[f.Red / 100]);
        if (showValue[trSpatial])
            values[trSpatial].Segment(g, x0, x1, valueHeights[f.Spatial / 100]);
        if (showValue[trExtended])
            values[trExtended].Segment(g, x0, x1, extendedHeights[f.Extended]);
        if (showLd)
            ld.Segment(g, x0, x1, diagnosticHeights[f.LumDiagnostic], f.LumDiagnosticEvent != 0);
        if (showRd)
            rd.Segment(g, x0, x1, diagnosticHeights[f.RedDiagnostic], f.RedDiagnosticEvent != 0);
    };

    // The walk's position, kept in locals within each run of records so that skipping stays cheap.
    const TWalkColumns columnOf(g, w);
    struct TPosition {
        int64_t Index;
        int Column;
        int64_t NextChange;
        const TResultsFrame* Previous;
    } position{start, columnOf(start), columnOf.NextChange(start, columnOf(start)), nullptr};
    results.ForEachFrameSpanUnlocked(uint32_t(start), uint32_t(end), [&](const TResultsFrame* frames, size_t count) {
        TPosition at = position;
        for (size_t k = 0; k < count; ++k) {
            const TResultsFrame& f = frames[k];
            const int x0 = at.Column;
            if (++at.Index == at.NextChange) {
                at.Column = columnOf(at.Index);
                at.NextChange = columnOf.NextChange(at.Index, at.Column);
            } else if (at.Previous && RepeatsPrevious(f, *at.Previous)) {
                at.Previous = &f;
                continue;
            }
            at.Previous = &f;
            drawFrame(f, x0, at.Column);
        }
        position = at;
    });
    guard.unlock();

    if (subliminals)
        marks.Paint(canvas, g.SubliminalLineY());

    // The traces in drawing order; the pen is left as drawing every line with it would leave it.
    struct TDrawnTrace {
        std::vector<QRect>* Runs;
        TColour Colour;
    };
    std::vector<TDrawnTrace> drawn;
    const auto add = [&drawn](TColumnSpan& span, std::vector<QRect>& runs, TColour colour) {
        span.Flush(runs);
        drawn.push_back({&runs, colour});
    };
    for (int k = 0; k < 4; ++k)
        if (showValue[k])
            add(values[k].Span, values[k].Runs, ValueTraceColours[k]);
    if (showLd)
        add(ld.Span, ld.Runs, style.LdColour);
    if (showRd)
        add(rd.Span, rd.Runs, style.RdColour);
    TCoverage coverage(g.L + 3, g.PW);
    for (auto trace = drawn.rbegin(); trace != drawn.rend(); ++trace)
        coverage.Hide(*trace->Runs);
    canvas.Pen.Width = 1;
    for (const TDrawnTrace& trace : drawn) {
        canvas.Pen.Color = trace.Colour;
        canvas.FillRuns(*trace.Runs, trace.Colour);
    }
}
