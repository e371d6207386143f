// Positions of the graph's scale, computed by hand from the rounding rules (halves to even, some in
// single precision) for a 720 x 492 control (plot 656 x 428) and two heights whose products fall on
// halves.
#include "views/ZebGraphGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ZebGraphGeometry, StandardScaleAt720x492)
{
    const TZebGraphGeometry g(720, 492, ScaleStandard);
    EXPECT_EQ(g.PW, 656);
    EXPECT_EQ(g.PH, 428);
    EXPECT_EQ(g.CursorX(), 524);
    EXPECT_EQ(g.FailLineY(), 399);
    EXPECT_EQ(g.ThresholdBarTop(), 406);
    EXPECT_EQ(g.CautionTop(), 406);
    EXPECT_EQ(g.CautionBottom(), 430);
    EXPECT_EQ(g.SubliminalLineY(), 407);
    const int grid[] = {399, 338, 277, 215, 154, 93, 32};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(g.GridLineY(k), grid[k - 1]) << k;
    EXPECT_EQ(g.T + g.ValueHeight(500), 399);
    EXPECT_EQ(g.T + g.ValueHeight(300), 423);
    EXPECT_EQ(g.ValueHeight(3600), 1); // above the plot: held one pixel below its top
    EXPECT_EQ(g.UnboundedValueHeight(3600), -12);
    EXPECT_EQ(g.ValueHeight(599), g.ValueHeight(500)); // tenths truncate
    EXPECT_EQ(g.ExtendedHeight(1), 306);               // 1.0: two sevenths up
    EXPECT_EQ(g.DiagnosticHeight(20), 258);
    EXPECT_EQ(g.DiagnosticHeight(0), 428);
}

TEST(ZebGraphGeometry, ExpandedScaleAt720x492)
{
    const TZebGraphGeometry g(720, 492, ScaleExpanded);
    EXPECT_EQ(g.FailLineY(), 338);
    EXPECT_EQ(g.GridLineY(1), 338);
    EXPECT_EQ(g.GridLineY(2), 338);
    EXPECT_EQ(g.ThresholdBarTop(), 349);
    EXPECT_EQ(g.CautionTop(), 349);
    EXPECT_EQ(g.CautionBottom(), 400);
    EXPECT_EQ(g.SubliminalLineY(), 350);
    EXPECT_EQ(g.T + g.ValueHeight(500), 338);
    EXPECT_EQ(g.T + g.ValueHeight(700), 314);
    EXPECT_EQ(g.ExtendedHeight(1), 245); // three sevenths up
}

TEST(ZebGraphGeometry, CautionBandTopRoundsHalvesToEven)
{
    EXPECT_EQ(TZebGraphGeometry(720, 484, ScaleStandard).CautionTop(), 400); // 1.4 x 420 / 11.2 = 52.5
    EXPECT_EQ(TZebGraphGeometry(720, 468, ScaleStandard).CautionTop(), 386); // 50.4999... in doubles
}

TEST(ZebGraphGeometry, AlgorithmVersionChoosesTheScale)
{
    EXPECT_EQ(GraphScaleOf(0x25), ScaleStandard);
    EXPECT_EQ(GraphScaleOf(0x2F), ScaleStandard);
    EXPECT_EQ(GraphScaleOf(0x30), ScaleExpanded);
}

TEST(ZebGraphGeometry, WindowAroundTheCurrentFrame)
{
    const TZebGraphGeometry g(720, 492, ScaleStandard);
    const TZebGraphWindow w(g, 0.5, 10); // 4 pixels a frame
    EXPECT_EQ(w.Ppf, 4.0);
    EXPECT_EQ(w.First, -114);         // rnd(10 - 123 - 1)
    EXPECT_EQ(w.Last, 52);            // rnd(164 / 4 + 11)
    EXPECT_EQ(w.WalkX(g, 11), 524.0); // frame 10 ends on the cursor line
    EXPECT_EQ(w.WalkX(g, 10), 520.0);
}

} // namespace
