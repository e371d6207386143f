// The frame scroll bar: thumb position, pointer-to-frame mapping, clicks beside the thumb, and the
// picture (track and thumb) read at pixels computed from the layout.
#include "views/ZebScrollBar.h"

#include "GraphTestSupport.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <utility>

namespace {

class ZebScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The width 416 gives the thumb 400 pixels of travel: ThumbX runs from 0 at the first
        // frame to 416 - 16 = 400 at the last, so frame 250 of 0..1000 sits at 100.
        Bar.resize(416, 24);
        Bar.SetController(Controller.get());
    }

    QImage Render()
    {
        // Magenta goes down first, so any pixel the bar does not paint reads as magenta.
        QImage image(Bar.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        Bar.render(&image);
        return image;
    }

    TQtApplicationUser QtApplication;
    // 1001 records give frames 0 to 1000, so frame / 1000 is the thumb's share of its travel.
    TControllerFixture Controller{QuietRecords(1001)};
    TZebScrollBar Bar;
};

TEST_F(ZebScrollBarTest, ClickBesideTheThumbStepsTowardTheClick)
{
    Controller->SetCurrentFrame(250);
    Render();
    EXPECT_EQ(Bar.ThumbX(), 100); // rnd(0.25 * 400)
    const struct {
        int X;
        int32_t Frame;
    } clicks[] = {{50, 249}, {150, 251}, {100, 250}, {105, 251}};
    for (const auto& click : clicks) {
        // The reset before each click keeps every expected frame one step from 250.
        Controller->SetCurrentFrame(250);
        QTest::mouseClick(&Bar, Qt::LeftButton, {}, QPoint(click.X, 12));
        EXPECT_EQ(Controller->GetCurrentFrame(), click.Frame) << click.X;
    }
    Controller->SetCurrentFrame(250);
    QTest::mouseClick(&Bar, Qt::RightButton, {}, QPoint(50, 12)); // any button
    EXPECT_EQ(Controller->GetCurrentFrame(), 249);
}

TEST_F(ZebScrollBarTest, DragMapsThePointerToFramesAndClampsAtTheEnds)
{
    const struct {
        int X;
        int32_t Frame;
    } moves[] = {{8, 1}, {408, 999}, {7, 0}, {-50, 0}, {409, 1000}, {900, 1000}, {208, 500}};
    // The press at x 200 is away from the thumb at frame 0, and the moves that follow set the
    // frame from the pointer's x alone.
    QTest::mousePress(&Bar, Qt::LeftButton, {}, QPoint(200, 12));
    for (const auto& move : moves) {
        QTest::mouseMove(&Bar, QPoint(move.X, 12));
        EXPECT_EQ(Controller->GetCurrentFrame(), move.Frame) << move.X;
    }
    QTest::mouseRelease(&Bar, Qt::LeftButton, {}, QPoint(208, 12));
    EXPECT_EQ(Controller->GetCurrentFrame(), 500); // released away from the press: no step
    EXPECT_FALSE(Bar.Dragging());
}

TEST_F(ZebScrollBarTest, TrackAndThumbPixels)
{
    // The last frame puts the thumb at the end of its travel, x 400, so its circle reaches x 414
    // inside the 416-pixel bar.
    Controller->SetCurrentFrame(1000);
    const QImage image = Render();
    EXPECT_EQ(Bar.ThumbX(), 416 - 16);
    // Track: outline from (4, 9) to (407, 13), filled inside; x 408 and row 14 are outside.
    EXPECT_EQ(PixelAt(image, 4, 9), clNavy);
    EXPECT_EQ(PixelAt(image, 200, 13), clNavy);
    EXPECT_EQ(PixelAt(image, 200, 11), clSkyBlue);
    EXPECT_NE(PixelAt(image, 200, 14), clNavy);
    EXPECT_NE(PixelAt(image, 3, 11), clNavy);
    // Thumb: a circle 15 across from x 400 to 414, rows 4 to 18.
    EXPECT_EQ(PixelAt(image, 407, 11), clSilver);
    EXPECT_EQ(PixelAt(image, 400, 11), clNavy);
    EXPECT_NE(PixelAt(image, 415, 11), clNavy);
    EXPECT_NE(PixelAt(image, 407, 19), clNavy);
}

TEST_F(ZebScrollBarTest, FewerThanTwoFramesOrNoControllerPutTheThumbAtTheStart)
{
    // With a single record ThumbX stays 0, and a drag across the bar leaves the frame at 0.
    TControllerFixture single(QuietRecords(1));
    Bar.SetController(single.get());
    Render();
    EXPECT_EQ(Bar.ThumbX(), 0);
    QTest::mousePress(&Bar, Qt::LeftButton, {}, QPoint(100, 12));
    QTest::mouseMove(&Bar, QPoint(300, 12));
    EXPECT_EQ(single->GetCurrentFrame(), 0);
    QTest::mouseRelease(&Bar, Qt::LeftButton, {}, QPoint(300, 12));

    Bar.SetController(nullptr);
    Render();
    EXPECT_EQ(Bar.ThumbX(), 0);
    // With no controller this click only has to return; nothing is asserted about it.
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, QPoint(100, 12));
}

TEST_F(ZebScrollBarTest, ADragEndsWhenTheControllerChanges)
{
    TControllerFixture other(QuietRecords(1001));
    other->SetCurrentFrame(10);
    QTest::mousePress(&Bar, Qt::LeftButton, {}, QPoint(200, 12));
    // Swapping controllers mid-drag ends the drag, so the later move leaves the new controller at
    // its frame 10.
    Bar.SetController(other.get());
    EXPECT_EQ(Bar.Controller(), other.get());
    EXPECT_FALSE(Bar.Dragging());
    QTest::mouseMove(&Bar, QPoint(300, 12));
    EXPECT_EQ(other->GetCurrentFrame(), 10);
    Bar.SetController(nullptr);
    EXPECT_EQ(Bar.Controller(), nullptr);
}

TEST_F(ZebScrollBarTest, HandingOverTheSameControllerKeepsADragGoing)
{
    // The window hands the bar its controller on every refresh, between the pointer's moves.
    QTest::mousePress(&Bar, Qt::LeftButton, {}, QPoint(200, 12));
    // Each move is followed by handing over the same controller; the drag must survive this and
    // keep mapping x 108, 208, 308 and 408 to their frames.
    for (const auto& [x, frame] : {std::pair{108, 251}, {208, 500}, {308, 749}, {408, 999}}) {
        QTest::mouseMove(&Bar, QPoint(x, 12));
        EXPECT_EQ(Controller->GetCurrentFrame(), frame) << x;
        Bar.SetController(Controller.get());
        EXPECT_TRUE(Bar.Dragging()) << x;
    }
    QTest::mouseRelease(&Bar, Qt::LeftButton, {}, QPoint(408, 12));
}

TEST_F(ZebScrollBarTest, NarrowBarPaintsOnlyItsBackgroundAndIgnoresDrags)
{
    Controller->SetCurrentFrame(500);
    // At 15 pixels wide every pixel must match the corner and none may be navy, and the press and
    // move that follow leave frame 500 unchanged.
    Bar.resize(15, 24);
    const QImage image = Render();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(PixelAt(image, x, y), PixelAt(image, 0, 0));
    EXPECT_NE(PixelAt(image, 0, 0), clNavy);
    QTest::mousePress(&Bar, Qt::LeftButton, {}, QPoint(3, 12));
    QTest::mouseMove(&Bar, QPoint(10, 12));
    EXPECT_EQ(Controller->GetCurrentFrame(), 500);
    QTest::mouseRelease(&Bar, Qt::LeftButton, {}, QPoint(10, 12));
}

} // namespace
