#include "results/Results.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

bool IsFailure(const TResultsFrame* frame)
{
    return TResults::GetFrameState(frame) == FrameStateFail;
}

bool IsIncident(const TResultsFrame* frame)
{
    return TResults::GetFrameState(frame) != FrameStatePass;
}

// Failing traces of one frame as bits: luminance, red, spatial, extended.
uint32_t FailingTraces(const TResultsFrame& frame)
{
    return uint32_t(frame.Luminance >= FailThreshold) | uint32_t(frame.Red >= FailThreshold) << 1
        | uint32_t(frame.Spatial >= FailThreshold) << 2 | uint32_t(frame.Extended != 0) << 3;
}

// The bands of one trace value: 300..699, 500..699 and 700 or more.
void CountBands(int value, int32_t& band30, int32_t& band50, int32_t& band70)
{
    band30 += unsigned(value - CautionThreshold) < unsigned(HighBandThreshold - CautionThreshold);
    band50 += unsigned(value - FailThreshold) < unsigned(HighBandThreshold - FailThreshold);
    band70 += value >= HighBandThreshold;
}

// Counts one frame; `previousFailing` holds the failing traces of the frame counted before it (0 for
// the first frame, which is compared with nothing) and becomes this frame's. A recount runs over every
// frame of the range on each mark change, so a passing frame (most of them) takes one test, and the
// others are counted without branches on their values.
void CountFrame(TRangeStatistics& s, const TResultsFrame& frame, uint32_t& previousFailing)
{
    if (std::max({frame.Red, frame.Luminance, frame.Spatial}) < CautionThreshold && frame.Extended == 0) {
        previousFailing = 0;
        return;
    }
    CountBands(frame.Red, s.FRedBand30, s.FRedBand50, s.FRedBand70);
    CountBands(frame.Luminance, s.FLumBand30, s.FLumBand50, s.FLumBand70);
    CountBands(frame.Spatial, s.FSpatialBand30, s.FSpatialBand50, s.FSpatialBand70);
    s.FExtendedFailFrames += frame.Extended != 0;
    const uint32_t failing = FailingTraces(frame);
    const uint32_t onsets = failing & ~previousFailing;  // where a trace's verdict becomes FAIL
    s.FLumFailOnsets += onsets & 1;
    s.FRedFailOnsets += onsets >> 1 & 1;
    s.FSpatialFailOnsets += onsets >> 2 & 1;
    s.FExtendedFailOnsets += onsets >> 3 & 1;
    s.FAnyFail = s.FAnyFail || failing != 0;
    previousFailing = failing;
}

} // namespace

TResults::TResults()
{
    FFrames.Reserve(FrameListCapacity);
    Clear();
}

TResults::~TResults() = default;

FrameState TResults::GetFrameState(const TResultsFrame* frame)
{
    if (!frame)
        return FrameStatePass;
    if (frame->Red >= FailThreshold || frame->Spatial >= FailThreshold || frame->Luminance >= FailThreshold
        || frame->Extended != 0)
        return FrameStateFail;
    if (frame->Red >= CautionThreshold || frame->Spatial >= CautionThreshold || frame->Luminance >= CautionThreshold)
        return FrameStateCaution;
    return FrameStatePass;
}

void TResults::ResetStatistics()
{
    static_cast<TRangeStatistics&>(*this) = TRangeStatistics();
    FPreviousFailing = 0;
}

void TResults::Clear()
{
    auto guard = LockGuard();
    FFrames.Clear();
    FCount = 0;
    ResetStatistics();
    FRangeStart = 0;
    FRangeEnd = 0;
}

int32_t TResults::GetCount() const
{
    auto guard = LockGuard();
    return FCount;
}

const TResultsFrame* TResults::GetFrame(uint32_t index) const
{
    auto guard = LockGuard();
    return GetFrameUnlocked(index);
}

const TResultsFrame* TResults::GetFrameUnlocked(uint32_t index) const
{
    return index < uint32_t(FCount) ? &FFrames[index] : nullptr;
}

void TResults::AddFrame(const TResultsFrame& frame)
{
    auto guard = LockGuard();
    try {
        FFrames.Append(frame).FrameNumber = FCount;
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Out of memory. Could not store result.");
    }
    CountFrame(*this, frame, FPreviousFailing);
    ++FCount;
    FRangeEnd = FCount - 1;
}

void TResults::SetRangeStart(int32_t value)
{
    auto guard = LockGuard();
    FRangeStart = value;
    Recalculate();
}

void TResults::SetRangeEnd(int32_t value)
{
    auto guard = LockGuard();
    FRangeEnd = value;
    Recalculate();
}

int32_t TResults::GetRangeStart() const
{
    auto guard = LockGuard();
    return FRangeStart;
}

int32_t TResults::GetRangeEnd() const
{
    auto guard = LockGuard();
    return FRangeEnd;
}

void TResults::Recalculate()
{
    auto guard = LockGuard();
    ResetStatistics();
    // Only indices of existing records are counted; a negative start counts from the first record.
    const int64_t first = std::max<int64_t>(FRangeStart, 0);
    const int64_t last = std::min<int64_t>(FRangeEnd, int64_t(FCount) - 1);
    if (first > last)
        return;
    TRangeStatistics counted;  // a local, so the loop keeps the counters in registers
    uint32_t previousFailing = 0;
    FFrames.ForEach(size_t(first), size_t(last) + 1,
                    [&](const TResultsFrame& frame) { CountFrame(counted, frame, previousFailing); });
    static_cast<TRangeStatistics&>(*this) = counted;
    FPreviousFailing = previousFailing;
}

template <typename IsWanted>
uint32_t TResults::FindNext(uint32_t frame, IsWanted isWanted) const
{
    auto guard = LockGuard();
    const uint32_t count = uint32_t(FCount);
    uint32_t i = frame;
    while (i < count && isWanted(&FFrames[i]))
        ++i;
    while (i < count && !isWanted(&FFrames[i]))
        ++i;
    if (i < count)
        return i;
    return count > 0 ? count - 1 : 0;
}

template <typename IsWanted>
uint32_t TResults::FindPrevious(uint32_t frame, IsWanted isWanted) const
{
    auto guard = LockGuard();
    if (frame == 0 || FCount == 0)
        return 0;
    // Indices past the last record have no record and so match nothing: start at the last record.
    int64_t i = std::min<int64_t>(int64_t(frame) - 1, int64_t(FCount) - 1);
    while (i >= 0 && isWanted(&FFrames[size_t(i)]))  // the run the cursor is in or has just left
        --i;
    while (i >= 0 && !isWanted(&FFrames[size_t(i)]))
        --i;
    if (i < 0)
        return 0;
    while (i > 0 && isWanted(&FFrames[size_t(i - 1)]))
        --i;
    return uint32_t(i);
}

uint32_t TResults::FindNextFailure(uint32_t frame) const
{
    return FindNext(frame, IsFailure);
}

uint32_t TResults::FindPreviousFailure(uint32_t frame) const
{
    return FindPrevious(frame, IsFailure);
}

uint32_t TResults::FindNextIncident(uint32_t frame) const
{
    return FindNext(frame, IsIncident);
}

uint32_t TResults::FindPreviousIncident(uint32_t frame) const
{
    return FindPrevious(frame, IsIncident);
}

std::string TResults::GetVideoFormatName() const
{
    static const char* const names[] = {"240i", "240p", "288i", "288p", "480i", "480p", "486i", "486p", "576i",
                                        "576p", "720i", "720p", "1080i", "1080p", "360i", "360p", "540i", "540p"};
    auto guard = LockGuard();
    if (FVideoFormat >= vf240i && FVideoFormat <= vf540p)
        return names[FVideoFormat - vf240i];
    switch (FFrameRate) {
    case 50:
    case 25:
        return "576i";
    case 60:
    case 30:
        return "480i";
    default:
        return "";
    }
}
