#pragma once
// Puts pfBGR24 frame pictures on screen.
#include <cstdint>

#include <QPoint>

class QPainter;
class TZebCanvas;

// Draws Width x Height pixels of 3 bytes (blue, green, red; rows without padding) stretched by nearest
// neighbour from TopLeft to BottomRight, both corners inclusive: the callers pass a rectangle's corners,
// so the picture covers one column and one row more than the rectangle. Null Data draws nothing.
void DrawRGB24ToCanvas(const uint8_t* Data, int32_t Width, int32_t Height, QPainter& Painter, QPoint TopLeft,
    QPoint BottomRight);
void DrawRGB24ToCanvas(const uint8_t* Data, int32_t Width, int32_t Height, TZebCanvas& Canvas, QPoint TopLeft,
    QPoint BottomRight);
