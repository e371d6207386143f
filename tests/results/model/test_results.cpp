/*
 * Tests the TResults result set: frames go in singly through AddFrame or in batches through
 * AppendFrames, are renumbered by index and keep fixed addresses. Each trace value is judged pass,
 * caution or fail and counted in bands; these counts, fail onsets and FAnyFail are updated on
 * append and recounted over the range set with SetRangeStart and SetRangeEnd. Frame and Fill build
 * inputs. ReferenceStatistics recomputes the statistics frame by frame and lines them up with
 * Statistics for comparison. Further tests cover failure and incident search, video format names,
 * Clear, re-entrant locking and a concurrent reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "results/model/Results.h"

namespace {

TResultsFrame Frame(int16_t red = 0, int16_t luminance = 0, int16_t spatial = 0, int16_t extended = 0)
{
    // Value-initialising with {} zeroes every field not set below, such as FrameNumber and the
    // diagnostics.
    TResultsFrame frame{};
    frame.Red = red;
    frame.Luminance = luminance;
    frame.Spatial = spatial;
    frame.Extended = extended;
    return frame;
}

// A result set of `count` frames where the frames in `failing` fail by luminance and those in
// `caution` are cautions.
void Fill(TResults& results, int count, std::initializer_list<std::pair<int, int>> failing,
    std::initializer_list<std::pair<int, int>> caution = {})
{
    // Failing ranges are applied after caution ranges, so a frame in both ends at 500 and fails.
    // For example, with caution {5, 5} and failing {3, 5}, frame 5 fails.
    for (int i = 0; i < count; ++i) {
        int16_t luminance = 0;
        for (auto [first, last] : caution)
            if (i >= first && i <= last)
                luminance = 300;
        for (auto [first, last] : failing)
            if (i >= first && i <= last)
                luminance = 500;
        results.AddFrame(Frame(0, luminance));
    }
}

TEST(Results, StartsEmptyWithTheHeaderDefaults)
{
    TResults results;
    EXPECT_EQ(results.GetCount(), 0);
    // Reading past the end of an empty set gives nullptr rather than a record.
    EXPECT_EQ(results.GetFrame(0), nullptr);
    EXPECT_EQ(results.GetRangeStart(), 0);
    EXPECT_EQ(results.GetRangeEnd(), 0);
    EXPECT_EQ(results.FTimeCodeUtil.GetMode(), TCM_25);
    const TResultsFileHeader& header = results.Header();
    EXPECT_EQ(header.ApplicationVersion, "KorvanZeb Viewer 3.10.0");
    EXPECT_EQ(header.HRatioN, 0);
    EXPECT_EQ(header.HRatioD, 1);
    EXPECT_EQ(header.WRatioN, 0);
    EXPECT_EQ(header.WRatioD, 1);
    EXPECT_FALSE(header.CautionsEnabled);
    EXPECT_FALSE(results.FInvertedImage);
    EXPECT_EQ(header.AnalysisAlgorithmVersion, 0);
    EXPECT_EQ(header.FrameInterlacing, ilUnknown);
    EXPECT_EQ(header.FrameRate, 0);
    EXPECT_EQ(header.TestType, ttNone);
    EXPECT_FALSE(results.FTimeCodesChanged);
    EXPECT_FALSE(results.FAnyFail);
}

TEST(Results, FramesAreNumberedByIndexAndOutOfRangeIndicesGiveNothing)
{
    TResults results;
    TResultsFrame frame = Frame(100);
    // The 4711 written here is replaced by the record's index on append, as the next checks show.
    frame.FrameNumber = 4711;
    results.AddFrame(frame);
    results.AddFrame(frame);
    ASSERT_EQ(results.GetCount(), 2);
    EXPECT_EQ(int(results.GetFrame(0)->FrameNumber), 0);
    EXPECT_EQ(int(results.GetFrame(1)->FrameNumber), 1);
    EXPECT_EQ(int(results.GetFrame(1)->Red), 100);
    EXPECT_EQ(results.GetFrame(2), nullptr);
    // uint32_t(-1) is the largest possible index, so it too must come back as nullptr rather than
    // wrapping.
    EXPECT_EQ(results.GetFrame(uint32_t(-1)), nullptr);
    EXPECT_EQ(results.GetFrameUnlocked(2), nullptr);
}

TEST(Results, RecordAddressesStayValidWhileFramesAreAppended)
{
    TResults results;
    results.AddFrame(Frame(1, 2, 3, 4));
    const TResultsFrame* first = results.GetFrame(0);
    // Three times the block capacity forces storage to grow past several blocks, yet the first
    // record must keep its address.
    for (int i = 0; i < 3 * TResults::FrameListCapacity; ++i)
        results.AddFrame(Frame(int16_t(i % 1000)));
    EXPECT_EQ(results.GetFrame(0), first);
    EXPECT_EQ(int(first->Red), 1);
    EXPECT_EQ(int(first->Extended), 4);
    // Frame 12345 was added on loop pass 12344, because index 0 is the frame added before the
    // loop, so its Red is 12344 % 1000 = 344.
    EXPECT_EQ(int(results.GetFrame(12345)->Red), 12344 % 1000);
}

// Per value of one trace: its verdict and the bands it is counted in (300..699, 500..699, >= 700).
TEST(Results, ThresholdsAndBands)
{
    struct TCase {
        int16_t Value;
        FrameState State;
        int Band30, Band50, Band70;
    };
    // Values of 700 and above count only in the 70 band, so bands 30 and 50 stop at 699. Negative
    // values pass.
    const TCase cases[] = {
        {-1, FrameStatePass, 0, 0, 0},
        {0, FrameStatePass, 0, 0, 0},
        {299, FrameStatePass, 0, 0, 0},
        {300, FrameStateCaution, 1, 0, 0},
        {499, FrameStateCaution, 1, 0, 0},
        {500, FrameStateFail, 1, 1, 0},
        {699, FrameStateFail, 1, 1, 0},
        {700, FrameStateFail, 0, 0, 1},
        {25500, FrameStateFail, 0, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(TResults::ValueToState(c.Value), c.State);
        // The value is put into one trace at a time (red, luminance, spatial). Only that trace's
        // row of counts may be non-zero.
        for (int trace = 0; trace < 3; ++trace) {
            TResults results;
            const TResultsFrame frame =
                Frame(trace == 0 ? c.Value : 0, trace == 1 ? c.Value : 0, trace == 2 ? c.Value : 0);
            results.AddFrame(frame);
            EXPECT_EQ(TResults::GetFrameState(&frame), c.State);
            // A caution alone leaves FAnyFail false; only a fail sets it.
            EXPECT_EQ(results.FAnyFail, c.State == FrameStateFail);
            const int counted[3][3] = {{results.FRedBand30, results.FRedBand50, results.FRedBand70},
                {results.FLumBand30, results.FLumBand50, results.FLumBand70},
                {results.FSpatialBand30, results.FSpatialBand50, results.FSpatialBand70}};
            for (int other = 0; other < 3; ++other) {
                const bool same = other == trace;
                EXPECT_EQ(counted[other][0], same ? c.Band30 : 0) << trace << "/" << other;
                EXPECT_EQ(counted[other][1], same ? c.Band50 : 0) << trace << "/" << other;
                EXPECT_EQ(counted[other][2], same ? c.Band70 : 0) << trace << "/" << other;
            }
        }
    }
}

TEST(Results, ExtendedFailureFailsTheFrameButCountsInNoBand)
{
    TResults results;
    // Any non-zero Extended fails the frame, 1 here and -1 below. It is counted in its own frame
    // and onset totals, not in the three traces' bands.
    const TResultsFrame frame = Frame(0, 0, 0, 1);
    results.AddFrame(frame);
    EXPECT_EQ(TResults::GetFrameState(&frame), FrameStateFail);
    EXPECT_EQ(TResults::GetExtendedState(frame), FrameStateFail);
    EXPECT_EQ(TResults::GetExtended(frame), 1);
    EXPECT_EQ(results.FExtendedFailFrames, 1);
    EXPECT_EQ(results.FExtendedFailOnsets, 1);
    EXPECT_TRUE(results.FAnyFail);
    EXPECT_EQ(results.FRedBand30 + results.FLumBand30 + results.FSpatialBand30, 0);
    EXPECT_EQ(results.FRedBand70 + results.FLumBand70 + results.FSpatialBand70, 0);
    // A null frame is judged as passing.
    EXPECT_EQ(TResults::GetFrameState(nullptr), FrameStatePass);
}

TEST(Results, FrameStateTakesTheWorstTrace)
{
    const auto state = [](TResultsFrame frame) { return TResults::GetFrameState(&frame); };
    EXPECT_EQ(state(Frame(299, 299, 299)), FrameStatePass);
    EXPECT_EQ(state(Frame(0, 0, 300)), FrameStateCaution);
    // A red caution (499) with a spatial fail (500) gives fail, the worse of the two.
    EXPECT_EQ(state(Frame(499, 0, 500)), FrameStateFail);
    EXPECT_EQ(state(Frame(0, 0, 0, -1)), FrameStateFail);
}

// One failing run 10..20 of each trace: a recount counts one onset; a range starting inside the run
// counts one too, at its first frame, which is compared with nothing.
TEST(Results, FailOnsets)
{
    // Trace 3 is Extended, which is set to 1 over the run instead of 600.
    for (int trace = 0; trace < 4; ++trace) {
        SCOPED_TRACE(trace);
        TResults results;
        for (int i = 0; i <= 30; ++i) {
            const int16_t v = i >= 10 && i <= 20 ? 600 : 0;
            results.AddFrame(Frame(trace == 0 ? v : 0, trace == 1 ? v : 0, trace == 2 ? v : 0,
                trace == 3 ? int16_t(v != 0) : 0));
        }
        const auto onsets = [&] {
            return std::vector<int>{results.FRedFailOnsets, results.FLumFailOnsets,
                results.FSpatialFailOnsets, results.FExtendedFailOnsets};
        };
        std::vector<int> expected(4, 0);
        expected[size_t(trace)] = 1;
        EXPECT_EQ(onsets(), expected);
        results.SetRangeStart(0);
        results.SetRangeEnd(30);
        EXPECT_EQ(onsets(), expected);
        // Range 15..30 starts inside the run, and frame 15 has no earlier frame in range, so it
        // still counts as an onset.
        results.SetRangeStart(15);
        EXPECT_EQ(onsets(), expected);
        // Range 21..30 holds no failing frame, so every onset is zero and FAnyFail is false.
        results.SetRangeStart(21);
        EXPECT_EQ(onsets(), std::vector<int>(4, 0));
        EXPECT_FALSE(results.FAnyFail);
    }
}

// The statistics as the rules state them, counted frame by frame in the plainest way.
std::vector<int> ReferenceStatistics(const std::vector<TResultsFrame>& frames, size_t first, size_t last)
{
    // Onset index 0 is luminance and 1 is red, the order Statistics lists FLumFailOnsets and
    // FRedFailOnsets in.
    int ext = 0, onsets[4] = {}, bands[3][3] = {};
    bool anyFail = false;
    // Null for the range's first frame, which is then compared with a passing state, as FailOnsets
    // expects.
    const TResultsFrame* previous = nullptr;
    for (size_t i = first; i <= last; ++i) {
        const TResultsFrame& f = frames[i];
        const int values[3] = {f.Red, f.Luminance, f.Spatial};
        for (int t = 0; t < 3; ++t) {
            bands[t][0] += values[t] >= 300 && values[t] <= 699;
            bands[t][1] += values[t] >= 500 && values[t] <= 699;
            bands[t][2] += values[t] >= 700;
        }
        ext += f.Extended != 0;
        anyFail = anyFail || f.Red >= 500 || f.Luminance >= 500 || f.Spatial >= 500 || f.Extended != 0;
        const FrameState now[4] = {TResults::GetLuminanceState(f), TResults::GetRedState(f),
            TResults::GetSpatialState(f), TResults::GetExtendedState(f)};
        for (int t = 0; t < 4; ++t) {
            const FrameState before = !previous ? FrameStatePass
                : t == 0                        ? TResults::GetLuminanceState(*previous)
                : t == 1                        ? TResults::GetRedState(*previous)
                : t == 2                        ? TResults::GetSpatialState(*previous)
                                                : TResults::GetExtendedState(*previous);
            // An onset is a frame where the trace fails now but did not fail in the frame before.
            onsets[t] += now[t] == FrameStateFail && before < FrameStateFail;
        }
        previous = &f;
    }
    // The 15 values are extended fail frames, four onsets, any-fail, then the bands 30, 50 and 70
    // for red, luminance and spatial. Statistics must keep this order.
    return {ext, onsets[0], onsets[1], onsets[2], onsets[3], anyFail, bands[0][0], bands[0][1], bands[0][2],
        bands[1][0], bands[1][1], bands[1][2], bands[2][0], bands[2][1], bands[2][2]};
}

std::vector<int> Statistics(const TResults& r)
{
    return {r.FExtendedFailFrames, r.FLumFailOnsets, r.FRedFailOnsets, r.FSpatialFailOnsets,
        r.FExtendedFailOnsets, r.FAnyFail, r.FRedBand30, r.FRedBand50, r.FRedBand70, r.FLumBand30,
        r.FLumBand50, r.FLumBand70, r.FSpatialBand30, r.FSpatialBand50, r.FSpatialBand70};
}

// Appending and recounting agree with the rules over ranges that cross storage blocks.
TEST(Results, StatisticsAgreeWithTheRulesOverLongRanges)
{
    std::vector<TResultsFrame> frames;
    uint32_t seed = 12345;
    // A linear congruential step on a fixed seed, so every run sees the same frames. The upper
    // bits are taken modulo range.
    const auto next = [&seed](int range) {
        seed = seed * 1103515245 + 12345;
        return int(seed >> 16) % range;
    };
    TResults results;
    for (int i = 0; i < 100000; ++i) {
        // Runs of similar frames, so onsets and passing stretches both occur.
        const bool busy = (i / 50) % 3 == 0;
        // Busy spatial values span -100..899 to include negatives. Extended is set on about one
        // busy frame in twenty.
        TResultsFrame frame = Frame(int16_t(busy ? next(900) : next(320)), int16_t(busy ? next(800) : 0),
            int16_t(busy ? next(1000) - 100 : 0), int16_t(busy && next(20) == 0));
        frame.FrameNumber = i;
        frames.push_back(frame);
        results.AddFrame(frame);
    }
    EXPECT_EQ(Statistics(results), ReferenceStatistics(frames, 0, frames.size() - 1));
    const std::pair<int, int> ranges[] = {
        {0, 99999}, {36150, 36170}, {1, 72320}, {99999, 99999}, {50000, 40000}};
    for (auto [first, last] : ranges) {
        results.SetRangeStart(first);
        results.SetRangeEnd(last);
        const std::vector<int> expected = first <= last
            ? ReferenceStatistics(frames, size_t(first), size_t(last))
            : std::vector<int>(15, 0);
        EXPECT_EQ(Statistics(results), expected) << first << ".." << last;
    }
}

// A batch appended in place gives the frames, numbers, statistics and range end of the same frames added
// one by one, also across storage blocks and after frames added singly.
TEST(Results, AppendFramesAgreesWithAddFrame)
{
    // The values sit on each side of every threshold, plus negatives. Taking the last three
    // decimal digits of i combines them across the three traces.
    const int16_t values[] = {0, 299, 300, 499, 500, 699, 700, 5900, -100, -1};
    const int16_t extended[] = {0, 0, 0, 1, -1, 255};
    std::vector<TResultsFrame> table;
    for (int i = 0; i < 80000; ++i) {
        TResultsFrame frame =
            Frame(values[i % 10], values[i / 10 % 10], values[i / 100 % 10], extended[i / 7 % 6]);
        frame.FrameNumber = -i; // renumbered by both
        frame.PictureRef = uint64_t(i) * 1000;
        frame.TimeCode = uint32_t(i);
        frame.SubliminalMarker = uint8_t(i);
        table.push_back(frame);
    }
    TResults single, batch;
    // Five frames are added first, so the batch is appended to a non-empty set.
    const size_t addedSingly = 5;
    for (size_t i = 0; i < table.size(); ++i)
        single.AddFrame(table[i]);
    for (size_t i = 0; i < addedSingly; ++i)
        batch.AddFrame(table[i]);
    size_t next = addedSingly;
    // The callback may be called more than once, each time with a contiguous stretch of records to
    // fill. next carries the source position across calls and must reach the table's end.
    batch.AppendFrames(uint32_t(table.size() - addedSingly), [&](TResultsFrame* frames, size_t count) {
        ASSERT_LE(next + count, table.size());
        std::copy_n(&table[next], count, frames);
        next += count;
    });
    EXPECT_EQ(next, table.size());
    ASSERT_EQ(batch.GetCount(), single.GetCount());
    EXPECT_EQ(batch.GetRangeEnd(), single.GetRangeEnd());
    EXPECT_EQ(Statistics(batch), Statistics(single));
    EXPECT_EQ(Statistics(batch), ReferenceStatistics(table, 0, table.size() - 1));
    for (uint32_t i = 0; i < table.size(); ++i)
        ASSERT_EQ(std::memcmp(batch.GetFrame(i), single.GetFrame(i), sizeof(TResultsFrame)), 0) << i;
    // The -79999 written into the table has been renumbered to the index.
    EXPECT_EQ(int(batch.GetFrame(79999)->FrameNumber), 79999);
}

TEST(Results, RecalculateCountsOnlyExistingFramesOfTheRange)
{
    TResults results;
    Fill(results, 10, {{2, 3}});
    // A range of -5..100 counts only the ten existing frames. Frames 2 and 3 fail by luminance,
    // giving FLumBand50 = 2.
    results.SetRangeStart(-5);
    results.SetRangeEnd(100);
    EXPECT_EQ(results.FLumBand50, 2);
    results.SetRangeStart(8);
    results.SetRangeEnd(4); // an empty range
    EXPECT_EQ(results.FLumBand50, 0);
    EXPECT_FALSE(results.FAnyFail);
}

TEST(Results, AppendingCountsNewFramesAndMovesTheRangeEnd)
{
    TResults results;
    // All ten frames are luminance cautions (300).
    Fill(results, 10, {}, {{0, 9}});
    results.SetRangeStart(0);
    results.SetRangeEnd(5);
    // Range 0..5 covers six frames.
    EXPECT_EQ(results.FLumBand30, 6);
    results.AddFrame(Frame(0, 300));
    results.AddFrame(Frame(0, 300));
    EXPECT_EQ(results.GetRangeStart(), 0);
    // Each append moves the range end to the new last index, 11, while the start stays put.
    EXPECT_EQ(results.GetRangeEnd(), 11);
    EXPECT_EQ(results.FLumBand30, 8); // frames 6..9 stay uncounted until the next recount
    results.Recalculate();
    // The recount covers 0..11, all twelve cautions.
    EXPECT_EQ(results.FLumBand30, 12);
}

TEST(Results, ClearKeepsTheHeaderValues)
{
    TResults results;
    results.Header().CompanyName = "company";
    Fill(results, 5, {{1, 2}});
    // Clear drops frames, statistics and the range end, but keeps header fields such as
    // CompanyName.
    results.Clear();
    EXPECT_EQ(results.GetCount(), 0);
    EXPECT_EQ(results.GetFrame(0), nullptr);
    EXPECT_EQ(results.FLumBand50, 0);
    EXPECT_FALSE(results.FAnyFail);
    EXPECT_EQ(results.GetRangeEnd(), 0);
    EXPECT_EQ(results.Header().CompanyName, "company");
    results.AddFrame(Frame(0, 600));
    // A fail right after Clear counts as an onset; nothing before it remains.
    EXPECT_EQ(results.FLumFailOnsets, 1);
}

TEST(Results, FindNextFailureAndIncident)
{
    TResults empty;
    // With no frames, every search gives 0.
    EXPECT_EQ(empty.FindNextFailure(0), 0u);
    EXPECT_EQ(empty.FindNextIncident(5), 0u);
    EXPECT_EQ(empty.FindPreviousFailure(5), 0u);

    TResults passing;
    Fill(passing, 8, {});
    // When no failure is found, the last index (7) is returned rather than a not-found marker.
    EXPECT_EQ(passing.FindNextFailure(0), 7u);

    TResults results; // failing runs 3..5 and 9..12, cautions 7 and 14 of 16 frames
    Fill(results, 16, {{3, 5}, {9, 12}}, {{7, 7}, {14, 14}});
    const std::pair<uint32_t, uint32_t> nextFailure[] = {
        {0, 3}, {3, 9}, {4, 9}, {6, 9}, {9, 15}, {13, 15}, {100, 15}};
    for (auto [from, to] : nextFailure)
        EXPECT_EQ(results.FindNextFailure(from), to) << from;
    // Incidents include cautions: 3 goes to the caution at 7, 7 to the run at 9, 10 to the caution
    // at 14, and 14 to the last index.
    const std::pair<uint32_t, uint32_t> nextIncident[] = {{0, 3}, {3, 7}, {7, 9}, {8, 9}, {10, 14}, {14, 15}};
    for (auto [from, to] : nextIncident)
        EXPECT_EQ(results.FindNextIncident(from), to) << from;
}

TEST(Results, FindPreviousFailureAndIncident)
{
    TResults results; // failing runs 3..5 and 9..12, a caution at 7
    Fill(results, 15, {{3, 5}, {9, 12}}, {{7, 7}});
    const std::pair<uint32_t, uint32_t> previousFailure[] = {
        {11, 3}, {9, 3}, {7, 3}, {4, 0}, {0, 0}, {14, 9}, {13, 3}, {UINT32_MAX, 9}};
    for (auto [from, to] : previousFailure)
        EXPECT_EQ(results.FindPreviousFailure(from), to) << from;
    // The same holds with cautions: from 8, the caution at 7 is skipped, giving 3.
    const std::pair<uint32_t, uint32_t> previousIncident[] = {{11, 7}, {9, 7}, {8, 3}, {7, 3}, {4, 0}};
    for (auto [from, to] : previousIncident)
        EXPECT_EQ(results.FindPreviousIncident(from), to) << from;

    TResults early; // failing run 1..4, frame 0 passing
    Fill(early, 10, {{1, 4}});
    // The run's start, 1, is returned, not frame 0.
    EXPECT_EQ(early.FindPreviousFailure(8), 1u);
}

TEST(Results, VideoFormatName)
{
    struct TCase {
        uint8_t Format;
        uint16_t Rate;
        const char* Name;
    };
    // Format code 0 takes its name from the frame rate (30 or 60, 25 or 50, and none for 24). Code
    // 200 gives an empty name.
    const TCase cases[] = {{1, 0, "240i"}, {14, 0, "1080p"}, {18, 25, "540p"}, {0, 30, "480i"},
        {0, 60, "480i"}, {0, 25, "576i"}, {0, 50, "576i"}, {0, 24, ""}, {19, 50, "576i"}, {200, 0, ""}};
    for (const TCase& c : cases) {
        TResults results;
        results.Header().VideoFormat = TVideoFormat(c.Format);
        results.Header().FrameRate = c.Rate;
        EXPECT_EQ(results.GetVideoFormatName(), c.Name) << int(c.Format) << " " << c.Rate;
    }
}

TEST(Results, LockIsReentrant)
{
    TResults results;
    // The guard holds the lock while AddFrame, a nested Lock, reads and Recalculate run on the
    // same thread. Any of them would deadlock if the lock were not re-entrant.
    auto guard = results.LockGuard();
    results.AddFrame(Frame());
    results.Lock();
    EXPECT_EQ(results.GetCount(), 1);
    EXPECT_NE(results.GetFrame(0), nullptr);
    results.Recalculate();
    results.Unlock();
}

// Another thread reads records while frames are appended (run under ThreadSanitizer).
TEST(Results, ConcurrentReadersSeeCompleteRecords)
{
    TResults results;
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::thread reader([&] {
        while (!done.load()) {
            const int32_t count = results.GetCount();
            // Only the last 50 records below each count snapshot are checked. Any index below a
            // published count must already hold a complete record with matching FrameNumber and
            // Red.
            for (int32_t i = std::max(0, count - 50); i < count; ++i) {
                const TResultsFrame* frame = results.GetFrame(uint32_t(i));
                if (!frame || frame->FrameNumber != i || frame->Red != int16_t(i % 700))
                    ++mismatches;
            }
        }
    });
    for (int i = 0; i < 20000; ++i)
        results.AddFrame(Frame(int16_t(i % 700)));
    // Stops the reader only after all appends, so it reads throughout the growth.
    done = true;
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(results.GetCount(), 20000);
}

} // namespace
