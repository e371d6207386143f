// Gestures on the graph: clicks, press-and-hold, drags, kinetic scrolling, the wheel, zoom limits and
// the legend, driven by QTest mouse events; timer handlers are called directly.
#include "views/ZebGraph.h"

#include "GraphTestSupport.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <vector>

namespace {

class ZebGraphInteractionTest : public ::testing::Test {
protected:
    // Each test starts from the same state: a 720 x 492 graph on a controller of 1000 quiet
    // frames, with frame 500 current. Dragging and clicking depend on the cursor line, so setup
    // paints once before any mouse event.
    void SetUp() override
    {
        Graph.resize(720, 492);
        Graph.SetController(Controller.get());
        Controller->SetCurrentFrame(500);
        Render(); // the cursor line (x 524) and the legend boxes come from a paint
    }

    void Render()
    {
        QImage image(Graph.size(), QImage::Format_RGB32);
        // The image is thrown away; the paint is wanted only for the positions it works out, such
        // as the cursor line and the legend boxes.
        Graph.render(&image);
    }

    void Wheel(int delta)
    {
        // The arguments are the local and global position, no pixel delta, an angle delta of
        // `delta` on the vertical axis, no button or modifier, no scroll phase and no inverted
        // direction; 120 is one wheel notch.
        QWheelEvent event(QPointF(300, 200), Graph.mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Graph, &event);
    }

    // A move without a button pressed (QTest moves only reach a widget that is shown).
    void Hover(QPoint at)
    {
        // sendEvent delivers the move straight to the widget, so the graph does not have to be
        // shown.
        QMouseEvent event(
            QEvent::MouseMove, at, Graph.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Graph, &event);
    }

    int32_t Current() const { return Controller->GetCurrentFrame(); }

    TQtApplicationUser QtApplication;
    // 1000 frames give room on both sides of frame 500, so the largest wheel step (4096) is cut
    // off at frame 999 and at frame 0.
    TControllerFixture Controller{QuietRecords(1000)};
    TZebGraph Graph;
};

TEST_F(ZebGraphInteractionTest, ClickStepsTowardItsSideOfTheCursorLine)
{
    ASSERT_EQ(Graph.CursorX(), 524);
    QTest::mouseClick(&Graph, Qt::LeftButton, {}, QPoint(100, 200));
    // The click at x 100 is left of the line at 524, so it steps back from 500 to 499. A right
    // click leaves the frame where it is.
    EXPECT_EQ(Current(), 499);
    QTest::mouseClick(&Graph, Qt::LeftButton, {}, QPoint(524, 200)); // exactly on the line: forward
    EXPECT_EQ(Current(), 500);
    QTest::mouseClick(&Graph, Qt::LeftButton, {}, QPoint(5, 5)); // margins count too
    EXPECT_EQ(Current(), 499);
    QTest::mouseClick(&Graph, Qt::RightButton, {}, QPoint(600, 200));
    EXPECT_EQ(Current(), 499);
}

TEST_F(ZebGraphInteractionTest, HeldPressRepeatsTowardThePressSideThenStepsAtRelease)
{
    QTest::mousePress(&Graph, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_TRUE(Graph.HoldTimerObject().isActive());
    EXPECT_EQ(Graph.HoldTimerObject().interval(), 500);
    // The first repeat waits 500 ms; after that the timer runs every 100 ms. Three ticks from a
    // press left of the line take 500 to 497.
    for (int tick = 0; tick < 3; ++tick)
        Graph.HoldTimer();
    EXPECT_EQ(Current(), 497);
    EXPECT_EQ(Graph.HoldTimerObject().interval(), 100);
    EXPECT_TRUE(Graph.HoldTimerObject().isActive());
    // Moves after the repeat has begun do not drag.
    QTest::mouseMove(&Graph, QPoint(300, 200));
    EXPECT_EQ(Current(), 497);
    // Releasing after a held press still steps once, toward the side where the button is released:
    // 497 to 498.
    QTest::mouseRelease(&Graph, Qt::LeftButton, {}, QPoint(600, 200)); // released right of the line
    EXPECT_EQ(Current(), 498);
    EXPECT_FALSE(Graph.HoldTimerObject().isActive());
    Graph.HoldTimer(); // a late tick after the release neither steps nor restarts the timer
    EXPECT_EQ(Current(), 498);
    EXPECT_FALSE(Graph.HoldTimerObject().isActive());
}

TEST_F(ZebGraphInteractionTest, DragKeepsTheFrameUnderThePointer)
{
    QTest::mousePress(&Graph, Qt::LeftButton, {}, QPoint(400, 200));
    // The frame follows the pointer: moving 40 pixels left at 4 pixels a frame gives 500 + 10 =
    // 510. Moving back to 420 is 20 pixels right of the press point, which gives 500 - 5 = 495.
    QTest::mouseMove(&Graph, QPoint(360, 200)); // 40 pixels left at 4 pixels a frame
    EXPECT_EQ(Current(), 510);
    EXPECT_FALSE(Graph.HoldTimerObject().isActive());
    QTest::mouseMove(&Graph, QPoint(420, 200));
    EXPECT_EQ(Current(), 495);
    EXPECT_EQ(Graph.DragSpeed(), -60); // between the last two moves, negative toward earlier frames
    QTest::mouseRelease(&Graph, Qt::LeftButton, {}, QPoint(420, 200));
    EXPECT_EQ(Current(), 495); // a drag does not step at release
    ASSERT_TRUE(Graph.KineticTimerObject().isActive());
    // Each kinetic tick moves one frame in the flick's direction, here 495 to 494.
    Graph.KineticTimer();
    EXPECT_EQ(Current(), 494);
}

TEST_F(ZebGraphInteractionTest, DragTowardEarlierFramesFromFrameZeroCountsAsClick)
{
    Controller->SetCurrentFrame(0);
    // At frame 0 a drag toward earlier frames cannot move. The release at x 640, right of the
    // line, is then taken as a click and steps forward to 1.
    QTest::mousePress(&Graph, Qt::LeftButton, {}, QPoint(600, 200));
    QTest::mouseMove(&Graph, QPoint(640, 200));
    EXPECT_EQ(Current(), 0);
    QTest::mouseRelease(&Graph, Qt::LeftButton, {}, QPoint(640, 200));
    EXPECT_EQ(Current(), 1);
}

TEST_F(ZebGraphInteractionTest, FastFlickScrollsOnSlowingTenPercentATick)
{
    QTest::mousePress(&Graph, Qt::LeftButton, {}, QPoint(400, 200));
    QTest::mouseMove(&Graph, QPoint(355, 200)); // last movement 45 pixels to the left
    QTest::mouseRelease(&Graph, Qt::LeftButton, {}, QPoint(355, 200));
    ASSERT_TRUE(Graph.KineticTimerObject().isActive());
    const int32_t released = Current();
    std::vector<int> intervals;
    while (Graph.KineticTimerObject().isActive()) {
        intervals.push_back(Graph.KineticTimerObject().interval());
        Graph.KineticTimer();
    }
    // Each interval is the one before grown by a tenth, with halves rounded to even: 15 x 1.1 =
    // 16.5 gives 16, and 145 x 1.1 = 159.5 gives 160. The flick stops once the interval reaches
    // 160, after 30 ticks of one frame each.
    const std::vector<int> expected{10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 29, 32, 35, 38, 42, 46,
        51, 56, 62, 68, 75, 82, 90, 99, 109, 120, 132, 145};
    EXPECT_EQ(intervals, expected);
    EXPECT_EQ(Graph.KineticTimerObject().interval(), 160);
    EXPECT_EQ(Current(), released + 30);
}

TEST_F(ZebGraphInteractionTest, FlickOfThirtyPixelsStartsNothing)
{
    QTest::mousePress(&Graph, Qt::LeftButton, {}, QPoint(400, 200));
    QTest::mouseMove(&Graph, QPoint(370, 200));
    QTest::mouseRelease(&Graph, Qt::LeftButton, {}, QPoint(370, 200));
    // A last movement of 30 pixels starts no kinetic scroll, while 45 pixels does, as the test
    // above shows.
    EXPECT_FALSE(Graph.KineticTimerObject().isActive());
}

TEST_F(ZebGraphInteractionTest, WheelStepsGrowAsTheZoomShrinks)
{
    const struct {
        double Zoom;
        int Step;
    } table[] = {{0.5, 1}, {0.25, 2}, {0.125, 4}, {0.0625, 8}, {1.0 / 8192, 4096}, {1, 1}, {2, 1}, {64, 1}};
    for (const auto& row : table) {
        Graph.SetZoom(row.Zoom);
        Controller->SetCurrentFrame(500);
        Wheel(-120); // wheel down: forward
        EXPECT_EQ(Current(), std::min(500 + row.Step, 999)) << row.Zoom;
        Controller->SetCurrentFrame(500);
        Wheel(120);
        EXPECT_EQ(Current(), std::max(500 - row.Step, 0)) << row.Zoom;
    }
}

TEST_F(ZebGraphInteractionTest, ZoomStaysOnItsLimits)
{
    // Values outside 1/8192 to 64 are ignored rather than clamped, so the zoom stays at 0.5.
    Graph.SetZoom(128);
    Graph.SetZoom(0.00009);
    EXPECT_EQ(Graph.Zoom, 0.5);
    Graph.SetZoom(64);
    Graph.ZoomIn();
    EXPECT_EQ(Graph.Zoom, 64);
    Graph.SetZoom(1.0 / 8192);
    Graph.ZoomOut();
    EXPECT_EQ(Graph.Zoom, 1.0 / 8192);
    Graph.ResetZoom();
    EXPECT_EQ(Graph.Zoom, 0.5);
}

TEST_F(ZebGraphInteractionTest, LegendIgnoredWhilePressOpenOrWithoutController)
{
    const QPoint box = Graph.LegendBox(1) + QPoint(6, 6);
    QTest::mousePress(&Graph, Qt::LeftButton, {}, QPoint(100, 200));
    // A second press while the first is still open does not reach the legend.
    QTest::mousePress(&Graph, Qt::LeftButton, {}, box);
    EXPECT_TRUE(Graph.ShowTrace(1));
    QTest::mouseRelease(&Graph, Qt::LeftButton, {}, QPoint(100, 200));
    Graph.SetController(nullptr);
    QTest::mouseClick(&Graph, Qt::LeftButton, {}, box);
    EXPECT_TRUE(Graph.ShowTrace(1));
}

TEST_F(ZebGraphInteractionTest, HintShowsOnlyOverTheLegendColumn)
{
    Hover(Graph.LegendBox(2) + QPoint(6, 6));
    EXPECT_TRUE(Graph.HintShown());
    Hover(QPoint(300, 200));
    EXPECT_FALSE(Graph.HintShown());
}

TEST_F(ZebGraphInteractionTest, ReleaseWithoutControllerClosesThePress)
{
    QTest::mousePress(&Graph, Qt::LeftButton, {}, QPoint(100, 200));
    // Changing the controller stops the hold timer.
    Graph.SetController(nullptr);
    EXPECT_FALSE(Graph.HoldTimerObject().isActive()); // another controller stops the timers
    QTest::mouseRelease(&Graph, Qt::LeftButton, {}, QPoint(100, 200));
    // The release still ends the press without a controller; otherwise the click after reattaching
    // would not step.
    EXPECT_FALSE(Graph.ButtonDown());
    Graph.SetController(Controller.get());
    QTest::mouseClick(&Graph, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(Current(), 499);
}

} // namespace
