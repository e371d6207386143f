// The canvas keeps the classic toolkit's pixel rules over QPainter: each test paints one operation into
// a white image and checks the pixels the rule names, and the ones just beside them.
#include "views/ZebCanvas.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr TColour White = MakeColour(255, 255, 255);
// Passed to every paint scope as the window colour; clWindow paints as this colour, which the
// colour test checks.
constexpr TColour WindowColour = MakeColour(250, 240, 230);
constexpr TColour PenColour = MakeColour(10, 20, 200);
constexpr TColour BrushColour = MakeColour(200, 30, 40);

// One canvas serves every Paint call of a test, so whatever Pen, Brush and Font a draw leaves
// behind reach the next paint; the persistence test relies on this.
class ZebCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApplication(); }

    // Paints with the canvas into a fresh 40 x 30 white image.
    QImage Paint(const std::function<void(TZebCanvas&)>& draw)
    {
        QImage image = BlankImage(40, 30);
        QPainter painter(&image);
        // The scope binds the canvas to this painter, with a default font and the window colour,
        // for the length of the draw.
        TZebCanvas::TPaintScope scope(Canvas, painter, QFont(), ToQColor(WindowColour));
        draw(Canvas);
        return image;
    }

    // The painted pixels of one row from x = 0 to x = count - 1: 1 where the colour is found, else 0.
    static std::vector<int> RowOf(const QImage& image, int y, int count, TColour colour)
    {
        std::vector<int> marks;
        for (int x = 0; x < count; ++x)
            marks.push_back(PixelAt(image, x, y) == colour ? 1 : 0);
        return marks;
    }

    TZebCanvas Canvas;
};

// FillRect(3, 4, 7, 9) covers x 3 to 6 and y 4 to 8, a 4 x 5 block; column 7 and row 8... row 9
// stay white.
TEST_F(ZebCanvasTest, FillRectCoversRightAndBottomExclusive)
{
    const QImage image = Paint([](TZebCanvas& c) {
        c.Brush.Color = BrushColour;
        c.FillRect(3, 4, 7, 9);
    });
    EXPECT_EQ(PixelAt(image, 3, 4), BrushColour);
    EXPECT_EQ(PixelAt(image, 6, 8), BrushColour);
    EXPECT_EQ(PixelAt(image, 7, 8), White);
    EXPECT_EQ(PixelAt(image, 6, 9), White);
    EXPECT_EQ(PixelAt(image, 2, 4), White);
    EXPECT_EQ(PixelAt(image, 3, 3), White);
}

// Zero width (10 to 10), right before left (20 to 17) and bottom before top (20 to 17) must each
// paint nothing. A clear brush paints nothing even over the whole image, so the image equals a
// blank one.
TEST_F(ZebCanvasTest, EmptyOrInvertedFillRectAndClearBrushPaintNothing)
{
    const QImage image = Paint([](TZebCanvas& c) {
        c.Brush.Color = BrushColour;
        c.FillRect(10, 5, 10, 20);
        c.FillRect(20, 5, 17, 20);
        c.FillRect(5, 20, 30, 17);
        c.Brush.Style = bsClear;
        c.FillRect(0, 0, 40, 30);
    });
    EXPECT_EQ(image, BlankImage(40, 30));
}

// Rectangle(4, 9, 20, 19) outlines x 4 and 19 and y 9 and 18. Column 20 and row 19 stay white, and
// the inside takes the brush colour only with bsSolid.
TEST_F(ZebCanvasTest, RectangleOutlinesLastColumnAndRowInside)
{
    for (TBrushStyle style : {bsSolid, bsClear}) {
        const QImage image = Paint([style](TZebCanvas& c) {
            c.Pen.Color = PenColour;
            c.Brush.Color = BrushColour;
            c.Brush.Style = style;
            c.Rectangle(4, 9, 20, 19);
        });
        for (auto [x, y] :
            {std::pair{4, 9}, {19, 9}, {4, 18}, {19, 18}, {12, 9}, {12, 18}, {4, 14}, {19, 14}})
            EXPECT_EQ(PixelAt(image, x, y), PenColour) << x << "," << y;
        for (auto [x, y] : {std::pair{20, 14}, {12, 19}, {3, 14}, {12, 8}})
            EXPECT_EQ(PixelAt(image, x, y), White) << x << "," << y;
        EXPECT_EQ(PixelAt(image, 12, 14), style == bsSolid ? BrushColour : White);
        EXPECT_EQ(PixelAt(image, 5, 10), style == bsSolid ? BrushColour : White);
    }
}

// The box from (4, 6) to (16, 18) is 12 x 12. Its ink must span x 4 to 15 and y 6 to 17, with the
// pen at the left edge (4, 12) and the brush at the centre (10, 12).
TEST_F(ZebCanvasTest, EllipseStaysInsideItsBox)
{
    const QImage image = Paint([](TZebCanvas& c) {
        c.Pen.Color = PenColour;
        c.Brush.Color = BrushColour;
        c.Ellipse(4, 6, 16, 18); // 12 x 12
    });
    int left = 40, right = -1, top = 30, bottom = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (PixelAt(image, x, y) != White) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 15);
    EXPECT_EQ(top, 6);
    EXPECT_EQ(bottom, 17);
    EXPECT_EQ(PixelAt(image, 10, 12), BrushColour);
    EXPECT_EQ(PixelAt(image, 4, 12), PenColour);
}

// Each line paints max(|dx|, |dy|) pixels: its start, but not its end. For example, (2, 3) to (8,
// 3) paints x 2 to 7, six pixels. Both directions of each line and steep, shallow and diagonal
// slopes are checked.
TEST_F(ZebCanvasTest, LineDrawsItsStartAndLeavesOutItsEndInEveryDirection)
{
    const QLine lines[] = {{2, 3, 8, 3}, {8, 3, 2, 3}, {2, 5, 2, 10}, {2, 10, 2, 5}, {10, 10, 15, 15},
        {15, 15, 10, 10}, {10, 15, 15, 10}, {2, 2, 3, 9}, {3, 9, 2, 2}, {20, 2, 35, 6}};
    for (const QLine& line : lines) {
        const QImage image = Paint([&](TZebCanvas& c) {
            c.Pen.Color = PenColour;
            c.Line(line.x1(), line.y1(), line.x2(), line.y2());
        });
        int painted = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                painted += PixelAt(image, x, y) == PenColour;
        const int steps = std::max(std::abs(line.dx()), std::abs(line.dy()));
        EXPECT_EQ(painted, steps) << line.x1() << "," << line.y1() << "-" << line.x2() << "," << line.y2();
        EXPECT_EQ(PixelAt(image, line.x1(), line.y1()), PenColour);
        EXPECT_EQ(PixelAt(image, line.x2(), line.y2()), White);
    }
    // The pixels of a straight horizontal line, and a line of length 0 paints nothing.
    const QImage image = Paint([](TZebCanvas& c) {
        c.Pen.Color = PenColour;
        c.Line(2, 3, 8, 3);
        c.Line(20, 20, 20, 20);
    });
    EXPECT_EQ(RowOf(image, 3, 10, PenColour), (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(PixelAt(image, 20, 20), White);
}

// psDot alternates one on and one off, starting on. psDashDot repeats three on, one off, one on,
// one off: a period of 6 pixels.
TEST_F(ZebCanvasTest, DottedAndDashDotPatterns)
{
    const QImage image = Paint([](TZebCanvas& c) {
        c.Pen.Color = PenColour;
        c.Pen.Style = psDot;
        c.Line(0, 2, 12, 2);
        c.Pen.Style = psDashDot;
        c.Line(0, 5, 12, 5);
    });
    EXPECT_EQ(RowOf(image, 2, 12, PenColour), (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(RowOf(image, 5, 12, PenColour), (std::vector<int>{1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0}));
}

// TextOut(5, 6) fills a box of TextWidth by TextHeight from (5, 6) with the brush. Its last pixel
// is (5 + width - 1, 6 + height - 1), and the pixels one past each side stay white.
TEST_F(ZebCanvasTest, TextTopAtYInFontColourOverSolidBrushBox)
{
    int width = 0, height = 0;
    const QImage image = Paint([&](TZebCanvas& c) {
        c.Pen.Color = PenColour;
        c.Brush.Color = BrushColour;
        c.Font.Color = clBlack;
        width = c.TextWidth("--");
        height = c.TextHeight("--");
        c.TextOut(5, 6, "--");
    });
    ASSERT_GT(width, 0);
    // The text box is filled with the brush colour: its corners, and nothing above or left of it.
    EXPECT_EQ(PixelAt(image, 5, 6), BrushColour);
    EXPECT_EQ(PixelAt(image, 5 + width - 1, 6 + height - 1), BrushColour);
    EXPECT_EQ(PixelAt(image, 5, 5), White);
    EXPECT_EQ(PixelAt(image, 4, 6), White);
    EXPECT_EQ(PixelAt(image, 5 + width, 6), White);
    EXPECT_EQ(PixelAt(image, 5, 6 + height), White);
    // The glyphs take the font's colour, never the pen's.
    bool penColourSeen = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            penColourSeen = penColourSeen || PixelAt(image, x, y) == PenColour;
    EXPECT_FALSE(penColourSeen);
}

// With bsClear no pixel anywhere may take the brush colour, not even behind the glyphs.
TEST_F(ZebCanvasTest, TextWithClearBrushLeavesTheBoxUnfilled)
{
    const QImage image = Paint([](TZebCanvas& c) {
        c.Brush.Color = BrushColour;
        c.Brush.Style = bsClear;
        c.TextOut(5, 6, "--");
    });
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_NE(PixelAt(image, x, y), BrushColour);
}

// The metrics are taken for the painter's device, so they use the same resolution as the canvas's
// own measures.
TEST_F(ZebCanvasTest, TextExtentIsAdvanceAndLineHeightOfTheFont)
{
    Paint([](TZebCanvas& c) {
        c.Font.Size = 14;
        c.Font.Bold = true;
        QFont font;
        font.setPointSize(14);
        font.setBold(true);
        const QFontMetrics metrics(font, c.Painter().device());
        EXPECT_EQ(c.TextWidth("Extended Failure"), metrics.horizontalAdvance("Extended Failure"));
        EXPECT_EQ(c.TextHeight("Extended Failure"), metrics.height());
        // Sizes of 0 or less are drawn at 1 point.
        c.Font.Size = 1;
        const int smallest = c.TextHeight("x");
        c.Font.Size = -3;
        EXPECT_EQ(c.TextHeight("x"), smallest);
    });
}

// The ink box holds every pixel the text's glyphs touch, and its height hugs them: labels are fitted
// into rows by it.
TEST_F(ZebCanvasTest, TextInkHoldsTheGlyphsItDraws)
{
    const struct {
        const char* Text;
        int Size;
        bool BoldItalic;
    } cases[] = {
        {"PASS", 24, true},
        {"CAUTION", 19, true},
        {"FAIL", 9, true},
        {"Stream_bottom", 10, false},
        {"注意", 19, true},
        {"合格", 24, true},
        {"gjpqy", 12, false},
    };
    for (const auto& c : cases) {
        QImage image = BlankImage(260, 80);
        QRect ink;
        {
            QPainter painter(&image);
            TZebCanvas::TPaintScope scope(Canvas, painter, ApplicationFont(), ToQColor(White));
            Canvas.Brush.Style = bsClear;
            // The fields are size, bold, italic and colour; bold and italic are set together from
            // one flag.
            Canvas.Font = {c.Size, c.BoldItalic, c.BoldItalic, clBlack};
            Canvas.TextOut(20, 10, c.Text);
            // TextInk is relative to the text origin, so it is moved to (20, 10), where the text
            // was drawn.
            ink = Canvas.TextInk(c.Text).translated(20, 10);
        }
        QRect drawn;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (PixelAt(image, x, y) != White)
                    drawn |= QRect(x, y, 1, 1);
        ASSERT_FALSE(drawn.isEmpty()) << c.Text;
        EXPECT_TRUE(ink.contains(drawn)) << c.Text;
        EXPECT_LE(ink.height() - drawn.height(), 2) << c.Text;
    }
}

// SetClipRect(5, 5, 10, 12) lets x 5 to 9 and y 5 to 11 through. ClearClipRect must lift the clip,
// so the later fill at (30, 20) lands.
TEST_F(ZebCanvasTest, ClipRectExcludesRightAndBottom)
{
    const QImage image = Paint([](TZebCanvas& c) {
        c.Brush.Color = BrushColour;
        c.SetClipRect(5, 5, 10, 12);
        c.FillRect(0, 0, 40, 30);
        c.ClearClipRect();
        c.FillRect(30, 20, 32, 22);
    });
    EXPECT_EQ(PixelAt(image, 5, 5), BrushColour);
    EXPECT_EQ(PixelAt(image, 9, 11), BrushColour);
    EXPECT_EQ(PixelAt(image, 10, 11), White);
    EXPECT_EQ(PixelAt(image, 9, 12), White);
    EXPECT_EQ(PixelAt(image, 4, 5), White);
    EXPECT_EQ(PixelAt(image, 30, 20), BrushColour); // clipping off again
}

// MakeColour(1, 2, 3) keeps red in the low byte and still paints as qRgb(1, 2, 3). clWindow
// resolves to the scope's window colour and not to a fixed value.
TEST_F(ZebCanvasTest, ColoursHaveRedInTheLowByteAndWindowIsTheTheme)
{
    const QImage image = Paint([](TZebCanvas& c) {
        c.Brush.Color = MakeColour(1, 2, 3);
        c.FillRect(0, 0, 1, 1);
        c.Brush.Color = clWindow;
        c.FillRect(1, 0, 2, 1);
    });
    EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(PixelAt(image, 1, 0), WindowColour);
    EXPECT_EQ(ToQColor(clSkyBlue), QColor(166, 202, 240));
}

// The first paint only sets state. In the second, the dotted pen from the first draws (0, 1) to
// (4, 1) as 1, 0, 1, 0, and x 4 stays off as the line's end.
TEST_F(ZebCanvasTest, PenBrushAndFontPersistBetweenPaints)
{
    Paint([](TZebCanvas& c) {
        c.Pen = {PenColour, 1, psDot};
        c.Brush = {BrushColour, bsClear};
        c.Font.Size = 17;
    });
    const QImage image = Paint([](TZebCanvas& c) {
        EXPECT_EQ(c.Font.Size, 17);
        c.Line(0, 1, 4, 1);
    });
    EXPECT_EQ(RowOf(image, 1, 5, PenColour), (std::vector<int>{1, 0, 1, 0, 0}));
    EXPECT_EQ(Canvas.Brush.Style, bsClear);
}

// Leaving the scope must bring back every field of Pen, Brush and Font, not only the ones the code
// inside changed.
TEST_F(ZebCanvasTest, StateScopeRestoresPenBrushAndFontOnExit)
{
    Canvas.Pen = {PenColour, 2, psDashDot};
    Canvas.Brush = {BrushColour, bsClear};
    Canvas.Font = {13, true, false, PenColour};
    {
        TZebCanvas::TStateScope scope(Canvas);
        Canvas.Pen = {clRed, 1, psSolid};
        Canvas.Brush = {clGreen, bsSolid};
        Canvas.Font = {30, false, true, clBlue};
    }
    EXPECT_EQ(Canvas.Pen.Color, PenColour);
    EXPECT_EQ(Canvas.Pen.Width, 2);
    EXPECT_EQ(Canvas.Pen.Style, psDashDot);
    EXPECT_EQ(Canvas.Brush.Color, BrushColour);
    EXPECT_EQ(Canvas.Brush.Style, bsClear);
    EXPECT_EQ(Canvas.Font.Size, 13);
    EXPECT_TRUE(Canvas.Font.Bold);
    EXPECT_FALSE(Canvas.Font.Italic);
    EXPECT_EQ(Canvas.Font.Color, PenColour);
}

// Marks start at x = -5, so the first ones cross the image edge, and rows alternate between y 2
// and y 15 so that neighbours overlap. The translated painter checks that the batched path follows
// the painter's transform.
TEST_F(ZebCanvasTest, ManyEllipsesAtOnceMatchOneEllipseEach)
{
    // Overlapping marks of one size, some cut by the clip or the image edge, shifted and unshifted, with
    // a solid and a clear brush; and a batch of mixed sizes.
    std::vector<QRect> marks;
    for (int k = 0; k < 40; ++k)
        marks.emplace_back(-5 + k, k % 3 == 0 ? 2 : 15, 12, 12);
    std::vector<QRect> mixed = marks;
    // A single mark of another size makes the batch of mixed sizes.
    mixed[7].setSize(QSize(5, 9));
    for (const std::vector<QRect>* boxes : {&marks, &mixed})
        for (const QPoint shift : {QPoint(0, 0), QPoint(3, -2)})
            for (const TBrushStyle brush : {bsSolid, bsClear}) {
                const auto paint = [&](bool batched) {
                    QImage image = BlankImage(40, 30);
                    QPainter painter(&image);
                    painter.translate(shift);
                    TZebCanvas::TPaintScope scope(Canvas, painter, QFont(), ToQColor(WindowColour));
                    Canvas.SetClipRect(1, 2, 37, 26);
                    Canvas.Pen.Color = PenColour;
                    Canvas.Brush = {BrushColour, brush};
                    if (batched)
                        Canvas.Ellipses(*boxes);
                    else
                        for (const QRect& box : *boxes)
                            Canvas.Ellipse(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
                    // Ended before returning, so all painting is finished before the two images
                    // are compared.
                    painter.end();
                    return image;
                };
                EXPECT_EQ(paint(true), paint(false)) << shift.x() << "," << shift.y() << " brush " << brush;
            }
}

TEST_F(ZebCanvasTest, ManyLinesAtOnceMatchOneLineEach)
{
    // Steep, shallow, reversed and zero-length (8, 8 to 8, 8) lines; the batch must paint the same
    // pixels as one Line call each.
    const std::vector<QLine> lines{
        {1, 1, 1, 20}, {3, 25, 30, 2}, {5, 5, 35, 5}, {8, 8, 8, 8}, {20, 28, 10, 3}};
    const QImage single = Paint([&](TZebCanvas& c) {
        c.Pen.Color = PenColour;
        for (const QLine& line : lines)
            c.Line(line.x1(), line.y1(), line.x2(), line.y2());
    });
    const QImage batched = Paint([&](TZebCanvas& c) {
        c.Pen.Color = PenColour;
        c.Lines(lines);
    });
    EXPECT_EQ(single, batched);
}

// Some runs go past the clip or the image, such as {7, 25, 1, 10} past the bottom. The reference
// converts each run to FillRect's exclusive corners as left + width and top + height.
TEST_F(ZebCanvasTest, RunsCoverExactlyTheirRectangles)
{
    // Runs one pixel wide or high (drawn as thin lines), under a clip, and a mixed batch.
    const std::vector<std::vector<QRect>> batches{
        {{3, 2, 1, 20}, {5, 0, 1, 1}, {7, 25, 1, 10}, {2, 4, 30, 1}, {0, 29, 40, 1}, {39, 0, 1, 30}},
        {{3, 2, 1, 20}, {10, 10, 5, 5}, {2, 4, 30, 1}}};
    for (const std::vector<QRect>& runs : batches) {
        const QImage batched = Paint([&](TZebCanvas& c) {
            c.SetClipRect(1, 3, 38, 27);
            c.FillRuns(runs, BrushColour);
        });
        const QImage single = Paint([&](TZebCanvas& c) {
            c.Brush.Color = BrushColour;
            c.SetClipRect(1, 3, 38, 27);
            for (const QRect& run : runs)
                c.FillRect(run.left(), run.top(), run.left() + run.width(), run.top() + run.height());
        });
        EXPECT_EQ(batched, single);
    }
}

TEST_F(ZebCanvasTest, RunLayersMatchFillingEachLayerInTurn)
{
    // Enough overlapping runs of three colours for the layered way, shifted and unshifted, clipped.
    uint32_t state = 5;
    // A fixed seed of 5 and a linear congruential step make the same 300 runs on every run of the
    // test; bits 16 and up are used.
    const auto next = [&state](int bound) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % uint32_t(bound));
    };
    std::vector<std::vector<QRect>> runs(3);
    for (int k = 0; k < 300; ++k) {
        // Three kinds of run: one pixel wide, one pixel high, and blocks of up to 5 x 5. Offsets
        // of -2 let some of them start outside the image.
        const int kind = next(3);
        const QRect run = kind == 0 ? QRect(next(44) - 2, next(34) - 2, 1, 1 + next(30))
            : kind == 1             ? QRect(next(44) - 2, next(34) - 2, 1 + next(20), 1)
                                    : QRect(next(40), next(30), 1 + next(5), 1 + next(5));
        runs[size_t(next(3))].push_back(run);
    }
    // The same runs over a bottom layer that covers the whole clip, which makes the layered image opaque.
    std::vector<std::vector<QRect>> denseRuns = runs;
    // Forty full-height columns, x 0 to 39 from y -5, cover the whole clip.
    for (int x = 0; x < 40; ++x)
        denseRuns[2].push_back(QRect(x, -5, 1, 40));
    const std::vector<TColour> colours{PenColour, BrushColour, clWindow};
    for (const auto& [layerRuns, shift] : {std::pair{runs, QPoint(0, 0)}, std::pair{runs, QPoint(3, -2)},
             std::pair{denseRuns, QPoint(0, 0)}, std::pair{denseRuns, QPoint(3, -2)}}) {
        // The layered call must give the same image as calling FillRuns on each layer in index
        // order with its colour.
        const auto paint = [&](bool layered) {
            QImage image = BlankImage(40, 30);
            QPainter painter(&image);
            painter.translate(shift);
            TZebCanvas::TPaintScope scope(Canvas, painter, QFont(), ToQColor(WindowColour));
            Canvas.SetClipRect(1, 2, 37, 26);
            if (layered) {
                std::vector<TZebCanvas::TRunLayer> layers;
                for (size_t k = 0; k < layerRuns.size(); ++k)
                    layers.push_back({layerRuns[k], colours[k]});
                Canvas.FillRunLayers(layers);
            } else {
                for (size_t k = 0; k < layerRuns.size(); ++k)
                    Canvas.FillRuns(layerRuns[k], colours[k]);
            }
            painter.end();
            return image;
        };
        EXPECT_EQ(paint(true), paint(false))
            << layerRuns[2].size() << " runs below, shift " << shift.x() << "," << shift.y();
    }
}

} // namespace
