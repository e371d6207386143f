// Painting of the trace graph: the background (axes, bands, grid, labels, threshold bar, legend, zoom
// text, SD legacy note), the readout over the cursor, the traces, the marks, the cursor and the lines
// at the ends of the recording; without a controller, the "No Results Loaded" picture.
#include "views/ZebGraph.h"

#include "results/controller/ZebController.h"
#include "results/pictures/PictureUtils.h"
#include "settings/ResourceStrings.h"
#include "settings/TextFormat.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

TResourceString rsNoResultsLoaded{"zebgraph.rsnoresultsloaded", "No Results Loaded"};
TResourceString rsPass{"zebgraph.rspass", "PASS"};
TResourceString rsCaution{"zebgraph.rscaution", "CAUTION"};
TResourceString rsFail{"zebgraph.rsfail", "FAIL"};
TResourceString rsLuminanceFlash{"zebgraph.rsluminanceflash", "Luminance Flash"};
TResourceString rsRedFlash{"zebgraph.rsredflash", "Red Flash"};
TResourceString rsSpatialPatterns{"zebgraph.rsspatialpatterns", "Spatial Patterns"};
TResourceString rsExtendedFailure{"zebgraph.rsextendedfailure", "Extended Failure"};
TResourceString rsSubliminals{"zebgraph.rssubliminals", "Subliminals"};
TResourceString rsStart{"zebgraph.rsstart", "Start"};
TResourceString rsEnd{"zebgraph.rsend", "End"};
TResourceString rsAnalysedInSDLegacyMode{"zebgraph.rsanalysedinsdlegacymo", "Analysed in SD Legacy Mode"};

struct TLegendEntry {
    const TResourceString& Text;
    TColour Outer;
    TColour Inner;
};

const std::array<TLegendEntry, 4> LegendEntries{{
    {rsLuminanceFlash, MakeColour(66, 162, 66), MakeColour(0, 130, 0)},
    {rsRedFlash, MakeColour(255, 65, 66), clRed},
    {rsSpatialPatterns, MakeColour(66, 65, 255), clBlue},
    {rsExtendedFailure, MakeColour(66, 65, 66), clBlack},
}};

constexpr TColour NoResultsBackground = MakeColour(245, 245, 245);
constexpr TColour NoResultsText = MakeColour(200, 200, 200);
constexpr TColour SDLegacyNoteColour = MakeColour(255, 192, 203);
constexpr TColour TimeCodeColour = MakeColour(33, 52, 99);
constexpr TColour CursorColour = MakeColour(255, 128, 0);
constexpr TColour LegendSubliminalFill = clYellow;

} // namespace

void TZebGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The scope is declared after the painter, so it is destroyed first and FCanvas stops using
    // the painter before the painter ends.
    TZebCanvas::TPaintScope scope(FCanvas, painter, *this);
    try {
        Paint();
    } catch (...) {
        // A paint never lets an error through to the toolkit; the next paint tries again.
    }
}

void TZebGraph::Paint()
{
    // With no controller the widget paints either the no-results picture or nothing of its own,
    // depending on FShowNoResults.
    if (!FController) {
        if (FShowNoResults)
            PaintNoResults();
        return;
    }
    // The scale mode follows the loaded analysis's algorithm version, so it is read again on every
    // paint and kept on the widget as well as handed to the geometry.
    FScaleMode = GraphScaleOf(FController->GetAnalysisAlgorithmVersion());
    const TZebGraphGeometry geometry(width(), height(), FScaleMode);
    if (!geometry.HasPlot()) {
        // Smaller than its margins: nothing fits, so only the background is painted.
        FCanvas.Brush = {clWindow, bsSolid};
        FCanvas.FillRect(0, 0, width(), height());
        return;
    }
    // Order matters: the traces, marks and cursor are drawn over the background's bands, grid and
    // legend.
    PaintBackground(geometry);
    PaintTraces(geometry);
}

void TZebGraph::PaintNoResults()
{
    const int w = width(), h = height();
    FCanvas.Brush = {NoResultsBackground, bsSolid};
    FCanvas.Pen.Style = psSolid;
    FCanvas.FillRect(0, 0, w, h);
    TZebCanvas::TStateScope keep(FCanvas);
    FCanvas.Font.Size = 24;
    FCanvas.Font.Color = NoResultsText;
    const std::string& text = rsNoResultsLoaded.Text();
    // Centred horizontally: for w = 400 and a text width of 180, x = 200 - 90 = 110; the text's
    // height is not subtracted from h/2.
    FCanvas.TextOut(Rnd(w / 2.0) - Rnd(FCanvas.TextWidth(text) / 2.0), Rnd(h / 2.0), text);
}

void TZebGraph::TextOutCentred(const std::string& text, int x, int y)
{
    TZebCanvas::TStateScope keep(FCanvas);
    FCanvas.Brush.Style = bsClear;
    // The width is halved with integer division, so an odd width puts the extra pixel right of x;
    // the clear brush draws the glyphs without a filled box behind them.
    FCanvas.TextOut(x - FCanvas.TextWidth(text) / 2, y, text);
}

void TZebGraph::PaintBackground(const TZebGraphGeometry& g)
{
    const int L = g.L, T = g.T, PW = g.PW, PH = g.PH;
    TZebCanvas& c = FCanvas;
    c.Brush.Style = bsSolid;
    c.Pen.Style = psSolid;
    c.Brush.Color = clWindow;
    c.FillRect(0, 0, g.W, g.H);

    c.Pen.Color = FBandColour;
    c.Brush.Color = FBandColour;
    // A 3 px left axis runs down the plot and a 3 px bottom axis along it; the next two fills are
    // ticks, one 6 px out to the left at the top and one 3 px below the axis at the right end.
    c.FillRect(L, T, L + 3, T + PH);
    c.FillRect(L, T + PH - 3, L + PW, T + PH);
    c.FillRect(L - 6, T, L, T + 3);
    c.FillRect(L + PW - 3, T + PH - 3, L + PW, T + PH + 3);
    // The caution band spans the plot right of the axis and is filled only while cautions are
    // enabled.
    if (FController->GetCautionsEnabled())
        c.FillRect(L + 3, g.CautionTop(), L + 3 + PW, g.CautionBottom());
    c.Pen.Width = 1;
    // Seven grid lines, k = 1..7, start after the 3 px axis; each also gets a tick 6 px wide and 3
    // px tall left of the axis, from one row above its line to one below.
    for (int k = 1; k <= 7; ++k)
        c.Line(L + 3, g.GridLineY(k), L + 3 + PW, g.GridLineY(k));
    for (int k = 1; k <= 7; ++k)
        c.FillRect(L - 6, g.GridLineY(k) - 1, L, g.GridLineY(k) + 2);

    // Only Bold, Italic and Size of this copy are put back at the end; the colour is set to
    // FTextColour instead.
    const TZebFont remembered = c.Font;
    {
        TZebCanvas::TStateScope keep(c);
        PaintBandLabels(g);
    }
    c.Font.Color = FTextColour;

    c.Pen.Color = FThresholdColour;
    c.Brush.Color = FThresholdColour;
    const int barTop = g.ThresholdBarTop();
    c.FillRect(L + 3, barTop, L + 3 + PW, barTop + 2);

    PaintLegend(g);

    c.Brush = {clWindow, bsClear};
    c.Font.Color = FBandColour;
    // The zoom text scales with the plot: PH = 400 gives size 10.
    c.Font.Size = Rnd(PH / 40.0);
    c.Font.Italic = true;
    // The shown factor is twice Zoom, so Zoom 0.5 reads "x1.00"; the text sits 20 px in from the
    // right edge with its bottom on the widget's bottom.
    const std::string zoomText = FormatText("x%.2f", {Zoom * 2.0});
    c.TextOut(g.W - c.TextWidth(zoomText) - 20, g.H - c.TextHeight(zoomText), zoomText);

    if (FController->SDLegacyAnalysis()) {
        c.Brush = {clWindow, bsClear};
        c.Font.Color = SDLegacyNoteColour;
        c.Font.Size = 15;
        c.Font.Italic = true;
        // The note is centred on the widget's width at a fixed y of 35, whatever the plot's top.
        TextOutCentred(rsAnalysedInSDLegacyMode.Text(), Rnd(g.W / 2.0), 35);
    }

    c.Font.Bold = remembered.Bold;
    c.Font.Italic = remembered.Italic;
    c.Font.Size = remembered.Size;
    c.Font.Color = FTextColour;
}

void TZebGraph::PaintBandLabels(const TZebGraphGeometry& g)
{
    const int T = g.T, PH = g.PH;
    const int x = g.L + 15;
    TZebCanvas& c = FCanvas;
    c.Brush = {clWindow, bsClear};
    // The FAIL and PASS size follows the plot height: PH = 360 gives 20.
    const int labelSize = Rnd(PH / 18.0);
    c.Font.Size = labelSize;
    c.Font.Bold = true;
    c.Font.Italic = true;
    c.Font.Color = FBandColour;
    // FAIL stands one seventh of the plot height above the caution band's top, 15 px right of the
    // plot's left edge.
    const int failY = Rnd(g.CautionTop() - PH / 7.0);
    c.TextOut(x, failY, rsFail.Text());
    // The ink rectangles are kept in widget coordinates; PASS and CAUTION start empty and are
    // filled below when drawn, so CAUTION stays empty while cautions are off.
    FBandLabelInk = {c.TextInk(rsFail.Text()).translated(x, failY), {}, {}};
    // PASS and CAUTION share the lowest band: CAUTION is knocked out of the caution band, PASS stands
    // between the bars below it; either is made to fit its rows, so that neither runs into the other.
    const int axisTop = T + PH - 3;
    const int barBottom = g.ThresholdBarTop() + 2;
    const bool standard = g.Scale == ScaleStandard;
    if (!FController->GetCautionsEnabled()) {
        // With PH = 400 the standard scale puts PASS at T + 355 and the other scale at T + 324;
        // TextOutWithin may still move or shrink it to fit between the threshold bar and the axis.
        const int passY = standard ? Rnd(T + 7.1 * PH / 8.0) : Rnd(T + 7.3 * PH / 9.0);
        FBandLabelInk.Pass = TextOutWithin(rsPass.Text(), x, passY, barBottom, axisTop);
        return;
    }
    // Measured at the label size, before CAUTION's own size is set below.
    const int cy = c.TextHeight(rsCaution.Text());
    // Example with PH = 400 and cy = 24: Rnd(17.14) = 17, so passBase = T + 383 + 6 = T + 389, and
    // the standard scale gives Rnd(T + 389 - 25) = T + 364.
    const double passBase = (T + PH - Rnd(0.3 * PH / 7.0)) + cy / 4.0;
    const int passY = standard ? Rnd(passBase - PH / 16.0) : Rnd(passBase - double(float(PH) / 9.5f));
    FBandLabelInk.Pass = TextOutWithin(rsPass.Text(), x, passY, g.CautionBottom(), axisTop);
    c.Font.Size = standard ? Rnd(PH / 22.0) : labelSize;
    // Window-coloured glyphs on the filled caution band read as cut out of it.
    c.Font.Color = clWindow;
    const int yF1 = g.StandardFailLineY();
    const int cautionY = standard ? Rnd(yF1 + PH / 150.0) : Rnd32(float(yF1) - float(PH) / 9.5f);
    // The upper bound is whichever of the caution band's top and the threshold bar's bottom lies
    // lower, so CAUTION never rises onto the bar.
    FBandLabelInk.Caution =
        TextOutWithin(rsCaution.Text(), x, cautionY, std::max(g.CautionTop(), barBottom), g.CautionBottom());
}

QRect TZebGraph::TextOutWithin(const std::string& text, int x, int y, int top, int bottom)
{
    // A row of the background between the glyphs and the bars or band around them keeps them apart.
    ++top;
    --bottom;
    TZebCanvas& c = FCanvas;
    QRect ink = c.TextInk(text);
    // The font shrinks a point at a time until the ink fits the rows left, stopping at size 1, and
    // the smaller size stays set on the canvas after return; bounds 100 and 130 leave rows
    // 101..129, 28 rows, so ink 30 rows tall forces a smaller size.
    while (ink.height() > bottom - top && c.Font.Size > 1) {
        --c.Font.Size;
        ink = c.TextInk(text);
    }
    // The ink's offset from y is kept: y is first limited so the ink ends by bottom, then raised
    // so it starts at or below top; if the ink still cannot fit, the top bound wins.
    y = std::max(std::min(y, bottom - ink.top() - ink.height()), top - ink.top());
    c.TextOut(x, y, text);
    // The returned rectangle is where the glyphs landed, in canvas coordinates.
    return ink.translated(x, y);
}

void TZebGraph::PaintLegend(const TZebGraphGeometry& g)
{
    TZebCanvas& c = FCanvas;
    // Boxes are 12 px squares 16 px in from the plot's right edge, stacked 20 px apart from the
    // plot's top; each label is right-aligned 4 px to the left of its box.
    const int x = g.L + g.PW - 16;
    int y = g.T;
    c.Font.Bold = false;
    c.Font.Italic = false;
    c.Brush.Style = bsSolid;
    const auto drawText = [&](const std::string& text) {
        c.Pen.Color = FTextColour;
        c.Brush = {clWindow, bsClear};
        c.Font.Color = FTextColour;
        c.TextOut(x - c.TextWidth(text) - 4, y, text);
        // Set back to solid so the next box's FillRect fills.
        c.Brush.Style = bsSolid;
    };
    for (size_t k = 0; k < LegendEntries.size(); ++k) {
        if (k > 0)
            y += 20;
        const TLegendEntry& entry = LegendEntries[k];
        c.Brush.Color = entry.Outer;
        c.FillRect(x, y, x + 12, y + 12);
        // Each entry's box top-left corner is recorded as it is drawn.
        FLegendBoxes[k] = QPoint(x, y);
        c.Brush.Color = FShowTrace[k] ? entry.Inner : clWindow;
        c.FillRect(x + 2, y + 2, x + 10, y + 10);
        drawText(entry.Text.Text());
    }
    if (!FController->SubliminalsAvailable()) {
        // The fifth box lies on the fourth, so a click there toggles both switches.
        FLegendBoxes[trSubliminals] = FLegendBoxes[trExtended];
        return;
    }
    y += 20;
    FLegendBoxes[trSubliminals] = QPoint(x, y);
    // The subliminal row is a circle outlined in the text colour, filled while that trace is
    // shown.
    c.Brush.Color = FShowTrace[trSubliminals] ? LegendSubliminalFill : clWindow;
    c.Pen.Width = 1;
    c.Pen.Color = FTextColour;
    c.Ellipse(x, y, x + 12, y + 12);
    drawText(rsSubliminals.Text());
}

void TZebGraph::PaintTraces(const TZebGraphGeometry& g)
{
    const int L = g.L, T = g.T, PW = g.PW, PH = g.PH;
    TZebCanvas& c = FCanvas;
    // The cursor's x comes from the geometry alone, not from the current frame's position.
    FCursorX = g.CursorX();
    c.Font.Bold = false;
    c.Font.Italic = false;
    // The readout is drawn before the clip is set, since it stands above the plot's top.
    PaintReadout(g);

    const TZebGraphWindow window(g, Zoom, FController->GetCurrentFrame());
    // The clip leaves out the left and bottom axes, so no trace, mark or cursor paints over them.
    c.SetClipRect(L + 3, T, L + 3 + PW, T + PH - 3);
    c.Pen.Style = psSolid;
    TZebTraceStyle style;
    style.ShowTrace = FShowTrace;
    style.ShowDiagnostics = ShowDiagnostics;
    style.LdColour = FLdColour;
    style.RdColour = FRdColour;
    // A painter set in FTracePainter takes the place of PaintGraphTraces with the same arguments.
    if (FTracePainter)
        FTracePainter(c, *FController, g, window, style);
    else
        PaintGraphTraces(c, *FController, g, window, style);

    PaintMarks(g, window);
    c.Pen.Style = psSolid;
    c.Pen.Color = CursorColour;
    c.Line(FCursorX, T, FCursorX, T + PH);
    const double cur = window.Cur;
    // When the window starts before frame 0, a dotted line marks frame 0's x: with CO = 200, Cur =
    // 50 and Ppf = 2 it lies at L + 100.
    if (window.First < 0) {
        c.Pen = {clBlack, c.Pen.Width, psDot};
        const int x = L + Rnd(g.CO - cur * window.Ppf);
        c.Line(x, T, x, T + PH);
    }
    const int32_t frameCount = FController->GetFrameCount();
    if (window.Last > frameCount) {
        c.Pen = {clBlack, c.Pen.Width, psDot};
        // The end line is at the last frame's x: with 100 frames, Cur = 50, Ppf = 2 and CO = 200,
        // x = L + 98 + 200 = L + 298.
        const int x = L + Rnd((frameCount - cur - 1) * window.Ppf + g.CO);
        c.Line(x, T, x, T + PH);
    }
    // Cleared so later painting on the canvas is not clipped to the plot.
    c.ClearClipRect();
}

void TZebGraph::PaintReadout(const TZebGraphGeometry& g)
{
    // No readout is drawn when the controller has no frame at the current index.
    const TResultsFrame* frame = FController->GetFrame(FController->GetCurrentFrame());
    if (!frame)
        return;
    TZebCanvas& c = FCanvas;
    const std::string timeCode = FormatPackedTimeCode(frame->TimeCode);
    struct TPart {
        std::string Text;
        TColour Colour;
    };
    // Each value is integer-divided by 100 before FormatTenths; the diagnostics are printed as
    // plain integers.
    std::vector<TPart> parts{{"L:" + FormatTenths(frame->Luminance / 100), clGreen},
        {"R:" + FormatTenths(frame->Red / 100), clRed}, {"S:" + FormatTenths(frame->Spatial / 100), clBlue}};
    if (ShowDiagnostics) {
        parts.push_back({"ld:" + std::to_string(frame->LumDiagnostic), FLdColour});
        parts.push_back({"rd:" + std::to_string(frame->RedDiagnostic), FRdColour});
    }
    std::string line;
    // Joined with single spaces only to measure the whole line for centring on the cursor.
    for (const TPart& part : parts)
        line += (line.empty() ? "" : " ") + part.Text;
    const int cx = c.TextWidth(line), cy = c.TextHeight(line);
    const int cursorX = g.CursorX();

    c.Brush.Style = bsClear;
    c.Font.Color = TimeCodeColour;
    // The time code stands one text row above the values: with cy = 14 it is at T - 29 and the
    // values at T - 15, both centred on the cursor.
    TextOutCentred(timeCode, cursorX, Rnd(g.T - 2 * cy - 1));
    int x = Rnd(cursorX - cx / 2.0);
    const int y = g.T - cy - 1;
    for (const TPart& part : parts) {
        c.Font.Color = part.Colour;
        c.TextOut(x, y, part.Text);
        // Advancing by the part's width plus a space spaces the coloured parts as in the joined
        // line that was measured.
        x += c.TextWidth(part.Text + " ");
    }
}

void TZebGraph::PaintMarks(const TZebGraphGeometry& g, const TZebGraphWindow& window)
{
    TZebCanvas& c = FCanvas;
    c.Pen.Color = clOlive;
    c.Pen.Style = psDashDot;
    c.Brush.Style = bsClear;
    c.Font.Color = clNavy;
    c.Font.Italic = true;
    // The labels' y is half the plot height, measured from the widget's top rather than from T.
    const int labelY = Rnd(g.PH / 2.0);
    // Same mapping as the end-of-recording line: frame 60 with Cur = 50, Ppf = 2 and CO = 200
    // lands at L + 220.
    const auto markX = [&](int64_t frame) {
        return g.L + Rnd(double(frame - window.Cur) * window.Ppf + g.CO);
    };
    const int64_t start = FController->GetMarkedStart();
    // A mark is drawn only when its frame lies in First..Last, both ends included; the Start label
    // sits 5 px left of its line, the End label 5 px right.
    if (window.First <= start && start <= window.Last) {
        const int x = markX(start);
        c.Line(x, g.T, x, g.T + g.PH);
        c.TextOut(x - 5 - c.TextWidth(rsStart.Text()), labelY, rsStart.Text());
    }
    const int64_t end = FController->GetMarkedEnd();
    if (window.First <= end && end <= window.Last) {
        const int x = markX(end);
        c.Line(x, g.T, x, g.T + g.PH);
        c.TextOut(x + 5, labelY, rsEnd.Text());
    }
}
