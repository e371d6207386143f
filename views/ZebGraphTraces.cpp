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
        EnterColumn(column, from, out);
        // A segment covers its start and everything up to its end (branch-free: this runs for every
        // frame of every trace).
        const bool moved = to != from;
        FTopCovered = FTopCovered | (moved & (from == FTop));
        FBottomCovered = FBottomCovered | (moved & (from == FBottom));
        const bool newTop = to<FTop, newBottom = to> FBottom;
        FTop = newTop ? to : FTop;
        FBottom = newBottom ? to : FBottom;
        FTopCovered = FTopCovered & !newTop;
        FBottomCovered = FBottomCovered & !newBottom;
    }

    // The extremes of a chain of segments that starts at the last point added (or at `from` in a new
    // column): as adding each of its segments.
    struct TChain {
        int Top, Bottom;
        bool TopCovered, BottomCovered; // some segment starts at the extreme row and moves
    };
    void AddChain(int column, int from, const TChain& chain, std::vector<QRect>& out)
    {
        EnterColumn(column, from, out);
        if (chain.Top <= FTop) {
            FTopCovered = (chain.Top == FTop && FTopCovered) || chain.TopCovered;
            FTop = chain.Top;
        }
        if (chain.Bottom >= FBottom) {
            FBottomCovered = (chain.Bottom == FBottom && FBottomCovered) || chain.BottomCovered;
            FBottom = chain.Bottom;
        }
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
    // A point in another column than the span's ends the span and starts one at `from`.
    void EnterColumn(int column, int from, std::vector<QRect>& out)
    {
        if (column == FColumn)
            return;
        Flush(out);
        FColumn = column;
        FTop = FBottom = from;
        FTopCovered = FBottomCovered = false;
    }

    int FColumn = INT_MIN;
    int FTop = 0, FBottom = 0;
    bool FTopCovered = false, FBottomCovered = false;
};

// Heights of one trace's values, looked up instead of recomputed for every frame.
class THeightTable {
public:
    template <typename Rule>
    THeightTable(int32_t lowest, int32_t highest, Rule rule)
        : FLowest(lowest)
    {
        FHeights.reserve(size_t(highest - lowest + 1));
        for (int32_t v = lowest; v <= highest; ++v)
            FHeights.push_back(rule(v));
    }
    int operator[](int32_t index) const { return FHeights[size_t(index - FLowest)]; }
    // Whether heights fall (or never rise) as the index grows.
    bool Falls(bool strictly) const
    {
        for (size_t k = 1; k < FHeights.size(); ++k)
            if (FHeights[k] > FHeights[k - 1] || (strictly && FHeights[k] == FHeights[k - 1]))
                return false;
        return true;
    }

private:
    int32_t FLowest;
    std::vector<int> FHeights;
};

// What every trace keeps while it is walked: the height of the previous frame's point, the column
// being gathered and the runs drawn so far.
struct TTraceLine {
    int Prev;
    TColumnSpan Span;
    std::vector<QRect> Runs;
};

// One value trace: a line from the previous frame's point to this frame's point.
struct TValueTrace : TTraceLine {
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
struct TDiagnosticTrace : TTraceLine {
    int Amplitude;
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
            const QLine lines[] = {{x0, p, x0 + d, p}, {x0 + d, p, x0 + 2 * d, p + a},
                {x0 + 2 * d, p + a, x0 + 3 * d, p}, {x0 + 3 * d, p, x0 + 4 * d, p - a},
                {x0 + 4 * d, p - a, x0 + 5 * d, p}, {x0 + 5 * d, p, x1, p}};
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
        std::vector<QRect> boxes;
        boxes.reserve(Marks.size());
        for (const TMark& mark : Marks)
            boxes.emplace_back(mark.X - 6, mark.Below ? yS + 4 : yS - 16, 12, 12);
        canvas.Pen.Width = 1;
        canvas.Brush = {SubliminalFill, bsSolid};
        canvas.Ellipses(boxes);
        canvas.Brush.Style = bsClear;
    }
};

// Rnd(WalkX(i)) for each frame i of the walk. When a frame is a power-of-two fraction of a pixel, the
// walk's x values are exact multiples of it, so they are counted in those fractions and rounded with
// integer arithmetic (halves to even), which is what a million frames a paint needs.
class TWalkColumns {
public:
    TWalkColumns(const TZebGraphGeometry& g, const TZebGraphWindow& w)
        : FGeometry(g),
          FWindow(w)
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

    // True when the columns are counted exactly, and NextChange finds the end of a column at once.
    bool Exact() const { return FExact; }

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

// True when frame f draws nothing of its own after frame previous within one pixel column: every
// trace repeats its value (a segment of length 0), no diagnostic event asks for a zigzag and there is
// no subliminal mark. Most frames of a set are like that, and skipping them changes no pixel.
bool RepeatsPrevious(const TResultsFrame& f, const TResultsFrame& previous)
{
    return f.Luminance == previous.Luminance && f.Red == previous.Red && f.Spatial == previous.Spatial &&
        f.Extended == previous.Extended && f.LumDiagnostic == previous.LumDiagnostic &&
        f.RedDiagnostic == previous.RedDiagnostic &&
        (f.LumDiagnosticEvent | f.RedDiagnosticEvent | f.SubliminalMarker) == 0;
}

// How one trace reads a frame: its value, its event flag (diagnostics) and the height of a value.
struct TTraceRule {
    TTraceChannel Channel;
    const THeightTable* Heights; // nullptr: the extended-failure rule, computed (its table would be large)
    const TZebGraphGeometry* Geometry;
    int32_t Divisor; // values are looked up in tenths (luminance, red, spatial) or as they are

    int32_t Value(const TResultsFrame& f) const
    {
        switch (Channel) {
        case tcLuminance:
            return f.Luminance;
        case tcRed:
            return f.Red;
        case tcSpatial:
            return f.Spatial;
        case tcExtended:
            return f.Extended;
        case tcLumDiagnostic:
            return f.LumDiagnostic;
        default:
            return f.RedDiagnostic;
        }
    }
    bool Event(const TResultsFrame& f) const
    {
        return (Channel == tcLumDiagnostic && f.LumDiagnosticEvent != 0) ||
            (Channel == tcRedDiagnostic && f.RedDiagnosticEvent != 0);
    }
    int Height(int32_t value) const
    {
        return Heights ? (*Heights)[value / Divisor] : Geometry->ExtendedHeight(value);
    }

    // Higher values never lie lower on the plot: then the extremes of a run of values give the extremes
    // of its heights. (The extended-failure rule is linear in the value.)
    bool HeightsFall(bool strictly) const { return !Heights || Heights->Falls(strictly); }
};

enum {
    TraceCount = 6,
    FirstDiagnostic = 4
}; // luminance, red, spatial, extended, ld, rd

// One paint's walk over the frames of the window, drawing into run lists that are painted at the end.
// Frames are walked one by one, except that where a pixel column holds many frames the frames inside
// a column are read from the set's summary of extremes: the chain of vertical segments of a column
// only shows its highest and lowest rows, and whether each is the start of a segment or only an end.
class TTraceWalk {
public:
    TTraceWalk(const TZebController& controller, const TZebGraphGeometry& g, const TZebGraphWindow& w,
        const TZebTraceStyle& style)
        : FController(controller),
          FGeometry(g),
          FWindow(w),
          FCount(controller.GetFrameCount()),
          FColumns(g, w),
          FValueHeights(
              INT16_MIN / 100, INT16_MAX / 100, [&](int32_t tenths) { return g.ValueHeight(tenths * 100); }),
          FDiagnosticHeights(0, 255, [&](int32_t d) { return g.DiagnosticHeight(d); }),
          FRules{{{tcLuminance, &FValueHeights, &g, 100}, {tcRed, &FValueHeights, &g, 100},
              {tcSpatial, &FValueHeights, &g, 100}, {tcExtended, nullptr, &g, 1},
              {tcLumDiagnostic, &FDiagnosticHeights, &g, 1}, {tcRedDiagnostic, &FDiagnosticHeights, &g, 1}}}
    {
        FSubliminals = controller.SubliminalsAvailable() && style.ShowTrace[trSubliminals];
        for (int k = 0; k < 4; ++k)
            FShow[k] = style.ShowTrace[k];
        FShow[tcLumDiagnostic] = style.ShowDiagnostics && style.ShowTrace[trLuminance];
        FShow[tcRedDiagnostic] = style.ShowDiagnostics && style.ShowTrace[trRed];

        // The frames walked: from the first one at or after frame 0 while the walk is left of the plot's end.
        const double walkEnd = g.L + g.PW;
        FStart = std::max<int64_t>(w.First, 0);
        FEnd =
            std::min<int64_t>(FCount, w.First + int64_t(std::ceil((walkEnd - (g.L + w.StartX)) / w.Ppf)) + 1);
        while (FEnd > FStart && w.WalkX(g, FEnd - 1) >= walkEnd)
            --FEnd;

        // Each trace starts at the height of frame First (no lower bound), or on the baseline.
        const TResultsFrame* first = w.First >= 0 && w.First < FCount ? FrameAt(w.First) : nullptr;
        FInitialPrev = {first ? g.UnboundedValueHeight(first->Luminance) : g.PH,
            first ? g.UnboundedValueHeight(first->Red) : g.PH,
            first ? g.UnboundedValueHeight(first->Spatial) : g.PH,
            first ? g.ExtendedHeight(first->Extended) : g.PH,
            first ? g.DiagnosticHeight(first->LumDiagnostic) : g.PH,
            first ? g.DiagnosticHeight(first->RedDiagnostic) : g.PH};
        for (int k = 0; k < TraceCount; ++k)
            Line(k).Prev = FInitialPrev[k];
        for (TDiagnosticTrace& diagnostic : FDiagnostics)
            diagnostic.Amplitude = g.H / 50;
    }

    void Walk()
    {
        if (FEnd <= FStart)
            return;
        const int startColumn = FColumns(FStart);
        FPosition = {FStart, startColumn, FColumns.NextChange(FStart, startColumn), nullptr};
        if (ColumnsHoldManyFrames()) {
            // The frame whose segment crosses into the next column, then the frames inside that column.
            int64_t crossing = FPosition.NextChange - 1;
            while (crossing < FEnd - 1) {
                WalkFramesUpTo(crossing + 1);
                const int column = FPosition.Column;
                const int64_t next = FPosition.NextChange - 1;
                if (next >= FEnd - 1)
                    break;
                SummariseColumn(column, crossing + 1, next);
                FPosition = {next, column, FColumns.NextChange(next, column), FrameAt(next - 1)};
                crossing = next;
            }
        }
        WalkFramesUpTo(FEnd - 1);
        WalkLastFrame();
    }

    void Paint(TZebCanvas& canvas, const TZebTraceStyle& style)
    {
        if (FSubliminals)
            FMarks.Paint(canvas, FGeometry.SubliminalLineY());

        // The traces in drawing order; the pen is left as drawing every line with it would leave it.
        std::vector<TZebCanvas::TRunLayer> layers;
        const std::array<TColour, TraceCount> colours{ValueTraceColours[0], ValueTraceColours[1],
            ValueTraceColours[2], ValueTraceColours[3], style.LdColour, style.RdColour};
        for (int k = 0; k < TraceCount; ++k) {
            if (!FShow[k])
                continue;
            TTraceLine& line = Line(k);
            line.Span.Flush(line.Runs);
            layers.push_back({line.Runs, colours[size_t(k)]});
        }
        canvas.Pen.Width = 1;
        if (!layers.empty())
            canvas.Pen.Color = layers.back().Colour;
        canvas.FillRunLayers(layers);
    }

private:
    // Trace k (luminance, red, spatial, extended, ld, rd).
    TTraceLine& Line(int k)
    {
        return k < FirstDiagnostic ? static_cast<TTraceLine&>(FValues[size_t(k)])
                                   : FDiagnostics[size_t(k - FirstDiagnostic)];
    }

    // Frames below the count taken at the start exist, and their records never change or move.
    const TResultsFrame* FrameAt(int64_t i) const { return FController.GetFrame(int32_t(i)); }

    // Reading a column from the summary pays where a column holds a few frames or more, and gives the
    // same pixels where heights follow values in order (and distinct diagnostic values stay distinct,
    // which the zigzags of repeated events rely on).
    bool ColumnsHoldManyFrames() const
    {
        if (!FColumns.Exact() || FWindow.Ppf > 0.25)
            return false;
        for (int k = 0; k < TraceCount; ++k)
            if (FShow[k] && !FRules[k].HeightsFall(k >= FirstDiagnostic))
                return false;
        return true;
    }

    // Walks the frames from the current position up to (not including) frame `to` one by one.
    void WalkFramesUpTo(int64_t to)
    {
        if (to <= FPosition.Index)
            return;
        FController.ForEachFrameSpan(FPosition.Index, to, [&](const TResultsFrame* frames, size_t count) {
            TPosition at = FPosition;
            for (size_t k = 0; k < count; ++k) {
                const TResultsFrame& f = frames[k];
                const int x0 = at.Column;
                if (++at.Index == at.NextChange) {
                    at.Column = FColumns(at.Index);
                    at.NextChange = FColumns.NextChange(at.Index, at.Column);
                } else if (at.Previous && RepeatsPrevious(f, *at.Previous)) {
                    at.Previous = &f;
                    continue;
                }
                at.Previous = &f;
                DrawFrame(f, x0, at.Column);
            }
            FPosition = at;
        });
    }

    // Draws one frame's segments from x0 to x1; the traces marked in pastEnd end at x1PastEnd instead.
    void DrawFrame(const TResultsFrame& f, int x0, int x1, const std::array<bool, TraceCount>& pastEnd = {},
        int x1PastEnd = 0)
    {
        if (FSubliminals)
            FMarks.Add(x1, f.SubliminalMarker);
        for (int k = 0; k < TraceCount; ++k) {
            if (!FShow[k])
                continue;
            const TTraceRule& rule = FRules[k];
            const int end = pastEnd[k] ? x1PastEnd : x1;
            const int y = rule.Height(rule.Value(f));
            if (k < FirstDiagnostic)
                FValues[k].Segment(FGeometry, x0, end, y);
            else
                FDiagnostics[k - FirstDiagnostic].Segment(FGeometry, x0, end, y, rule.Event(f));
        }
    }

    // The last frame walked. Where a run of equal values starts there, the run is extended over the
    // frame after it, as merging the run tests for the plot's end only after a step: that trace then
    // ends one frame further to the right.
    void WalkLastFrame()
    {
        std::array<bool, TraceCount> pastEnd{};
        for (int k = 0; k < TraceCount; ++k)
            pastEnd[k] = FShow[k] && RunStartsAtLastFrame(k);
        const int x0 = FPosition.Column;
        DrawFrame(*FrameAt(FEnd - 1), x0, FColumns(FEnd), pastEnd, FColumns(FEnd + 1));
    }

    // Whether the walk of trace k reaches the last frame as the start of a run that continues into the
    // frame after it. A run starts at a frame at the height of the one before and takes the frames that
    // follow with the same value (and, for the diagnostics, no event on either).
    bool RunStartsAtLastFrame(int k) const
    {
        const int64_t last = FEnd - 1;
        if (FEnd >= FCount)
            return false;
        const TTraceRule& rule = FRules[k];
        const auto value = [&](int64_t i) { return rule.Value(*FrameAt(i)); };
        const auto continues = [&](int64_t j) { // frame j may join a run that frame j - 1 is in
            return value(j) == value(j - 1) && !rule.Event(*FrameAt(j - 1)) && !rule.Event(*FrameAt(j));
        };
        const auto prevHeight = [&](int64_t i) {
            return i > FStart ? rule.Height(value(i - 1)) : FInitialPrev[k];
        };
        if (!continues(FEnd))
            return false;
        // The last frame begins a step of the walk when it does not continue a run of its own values.
        if (last == FStart || !continues(last))
            return rule.Height(value(last)) == prevHeight(last);
        // Otherwise it does only when the frame before it began a step without starting a run.
        const int64_t before = last - 1;
        if (before == FStart || !continues(before))
            return rule.Height(value(before)) != prevHeight(before);
        return false;
    }

    // The frames first .. last - 1, all inside one pixel column, from the summary.
    void SummariseColumn(int column, int64_t first, int64_t last)
    {
        if (last <= first)
            return;
        const TTraceExtremes extremes = FController.GetTraceExtremes(first, last);
        const TResultsFrame& lastFrame = *FrameAt(last - 1);
        if (FSubliminals) {
            if (extremes.Subliminals & TTraceExtremes::SubliminalBelow)
                FMarks.Add(column, 1);
            if (extremes.Subliminals & TTraceExtremes::SubliminalAbove)
                FMarks.Add(column, 2);
        }
        const int T = FGeometry.T;
        for (int k = 0; k < TraceCount; ++k) {
            if (!FShow[k])
                continue;
            const TTraceRule& rule = FRules[k];
            const bool diagnostic = k >= FirstDiagnostic;
            TTraceLine& line = Line(k);
            line.Span.AddChain(column, T + line.Prev, ChainOf(rule, line.Prev, extremes), line.Runs);
            if (diagnostic) {
                const TTraceChannel repeated =
                    k == tcLumDiagnostic ? tcLumDiagnosticRepeatedEvent : tcRedDiagnosticRepeatedEvent;
                // Zigzags at every repeated value in between lie within the chain and the two outer ones.
                if (extremes.Min[repeated] <= extremes.Max[repeated]) {
                    TDiagnosticTrace& trace = FDiagnostics[k - FirstDiagnostic];
                    trace.Zigzag(column, column, T + rule.Height(extremes.Max[repeated]));
                    trace.Zigzag(column, column, T + rule.Height(extremes.Min[repeated]));
                }
            }
            line.Prev = rule.Height(rule.Value(lastFrame));
        }
    }

    // The rows of the chain from height h0 through the frames first .. last - 1. Its extreme rows both
    // count as drawn: one reached only as the chain's end is where the segment leaving the column
    // starts, which draws it.
    TColumnSpan::TChain ChainOf(const TTraceRule& rule, int h0, const TTraceExtremes& extremes) const
    {
        const int top = std::min(h0, rule.Height(extremes.Max[rule.Channel]));
        const int bottom = std::max(h0, rule.Height(extremes.Min[rule.Channel]));
        return {FGeometry.T + top, FGeometry.T + bottom, top != bottom, top != bottom};
    }

    struct TPosition {
        int64_t Index;      // the next frame to walk
        int Column;         // where its segment starts
        int64_t NextChange; // the first frame after it that starts in another column
        const TResultsFrame* Previous;
    };

    const TZebController& FController;
    const TZebGraphGeometry& FGeometry;
    const TZebGraphWindow& FWindow;
    const int64_t FCount;
    const TWalkColumns FColumns;
    const THeightTable FValueHeights, FDiagnosticHeights;
    const std::array<TTraceRule, TraceCount> FRules;
    std::array<bool, TraceCount> FShow{};
    bool FSubliminals = false;
    int64_t FStart = 0, FEnd = 0;
    std::array<int, TraceCount> FInitialPrev{};
    std::array<TValueTrace, 4> FValues;
    std::array<TDiagnosticTrace, 2> FDiagnostics;
    TSubliminalMarks FMarks;
    TPosition FPosition{};
};

} // namespace

void PaintGraphTraces(TZebCanvas& canvas, const TZebController& controller, const TZebGraphGeometry& g,
    const TZebGraphWindow& w, const TZebTraceStyle& style)
{
    TTraceWalk walk(controller, g, w, style);
    walk.Walk();
    walk.Paint(canvas, style);
}
