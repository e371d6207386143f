#include "views/PictureDrawing.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include "views/ZebCanvas.h"

void DrawRGB24ToCanvas(
    const uint8_t* Data, int32_t Width, int32_t Height, QPainter& Painter, QPoint TopLeft, QPoint BottomRight)
{
    const QRect target(TopLeft, QSize(BottomRight.x() - TopLeft.x() + 1, BottomRight.y() - TopLeft.y() + 1));
    if (!Data || Width <= 0 || Height <= 0 || target.isEmpty())
        return;
    // A view over the caller's bytes with their own row length (no 32-bit row alignment assumed);
    // BGR888 keeps the bytes in memory order blue, green, red.
    const QImage picture(Data, Width, Height, qsizetype(Width) * 3, QImage::Format_BGR888);
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false); // nearest neighbour
    Painter.drawImage(target, picture);
    Painter.restore();
}

void DrawRGB24ToCanvas(const uint8_t* Data, int32_t Width, int32_t Height, TZebCanvas& Canvas, QPoint TopLeft,
    QPoint BottomRight)
{
    DrawRGB24ToCanvas(Data, Width, Height, Canvas.Painter(), TopLeft, BottomRight);
}
