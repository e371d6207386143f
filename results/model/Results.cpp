#include "results/model/Results.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

bool IsFailure(const TResultsFrame* frame) { return TResults::GetFrameState(frame) == FrameStateFail; }

bool IsIncident(const TResultsFrame* frame) { return TResults::GetFrameState(frame) != FrameStatePass; }

// Counts consecutive frames into the statistics. `previousFailing` holds the failing traces of the
// frame counted before them (0 when none was counted: the first frame is compared with nothing) and
// becomes the last one's. A recount runs over every frame of the range on each mark change, and the
// reader counts every frame it takes, so the loop has no branch: the four 16-bit trace values of a
// frame (red, luminance, spatial, extended, adjacent in the record) are compared as one vector, and each
// statistic is a 16-bit lane of a counter vector, emptied into the statistics after at most MaxSpan
// frames.
class TSpanCounter {
public:
    static constexpr size_t MaxSpan = 65535;

    static void Count(
        const TResultsFrame* frames, size_t count, TRangeStatistics& s, TFailingTraces& previousFailing)
    {
        // Limits to pass per lane; the extended lane takes no band and fails on any non-zero value.
        constexpr TTraces cautionLimit = {
            CautionThreshold - 1, CautionThreshold - 1, CautionThreshold - 1, INT16_MAX};
        constexpr TTraces failLimit = {FailThreshold - 1, FailThreshold - 1, FailThreshold - 1, INT16_MAX};
        constexpr TTraces highLimit = {
            HighBandThreshold - 1, HighBandThreshold - 1, HighBandThreshold - 1, INT16_MAX};
        constexpr TMask extendedLane = {0, 0, 0, 0xFFFF};
        // Frames from 300, from 500 (in the extended lane: failing frames) and from 700; fail onsets.
        TCounts at300, at500, at700, onsets;
        TMask anyFailing = {};
        TMask previous = std::bit_cast<TMask>(previousFailing);
        for (size_t i = 0; i < count; ++i) {
            TTraces values;
            std::memcpy(&values, &frames[i].Red, sizeof values);
            const TMask failing = TMask(values > failLimit) | (TMask(values != 0) & extendedLane);
            at300.Add(TMask(values > cautionLimit));
            at500.Add(failing);
            at700.Add(TMask(values > highLimit));
            onsets.Add(failing & ~previous);
            anyFailing |= failing;
            previous = failing;
        }
        previousFailing = std::bit_cast<TFailingTraces>(previous);
        if (at300.None() && at500.None())
            return; // no value from 300 on and no extended failure: nothing to add (most single frames)
        AddBands(at300.Lane(0), at500.Lane(0), at700.Lane(0), s.FRedBand30, s.FRedBand50, s.FRedBand70);
        AddBands(at300.Lane(1), at500.Lane(1), at700.Lane(1), s.FLumBand30, s.FLumBand50, s.FLumBand70);
        AddBands(at300.Lane(2), at500.Lane(2), at700.Lane(2), s.FSpatialBand30, s.FSpatialBand50,
            s.FSpatialBand70);
        s.FExtendedFailFrames += at500.Lane(3);
        s.FRedFailOnsets += onsets.Lane(0);
        s.FLumFailOnsets += onsets.Lane(1);
        s.FSpatialFailOnsets += onsets.Lane(2);
        s.FExtendedFailOnsets += onsets.Lane(3);
        s.FAnyFail = s.FAnyFail || std::bit_cast<uint64_t>(anyFailing) != 0;
    }

private:
    // Per lane: red, luminance, spatial, extended. A comparison of TTraces gives all ones in the lanes
    // where it holds.
    using TTraces = int16_t __attribute__((vector_size(8)));
    using TMask = uint16_t __attribute__((vector_size(8)));
    static_assert(sizeof(TMask) == sizeof(TFailingTraces));
    static_assert(offsetof(TResultsFrame, Luminance) == offsetof(TResultsFrame, Red) + 2 &&
        offsetof(TResultsFrame, Spatial) == offsetof(TResultsFrame, Red) + 4 &&
        offsetof(TResultsFrame, Extended) == offsetof(TResultsFrame, Red) + 6);

    // Four 16-bit counts, one per lane (a span is at most MaxSpan frames).
    class TCounts {
    public:
        void Add(TMask mask) { FCounts -= mask; } // all ones is -1 modulo 2^16
        int32_t Lane(int lane) const { return int32_t(FCounts[lane]); }
        bool None() const { return std::bit_cast<uint64_t>(FCounts) == 0; }

    private:
        TMask FCounts = {};
    };

    // Bands 300..699, 500..699 and >= 700 from the frames at or above each limit.
    static void AddBands(
        int32_t from300, int32_t from500, int32_t from700, int32_t& band30, int32_t& band50, int32_t& band70)
    {
        band30 += from300 - from700;
        band50 += from500 - from700;
        band70 += from700;
    }
};

// Frames are counted at most one storage block at a time.
static_assert(TChunkedArray<TResultsFrame>::BlockSize <= TSpanCounter::MaxSpan);

// A held frame costs its record and its share of the trace summary: the levels above the leaves add
// 1/(Fanout-1) of them, and a level's storage may be twice what it holds while it doubles. (The block
// pointers, one per 36157 frames, are left out.) At most 64 bytes: ten million frames fit in 640 MB.
constexpr double SummaryBytesPerFrame = 2.0 * sizeof(TTraceExtremes) / TTraceSummary::LeafFrames *
    TTraceSummary::Fanout / (TTraceSummary::Fanout - 1);
static_assert(sizeof(TResultsFrame) + SummaryBytesPerFrame <= 64.0);

} // namespace

TResults::TResults()
{
    // A set saved before any header was read still says which program wrote it.
    FHeader.ApplicationVersion = "KorvanZeb Viewer " KZEB_VERSION;
    FFrames.Reserve(FrameListCapacity);
    Clear();
}

TResults::~TResults() = default;

FrameState TResults::GetFrameState(const TResultsFrame* frame)
{
    if (!frame)
        return FrameStatePass;
    return std::max(
        {GetRedState(*frame), GetLuminanceState(*frame), GetSpatialState(*frame), GetExtendedState(*frame)});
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
    FTraceSummary.Clear();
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

void TResults::RetimeFramesUnlocked(uint32_t first, const TResultsFrame* frames, size_t count)
{
    const size_t end = std::min<size_t>(size_t(first) + count, size_t(FCount));
    for (size_t index = first; index < end; ++index)
        FFrames[index].TimeCode = frames[index - first].TimeCode;
}

// Flattened, so that with a span known to be one frame the append and count loops become straight code.
[[gnu::flatten]] void TResults::AddFrame(const TResultsFrame& frame)
{
    AppendFrames(1, [&frame](TResultsFrame* frames, size_t) { *frames = frame; });
}

TResultsFrame* TResults::SpaceForFrames(uint32_t wanted, size_t& room)
{
    try {
        FTraceSummary.Reserve(int64_t(FCount) + wanted);
        return FFrames.SpaceAtEnd(wanted, room);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Out of memory. Could not store result.");
    }
}

void TResults::CountWrittenFrames(TResultsFrame* frames, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        frames[i].FrameNumber = FCount + int32_t(i);
    TSpanCounter::Count(frames, count, *this, FPreviousFailing);
    FTraceSummary.Append(frames, count);
    FFrames.Extend(count);
    FCount += int32_t(count);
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
    FFrames.ForEachSpan(size_t(first), size_t(last) + 1, [this](const TResultsFrame* frames, size_t count) {
        TSpanCounter::Count(frames, count, *this, FPreviousFailing);
    });
}

template <typename IsWanted> uint32_t TResults::FindNext(uint32_t frame, IsWanted isWanted) const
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

template <typename IsWanted> uint32_t TResults::FindPrevious(uint32_t frame, IsWanted isWanted) const
{
    auto guard = LockGuard();
    if (frame == 0 || FCount == 0)
        return 0;
    // Indices past the last record have no record and so match nothing: they are passed over like
    // passing frames, so a start past the end skips no run and finds the run the last record is in.
    int64_t i = int64_t(frame) - 1;
    if (i >= int64_t(FCount))
        i = int64_t(FCount) - 1;
    else
        while (i >= 0 && isWanted(&FFrames[size_t(i)])) // the run the cursor is in or has just left
            --i;
    while (i >= 0 && !isWanted(&FFrames[size_t(i)]))
        --i;
    if (i < 0)
        return 0;
    while (i > 0 && isWanted(&FFrames[size_t(i - 1)]))
        --i;
    return uint32_t(i);
}

uint32_t TResults::FindNextFailure(uint32_t frame) const { return FindNext(frame, IsFailure); }

uint32_t TResults::FindPreviousFailure(uint32_t frame) const { return FindPrevious(frame, IsFailure); }

uint32_t TResults::FindNextIncident(uint32_t frame) const { return FindNext(frame, IsIncident); }

uint32_t TResults::FindPreviousIncident(uint32_t frame) const { return FindPrevious(frame, IsIncident); }

std::string TResults::GetVideoFormatName() const
{
    static const char* const names[] = {"240i", "240p", "288i", "288p", "480i", "480p", "486i", "486p",
        "576i", "576p", "720i", "720p", "1080i", "1080p", "360i", "360p", "540i", "540p"};
    auto guard = LockGuard();
    if (FHeader.VideoFormat >= vf240i && FHeader.VideoFormat <= vf540p)
        return names[FHeader.VideoFormat - vf240i];
    switch (FHeader.FrameRate) {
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
