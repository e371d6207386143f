#include "results/model/TraceSummary.h"

#include "results/model/Results.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// The 16 bytes of a frame record from Red on, read as 16-bit lanes (the four trace values) and as byte
// lanes (the two diagnostics). A frame's values are then folded in with four vector operations.
using TLanes16 = int16_t __attribute__((vector_size(16)));
using TLanes8 = uint8_t __attribute__((vector_size(16)));
constexpr size_t LanesOffset = offsetof(TResultsFrame, Red);
static_assert(LanesOffset + 16 <= sizeof(TResultsFrame));

struct TLane {
    TTraceChannel Channel;
    int Lane;
};
// A field of the record as a lane; a field that is not one stops the build.
constexpr TLane WordLane(TTraceChannel channel, size_t offset)
{
    return (offset - LanesOffset) % 2 == 0 && offset + 2 <= LanesOffset + 16
        ? TLane{channel, int((offset - LanesOffset) / 2)}
        : throw std::logic_error("not a 16-bit lane");
}
constexpr TLane ByteLane(TTraceChannel channel, size_t offset)
{
    return offset < LanesOffset + 16 ? TLane{channel, int(offset - LanesOffset)}
                                     : throw std::logic_error("not a byte lane");
}
constexpr std::array<TLane, 4> WordLanes{WordLane(tcRed, offsetof(TResultsFrame, Red)),
    WordLane(tcLuminance, offsetof(TResultsFrame, Luminance)),
    WordLane(tcSpatial, offsetof(TResultsFrame, Spatial)),
    WordLane(tcExtended, offsetof(TResultsFrame, Extended))};
constexpr std::array<TLane, 2> ByteLanes{ByteLane(tcRedDiagnostic, offsetof(TResultsFrame, RedDiagnostic)),
    ByteLane(tcLumDiagnostic, offsetof(TResultsFrame, LumDiagnostic))};

TLanes16 Lanes(const TResultsFrame& frame)
{
    TLanes16 lanes;
    std::memcpy(&lanes, reinterpret_cast<const char*>(&frame) + LanesOffset, sizeof lanes);
    return lanes;
}

// Folds `count` consecutive frames into the extremes. hasPrevious tells whether the frame before the
// first is known, with its ld and rd.
void Fold(TTraceExtremes& extremes, const TResultsFrame* frames, size_t count, bool hasPrevious,
    uint8_t previousLd, uint8_t previousRd)
{
    if (count == 0)
        return;
    TLanes16 min16 = Lanes(frames[0]), max16 = min16;
    TLanes8 min8 = TLanes8(min16), max8 = min8;
    TTraceExtremes folded = TTraceExtremes::None();
    for (size_t k = 0; k < count; ++k) {
        const TResultsFrame& f = frames[k];
        const TLanes16 v16 = Lanes(f);
        const TLanes8 v8 = TLanes8(v16);
        min16 = v16 < min16 ? v16 : min16;
        max16 = v16 > max16 ? v16 : max16;
        min8 = v8 < min8 ? v8 : min8;
        max8 = v8 > max8 ? v8 : max8;
        // Events and subliminal marks are rare: they are looked at only where some flag is set.
        if ((f.LumDiagnosticEvent | f.RedDiagnosticEvent | f.SubliminalMarker) == 0)
            continue;
        const uint8_t marker = f.SubliminalMarker;
        folded.Subliminals |= marker == 0 ? 0
            : marker == 1                 ? TTraceExtremes::SubliminalBelow
                                          : TTraceExtremes::SubliminalAbove;
        if (k == 0 && !hasPrevious)
            continue;
        // A diagnostic the graph draws as a zigzag: an event that repeats the previous value above 0.
        const std::array<uint8_t, 2> value{f.LumDiagnostic, f.RedDiagnostic},
            previous{k > 0 ? frames[k - 1].LumDiagnostic : previousLd,
                k > 0 ? frames[k - 1].RedDiagnostic : previousRd};
        const std::array<bool, 2> event{f.LumDiagnosticEvent != 0, f.RedDiagnosticEvent != 0};
        for (size_t d = 0; d < 2; ++d) {
            const size_t channel = d == 0 ? tcLumDiagnosticRepeatedEvent : tcRedDiagnosticRepeatedEvent;
            if (event[d] && value[d] == previous[d] && value[d] != 0) {
                folded.Min[channel] = std::min<int16_t>(folded.Min[channel], value[d]);
                folded.Max[channel] = std::max<int16_t>(folded.Max[channel], value[d]);
            }
        }
    }
    for (const auto [channel, lane] : WordLanes) {
        folded.Min[channel] = min16[lane];
        folded.Max[channel] = max16[lane];
    }
    for (const auto [channel, lane] : ByteLanes) {
        folded.Min[channel] = min8[lane];
        folded.Max[channel] = max8[lane];
    }
    extremes.Include(folded);
}

} // namespace

TTraceExtremes TTraceExtremes::None()
{
    TTraceExtremes extremes;
    extremes.Min.fill(std::numeric_limits<int16_t>::max());
    extremes.Max.fill(std::numeric_limits<int16_t>::min());
    extremes.Subliminals = 0;
    return extremes;
}

void TTraceExtremes::IncludeFrames(const TResultsFrame* frames, size_t count, const TResultsFrame* previous)
{
    Fold(*this, frames, count, previous != nullptr, previous ? previous->LumDiagnostic : 0,
        previous ? previous->RedDiagnostic : 0);
}

TTraceExtremes TTraceSummary::Range(
    const TChunkedArray<TResultsFrame>& frames, int64_t first, int64_t last) const
{
    // Ranges are mostly asked for one after another, each about as long as the one before (a graph's
    // pixel columns): the next one's data is fetched from memory while this one is read.
    PrefetchRange(frames, last + 1, last + 1 + (last - first));
    TTraceExtremes extremes = TTraceExtremes::None();
    int64_t i = first;
    while (i < last) {
        if ((i & (LeafFrames - 1)) != 0 || last - i < LeafFrames) {
            // The frames up to the next block of the lowest level, read themselves.
            const int64_t to = std::min(last, (i | (LeafFrames - 1)) + 1);
            const TResultsFrame* previous = i > 0 ? &frames[size_t(i - 1)] : nullptr;
            frames.ForEachSpan(size_t(i), size_t(to), [&](const TResultsFrame* run, size_t count) {
                extremes.IncludeFrames(run, count, previous);
                previous = run + count - 1;
            });
            i = to;
            continue;
        }
        // The widest block that starts at i and ends within the range.
        int level = 0;
        while (size_t(level + 1) < FLevels.size() && (i & (BlockFrames(level + 1) - 1)) == 0 &&
            BlockFrames(level + 1) <= last - i)
            ++level;
        extremes.Include(FLevels[size_t(level)][size_t(i >> BlockShift(level))]);
        i += BlockFrames(level);
    }
    return extremes;
}

void TTraceSummary::PrefetchRange(
    const TChunkedArray<TResultsFrame>& frames, int64_t first, int64_t last) const
{
    last = std::min(last, FCount);
    if (first >= last)
        return;
    // The frames a range reads itself, at its ends, and the blocks of each level next to its ends.
    for (const int64_t end : {first, last}) {
        const int64_t from = std::max(first, (end & ~(LeafFrames - 1)) - (end == first ? 0 : 1));
        for (int64_t i = from; i < std::min(last, from + LeafFrames); ++i)
            __builtin_prefetch(&frames[size_t(i)]);
    }
    for (size_t level = 0; level < FLevels.size() && BlockFrames(int(level)) <= last - first; ++level) {
        const std::vector<TTraceExtremes>& blocks = FLevels[level];
        const size_t firstBlock = size_t(first >> BlockShift(int(level))),
                     lastBlock = size_t((last - 1) >> BlockShift(int(level)));
        for (size_t k = 0; k < size_t(Fanout); ++k) {
            if (firstBlock + k < blocks.size())
                __builtin_prefetch(&blocks[firstBlock + k]);
            if (lastBlock >= k && lastBlock - k < blocks.size())
                __builtin_prefetch(&blocks[lastBlock - k]);
        }
    }
}

void TTraceSummary::Clear()
{
    FLevels.clear();
    FCount = 0;
    FHasLast = false;
}

void TTraceSummary::Reserve(int64_t frames)
{
    // One level more than the frames need, so that Append never adds a level of its own.
    size_t levels = 1;
    while (BlockFrames(int(levels) - 1) < frames)
        ++levels;
    FLevels.reserve(levels + 1);
    while (FLevels.size() < levels + 1)
        FLevels.emplace_back();
    for (size_t level = 0; level < FLevels.size(); ++level) {
        std::vector<TTraceExtremes>& blocks = FLevels[level];
        const size_t needed = size_t((frames + BlockFrames(int(level)) - 1) / BlockFrames(int(level)));
        // Grown by a quarter at a time: the summary stays near 1.5 bytes per frame.
        if (blocks.capacity() < needed)
            blocks.reserve(std::max(needed, blocks.capacity() + blocks.capacity() / 4));
    }
}

void TTraceSummary::Append(const TResultsFrame* frames, size_t count)
{
    if (count == 0)
        return;
    Reserve(FCount + int64_t(count)); // nothing to do when the caller reserved
    const int64_t before = FCount;
    std::vector<TTraceExtremes>& leaves = FLevels[0];
    for (size_t done = 0; done < count;) {
        const size_t leaf = size_t(FCount / LeafFrames);
        if (leaf == leaves.size())
            leaves.push_back(TTraceExtremes::None());
        const size_t n = std::min(count - done, size_t(LeafFrames - FCount % LeafFrames));
        Fold(leaves[leaf], frames + done, n, FHasLast, FLastDiagnostics[0], FLastDiagnostics[1]);
        done += n;
        FCount += int64_t(n);
        FLastDiagnostics = {frames[done - 1].LumDiagnostic, frames[done - 1].RedDiagnostic};
        FHasLast = true;
    }
    // Each higher level is built from the one below, over the blocks the new frames reach, until one
    // block covers every frame.
    for (size_t level = 1; level < FLevels.size() && FLevels[level - 1].size() > 1; ++level) {
        const std::vector<TTraceExtremes>& below = FLevels[level - 1];
        std::vector<TTraceExtremes>& blocks = FLevels[level];
        const int64_t blockFrames = BlockFrames(int(level));
        const size_t firstChanged = size_t(before / blockFrames),
                     lastChanged = size_t((FCount - 1) / blockFrames);
        blocks.resize(lastChanged + 1, TTraceExtremes::None());
        for (size_t b = firstChanged; b <= lastChanged; ++b) {
            TTraceExtremes extremes = TTraceExtremes::None();
            const size_t end = std::min(below.size(), (b + 1) * size_t(Fanout));
            for (size_t child = b * size_t(Fanout); child < end; ++child)
                extremes.Include(below[child]);
            blocks[b] = extremes;
        }
    }
}
