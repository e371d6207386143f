#pragma once
// The drawing surface every custom-painted view uses. The views lay out their pixels in the terms of
// the classic toolkit canvas: rectangles with exclusive right and bottom edges, lines that leave out
// their last pixel, text placed by its top edge, colours with red in the low byte, and a pen, brush and
// font that stay set between calls and between paints. TZebCanvas keeps those rules over a QPainter so
// that the views can be written (and checked) in those terms.
//
// A view owns one TZebCanvas for its whole life (its pen, brush and font persist) and binds it to a
// fresh QPainter for each paint with TZebCanvas::TPaintScope. A piece of painting that changes pen,
// brush or font only for itself wraps them in a TZebCanvas::TStateScope.
#include "results/model/Colour.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QRect>

#include <optional>
#include <span>
#include <string>
#include <vector>

class QWidget;

// Named colours ($00BBGGRR).
inline constexpr TColour clBlack = MakeColour(0, 0, 0);
inline constexpr TColour clWhite = MakeColour(255, 255, 255);
inline constexpr TColour clRed = MakeColour(255, 0, 0);
inline constexpr TColour clGreen = MakeColour(0, 128, 0);
inline constexpr TColour clBlue = MakeColour(0, 0, 255);
inline constexpr TColour clYellow = MakeColour(255, 255, 0);
inline constexpr TColour clNavy = MakeColour(0, 0, 128);
inline constexpr TColour clTeal = MakeColour(0, 128, 128);
inline constexpr TColour clOlive = MakeColour(128, 128, 0);
inline constexpr TColour clSilver = MakeColour(192, 192, 192);
inline constexpr TColour clSkyBlue = MakeColour(166, 202, 240);
// The desktop theme's window background; not a colour value of its own, it is looked up when painting.
inline constexpr TColour clWindow = 0x80000005u;

// A colour value as Qt takes it; clWindow needs the canvas (ColourOf) instead.
QColor ToQColor(TColour colour);

// The pixels of a thin line from (x1, y1) to (x2, y2), end point left out, appended as one-pixel-wide
// runs (x, y, width, height); a line of length 0 has none.
void AppendLineRuns(int x1, int y1, int x2, int y2, std::vector<QRect>& runs);

enum TPenStyle {
    psSolid,
    psDot,
    psDashDot,
    psClear
};
enum TBrushStyle {
    bsSolid,
    bsClear
};

struct TZebPen {
    TColour Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

struct TZebBrush {
    TColour Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TZebFont {
    int Size = 10; // points; 0 or less is drawn at 1
    bool Bold = false;
    bool Italic = false;
    TColour Color = clBlack;
};

class TZebCanvas {
public:
    // Binds the canvas to a painter for the length of one paint. The base font gives the family (the
    // canvas state gives size and style); the window colour is what clWindow stands for.
    class TPaintScope {
    public:
        TPaintScope(TZebCanvas& canvas, QPainter& painter, const QFont& baseFont, QColor windowColour);
        // Takes the font and the window colour from the widget being painted.
        TPaintScope(TZebCanvas& canvas, QPainter& painter, const QWidget& widget);
        ~TPaintScope();
        TPaintScope(const TPaintScope&) = delete;
        TPaintScope& operator=(const TPaintScope&) = delete;

    private:
        TZebCanvas& FCanvas;
    };

    // Remembers pen, brush and font and puts them back when it goes out of scope, so that a piece of
    // painting can set what it needs without disturbing what the view keeps between paints.
    class TStateScope {
    public:
        explicit TStateScope(TZebCanvas& canvas)
            : FCanvas(canvas),
              FPen(canvas.Pen),
              FBrush(canvas.Brush),
              FFont(canvas.Font)
        {
        }
        ~TStateScope()
        {
            FCanvas.Pen = FPen;
            FCanvas.Brush = FBrush;
            FCanvas.Font = FFont;
        }
        TStateScope(const TStateScope&) = delete;
        TStateScope& operator=(const TStateScope&) = delete;

    private:
        TZebCanvas& FCanvas;
        const TZebPen FPen;
        const TZebBrush FBrush;
        const TZebFont FFont;
    };

    TZebPen Pen;
    TZebBrush Brush;
    TZebFont Font;

    // Fills [x1, x2) x [y1, y2) with the brush colour; nothing when empty or when the brush is clear.
    void FillRect(int x1, int y1, int x2, int y2);
    // Outline on columns x1 and x2 - 1 and rows y1 and y2 - 1 with the pen; inside filled with the brush
    // unless it is clear.
    void Rectangle(int x1, int y1, int x2, int y2);
    // The ellipse inside [x1, x2) x [y1, y2), outlined with the pen and filled with the brush.
    void Ellipse(int x1, int y1, int x2, int y2);
    // The ellipse inside each box (x, y, width, height) in turn, later ones over earlier ones: the same
    // pixels as one Ellipse per box; the fast way to draw hundreds of marks of one size.
    void Ellipses(std::span<const QRect> boxes);
    // A line with the pen; the end point itself is not drawn.
    void Line(int x1, int y1, int x2, int y2);
    // Many lines with the same pen in one call (same pixels as one Line per entry).
    void Lines(std::span<const QLine> lines);
    // Fills each rectangle (x, y, width, height) with the colour; the fast way to draw many spans.
    void FillRuns(std::span<const QRect> runs, TColour colour);
    // Runs of one colour, for FillRunLayers.
    struct TRunLayer {
        std::span<const QRect> Runs;
        TColour Colour;
    };
    // The same pixels as FillRuns for each layer in turn, later layers over earlier ones; the fast way
    // to draw a picture of thousands of spans in several colours.
    void FillRunLayers(std::span<const TRunLayer> layers);
    // The text with its top-left corner at (x, y), in the font colour; a solid brush fills the text box.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);
    // The box the text's glyphs cover when TextOut draws it at (0, 0): where its ink lies within (and
    // around) the text box that TextWidth and TextHeight give.
    QRect TextInk(const std::string& text);
    // Limits drawing to [left, right) x [top, bottom) until ClearClipRect.
    void SetClipRect(int left, int top, int right, int bottom);
    void ClearClipRect();

    // The colour a value stands for on this canvas (clWindow included).
    QColor ColourOf(TColour colour) const;
    // The painter bound for the current paint, for drawing the table above does not cover (pictures).
    QPainter& Painter() const { return *FPainter; }

private:
    QPen MakePen() const;
    // Whether a pixel of an image drawn at an integer position is one pixel of the device, so that
    // pictures put together in an image first come out as drawing on the device would.
    bool PaintsPixelForPixel() const;
    // FLayers made at least `size`, with that much of it transparent; stride is its pixels per row.
    // nullptr when there is no memory for it.
    QRgb* ClearedLayer(QSize size, qsizetype& stride);
    const QFont& CurrentFont();
    void ApplyOutline();
    void ApplyFill();

    QPainter* FPainter = nullptr;
    QFont FBaseFont;
    QColor FWindowColour = Qt::white;

    // The font last built from Font, kept while its size and style stay the same.
    struct TBuiltFont {
        int Size;
        bool Bold;
        bool Italic;
        QFont Font;
        QFontMetrics Metrics;
    };
    std::optional<TBuiltFont> FBuiltFont;
    std::vector<QRect> FRuns;     // reused by Lines
    std::vector<QLine> FRunLines; // reused by FillRuns
    QImage FLayers;               // reused by FillRunLayers and Ellipses
    QImage FSprite;               // reused by Ellipses
};
