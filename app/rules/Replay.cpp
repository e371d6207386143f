// The replay ranges, the frame formula and the replay tick.
#include "app/rules/Replay.h"

#include <algorithm>
#include <cmath>

namespace {

// Below 0 gives 0, then at or above the count gives count - 1 (an empty set thus gives First > Last).
TReplayRange ClampedRange(int64_t First, int64_t Last, int32_t FrameCount)
{
    TReplayRange Range;
    Range.First = int32_t(std::clamp<int64_t>(First, 0, std::max<int64_t>(FrameCount - 1, 0)));
    Range.Last = int32_t(std::min<int64_t>(Last, int64_t(FrameCount) - 1));
    if (Range.Last < 0)
        Range.Last = -1;
    return Range;
}

} // namespace

int32_t ReplayFramePeriodMs(int32_t TimeCodeBase)
{
    if (TimeCodeBase <= 0)
        return 40;
    // A base above 2000 would round to 0 ms; one millisecond keeps the division defined.
    return std::max(1, int32_t(std::nearbyint(1000.0 / TimeCodeBase)));
}

int32_t ReplayFrameAt(int32_t Base, int64_t ElapsedMs, int32_t PeriodMs, int32_t Last)
{
    // Real division and halves to even: 100 ms at 40 ms a frame is 2.5 periods, which gives 2.
    const double Frame = double(Base) + std::nearbyint(double(ElapsedMs) / double(PeriodMs));
    return Frame > double(Last) ? Last : int32_t(Frame);
}

TReplayRange WholeSetReplayRange(int32_t FrameCount)
{
    return ClampedRange(0, int64_t(FrameCount) - 1, FrameCount);
}

TReplayRange OneSecondReplayRange(int32_t Cursor, int32_t TimeCodeBase, int32_t FrameCount)
{
    return ClampedRange(int64_t(Cursor) - TimeCodeBase, int64_t(Cursor) + TimeCodeBase, FrameCount);
}

TReplayRange MarkedReplayRange(int64_t MarkedStart, int64_t MarkedEnd, int32_t FrameCount)
{
    return ClampedRange(MarkedStart, MarkedEnd, FrameCount);
}

TReplay::TReplay(TMonotonicClock Clock, TReplayPause Pause)
    : FClock(std::move(Clock)),
      FPause(std::move(Pause))
{
}

bool TReplay::Prepare(TZebController& C, TReplayKind Kind)
{
    const int32_t Count = C.GetFrameCount();
    TReplayRange Range;
    switch (Kind) {
    case TReplayKind::WholeSet:
        Range = WholeSetReplayRange(Count);
        break;
    case TReplayKind::OneSecond:
        Range = OneSecondReplayRange(C.GetCurrentFrame(), C.GetTimeCodeBase(), Count);
        break;
    case TReplayKind::MarkedRegion:
        Range = MarkedReplayRange(C.GetMarkedStart(), C.GetMarkedEnd(), Count);
        break;
    }
    if (!Range.HasFrames())
        return false;

    FOneSecond = Kind == TReplayKind::OneSecond;
    FPausing = false;
    C.SetAllowReplay(true);
    FFirst = Range.First;
    FLast = Range.Last;
    if (Kind == TReplayKind::WholeSet) {
        // The first pass runs from the cursor; the later ones from frame 0.
        FBase = C.GetCurrentFrame();
    } else {
        FBase = FFirst;
        C.SetCurrentFrame(FFirst);
    }
    return true;
}

TReplayTick TReplay::Tick(TZebController* C)
{
    if (!C) {
        FOneSecond = false;
        return TReplayTick::NoController;
    }
    if (!C->AllowReplay())
        return TReplayTick::Stopped;
    if (FPausing) {
        const auto Now = FClock();
        if (Now < FPauseEnd)
            return TReplayTick::Pausing;
        FPausing = false;
        C->SetCurrentFrame(FFirst);
        FBase = FFirst;
        FStartTime = Now;
        return TReplayTick::PassStarted;
    }
    if (C->GetCurrentFrame() >= FLast) {
        FPausing = true;
        FPauseEnd = FClock() + ReplayEndOfPassPause;
        if (FPause)
            FPause(ReplayEndOfPassPause);
        return TReplayTick::PassEnded;
    }
    // The position follows the pass's start time rather than counting ticks, so a slow tick skips
    // frames instead of slowing the replay down. Days are not dropped from the elapsed time, so a pass
    // longer than a day does not jump back to its start.
    const auto Elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(FClock() - FStartTime).count();
    const int32_t Period = ReplayFramePeriodMs(C->GetTimeCodeBase());
    C->SetCurrentFrame(ReplayFrameAt(FBase, std::max<int64_t>(Elapsed, 0), Period, FLast));
    return TReplayTick::Moved;
}
