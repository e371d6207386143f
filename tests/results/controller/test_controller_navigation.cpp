// Moving the current frame, the Start and End marks and the verdict of the marked section, on result
// sets filled in memory (no files: the controller is created on an empty name and never opened).
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "results/controller/ZebController.h"

namespace {

// Every frame gets the same timecode, so any index of a set built here can be checked against
// 0x01020304; the traces not given stay 0, which the tests treat as passing.
TResultsFrame MakeFrame(int16_t Red, int16_t Luminance = 0, int16_t Spatial = 0, int16_t Extended = 0)
{
    TResultsFrame Frame{};
    Frame.Red = Red;
    Frame.Luminance = Luminance;
    Frame.Spatial = Spatial;
    Frame.Extended = Extended;
    Frame.TimeCode = 0x01020304;
    return Frame;
}

// A controller over Count frames; the frames listed in Failing fail on the red trace, those in
// Caution are cautions, the rest pass.
class ControllerNavigation : public testing::Test {
protected:
    // Builds the red trace as a vector first: failing frames get 600 and cautions 350. Cautions
    // are written after failures, so an index in both lists ends as a caution. Frames are added in
    // index order, so frame i of the set holds Red[i]. Indices are used unchecked and must lie in
    // 0..Count-1.
    void Fill(
        int32_t Count, const std::vector<int32_t>& Failing = {}, const std::vector<int32_t>& Caution = {})
    {
        std::vector<int16_t> Red(size_t(Count), 0);
        for (int32_t i : Failing)
            Red[size_t(i)] = 600;
        for (int32_t i : Caution)
            Red[size_t(i)] = 350;
        for (int16_t Value : Red)
            Controller.Results().AddFrame(MakeFrame(Value));
    }

    // Stream 0 with an empty name: the tests only fill and read Results() in memory.
    TZebController Controller{"", 0};
};

TEST_F(ControllerNavigation, EmptySet)
{
    // Before any move the current frame reads 0; after SetCurrentFrame(0) on no frames it reads
    // -1, the last index of an empty set, and a refresh is still asked for.
    EXPECT_EQ(Controller.GetCurrentFrame(), 0);
    Controller.SetCurrentFrame(0);
    EXPECT_EQ(Controller.GetCurrentFrame(), -1);
    EXPECT_TRUE(Controller.NeedRefresh());
    EXPECT_EQ(Controller.GetFrame(Controller.GetCurrentFrame()), nullptr);
    EXPECT_EQ(Controller.GetFrame(0), nullptr);
    // Primed with 7 so the check below shows that a failed lookup leaves the output untouched.
    uint32_t TimeCode = 7;
    EXPECT_FALSE(Controller.GetFrameTimeCode(0, TimeCode));
    EXPECT_EQ(TimeCode, 7u);
    // The end follows the last frame index, which is -1 with no frames, and an empty range passes.
    EXPECT_EQ(Controller.GetMarkedStart(), 0);
    EXPECT_EQ(Controller.GetMarkedEnd(), -1);
    EXPECT_EQ(Controller.GetMarkedResult(), rstPass);
    // A failure or incident move on the empty set brings the current frame from -1 back to 0.
    Controller.GotoNextFailure();
    EXPECT_EQ(Controller.GetCurrentFrame(), 0);
    Controller.GotoPreviousIncident();
    EXPECT_EQ(Controller.GetCurrentFrame(), 0);
}

TEST_F(ControllerNavigation, SetAndStepClampIntoTheSet)
{
    Fill(10);
    // Set clamps the value into 0..9; Step adds it to From and clamps the sum. Example: from 5
    // step 2 gives 7, from 9 step 5 gives 9. INT32_MAX and INT32_MIN steps must end at 9 and 0, so
    // the sum must not wrap.
    const struct {
        int32_t From;
        bool Step;
        int32_t Value;
        int32_t Expected;
    } Cases[] = {
        {5, false, -1, 0},
        {5, false, 10, 9},
        {5, false, 3, 3},
        {5, false, INT32_MIN, 0},
        {2, true, -5, 0},
        {9, true, 5, 9},
        {5, true, 2, 7},
        {5, true, INT32_MAX, 9},
        {5, true, INT32_MIN, 0},
    };
    for (const auto& c : Cases) {
        Controller.SetCurrentFrame(c.From);
        // Cleared before each move so the check below proves the move raised it, even when the
        // clamped frame equals From, as in the step from 9.
        Controller.SetNeedRefresh(false);
        if (c.Step)
            Controller.StepFrames(c.Value);
        else
            Controller.SetCurrentFrame(c.Value);
        EXPECT_EQ(Controller.GetCurrentFrame(), c.Expected)
            << "from " << c.From << (c.Step ? " step " : " set ") << c.Value;
        EXPECT_TRUE(Controller.NeedRefresh());
    }
}

// A failure move lands on the first frame of a failing run: from 3 the next is 9, not 4. From 10
// no later run starts, so it goes to the last frame, 19. Going back from 11 skips its own run's
// start 9 and lands on 3; from 4 there is none earlier, so it goes to 0. Incidents also stop at
// the cautions 7 and 15.
TEST_F(ControllerNavigation, FailuresAndIncidents)
{
    // Failing runs 3..5 and 9..12, cautions at 7 and 15, 20 frames.
    Fill(20, {3, 4, 5, 9, 10, 11, 12}, {7, 15});
    enum TMove {
        NextFailure,
        PreviousFailure,
        NextIncident,
        PreviousIncident
    };
    const struct {
        int32_t From;
        TMove Move;
        int32_t Expected;
    } Cases[] = {
        {0, NextFailure, 3},
        {3, NextFailure, 9},
        {10, NextFailure, 19},
        {19, NextFailure, 19},
        {11, PreviousFailure, 3},
        {9, PreviousFailure, 3},
        {7, PreviousFailure, 3},
        {4, PreviousFailure, 0},
        {0, NextIncident, 3},
        {3, NextIncident, 7},
        {7, NextIncident, 9},
        {9, NextIncident, 15},
        {15, PreviousIncident, 9},
        {9, PreviousIncident, 7},
        {7, PreviousIncident, 3},
        {0, PreviousIncident, 0},
    };
    for (const auto& c : Cases) {
        Controller.SetCurrentFrame(c.From);
        Controller.SetNeedRefresh(false);
        switch (c.Move) {
        case NextFailure:
            Controller.GotoNextFailure();
            break;
        case PreviousFailure:
            Controller.GotoPreviousFailure();
            break;
        case NextIncident:
            Controller.GotoNextIncident();
            break;
        case PreviousIncident:
            Controller.GotoPreviousIncident();
            break;
        }
        EXPECT_EQ(Controller.GetCurrentFrame(), c.Expected) << "from " << c.From << ", move " << int(c.Move);
        EXPECT_TRUE(Controller.NeedRefresh());
    }
}

// A start or end equal to or past the frame count, or negative, removes that mark: start falls
// back to 0, end to the last frame, 99. A start after the end pulls the end up to it (50 gives
// 50..50), and an end before the start pulls the start down (10 gives 10..10). Values are int64 to
// pass values outside the frame range.
TEST_F(ControllerNavigation, MarkSettersKeepStartBeforeEnd)
{
    Fill(100);
    Controller.SetMarkedStart(20);
    Controller.SetMarkedEnd(40);
    enum TMark {
        Start,
        End
    };
    const struct {
        TMark Mark;
        int64_t Value;
        int64_t Start, End;
    } Steps[] = {
        {Start, 30, 30, 40},
        {Start, 100, 0, 40}, // exactly the frame count: one past the last frame, so no mark
        {Start, 50, 50, 50},
        {End, 10, 10, 10},
        {Start, 500, 0, 10},
        {End, -3, 0, 99},
        {End, 60, 0, 60},
        {Start, -1, 0, 60},
        {End, 100, 0, 99},
    };
    for (const auto& s : Steps) {
        if (s.Mark == Start)
            Controller.SetMarkedStart(s.Value);
        else
            Controller.SetMarkedEnd(s.Value);
        const std::string Where = std::string(s.Mark == Start ? "start " : "end ") + std::to_string(s.Value);
        EXPECT_EQ(Controller.GetMarkedStart(), s.Start) << Where;
        EXPECT_EQ(Controller.GetMarkedEnd(), s.End) << Where;
        // The counted range of the result set moves with the marks.
        EXPECT_EQ(Controller.Results().GetRangeStart(), s.Start) << Where;
        EXPECT_EQ(Controller.Results().GetRangeEnd(), s.End) << Where;
    }
}

// With marks 20..40, the failures at 10 and 80 lie outside the counted range, so RedFail is 0;
// ClearMarks widens it to 0..99 and both count.
TEST_F(ControllerNavigation, UnsetMarksClampToTheSet)
{
    Fill(100, {10, 80});
    Controller.SetMarkedStart(20);
    Controller.SetMarkedEnd(40);
    EXPECT_EQ(Controller.GetBandCounts().RedFail, 0);

    Controller.ClearMarks();
    EXPECT_EQ(Controller.GetMarkedStart(), 0);
    EXPECT_EQ(Controller.GetMarkedEnd(), 99);
    EXPECT_EQ(Controller.GetBandCounts().RedFail, 2); // frames 0..99 are counted again

    // Without an End mark the end follows the set as it grows.
    Controller.Results().AddFrame(MakeFrame(0));
    EXPECT_EQ(Controller.GetMarkedEnd(), 100);
}

TEST_F(ControllerNavigation, BandCountsOfOneFrame)
{
    // The expected table shows red 650 counted only as RedFail, spatial 710 only as SpatialHigh
    // and luminance 320 only as LumCaution. The red failure makes the marked section fail.
    Controller.Results().AddFrame(MakeFrame(/*Red*/ 650, /*Luminance*/ 320, /*Spatial*/ 710));
    const TBandCounts C = Controller.GetBandCounts();
    const int32_t Got[] = {C.RedHigh, C.RedFail, C.RedCaution, C.SpatialHigh, C.SpatialFail, C.SpatialCaution,
        C.LumHigh, C.LumFail, C.LumCaution, C.ExtendedFail};
    const int32_t Expected[] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < std::size(Expected); ++i)
        EXPECT_EQ(Got[i], Expected[i]) << "count " << i;
    EXPECT_EQ(Controller.GetMarkedResult(), rstFail);
}

TEST_F(ControllerNavigation, RangeStatisticsFollowTheMarks)
{
    // Frames 2 and 3 form one failing onset and 7 a second, so 2; a start mark at 4 leaves only
    // the run at 7.
    Fill(10, {2, 3, 7});
    EXPECT_EQ(Controller.RangeStatistics().FRedFailOnsets, 2);
    Controller.SetMarkedStart(4);
    EXPECT_EQ(Controller.RangeStatistics().FRedFailOnsets, 1);
    EXPECT_TRUE(Controller.RangeStatistics().FAnyFail);
}

TEST_F(ControllerNavigation, MarkedResultFollowsTheCautionBand)
{
    // A caution-level value (luminance 350, spatial 499) gives rstCaution only when cautions are
    // enabled, otherwise rstPass. Red 299 passes even with cautions enabled. Extended 1 and
    // luminance 700 fail whatever the band.
    const struct {
        TResultsFrame Frame;
        bool Band;
        TResultsStatus Expected;
    } Cases[] = {
        {MakeFrame(0, 350), true, rstCaution},
        {MakeFrame(0, 350), false, rstPass},
        {MakeFrame(0, 0, 499), true, rstCaution},
        {MakeFrame(299), true, rstPass},
        {MakeFrame(0, 0, 0, 1), false, rstFail},
        {MakeFrame(0, 700), false, rstFail},
    };
    for (const auto& c : Cases) {
        // A fresh controller for each case so earlier frames don't weigh in the result.
        TZebController One("", 0);
        One.Results().AddFrame(c.Frame);
        One.SetCautionsEnabled(c.Band);
        EXPECT_EQ(One.GetMarkedResult(), c.Expected)
            << "red " << c.Frame.Red << " lum " << c.Frame.Luminance << " spatial " << c.Frame.Spatial
            << " extended " << c.Frame.Extended << " band " << c.Band;
    }
}

TEST_F(ControllerNavigation, FrameRecordsAndTimeCodes)
{
    Fill(3);
    uint32_t TimeCode = 0;
    // Valid for indices 0..2 only; 3 and -1 return false, as GetFrame returns null for them.
    EXPECT_TRUE(Controller.GetFrameTimeCode(2, TimeCode));
    EXPECT_EQ(TimeCode, 0x01020304u);
    EXPECT_FALSE(Controller.GetFrameTimeCode(3, TimeCode));
    EXPECT_FALSE(Controller.GetFrameTimeCode(-1, TimeCode));
    ASSERT_NE(Controller.GetFrame(1), nullptr);
    const int32_t FrameNumber = Controller.GetFrame(1)->FrameNumber; // a packed field: copy, never bind
    EXPECT_EQ(FrameNumber, 1);
    EXPECT_EQ(Controller.GetFrame(-1), nullptr);
    EXPECT_EQ(Controller.GetFrame(3), nullptr);
}

TEST_F(ControllerNavigation, CautionToggle)
{
    // The toggle returns the new state, which CautionsEnabled then reports.
    EXPECT_FALSE(Controller.GetCautionsEnabled()); // nothing read yet
    EXPECT_TRUE(Controller.ToggleCautionsEnabled());
    EXPECT_TRUE(Controller.CautionsEnabled());
    EXPECT_FALSE(Controller.ToggleCautionsEnabled());
}

} // namespace
