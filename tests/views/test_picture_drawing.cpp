// Pictures are drawn with inclusive corners, nearest neighbour and pfBGR24 byte order; each test draws
// into a white image and reads the pixels the rule names and the ones just outside.
#include "views/PictureDrawing.h"

#include "ViewTestSupport.h"
#include "views/ZebCanvas.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace {

constexpr TColour White = MakeColour(255, 255, 255);

// 2 x 2 pixels, bytes blue, green, red: red, green / blue, grey.
// clang-format off
const std::vector<uint8_t> TwoByTwo = {
    0, 0, 200,   0, 200, 0,
    200, 0, 0,   90, 90, 90,
};
// clang-format on

QImage Draw(const uint8_t* data, int width, int height, QPoint topLeft, QPoint bottomRight)
{
    QImage image = BlankImage(20, 20);
    QPainter painter(&image);
    DrawRGB24ToCanvas(data, width, height, painter, topLeft, bottomRight);
    return image;
}

TEST(DrawRGB24ToCanvas, CornersAreInclusiveAndBytesAreBlueGreenRed)
{
    // Corners (2, 3) and (5, 6): a 4 x 4 area, each source pixel 2 x 2.
    const QImage image = Draw(TwoByTwo.data(), 2, 2, {2, 3}, {5, 6});
    EXPECT_EQ(PixelAt(image, 2, 3), MakeColour(200, 0, 0));
    EXPECT_EQ(PixelAt(image, 3, 4), MakeColour(200, 0, 0));
    EXPECT_EQ(PixelAt(image, 5, 3), MakeColour(0, 200, 0));
    EXPECT_EQ(PixelAt(image, 2, 6), MakeColour(0, 0, 200));
    EXPECT_EQ(PixelAt(image, 5, 6), MakeColour(90, 90, 90));
    for (const QPoint outside : {QPoint(1, 3), QPoint(6, 3), QPoint(2, 2), QPoint(2, 7), QPoint(6, 7)})
        EXPECT_EQ(PixelAt(image, outside.x(), outside.y()), White) << outside.x() << "," << outside.y();
}

TEST(DrawRGB24ToCanvas, OddRowLengthIsNotPadded)
{
    // 3 pixels a row = 9 bytes, not a multiple of 4: the second row must start at byte 9.
    std::vector<uint8_t> bytes(3 * 2 * 3, 0);
    bytes[9 + 2] = 255; // first pixel of the second row: red
    const QImage image = Draw(bytes.data(), 3, 2, {0, 0}, {2, 1});
    EXPECT_EQ(PixelAt(image, 0, 1), MakeColour(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 1, 1), MakeColour(0, 0, 0));
}

TEST(DrawRGB24ToCanvas, ShrinksByNearestNeighbourWithoutBlending)
{
    // 4 x 1 alternating black and white drawn into 2 x 1: only pure black or white, never grey.
    const std::vector<uint8_t> stripes = {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255};
    const QImage image = Draw(stripes.data(), 4, 1, {0, 0}, {1, 0});
    for (int x = 0; x < 2; ++x) {
        const TColour c = PixelAt(image, x, 0);
        EXPECT_TRUE(c == MakeColour(0, 0, 0) || c == White) << std::hex << c;
    }
}

TEST(DrawRGB24ToCanvas, NothingWithoutData)
{
    const QImage image = Draw(nullptr, 2, 2, {0, 0}, {5, 5});
    EXPECT_EQ(PixelAt(image, 0, 0), White);
}

TEST(DrawRGB24ToCanvas, DrawsThroughTheCanvasPainter)
{
    EnsureQtApplication();
    QImage image = BlankImage(20, 20);
    {
        QPainter painter(&image);
        TZebCanvas canvas;
        TZebCanvas::TPaintScope scope(canvas, painter, QFont(), Qt::white);
        DrawRGB24ToCanvas(TwoByTwo.data(), 2, 2, canvas, {0, 0}, {1, 1});
    }
    EXPECT_EQ(PixelAt(image, 1, 1), MakeColour(90, 90, 90));
}

} // namespace
