// The result set's summary of trace extremes, as frames arrive one by one and in batches, against the
// extremes read frame by frame over random ranges.
#include "results/model/Results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A fixed seed shared by every test in this file, so each run draws the same values.
uint64_t State = 99;
uint32_t Next(uint32_t bound)
{
    // A 64-bit linear congruential step; the upper bits are taken modulo bound, which must be
    // non-zero.
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t((State >> 33) % bound);
}

// Mostly repeated values with jumps, negative ones included, and events and marks now and then.
TResultsFrame RandomFrame(const TResultsFrame& previous)
{
    // Starting from the previous frame makes most values repeat, so repeated diagnostics occur.
    TResultsFrame f = previous;
    if (Next(8) == 0)
        f.Luminance = int16_t(int32_t(Next(65536)) - 32768);
    if (Next(8) == 0)
        f.Red = int16_t(Next(3000));
    if (Next(16) == 0)
        f.Spatial = int16_t(Next(2) * 500);
    if (Next(16) == 0)
        f.Extended = int16_t(Next(3)) - 1;
    if (Next(4) == 0)
        f.LumDiagnostic = uint8_t(Next(3) * 100);
    if (Next(4) == 0)
        f.RedDiagnostic = uint8_t(Next(256));
    f.LumDiagnosticEvent = uint8_t(Next(5) == 0);
    f.RedDiagnosticEvent = uint8_t(Next(5) == 0);
    // About one frame in a hundred gets a marker from 1 to 3.
    f.SubliminalMarker = Next(100) == 0 ? uint8_t(1 + Next(3)) : 0;
    return f;
}

// The channels' values read field by field, apart from the summary's own folding.
TTraceExtremes ReadFrameByFrame(const TResults& results, int64_t first, int64_t last)
{
    // None() starts with Min above Max, the form the repeated-event test reads as empty.
    TTraceExtremes extremes = TTraceExtremes::None();
    const auto include = [&](TTraceChannel channel, int16_t value) {
        extremes.Min[channel] = std::min(extremes.Min[channel], value);
        extremes.Max[channel] = std::max(extremes.Max[channel], value);
    };
    for (int64_t i = first; i < last; ++i) {
        const TResultsFrame& f = *results.GetFrame(uint32_t(i));
        include(tcLuminance, f.Luminance);
        include(tcRed, f.Red);
        include(tcSpatial, f.Spatial);
        include(tcExtended, f.Extended);
        include(tcLumDiagnostic, f.LumDiagnostic);
        include(tcRedDiagnostic, f.RedDiagnostic);
        // The first frame of a range is compared with frame first-1, which lies outside the range.
        // Only frame 0 has nothing to compare with.
        if (i > 0) {
            const TResultsFrame& p = *results.GetFrame(uint32_t(i - 1));
            // A repeated event needs the event flag, the same value as the previous frame, and a
            // value other than 0.
            if (f.LumDiagnosticEvent != 0 && f.LumDiagnostic == p.LumDiagnostic && f.LumDiagnostic != 0)
                include(tcLumDiagnosticRepeatedEvent, f.LumDiagnostic);
            if (f.RedDiagnosticEvent != 0 && f.RedDiagnostic == p.RedDiagnostic && f.RedDiagnostic != 0)
                include(tcRedDiagnosticRepeatedEvent, f.RedDiagnostic);
        }
        // Marker 1 sets the below flag; any other non-zero marker sets the above flag.
        if (f.SubliminalMarker != 0)
            extremes.Subliminals |=
                f.SubliminalMarker == 1 ? TTraceExtremes::SubliminalBelow : TTraceExtremes::SubliminalAbove;
    }
    return extremes;
}

void ExpectRangesMatch(const TResults& results)
{
    // The guard is held because TraceExtremesUnlocked is called inside.
    auto guard = results.LockGuard();
    const int64_t count = results.GetCount();
    for (int trial = 0; trial < 300; ++trial) {
        // first lies in [0, count) and last in first+1..count, an exclusive end. Every third trial
        // may span to the end of the set; the others stay within 2000 frames.
        const int64_t first = Next(uint32_t(count));
        const int64_t last = first + 1 +
            Next(uint32_t(trial % 3 == 0 ? count - first : std::min<int64_t>(count - first, 2000)));
        const TTraceExtremes expected = ReadFrameByFrame(results, first, last);
        const TTraceExtremes actual = results.TraceExtremesUnlocked(first, last);
        ASSERT_EQ(actual.Min, expected.Min) << first << ".." << last;
        ASSERT_EQ(actual.Max, expected.Max) << first << ".." << last;
        ASSERT_EQ(actual.Subliminals, expected.Subliminals) << first << ".." << last;
    }
}

TEST(TraceSummary, RangesMatchTheFramesAsTheSetGrows)
{
    TResults results;
    TResultsFrame previous{};
    // previous carries over between batches, so the random values run on across batch boundaries.
    const auto append = [&](uint32_t count) {
        results.AppendFrames(count, [&](TResultsFrame* frames, size_t n) {
            for (size_t k = 0; k < n; ++k)
                frames[k] = previous = RandomFrame(previous);
        });
    };
    results.AddFrame(previous = RandomFrame(previous));
    // Sizes from 1 to 300000 make ranges start and end inside, at and across storage blocks.
    for (uint32_t batch : {1u, 30u, 2u, 1000u, 77u, 40000u, 5u, 300000u}) {
        append(batch);
        ExpectRangesMatch(results);
    }
}

TEST(TraceSummary, RepeatedEventsCountOnlyWhereTheDiagnosticRepeatsAboveZero)
{
    TResults results;
    const auto add = [&](uint8_t ld, uint8_t event) {
        TResultsFrame f{};
        f.LumDiagnostic = ld;
        f.LumDiagnosticEvent = event;
        results.AddFrame(f);
    };
    add(7, 1); // nothing before it
    add(7, 0); // no event
    add(7, 1); // repeated with an event
    add(9, 1); // a new value
    add(0, 0);
    add(0, 1); // repeated, but 0
    auto guard = results.LockGuard();
    const auto repeated = [&](int64_t first, int64_t last) {
        const TTraceExtremes e = results.TraceExtremesUnlocked(first, last);
        // A channel with no entry has Min above Max, and gives -1.
        return e.Min[tcLumDiagnosticRepeatedEvent] <= e.Max[tcLumDiagnosticRepeatedEvent]
            ? int(e.Max[tcLumDiagnosticRepeatedEvent])
            : -1;
    };
    // Frame 0 has nothing before it, and frame 1 has no event.
    EXPECT_EQ(repeated(0, 2), -1);
    // Frame 2 is compared with frame 1, outside the range, and both hold 7.
    EXPECT_EQ(repeated(2, 3), 7);
    // Frame 3 brings a new value, 9, and frame 5 repeats 0, which does not count.
    EXPECT_EQ(repeated(3, 6), -1);
    EXPECT_EQ(repeated(0, 6), 7);
}

TEST(TraceSummary, ClearForgetsTheFrames)
{
    TResults results;
    TResultsFrame f{};
    f.Luminance = 900;
    for (int i = 0; i < 100; ++i)
        results.AddFrame(f);
    results.Clear();
    f.Luminance = 100;
    results.AddFrame(f);
    auto guard = results.LockGuard();
    // Only the frame added after Clear is summarised; the hundred frames at 900 are gone.
    const TTraceExtremes e = results.TraceExtremesUnlocked(0, 1);
    EXPECT_EQ(e.Max[tcLuminance], 100);
    EXPECT_EQ(e.Min[tcLuminance], 100);
}

} // namespace
