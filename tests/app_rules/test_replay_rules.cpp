// The replay without its timer: ranges, the frame period, the frame formula on a clock the test moves,
// the end-of-pass pause (a state the ticks read) and the loop, on controllers filled in memory (25
// frames a second).
#include <gtest/gtest.h>

#include <vector>

#include "app/rules/Replay.h"

namespace {

using namespace std::chrono_literals;

void Fill(TZebController& Controller, int32_t Count)
{
    for (int32_t i = 0; i < Count; ++i)
        Controller.Results().AddFrame(TResultsFrame{});
}

// A replay on a fake clock; the pauses it begins are recorded.
class ReplayRules : public testing::Test {
protected:
    std::chrono::steady_clock::time_point Now{};
    std::vector<std::chrono::milliseconds> Pauses;
    TReplay Replay{
        [this] { return Now; }, [this](std::chrono::milliseconds Length) { Pauses.push_back(Length); }};

    // Runs a whole-set replay from frame 0 until its pass ends; the pause has just begun.
    void RunToTheEndOfThePass()
    {
        Controller.SetCurrentFrame(0);
        ASSERT_TRUE(Replay.Prepare(Controller, TReplayKind::WholeSet));
        Replay.PassStartsNow();
        Now += 1h;
        ASSERT_EQ(Replay.Tick(&Controller), TReplayTick::Moved);
        ASSERT_EQ(Replay.Tick(&Controller), TReplayTick::PassEnded);
    }
    TZebController Controller{"", 0};
};

TEST(ReplayFormula, PeriodRoundsHalvesToEven)
{
    const std::vector<std::pair<int32_t, int32_t>> Cases = {{25, 40}, {30, 33}, {24, 42}, {50, 20}, {60, 17},
        {20, 50}, {0, 40}, {-5, 40}, {3000, 1},
        // The bases whose period ends in a half: 62.5, 12.5 and 2.5 go to the even neighbour, and 0.5
        // goes to 0, which the one-millisecond floor lifts to 1.
        {16, 62}, {80, 12}, {400, 2}, {2000, 1}};
    for (auto [Base, Period] : Cases)
        EXPECT_EQ(ReplayFramePeriodMs(Base), Period) << Base;
}

TEST(ReplayFormula, FrameRoundsHalvesToEvenAndStopsAtTheLast)
{
    struct Case {
        int32_t Base;
        int64_t Elapsed;
        int32_t Expected;
    };
    const std::vector<Case> Cases = {{100, 100, 102}, // 2.5 periods -> 2
        {100, 60, 102},                               // 1.5 -> 2
        {100, 140, 104},                              // 3.5 -> 4
        {100, 2000, 150}, {100, 19, 100}, {100, 21, 101}, {100, 1'000'000'000'000, 300}};
    for (const Case& c : Cases)
        EXPECT_EQ(ReplayFrameAt(c.Base, c.Elapsed, 40, 300), c.Expected) << c.Elapsed;
}

TEST(ReplayFormula, Ranges)
{
    EXPECT_EQ(OneSecondReplayRange(10, 25, 3000), (TReplayRange{0, 35}));
    EXPECT_EQ(OneSecondReplayRange(2000, 25, 2010), (TReplayRange{1975, 2009}));
    EXPECT_EQ(OneSecondReplayRange(500, 30, 3000), (TReplayRange{470, 530}));
    EXPECT_EQ(MarkedReplayRange(100, 200, 3000), (TReplayRange{100, 200}));
    EXPECT_EQ(MarkedReplayRange(0, 2999, 3000), (TReplayRange{0, 2999}));
    EXPECT_EQ(WholeSetReplayRange(3000), (TReplayRange{0, 2999}));
    EXPECT_FALSE(WholeSetReplayRange(0).HasFrames());
    EXPECT_FALSE(OneSecondReplayRange(-1, 25, 0).HasFrames());
    EXPECT_FALSE(MarkedReplayRange(0, -1, 0).HasFrames());
    EXPECT_TRUE(WholeSetReplayRange(1).HasFrames());
}

TEST_F(ReplayRules, WholeSetFollowsTheClockThenPausesAndLoopsFromFrameZero)
{
    Fill(Controller, 160);
    Controller.SetCurrentFrame(100);
    ASSERT_TRUE(Replay.Prepare(Controller, TReplayKind::WholeSet));
    Replay.PassStartsNow();
    EXPECT_TRUE(Controller.AllowReplay());
    EXPECT_FALSE(Replay.OneSecond());

    Now += 2s;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::Moved);
    EXPECT_EQ(Controller.GetCurrentFrame(), 150);

    Now += 1s;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::Moved);
    EXPECT_EQ(Controller.GetCurrentFrame(), 159);
    EXPECT_TRUE(Pauses.empty());

    // The pause: the last frame stays for 750 ms, then the next pass starts on frame 0.
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::PassEnded);
    EXPECT_EQ(Pauses, std::vector<std::chrono::milliseconds>{750ms});
    EXPECT_TRUE(Replay.Pausing());
    Now += 749ms;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::Pausing);
    EXPECT_EQ(Controller.GetCurrentFrame(), 159);
    Now += 1ms;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::PassStarted);
    EXPECT_EQ(Controller.GetCurrentFrame(), 0);
    EXPECT_FALSE(Replay.Pausing());

    // The next pass counts from the end of the pause.
    Now += 100ms;
    Replay.Tick(&Controller);
    EXPECT_EQ(Controller.GetCurrentFrame(), 2);
    EXPECT_EQ(Pauses.size(), 1u);
}

TEST_F(ReplayRules, AStopDuringThePauseEndsItAndTheNextReplayStartsAfresh)
{
    Fill(Controller, 100);
    RunToTheEndOfThePass();
    // A press on a view during the pause stops the replay at the next tick, on the last frame.
    Controller.CancelReplay();
    Now += 50ms;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::Stopped);
    EXPECT_EQ(Controller.GetCurrentFrame(), 99);
    Replay.Finish();
    EXPECT_FALSE(Replay.Pausing());

    // A replay prepared while a pause was pending does not inherit it.
    RunToTheEndOfThePass();
    Controller.SetCurrentFrame(40);
    ASSERT_TRUE(Replay.Prepare(Controller, TReplayKind::WholeSet));
    EXPECT_FALSE(Replay.Pausing());
    Replay.PassStartsNow();
    Now += 40ms;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::Moved);
    EXPECT_EQ(Controller.GetCurrentFrame(), 41);
}

TEST_F(ReplayRules, StartedOnTheLastFramePausesAtOnce)
{
    Fill(Controller, 50);
    Controller.SetCurrentFrame(49);
    ASSERT_TRUE(Replay.Prepare(Controller, TReplayKind::WholeSet));
    Replay.PassStartsNow();
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::PassEnded);
    EXPECT_EQ(Controller.GetCurrentFrame(), 49);
    Now += ReplayEndOfPassPause;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::PassStarted);
    EXPECT_EQ(Controller.GetCurrentFrame(), 0);
    EXPECT_EQ(Pauses.size(), 1u);
}

TEST_F(ReplayRules, MarkedRegionStartsOnTheStartMarkAndLoops)
{
    Fill(Controller, 3000);
    Controller.SetMarkedStart(100);
    Controller.SetMarkedEnd(200);
    Controller.SetCurrentFrame(1500);
    ASSERT_TRUE(Replay.Prepare(Controller, TReplayKind::MarkedRegion));
    Replay.PassStartsNow();
    EXPECT_EQ(Controller.GetCurrentFrame(), 100);
    EXPECT_EQ(Replay.Last(), 200);

    Now += 10s;
    Replay.Tick(&Controller);
    EXPECT_EQ(Controller.GetCurrentFrame(), 200);
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::PassEnded);
    Now += ReplayEndOfPassPause;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::PassStarted);
    EXPECT_EQ(Controller.GetCurrentFrame(), 100);
}

TEST_F(ReplayRules, OneSecondReplayMarksItselfAndStartsOnItsFirstFrame)
{
    Fill(Controller, 3000);
    Controller.SetCurrentFrame(10);
    ASSERT_TRUE(Replay.Prepare(Controller, TReplayKind::OneSecond));
    EXPECT_TRUE(Replay.OneSecond());
    EXPECT_EQ(Controller.GetCurrentFrame(), 0);
    EXPECT_EQ(Replay.Last(), 35);
    Replay.Finish();
    EXPECT_FALSE(Replay.OneSecond());
}

TEST_F(ReplayRules, ASetWithoutFramesDoesNotPrepare)
{
    for (TReplayKind Kind : {TReplayKind::WholeSet, TReplayKind::OneSecond, TReplayKind::MarkedRegion}) {
        EXPECT_FALSE(Replay.Prepare(Controller, Kind));
        EXPECT_FALSE(Controller.AllowReplay());
    }
}

TEST_F(ReplayRules, APressOnAViewEndsTheReplayWithoutMovingTheCursor)
{
    Fill(Controller, 300);
    Controller.SetCurrentFrame(20);
    ASSERT_TRUE(Replay.Prepare(Controller, TReplayKind::WholeSet));
    Replay.PassStartsNow();
    Controller.CancelReplay();
    Now += 1s;
    EXPECT_EQ(Replay.Tick(&Controller), TReplayTick::Stopped);
    EXPECT_EQ(Controller.GetCurrentFrame(), 20);
}

TEST_F(ReplayRules, ATickWithoutAControllerEndsTheOneSecondMode)
{
    Fill(Controller, 300);
    ASSERT_TRUE(Replay.Prepare(Controller, TReplayKind::OneSecond));
    EXPECT_EQ(Replay.Tick(nullptr), TReplayTick::NoController);
    EXPECT_FALSE(Replay.OneSecond());
}

} // namespace
