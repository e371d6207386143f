// The viewing position carried between linked tabs, on controllers filled in memory.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/rules/TabLinking.h"

namespace {

void Fill(TZebController& Controller, int32_t Count)
{
    for (int32_t i = 0; i < Count; ++i)
        Controller.Results().AddFrame(TResultsFrame{});
}

class TabLinkingRules : public testing::Test {
protected:
    TabLinkingRules()
    {
        Fill(Left, 2000);
        Fill(Right, 1990);
    }
    TZebController Left{"", 0};
    TZebController Right{"", 1};
};

TEST_F(TabLinkingRules, CursorGoesToTheSameFrameOrTheLast)
{
    const std::vector<std::pair<int32_t, int32_t>> Cases = {{1999, 1989}, {1995, 1989}, {500, 500}, {0, 0}};
    for (auto [From, Expected] : Cases) {
        Left.SetCurrentFrame(From);
        CarryViewingPosition(Left, Right);
        EXPECT_EQ(Right.GetCurrentFrame(), Expected) << From;
    }
}

TEST_F(TabLinkingRules, LastFrameOfAShorterStreamGoesToTheLastOfALongerOne)
{
    Right.SetCurrentFrame(1989);
    CarryViewingPosition(Right, Left);
    EXPECT_EQ(Left.GetCurrentFrame(), 1999);
}

TEST_F(TabLinkingRules, MaskAndCautionBandCarry)
{
    Left.SetOverlayMask(zebmtPredRedMask);
    Left.SetCautionsEnabled(true);
    CarryViewingPosition(Left, Right);
    EXPECT_EQ(Right.OverlayMask(), zebmtPredRedMask);
    EXPECT_TRUE(Right.CautionsEnabled());
}

TEST_F(TabLinkingRules, MarksCarryAndClamp)
{
    Left.SetMarkedStart(100);
    Left.SetMarkedEnd(200);
    CarryViewingPosition(Left, Right);
    EXPECT_EQ(Right.GetMarkedStart(), 100);
    EXPECT_EQ(Right.GetMarkedEnd(), 200);

    // Past the shorter stream's end the End mark goes to its last frame and the Start mark to its first.
    Left.SetMarkedEnd(1998);
    Left.SetMarkedStart(1995);
    CarryViewingPosition(Left, Right);
    EXPECT_EQ(Right.GetMarkedStart(), 0);
    EXPECT_EQ(Right.GetMarkedEnd(), 1989);
}

TEST_F(TabLinkingRules, WholeSetMarksClearTheOtherTabsMarks)
{
    Right.SetMarkedStart(100);
    Right.SetMarkedEnd(200);
    // Explicit marks on the first and last frame count as the whole set too.
    Left.SetMarkedStart(0);
    Left.SetMarkedEnd(1999);
    CarryViewingPosition(Left, Right);
    EXPECT_EQ(Right.GetMarkedStart(), 0);
    EXPECT_EQ(Right.GetMarkedEnd(), 1989);
}

// The marks alone, as linked tabs carry them as soon as they are set: clamped as on a tab change, and
// nothing else of the viewing position follows.
TEST_F(TabLinkingRules, MarksAloneCarryAndClamp)
{
    struct TCase {
        int64_t FromStart, FromEnd;
        int64_t Start, End;
    };
    const TCase Cases[] = {
        {100, 200, 100, 200}, {1995, 1998, 0, 1989}, {100, 1999, 100, 1989}, {0, 1999, 0, 1989}};
    Left.SetCurrentFrame(700);
    Left.SetOverlayMask(zebmtPredLumMask);
    Left.SetCautionsEnabled(true);
    for (const TCase& c : Cases) {
        Right.ClearMarks();
        Right.SetMarkedStart(300);
        Right.SetMarkedEnd(400);
        Left.ClearMarks();
        Left.SetMarkedEnd(c.FromEnd);
        Left.SetMarkedStart(c.FromStart);
        CarryMarks(Left, Right);
        EXPECT_EQ(std::pair(Right.GetMarkedStart(), Right.GetMarkedEnd()), std::pair(c.Start, c.End))
            << c.FromStart << "-" << c.FromEnd;
    }
    EXPECT_EQ(Right.GetCurrentFrame(), 0);
    EXPECT_EQ(Right.OverlayMask(), zebmtNone);
    EXPECT_FALSE(Right.CautionsEnabled());
}

} // namespace
