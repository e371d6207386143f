#pragma once
// The extremes of the graph's trace values over blocks of frames, kept up to date as frames are
// appended. A view that shows thousands of frames in one pixel column asks for the smallest and
// largest value of each trace over a run of frames, and reads a few blocks instead of every frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "results/model/ChunkedArray.h"

struct TResultsFrame;

// What is summarised: one channel per graph trace, and for each diagnostic the values of the frames
// whose event flag is set and whose value repeats the previous frame's (0 left out), which the graph
// draws as zigzags.
enum TTraceChannel {
    tcLuminance,
    tcRed,
    tcSpatial,
    tcExtended,
    tcLumDiagnostic,
    tcRedDiagnostic,
    tcLumDiagnosticRepeatedEvent,
    tcRedDiagnosticRepeatedEvent,
    TraceChannelCount
};

struct TTraceExtremes {
    static constexpr uint8_t SubliminalBelow = 1; // some frame has subliminal marker 1
    static constexpr uint8_t SubliminalAbove = 2; // some frame has another non-zero marker

    // Min > Max where a channel has no value (the repeated events of quiet frames).
    std::array<int16_t, TraceChannelCount> Min, Max;
    uint8_t Subliminals;

    static TTraceExtremes None();
    // Includes the `count` frames from `frames` on, consecutive in the set; previous is the frame before
    // the first (nullptr when it is the set's first).
    void IncludeFrames(const TResultsFrame* frames, size_t count, const TResultsFrame* previous);

    void Include(const TTraceExtremes& other)
    {
        for (size_t k = 0; k < TraceChannelCount; ++k) {
            Min[k] = other.Min[k] < Min[k] ? other.Min[k] : Min[k];
            Max[k] = other.Max[k] > Max[k] ? other.Max[k] : Max[k];
        }
        Subliminals |= other.Subliminals;
    }
};

class TTraceSummary {
public:
    static constexpr int LeafShift = 5;   // a block on the lowest level holds 2^LeafShift frames
    static constexpr int FanoutShift = 3; // a block of a level holds 2^FanoutShift blocks of the one below
    static constexpr int64_t LeafFrames = int64_t(1) << LeafShift;
    static constexpr int64_t Fanout = int64_t(1) << FanoutShift;

    void Clear();
    // Makes room for `frames` frames in all, so that appending up to them allocates nothing (throws
    // std::bad_alloc, changing nothing the queries see, when there is no memory).
    void Reserve(int64_t frames);
    // Adds the frames that follow the ones added before, within the room reserved.
    void Append(const TResultsFrame* frames, size_t count);
    int64_t Count() const { return FCount; }

    // The extremes of the frames first .. last - 1 of `frames`, the frames added (all of them added).
    TTraceExtremes Range(const TChunkedArray<TResultsFrame>& frames, int64_t first, int64_t last) const;

private:
    // Frames in a block of the level, as a power of two.
    static int BlockShift(int level) { return LeafShift + level * FanoutShift; }
    static int64_t BlockFrames(int level) { return int64_t(1) << BlockShift(level); }
    // Asks memory for what Range(frames, first, last) reads, without waiting for it.
    void PrefetchRange(const TChunkedArray<TResultsFrame>& frames, int64_t first, int64_t last) const;

    // FLevels[k][b]: the frames of block b of level k (BlockFrames(k) frames from b * BlockFrames(k));
    // the last block of a level covers the frames added so far.
    std::vector<std::vector<TTraceExtremes>> FLevels;
    int64_t FCount = 0;
    // The diagnostics of the last frame added, for the repeated events of the next.
    std::array<uint8_t, 2> FLastDiagnostics{};
    bool FHasLast = false;
};
