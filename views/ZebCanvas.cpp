#include "views/ZebCanvas.h"

#include <QPalette>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

// Along the longer axis every step gets one pixel; the other coordinate is the nearest to the ideal
// line. (Qt's own thin lines leave out the bottom or right end whatever the direction, and draw a point
// for a line of length 0.)
void AppendLineRuns(int x1, int y1, int x2, int y2, std::vector<QRect>& runs)
{
    const long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps == 0)
        return;
    const bool steep = std::llabs(dy) >= std::llabs(dx);
    const long long major = steep ? dy : dx, minor = steep ? dx : dy;
    const int majorSign = major > 0 ? 1 : -1, minorSign = minor > 0 ? 1 : (minor < 0 ? -1 : 0);
    const long long minorSpan = std::llabs(minor);
    long long runStart = 0;
    long long runOffset = 0;
    for (long long k = 1; k <= steps; ++k) {
        const long long offset = k < steps ? (2 * k * minorSpan + steps) / (2 * steps) : -1;
        if (offset == runOffset)
            continue;
        // Steps runStart .. k - 1 share one minor coordinate.
        const long long first = majorSign > 0 ? runStart : k - 1;
        const int majorFrom = int((steep ? y1 : x1) + majorSign * first);
        const int length = int(k - runStart);
        const int minorAt = int((steep ? x1 : y1) + minorSign * runOffset);
        runs.push_back(steep ? QRect(minorAt, majorFrom, 1, length) : QRect(majorFrom, minorAt, length, 1));
        runStart = k;
        runOffset = offset;
    }
}

QColor ToQColor(TColour colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TZebCanvas::TPaintScope::TPaintScope(TZebCanvas& canvas, QPainter& painter, const QFont& baseFont,
                                     QColor windowColour)
    : FCanvas(canvas)
{
    FCanvas.FPainter = &painter;
    FCanvas.FBaseFont = baseFont;
    FCanvas.FWindowColour = windowColour;
    FCanvas.FBuiltFont.reset(); // metrics depend on the device painted on
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
}

TZebCanvas::TPaintScope::TPaintScope(TZebCanvas& canvas, QPainter& painter, const QWidget& widget)
    : TPaintScope(canvas, painter, widget.font(), widget.palette().color(QPalette::Base))
{
}

TZebCanvas::TPaintScope::~TPaintScope()
{
    FCanvas.FPainter = nullptr;
    FCanvas.FBuiltFont.reset();
}

QColor TZebCanvas::ColourOf(TColour colour) const
{
    return colour == clWindow ? FWindowColour : ToQColor(colour);
}

QPen TZebCanvas::MakePen() const
{
    if (Pen.Style == psClear)
        return QPen(Qt::NoPen);
    const int width = std::max(Pen.Width, 1);
    // A thin line leaves out its end point only with flat caps; wider pens are round like X11's.
    QPen pen(ColourOf(Pen.Color), width, Qt::SolidLine, width == 1 ? Qt::FlatCap : Qt::RoundCap,
             width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
    // Qt's own dotted styles use longer gaps than the canvas dashes [1, 1] and [3, 1, 1, 1].
    if (Pen.Style == psDot)
        pen.setDashPattern({1, 1});
    else if (Pen.Style == psDashDot)
        pen.setDashPattern({3, 1, 1, 1});
    return pen;
}

void TZebCanvas::ApplyOutline()
{
    FPainter->setPen(MakePen());
}

void TZebCanvas::ApplyFill()
{
    if (Brush.Style == bsSolid)
        FPainter->setBrush(ColourOf(Brush.Color));
    else
        FPainter->setBrush(Qt::NoBrush);
}

void TZebCanvas::FillRect(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1 || Brush.Style == bsClear)
        return;
    FPainter->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ColourOf(Brush.Color));
}

namespace {
// Puts a box's corners in order, as the toolkit does for outlines; false when the box is empty.
bool OrderCorners(int& x1, int& y1, int& x2, int& y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return x2 != x1 && y2 != y1;
}
} // namespace

void TZebCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!OrderCorners(x1, y1, x2, y2))
        return;
    ApplyOutline();
    ApplyFill();
    // An aliased QPainter rectangle of width w covers w + 1 columns.
    FPainter->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void TZebCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!OrderCorners(x1, y1, x2, y2))
        return;
    ApplyOutline();
    ApplyFill();
    FPainter->drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void TZebCanvas::Line(int x1, int y1, int x2, int y2)
{
    const QLine line(x1, y1, x2, y2);
    Lines({&line, 1});
}

void TZebCanvas::Lines(std::span<const QLine> lines)
{
    if (lines.empty() || Pen.Style == psClear)
        return;
    if (Pen.Style == psSolid && Pen.Width <= 1) {
        // Thin solid lines are laid out here, so that the end point rule holds in every direction.
        FRuns.clear();
        for (const QLine& line : lines)
            AppendLineRuns(line.x1(), line.y1(), line.x2(), line.y2(), FRuns);
        FillRuns(FRuns, Pen.Color);
        return;
    }
    // Dashed lines (drawn top-down or left to right) and wide lines: Qt's stroker.
    ApplyOutline();
    for (const QLine& line : lines)
        if (line.p1() != line.p2())
            FPainter->drawLine(line);
}

void TZebCanvas::FillRuns(std::span<const QRect> runs, TColour colour)
{
    if (runs.empty())
        return;
    // Runs one pixel wide or high go out as thin lines: Qt draws those pixel by pixel, several times
    // faster than filling rectangles of one pixel per row, and an axis-parallel thin line with flat
    // caps covers exactly [start, end).
    FRunLines.clear();
    for (const QRect& run : runs) {
        if (run.width() == 1)
            FRunLines.emplace_back(run.left(), run.top(), run.left(), run.top() + run.height());
        else if (run.height() == 1)
            FRunLines.emplace_back(run.left(), run.top(), run.left() + run.width(), run.top());
        else
            break;
    }
    if (FRunLines.size() == runs.size()) {
        FPainter->setPen(QPen(ColourOf(colour), 1, Qt::SolidLine, Qt::FlatCap));
        FPainter->drawLines(FRunLines.data(), int(FRunLines.size()));
        return;
    }
    FPainter->setPen(Qt::NoPen);
    FPainter->setBrush(ColourOf(colour));
    FPainter->drawRects(runs.data(), int(runs.size()));
}

const QFont& TZebCanvas::CurrentFont()
{
    const int size = std::max(Font.Size, 1);
    if (!FBuiltFont || FBuiltFont->Size != size || FBuiltFont->Bold != Font.Bold ||
        FBuiltFont->Italic != Font.Italic) {
        QFont font = FBaseFont;
        font.setPointSize(size);
        font.setBold(Font.Bold);
        font.setItalic(Font.Italic);
        QFontMetrics metrics = FPainter ? QFontMetrics(font, FPainter->device()) : QFontMetrics(font);
        FBuiltFont.emplace(TBuiltFont{size, Font.Bold, Font.Italic, font, metrics});
    }
    return FBuiltFont->Font;
}

int TZebCanvas::TextWidth(const std::string& text)
{
    CurrentFont();
    return FBuiltFont->Metrics.horizontalAdvance(QString::fromStdString(text));
}

int TZebCanvas::TextHeight(const std::string&)
{
    CurrentFont();
    return FBuiltFont->Metrics.height();
}

void TZebCanvas::TextOut(int x, int y, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    FPainter->setFont(CurrentFont());
    const QFontMetrics& metrics = FBuiltFont->Metrics;
    if (Brush.Style == bsSolid)
        FPainter->fillRect(QRect(x, y, metrics.horizontalAdvance(shown), metrics.height()),
                           ColourOf(Brush.Color));
    // The text takes the font's colour, whatever the pen is.
    FPainter->setPen(ColourOf(Font.Color));
    FPainter->drawText(QPoint(x, y + metrics.ascent()), shown);
}

void TZebCanvas::SetClipRect(int left, int top, int right, int bottom)
{
    FPainter->setClipRect(QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0)));
}

void TZebCanvas::ClearClipRect()
{
    FPainter->setClipping(false);
}
