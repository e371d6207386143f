// The replay in the real main window: ranges, the clock-driven cursor, the end-of-pass pause and loop,
// the toggles and the menu caption, a press on the graph ending it, the graph once a one-second replay
// stops, and sets that cannot be replayed.
#include "tests/app/CommandWindowFixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

#include "views/ZebGraph.h"
#include "views/ZebScrollBar.h"

namespace {

using namespace std::chrono_literals;

class ReplayWindow : public CommandWindowTest {
protected:
    void OpenFrames(int32_t Frames) { Window->OpenResultsFile(WriteSingle("set.vxr", StreamOf(Frames))); }

    // The graph as the screen shows it once the pending paints are done: the window's painted pixels,
    // not a fresh paint of the graph.
    QImage GraphOnScreen() const
    {
        QCoreApplication::processEvents();
        const QRect Area(Window->FGraph->mapTo(Window.get(), QPoint(0, 0)), Window->FGraph->size());
        const QImage Shown =
            Window->screen()
                ->grabWindow(Window->winId(), Area.x(), Area.y(), Area.width(), Area.height())
                .toImage();
        EXPECT_EQ(Shown.size(), Area.size());
        return Shown;
    }
};

TEST_F(ReplayWindow, WholeSetFollowsTheClockThenPausesAndReturnsToFrameZero)
{
    OpenFrames(200);
    Current().SetCurrentFrame(100);
    Window->btnStartReplay->click();
    EXPECT_TRUE(Window->Replaying());
    EXPECT_EQ(Caption("mitmReplay"), "Stop Replay");

    Now += 2s;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 150);

    Now += 10s;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 199);
    EXPECT_TRUE(Pauses.empty());
    Window->tmrReplayTimer();
    EXPECT_EQ(Pauses, std::vector<std::chrono::milliseconds>{750ms});
    EXPECT_EQ(Current().GetCurrentFrame(), 199);
    Now += 750ms;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 0);
    EXPECT_TRUE(Window->Replaying());

    // Halves to even: 100 ms at 40 ms a frame is 2.5 frames, which gives 2.
    Now += 100ms;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 2);
}

// The pause at the end of a pass leaves the window handling input: a stop given during the pause ends
// the replay at once (a press on the graph at the next tick), with the cursor left on the last frame.
TEST_F(ReplayWindow, AStopDuringTheEndOfPassPauseEndsTheReplay)
{
    const struct {
        const char* Name;
        std::function<void()> Stop;
        bool LeavesTheLastFrame; // a press on the graph also moves the cursor to the pointer
    } Stops[] = {
        {"Ctrl+R item", [this] { Trigger("mitmReplay1Sec"); }, true},
        {"replay button", [this] { Window->btnReplay1Sec->click(); }, true},
        {"stop button", [this] { Window->btnStopReplay->click(); }, true},
        {"press on the graph",
            [this] {
                QTest::mousePress(Window->FGraph, Qt::LeftButton, {}, QPoint(10, 10));
                Window->tmrReplayTimer();
                QTest::mouseRelease(Window->FGraph, Qt::LeftButton, {}, QPoint(10, 10));
            },
            false},
    };
    for (const auto& Stop : Stops) {
        OpenFrames(100);
        Current().SetCurrentFrame(50);
        Window->btnReplay1Sec->click();
        Now += 10s;
        Window->tmrReplayTimer(); // on the last frame of the range
        Window->tmrReplayTimer(); // the pause begins
        ASSERT_TRUE(Window->Replay().Pausing()) << Stop.Name;
        ASSERT_EQ(Current().GetCurrentFrame(), 75) << Stop.Name;

        Now += 300ms;
        Stop.Stop();
        EXPECT_FALSE(Window->Replaying()) << Stop.Name;
        EXPECT_FALSE(Window->Replay().Pausing()) << Stop.Name;
        if (Stop.LeavesTheLastFrame) {
            EXPECT_EQ(Current().GetCurrentFrame(), 75) << Stop.Name;
        }
        EXPECT_EQ(Caption("mitmReplay"), "Start Replay") << Stop.Name;
    }
}

// The one-second replay leaves the graph alone while it runs. However it is stopped, the graph then
// shows the frame it stopped on: on screen it looks as a step away and back paints it.
TEST_F(ReplayWindow, TheGraphShowsTheFrameAOneSecondReplayStoppedOn)
{
    // A press and release before the next replay tick: the view steps the frame and cancels the replay,
    // a refresh follows while the replay still runs, and the tick then stops it.
    const auto QuickPress = [this](QWidget* View) {
        QTest::mouseClick(View, Qt::LeftButton, {}, QPoint(10, 10));
        Tick();
        Window->tmrReplayTimer();
    };
    const struct {
        const char* Name;
        std::function<void()> Stop;
    } Stops[] = {
        {"Ctrl+R item", [this] { Trigger("mitmReplay1Sec"); }},
        {"replay button", [this] { Window->btnReplay1Sec->click(); }},
        {"stop button", [this] { Window->btnStopReplay->click(); }},
        {"Space item", [this] { Trigger("mitmReplay"); }},
        {"quick press on the graph", [&] { QuickPress(Window->FGraph); }},
        {"quick press on the scroll bar", [&] { QuickPress(Window->FScrollBar); }},
    };
    for (const auto& Stop : Stops) {
        OpenFrames(100);
        Current().SetCurrentFrame(50);
        Tick();
        Window->btnReplay1Sec->click();
        Now += 500ms;
        Window->tmrReplayTimer();
        Tick(); // the refresh during the replay
        ASSERT_EQ(Current().GetCurrentFrame(), 37) << Stop.Name;

        Stop.Stop();
        ASSERT_FALSE(Window->Replaying()) << Stop.Name;
        Tick();
        const QImage Stopped = GraphOnScreen();
        Window->FormKeyDown(Qt::Key_Right, {});
        Window->FormKeyDown(Qt::Key_Left, {});
        EXPECT_TRUE(GraphOnScreen() == Stopped) << Stop.Name;
    }
}

TEST_F(ReplayWindow, OneSecondAndMarkedRanges)
{
    struct Case {
        int32_t Frames;
        int32_t Cursor;
        int64_t MarkStart, MarkEnd; // -1: no marks
        bool OneSecond;
        int32_t First, Last;
    };
    const std::vector<Case> Cases = {
        {3000, 10, -1, -1, true, 0, 35},
        {2010, 2000, -1, -1, true, 1975, 2009},
        {3000, 1500, 100, 200, false, 100, 200},
        {3000, 1500, -1, -1, false, 0, 2999},
    };
    for (const Case& c : Cases) {
        OpenFrames(c.Frames);
        Current().SetCurrentFrame(c.Cursor);
        if (c.MarkStart >= 0) {
            Current().SetMarkedStart(c.MarkStart);
            Current().SetMarkedEnd(c.MarkEnd);
        }
        const std::string CaptionBefore = Caption("mitmReplay");
        Trigger(c.OneSecond ? "mitmReplay1Sec" : "mitmReplayRegion");
        EXPECT_TRUE(Window->Replaying());
        EXPECT_EQ(Window->Replay().First(), c.First) << c.Cursor;
        EXPECT_EQ(Window->Replay().Last(), c.Last) << c.Cursor;
        EXPECT_EQ(Current().GetCurrentFrame(), c.First);
        EXPECT_EQ(Caption("mitmReplay"), CaptionBefore); // only the whole-set replay changes it
        Window->btnStopReplay->click();
        EXPECT_FALSE(Window->Replaying());
    }
}

TEST_F(ReplayWindow, MarkedRegionLoops)
{
    OpenFrames(3000);
    Current().SetMarkedStart(100);
    Current().SetMarkedEnd(200);
    Window->btnReplayRegion->click();
    Now += 60s;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 200);
    Window->tmrReplayTimer();
    Now += 750ms;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 100);
    Now += 1s;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 125);
}

TEST_F(ReplayWindow, APressOnTheGraphEndsTheReplayAtTheNextTick)
{
    OpenFrames(3000);
    Current().SetCurrentFrame(1000);
    Window->StartReplay();
    QTest::mousePress(Window->FGraph, Qt::LeftButton, {}, QPoint(10, 10));
    const int32_t Pressed = Current().GetCurrentFrame();
    Now += 1s;
    Window->tmrReplayTimer();
    EXPECT_FALSE(Window->Replaying());
    EXPECT_EQ(Current().GetCurrentFrame(), Pressed);
    EXPECT_EQ(Caption("mitmReplay"), "Start Replay");
    QTest::mouseRelease(Window->FGraph, Qt::LeftButton, {}, QPoint(10, 10));
}

TEST_F(ReplayWindow, ToggleSemantics)
{
    OpenFrames(3000);
    Current().SetCurrentFrame(500);

    // A second one-second or marked-region command stops the replay, whatever kind runs.
    Window->btnReplay1Sec->click();
    EXPECT_TRUE(Window->Replay().OneSecond());
    Window->btnReplay1Sec->click();
    EXPECT_FALSE(Window->Replaying());
    EXPECT_FALSE(Window->Replay().OneSecond());
    Window->StartReplay();
    Trigger("mitmReplayRegion");
    EXPECT_FALSE(Window->Replaying());

    // The whole-set button given again restarts from the cursor.
    Current().SetCurrentFrame(500);
    Window->btnStartReplay->click();
    Now += 1s;
    Window->tmrReplayTimer();
    Window->btnStartReplay->click();
    EXPECT_TRUE(Window->Replaying());
    EXPECT_EQ(Window->Replay().Base(), 525);

    // The menu item (Space) toggles the whole-set replay.
    Trigger("mitmReplay");
    EXPECT_FALSE(Window->Replaying());
    EXPECT_EQ(Caption("mitmReplay"), "Start Replay");
    Trigger("mitmReplay");
    EXPECT_TRUE(Window->Replaying());
    EXPECT_EQ(Caption("mitmReplay"), "Stop Replay");
}

TEST_F(ReplayWindow, ASetWithoutFramesIsNotReplayed)
{
    OpenFrames(0);
    ASSERT_NE(Window->CurrentController(), nullptr);
    for (const char* Item : {"mitmReplay", "mitmReplay1Sec", "mitmReplayRegion"}) {
        Trigger(Item);
        EXPECT_FALSE(Window->Replaying()) << Item;
    }
    EXPECT_EQ(Caption("mitmReplay"), "Start Replay");
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(ReplayWindow, WithoutResultsNothingStarts)
{
    Window->btnStartReplay->click();
    Window->btnReplay1Sec->click();
    EXPECT_FALSE(Window->Replaying());
    EXPECT_EQ(Caption("mitmReplay"), "Start Replay");
}

TEST_F(ReplayWindow, NavigationStopsTheReplayAndMarksDoNot)
{
    OpenFrames(3000);
    Window->StartReplay();
    Trigger("mitmResultsStart");
    Trigger("mitmClearMarkers");
    EXPECT_TRUE(Window->Replaying());
    Window->btnNextCaution->click();
    EXPECT_FALSE(Window->Replaying());
}

} // namespace
