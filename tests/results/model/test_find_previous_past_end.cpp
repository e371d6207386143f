// The backward searches started at or past the end of the set: frames without a record count as
// passing, so a search from past the end finds the run the last record is in. Checked on fixed cases
// and against the search as described, walked frame by frame, on random sets.
#include "results/model/Results.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A set whose frame i has luminance values[i] (in thousandths).
void Fill(TResults& results, const std::vector<int16_t>& values)
{
    for (const int16_t luminance : values) {
        TResultsFrame frame{};
        frame.Luminance = luminance;
        results.AddFrame(frame);
    }
}

// The search as its description reads: step back from n - 1 over the wanted run that ends there, then
// over unwanted frames, then to the first frame of the wanted run found; a frame without a record
// (past the end) is a passing frame.
uint32_t WalkedPrevious(const TResults& results, uint32_t n, FrameState wantedFrom)
{
    const auto wanted = [&](int64_t i) {
        return TResults::GetFrameState(results.GetFrame(uint32_t(i))) >= wantedFrom;
    };
    if (n == 0)
        return 0;
    int64_t i = int64_t(n) - 1;
    while (i >= 0 && wanted(i))
        --i;
    while (i >= 0 && !wanted(i))
        --i;
    if (i < 0)
        return 0;
    while (i > 0 && wanted(i - 1))
        --i;
    return uint32_t(i);
}

TEST(FindPreviousPastEnd, LastRecordInARunIsFoundFromPastTheEnd)
{
    TResults results; // failing runs 3..5 and 9..12 (the last record), a caution at 7
    Fill(results, {0, 0, 0, 500, 500, 500, 0, 300, 0, 500, 500, 500, 500});
    const std::pair<uint32_t, uint32_t> failure[] = {{14, 9}, {15, 9}, {UINT32_MAX, 9}, {13, 3}, {10, 3}};
    for (auto [from, to] : failure)
        EXPECT_EQ(results.FindPreviousFailure(from), to) << from;
    const std::pair<uint32_t, uint32_t> incident[] = {{14, 9}, {UINT32_MAX, 9}, {13, 7}, {8, 3}};
    for (auto [from, to] : incident)
        EXPECT_EQ(results.FindPreviousIncident(from), to) << from;
}

TEST(FindPreviousPastEnd, SearchesMatchTheFrameByFrameWalk)
{
    std::mt19937 random(12);
    const int16_t levels[] = {0, 300, 500};
    for (int set = 0; set < 200; ++set) {
        std::vector<int16_t> values(size_t(random() % 12));
        for (int16_t& value : values)
            value = levels[random() % 3];
        TResults results;
        Fill(results, values);
        for (uint32_t from = 0; from <= values.size() + 3; ++from) {
            EXPECT_EQ(results.FindPreviousFailure(from), WalkedPrevious(results, from, FrameStateFail))
                << "set " << set << ", from " << from;
            EXPECT_EQ(results.FindPreviousIncident(from), WalkedPrevious(results, from, FrameStateCaution))
                << "set " << set << ", from " << from;
        }
    }
}

} // namespace
