// The controller's walk over a span of frame records, which views paint from instead of locking the
// result set themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "results/controller/ZebController.h"

namespace {

// More frames than one block of the result set holds, so that walks cross a block boundary.
constexpr int32_t FrameCount = 40000;

class ControllerFrameWalk : public testing::Test {
protected:
    ControllerFrameWalk()
    {
        for (int32_t i = 0; i < FrameCount; ++i) {
            TResultsFrame Frame{};
            Frame.Red = int16_t(i % 1000);
            Controller.Results().AddFrame(Frame);
        }
    }

    TZebController Controller{"", 0};
};

TEST_F(ControllerFrameWalk, VisitsTheExistingFramesOfTheSpanInOrder)
{
    const struct {
        int64_t First, End;
        int32_t ExpectedFirst, ExpectedCount;
    } Cases[] = {
        {0, FrameCount, 0, FrameCount},
        {-5, 3, 0, 3},
        {36150, 36170, 36150, 20},
        {39990, 50000, 39990, 10},
        {10, 10, 0, 0},
        {20, 10, 0, 0},
        {-10, -1, 0, 0},
        {FrameCount, INT32_MAX, 0, 0},
    };
    for (const auto& c : Cases) {
        std::vector<int32_t> Indices;
        bool RecordsMatch = true;
        Controller.ForEachFrame(c.First, c.End, [&](const TResultsFrame& Frame, int32_t Index) {
            Indices.push_back(Index);
            RecordsMatch = RecordsMatch && Frame.FrameNumber == Index && Frame.Red == Index % 1000;
        });
        ASSERT_EQ(int32_t(Indices.size()), c.ExpectedCount) << c.First << ".." << c.End;
        for (int32_t k = 0; k < c.ExpectedCount; ++k)
            EXPECT_EQ(Indices[size_t(k)], c.ExpectedFirst + k);
        EXPECT_TRUE(RecordsMatch) << c.First << ".." << c.End;
    }
}

TEST_F(ControllerFrameWalk, SpansAreRunsOfConsecutiveRecords)
{
    std::vector<size_t> Counts;
    int32_t Next = 100;
    Controller.ForEachFrameSpan(100, FrameCount - 100, [&](const TResultsFrame* Frames, size_t Count) {
        Counts.push_back(Count);
        for (size_t k = 0; k < Count; ++k)
            EXPECT_EQ(int32_t(Frames[k].FrameNumber), Next++);
    });
    EXPECT_EQ(Next, FrameCount - 100);
    EXPECT_GE(Counts.size(), 2u); // the walk crosses a block boundary
}

} // namespace
