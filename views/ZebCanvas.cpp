#include "views/ZebCanvas.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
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
    // Step k lies at minor offset (2 k minorSpan + steps) / (2 steps), rounded down: the steps at offset
    // o end where 2 k minorSpan reaches steps (2 o + 1). One run per offset, the end point left out.
    long long runStart = 0;
    for (long long offset = 0; runStart < steps; ++offset) {
        const long long runEnd = minorSpan == 0
            ? steps
            : std::min(steps, (steps * (2 * offset + 1) + 2 * minorSpan - 1) / (2 * minorSpan));
        const long long first = majorSign > 0 ? runStart : runEnd - 1;
        const int majorFrom = int((steep ? y1 : x1) + majorSign * first);
        const int length = int(runEnd - runStart);
        const int minorAt = int((steep ? x1 : y1) + minorSign * offset);
        runs.push_back(steep ? QRect(minorAt, majorFrom, 1, length) : QRect(majorFrom, minorAt, length, 1));
        runStart = runEnd;
    }
}

QColor ToQColor(TColour colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TZebCanvas::TPaintScope::TPaintScope(
    TZebCanvas& canvas, QPainter& painter, const QFont& baseFont, QColor windowColour)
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

void TZebCanvas::ApplyOutline() { FPainter->setPen(MakePen()); }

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

bool TZebCanvas::PaintsPixelForPixel() const
{
    const QTransform& transform = FPainter->deviceTransform();
    return FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Raster &&
        FPainter->device()->devicePixelRatio() == 1 &&
        FPainter->compositionMode() == QPainter::CompositionMode_SourceOver && FPainter->opacity() == 1.0 &&
        transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
        transform.dy() == std::floor(transform.dy());
}

namespace {
// The bounding box of rectangles, without the calls Qt's operators cost when done thousands of times.
struct TBounds {
    int Left = INT_MAX, Top = INT_MAX, Right = INT_MIN, Bottom = INT_MIN; // inclusive

    void Include(const QRect& r)
    {
        Left = std::min(Left, r.left());
        Top = std::min(Top, r.top());
        Right = std::max(Right, r.right());
        Bottom = std::max(Bottom, r.bottom());
    }
    QRect Rect() const { return Left > Right ? QRect() : QRect(QPoint(Left, Top), QPoint(Right, Bottom)); }
};
} // namespace

QRgb* TZebCanvas::ClearedLayer(QSize size, qsizetype& stride)
{
    if (FLayers.width() < size.width() || FLayers.height() < size.height()) {
        // Rows an odd number of cache lines long: a column written top to bottom then spreads over the
        // whole cache instead of a few of its sets (a row of 1536 pixels would put them all in two).
        const int linePixels = 64 / int(sizeof(QRgb));
        int width = (std::max(FLayers.width(), size.width()) + linePixels - 1) / linePixels;
        width = (width % 2 == 0 ? width + 1 : width) * linePixels;
        FLayers =
            QImage(width, std::max(FLayers.height(), size.height()), QImage::Format_ARGB32_Premultiplied);
    }
    if (FLayers.isNull())
        return nullptr;
    QRgb* const pixels = reinterpret_cast<QRgb*>(FLayers.bits());
    stride = FLayers.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int y = 0; y < size.height(); ++y)
        std::fill_n(pixels + y * stride, size.width(), QRgb(0));
    return pixels;
}

void TZebCanvas::FillRunLayers(std::span<const TRunLayer> layers)
{
    // The layers are written into an image of the area they cover, which is then drawn at once: many
    // short lines cost Qt far more than their pixels. Without a clip, where a pixel of the image would
    // not be a pixel of the device, and for few runs, they are drawn one layer after another.
    TBounds bounds;
    size_t runCount = 0;
    for (const TRunLayer& layer : layers) {
        for (const QRect& run : layer.Runs)
            bounds.Include(run);
        runCount += layer.Runs.size();
    }
    // The image covers no more than the clip (runs can reach far outside the picture).
    const QRect area = bounds.Rect() & FPainter->clipBoundingRect().toAlignedRect();
    const bool inImage =
        FPainter->hasClipping() && !area.isEmpty() && runCount >= 64 && PaintsPixelForPixel();
    qsizetype stride = 0;
    QRgb* const pixels = inImage ? ClearedLayer(area.size(), stride) : nullptr;
    if (!pixels) {
        for (const TRunLayer& layer : layers)
            FillRuns(layer.Runs, layer.Colour);
        return;
    }
    // The layers go from the top one down and never write over a pixel already written. The runs are
    // mostly vertical: each column remembers one range of rows written, skipped at once.
    const int width = area.width(), height = area.height();
    struct TWritten {
        int Top = 0, Bottom = -1; // rows Top .. Bottom (none when Bottom < Top)
    };
    std::vector<TWritten> written(static_cast<size_t>(width));
    const auto fill = [&](int x, int top, int bottom, QRgb colour) {
        QRgb* pixel = pixels + qsizetype(top) * stride + x;
        for (int y = top; y <= bottom; ++y, pixel += stride)
            *pixel = *pixel != 0 ? *pixel : colour; // a higher layer's pixel stays
    };
    const int areaLeft = area.left(), areaTop = area.top();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        const QRgb colour = ColourOf(layer->Colour).rgba() | 0xFF000000u;
        for (const QRect& run : layer->Runs) {
            const int left = std::max(run.left() - areaLeft, 0),
                      right = std::min(run.right() - areaLeft, width - 1);
            const int top = std::max(run.top() - areaTop, 0),
                      bottom = std::min(run.bottom() - areaTop, height - 1);
            if (top > bottom)
                continue;
            for (int x = left; x <= right; ++x) {
                TWritten& done = written[size_t(x)];
                if (done.Bottom < done.Top) {
                    // Nothing written in the column yet.
                    QRgb* pixel = pixels + qsizetype(top) * stride + x;
                    for (int y = top; y <= bottom; ++y, pixel += stride)
                        *pixel = colour;
                    done = {top, bottom};
                    continue;
                }
                fill(x, top, std::min(bottom, done.Top - 1), colour);
                fill(x, std::max(top, done.Bottom + 1), bottom, colour);
                // Keep the union when the ranges touch, else the longer.
                if (top <= done.Bottom + 1 && bottom + 1 >= done.Top)
                    done = {std::min(top, done.Top), std::max(bottom, done.Bottom)};
                else if (bottom - top > done.Bottom - done.Top)
                    done = {top, bottom};
            }
        }
    }
    // Dense traces often cover every pixel of the area: then the image is opaque, and drawn as such it
    // is copied instead of blended pixel by pixel.
    const bool opaque = std::all_of(written.begin(), written.end(),
        [&](const TWritten& done) { return done.Top == 0 && done.Bottom == height - 1; });
    if (opaque) {
        const QImage copy(FLayers.constBits(), FLayers.width(), FLayers.height(), FLayers.bytesPerLine(),
            QImage::Format_RGB32);
        FPainter->drawImage(area.topLeft(), copy, QRect(QPoint(0, 0), area.size()));
        return;
    }
    FPainter->drawImage(area.topLeft(), FLayers, QRect(QPoint(0, 0), area.size()));
}

void TZebCanvas::Ellipses(std::span<const QRect> boxes)
{
    const auto drawEach = [&] {
        for (const QRect& box : boxes)
            Ellipse(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    };
    const QSize size = boxes.empty() ? QSize() : boxes.front().size();
    const bool oneSize =
        std::all_of(boxes.begin(), boxes.end(), [&](const QRect& box) { return box.size() == size; });
    if (boxes.size() < 16 || size.isEmpty() || !oneSize || !FPainter->hasClipping() ||
        !PaintsPixelForPixel()) {
        drawEach();
        return;
    }
    // One ellipse is drawn into a sprite the way the painter draws it (with room for a wide pen), then
    // its opaque pixels are stamped at every box into one image drawn at once.
    const int margin = std::max(Pen.Width, 1) + 1;
    const QSize spriteSize = size + QSize(2 * margin, 2 * margin);
    if (FSprite.size() != spriteSize)
        FSprite = QImage(spriteSize, QImage::Format_ARGB32_Premultiplied);
    if (FSprite.isNull()) {
        drawEach();
        return;
    }
    FSprite.fill(Qt::transparent);
    {
        QPainter sprite(&FSprite);
        sprite.setRenderHint(QPainter::Antialiasing, false);
        sprite.setPen(MakePen());
        sprite.setBrush(Brush.Style == bsSolid ? QBrush(ColourOf(Brush.Color)) : QBrush(Qt::NoBrush));
        sprite.drawEllipse(QRect(margin, margin, size.width() - 1, size.height() - 1));
    }
    // The sprite's rows as runs of opaque pixels; a pixel only partly covered cannot be stamped.
    struct TSpriteRun {
        int Y, X, Length;
    };
    std::vector<TSpriteRun> spriteRuns;
    for (int y = 0; y < spriteSize.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(FSprite.constScanLine(y));
        for (int x = 0; x < spriteSize.width();) {
            const int alpha = qAlpha(row[x]);
            if (alpha != 0 && alpha != 255) {
                drawEach();
                return;
            }
            int end = x + 1;
            while (end < spriteSize.width() && (qAlpha(row[end]) == 255) == (alpha == 255))
                ++end;
            if (alpha == 255)
                spriteRuns.push_back({y, x, end - x});
            x = end;
        }
    }
    TBounds bounds;
    for (const QRect& box : boxes)
        bounds.Include(box.adjusted(-margin, -margin, margin, margin));
    const QRect area = bounds.Rect() & FPainter->clipBoundingRect().toAlignedRect();
    if (area.isEmpty())
        return;
    qsizetype stride = 0;
    QRgb* const pixels = ClearedLayer(area.size(), stride);
    if (!pixels) {
        drawEach();
        return;
    }
    const QRgb* const sprite = reinterpret_cast<const QRgb*>(FSprite.constBits());
    const qsizetype spriteStride = FSprite.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (const QRect& box : boxes) {
        const int left = box.left() - margin - area.left(), top = box.top() - margin - area.top();
        for (const TSpriteRun& run : spriteRuns) {
            const int y = top + run.Y;
            const int from = std::max(left + run.X, 0),
                      to = std::min(left + run.X + run.Length, area.width());
            if (y < 0 || y >= area.height() || from >= to)
                continue;
            std::copy_n(sprite + run.Y * spriteStride + (from - left), to - from,
                pixels + qsizetype(y) * stride + from);
        }
    }
    FPainter->drawImage(area.topLeft(), FLayers, QRect(QPoint(0, 0), area.size()));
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

QRect TZebCanvas::TextInk(const std::string& text)
{
    CurrentFont();
    const QFontMetrics& metrics = FBuiltFont->Metrics;
    // Measured from the baseline, where TextOut puts the ascent below the text's top.
    return metrics.tightBoundingRect(QString::fromStdString(text)).translated(0, metrics.ascent());
}

void TZebCanvas::TextOut(int x, int y, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    FPainter->setFont(CurrentFont());
    const QFontMetrics& metrics = FBuiltFont->Metrics;
    if (Brush.Style == bsSolid)
        FPainter->fillRect(
            QRect(x, y, metrics.horizontalAdvance(shown), metrics.height()), ColourOf(Brush.Color));
    // The text takes the font's colour, whatever the pen is.
    FPainter->setPen(ColourOf(Font.Color));
    FPainter->drawText(QPoint(x, y + metrics.ascent()), shown);
}

void TZebCanvas::SetClipRect(int left, int top, int right, int bottom)
{
    FPainter->setClipRect(QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0)));
}

void TZebCanvas::ClearClipRect() { FPainter->setClipping(false); }
