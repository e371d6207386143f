#pragma once
// Replay of one result set in real time, without the timer that drives it: the frames each kind of
// replay covers, the frame a pass has reached at a given moment, and what one tick of the 50 ms replay
// timer does to the controller. The main window owns the timer and calls Tick on every timeout.
#include <chrono>
#include <cstdint>
#include <functional>

#include "results/controller/ZebController.h"

// Told when a pass ends and its pause begins, with the pause's length. The pause itself is a state of
// the replay that the ticks read on its clock; nothing waits for it. Tests record pauses here.
using TReplayPause = std::function<void(std::chrono::milliseconds)>;

constexpr std::chrono::milliseconds ReplayEndOfPassPause{750};

// The frames a replay loops over, both ends included.
struct TReplayRange {
    int32_t First = 0;
    int32_t Last = -1;

    // A set without frames yet (a live analysis that has just begun) gives an empty range; replaying it
    // would pause at the end of a pass on every tick, so such a replay never starts.
    bool HasFrames() const { return First >= 0 && First <= Last; }
    bool operator==(const TReplayRange&) const = default;
};

// Milliseconds per frame at a timecode base (whole frames per second): 1000 / base rounded, halves to
// even; 40 when the base is not positive.
int32_t ReplayFramePeriodMs(int32_t TimeCodeBase);
// The frame a pass that started on Base has reached after ElapsedMs: Base plus the elapsed periods
// rounded to the nearest frame (halves to even), never beyond Last.
int32_t ReplayFrameAt(int32_t Base, int64_t ElapsedMs, int32_t PeriodMs, int32_t Last);

// The whole set: every pass after the first starts on frame 0 (the first starts on the cursor).
TReplayRange WholeSetReplayRange(int32_t FrameCount);
// One second (TimeCodeBase frames) either side of the cursor, clamped into the set.
TReplayRange OneSecondReplayRange(int32_t Cursor, int32_t TimeCodeBase, int32_t FrameCount);
// The marked section (the controller's clamped marks), clamped into the set.
TReplayRange MarkedReplayRange(int64_t MarkedStart, int64_t MarkedEnd, int32_t FrameCount);

enum class TReplayKind {
    WholeSet,
    OneSecond,
    MarkedRegion
};

// What one tick did, so that the window knows whether to stop its timer.
enum class TReplayTick {
    NoController, // the current tab is empty: nothing moved
    Stopped,      // the user pressed on the graph or the scroll bar: the window stops the replay
    PassEnded,    // the cursor is on the last frame of the pass: the pause at the end of the pass begins
    Pausing,      // the pause has not yet passed: nothing moved
    PassStarted,  // the pause has passed: the cursor is back on the first frame of the range
    Moved,        // the cursor follows the clock
};

// The state of the running replay: its range, the frame and moment its running pass started, whether
// it is the one-second replay (during which the refreshes leave the graph alone), and the end of the
// pause between two passes. The ticks read the pause instead of sleeping it, so the window keeps
// handling input and a stop given during the pause ends the replay at once.
class TReplay {
public:
    explicit TReplay(TMonotonicClock Clock = &std::chrono::steady_clock::now, TReplayPause Pause = {});

    void SetPause(TReplayPause Pause) { FPause = std::move(Pause); }

    // Sets up a replay of Kind on C: the range, the base of the first pass, C's AllowReplay, and (for
    // the one-second and marked replays) C's cursor on the first frame. False, with nothing changed,
    // when the range holds no frames: the replay must not start then.
    bool Prepare(TZebController& C, TReplayKind Kind);
    // The replay timer has just been started: the running pass counts from now.
    void PassStartsNow() { FStartTime = FClock(); }
    // The replay has stopped (a pause in progress is dropped).
    void Finish()
    {
        FOneSecond = false;
        FPausing = false;
    }

    // One timeout of the replay timer on the current tab's controller (nullptr for an empty tab).
    TReplayTick Tick(TZebController* C);

    int32_t First() const { return FFirst; }
    int32_t Last() const { return FLast; }
    int32_t Base() const { return FBase; }
    bool OneSecond() const { return FOneSecond; }
    bool Pausing() const { return FPausing; }

private:
    TMonotonicClock FClock;
    TReplayPause FPause;
    int32_t FFirst = 0;
    int32_t FLast = 0;
    int32_t FBase = 0;
    std::chrono::steady_clock::time_point FStartTime{};
    bool FOneSecond = false;
    bool FPausing = false;
    std::chrono::steady_clock::time_point FPauseEnd{};
};
