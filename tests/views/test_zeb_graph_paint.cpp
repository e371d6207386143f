// The graph's picture at 720 x 492 (plot 656 x 428, cursor at x 524), read at pixels whose positions
// follow from the drawing rules; text pixels are never compared.
#include "views/ZebGraph.h"

#include "GraphTestSupport.h"
#include "ViewTestSupport.h"

#include "settings/ResourceStrings.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

constexpr TColour Window = MakeColour(255, 255, 255); // the offscreen theme's base colour
constexpr TColour Navy = MakeColour(0, 0, 128);
constexpr TColour Cursor = MakeColour(255, 128, 0);
constexpr TColour Ld = MakeColour(66, 195, 66);

class ZebGraphPaintTest : public ::testing::Test {
protected:
    void SetUp() override { Graph.resize(720, 492); }

    QImage Render()
    {
        QImage image(Graph.size(), QImage::Format_RGB32);
        Graph.render(&image);
        return image;
    }

    TQtApplicationUser QtApplication;
    TZebGraph Graph;
};

TEST_F(ZebGraphPaintTest, WithoutControllerPaintsTheLightGreyPicture)
{
    const QImage image = Render();
    EXPECT_EQ(PixelAt(image, 0, 0), MakeColour(245, 245, 245));
    EXPECT_EQ(PixelAt(image, 719, 491), MakeColour(245, 245, 245));
    EXPECT_EQ(PixelAt(image, 360, 100), MakeColour(245, 245, 245));
}

struct TScaleCase {
    uint8_t AlgorithmCode;
    int FailLineY;
    int BarTop;
    int CautionTop, CautionBottom;
    std::array<int, 7> Grid;
};

void PrintTo(const TScaleCase& c, std::ostream* out) { *out << "algorithm " << int(c.AlgorithmCode); }

class ZebGraphScaleTest : public ZebGraphPaintTest, public ::testing::WithParamInterface<TScaleCase> { };

TEST_P(ZebGraphScaleTest, BandsGridAndThresholdBarWhereTheScalePutsThem)
{
    const TScaleCase scale = GetParam();
    TControllerFixture controller(QuietRecords(20), {scale.AlgorithmCode, false});
    Graph.SetController(controller.get());
    controller->SetCurrentFrame(5); // the lines at the recording's ends then stay off the cursor
    for (bool caution : {true, false}) {
        controller->SetCautionsEnabled(caution);
        const QImage image = Render();
        EXPECT_EQ(Graph.CursorX(), 524);
        const int x = 300; // clear of labels, legend and cursor
        for (int y : scale.Grid)
            EXPECT_EQ(PixelAt(image, x, y), clSkyBlue) << y;
        EXPECT_EQ(scale.Grid[0], scale.FailLineY);
        EXPECT_EQ(PixelAt(image, x, scale.BarTop), Navy);
        EXPECT_EQ(PixelAt(image, x, scale.BarTop + 1), Navy);
        EXPECT_EQ(PixelAt(image, x, scale.BarTop + 2), caution ? clSkyBlue : Window);
        EXPECT_EQ(PixelAt(image, x, scale.CautionBottom - 1), caution ? clSkyBlue : Window);
        EXPECT_EQ(PixelAt(image, x, scale.CautionBottom), Window);
        EXPECT_EQ(PixelAt(image, x, scale.CautionTop - 1), Window);
        // Axes: the left bar is 3 wide, the bottom bar covers the three rows above the baseline.
        EXPECT_EQ(PixelAt(image, 34, 200), clSkyBlue);
        EXPECT_EQ(PixelAt(image, 35, 200), Window);
        EXPECT_EQ(PixelAt(image, x, 457), clSkyBlue);
        EXPECT_EQ(PixelAt(image, x, 456), Window);
        // The cursor line over the plot's full height.
        EXPECT_EQ(PixelAt(image, 524, 100), Cursor);
        EXPECT_EQ(PixelAt(image, 524, 456), Cursor);
    }
}

INSTANTIATE_TEST_SUITE_P(BothScales, ZebGraphScaleTest,
    ::testing::Values(TScaleCase{0, 399, 406, 406, 430, {399, 338, 277, 215, 154, 93, 32}},
        TScaleCase{3, 338, 349, 349, 400, {338, 338, 277, 215, 154, 93, 32}}),
    TRowName());

TEST_F(ZebGraphPaintTest, LegendBoxesShowTheSwitchesAndToggleOnClick)
{
    for (bool subliminals : {true, false}) {
        TControllerFixture controller(QuietRecords(20), {0, subliminals});
        Graph.SetController(controller.get());
        QImage image = Render();
        const QPoint box0 = Graph.LegendBox(0);
        EXPECT_EQ(box0, QPoint(32 + 656 - 16, 32));
        EXPECT_EQ(Graph.LegendBox(3), QPoint(box0.x(), 92));
        EXPECT_EQ(Graph.LegendBox(4), subliminals ? QPoint(box0.x(), 112) : Graph.LegendBox(3));
        EXPECT_EQ(PixelAt(image, box0.x(), box0.y()), MakeColour(66, 162, 66));
        EXPECT_EQ(PixelAt(image, box0.x() + 5, box0.y() + 5), MakeColour(0, 130, 0));

        QTest::mouseClick(&Graph, Qt::LeftButton, {}, box0 + QPoint(6, 6));
        EXPECT_FALSE(Graph.ShowTrace(0));
        EXPECT_FALSE(Graph.ButtonDown()); // a legend click opens no press
        image = Render();
        EXPECT_EQ(PixelAt(image, box0.x() + 5, box0.y() + 5), Window);
        EXPECT_EQ(PixelAt(image, box0.x(), box0.y()), MakeColour(66, 162, 66));
        QTest::mouseClick(&Graph, Qt::LeftButton, {}, box0 + QPoint(6, 6));

        // Without subliminals the fifth box lies on the fourth: one click flips both switches.
        const bool before = Graph.ShowTrace(4);
        QTest::mouseClick(&Graph, Qt::LeftButton, {}, Graph.LegendBox(3) + QPoint(6, 6));
        EXPECT_FALSE(Graph.ShowTrace(3));
        EXPECT_EQ(Graph.ShowTrace(4), subliminals ? before : !before);
        QTest::mouseClick(&Graph, Qt::LeftButton, {}, Graph.LegendBox(3) + QPoint(6, 6));
        if (Graph.ShowTrace(4) != true)
            QTest::mouseClick(&Graph, Qt::LeftButton, {}, Graph.LegendBox(4) + QPoint(6, 6));
        Graph.SetController(nullptr);
    }
}

TEST_F(ZebGraphPaintTest, RunsMergeIntoOneSegmentAndSpikesRiseFromTheBaseline)
{
    // Luminance 0, 0, 0.5, 0.5, 0.5, 0, 3.6 (tenths in the file); 4 pixels a frame from x 520.
    std::vector<TFixtureRecord> records = QuietRecords(10);
    const uint8_t lum[] = {0, 0, 5, 5, 5, 0, 36};
    for (size_t i = 0; i < std::size(lum); ++i)
        records[i].Luminance = lum[i];
    TControllerFixture controller(records);
    Graph.SetController(controller.get());
    controller->SetCurrentFrame(0);
    const QImage image = Render();
    // Frame 2 rises to height 0.5 (y 399) at x 532; frames 3 and 4 stay there up to x 540.
    for (int x = 532; x < 540; ++x)
        EXPECT_EQ(PixelAt(image, x, 399), clGreen) << x;
    // Frame 6 (3.6) peaks at height 1: one pixel below the plot top, at x 548.
    EXPECT_EQ(PixelAt(image, 548, 33), clGreen);
    EXPECT_NE(PixelAt(image, 548, 32), clGreen);
    // Frames on the baseline draw nothing above the bottom axis.
    for (int x = 520; x < 528; ++x)
        EXPECT_NE(PixelAt(image, x, 456), clGreen) << x;
}

TEST_F(ZebGraphPaintTest, DiagnosticEventOnARepeatedValueZigzags)
{
    // ld 20 (height 258, y 290) on frames 2 and 3, an event on frame 3; 16 pixels a frame (zoom 2).
    std::vector<TFixtureRecord> records = QuietRecords(10);
    records[2].LumDiagnostic = records[3].LumDiagnostic = 20;
    records[3].LumDiagnosticEvent = 1;
    TControllerFixture controller(records);
    Graph.SetController(controller.get());
    Graph.SetZoom(2);
    controller->SetCurrentFrame(0);
    const QImage image = Render();
    // Frame 2 steps up at x 556; frame 3 zigzags from 556 to 572 with d = 2, amplitude 492 div 50 = 9.
    EXPECT_EQ(PixelAt(image, 556, 300), Ld);
    EXPECT_EQ(PixelAt(image, 557, 290), Ld);
    EXPECT_EQ(PixelAt(image, 560, 299), Ld);
    EXPECT_EQ(PixelAt(image, 564, 281), Ld);
    EXPECT_EQ(PixelAt(image, 570, 290), Ld);
    EXPECT_NE(PixelAt(image, 560, 290), Ld);

    Graph.ToggleDiagnostics();
    const QImage without = Render();
    EXPECT_NE(PixelAt(without, 560, 299), Ld);
}

TEST_F(ZebGraphPaintTest, SubliminalMarksSitBelowOrAboveTheMarkLine)
{
    // Marker 1 on frame 2 and marker 2 on frame 5, at x 532 and 544; the mark line yS is 407.
    std::vector<TFixtureRecord> records = QuietRecords(10);
    records[2].SubliminalMarker = 1;
    records[5].SubliminalMarker = 2;
    for (bool available : {true, false}) {
        TControllerFixture controller(records, {0, available});
        Graph.SetController(controller.get());
        controller->SetCurrentFrame(0);
        const QImage image = Render();
        EXPECT_EQ(PixelAt(image, 532, 417), available ? clYellow : Window); // inside (526, 411)-(538, 423)
        EXPECT_EQ(PixelAt(image, 544, 397), available ? clYellow : Window); // inside (538, 391)-(550, 403)
        EXPECT_EQ(PixelAt(image, 544, 417), Window);
        EXPECT_EQ(PixelAt(image, 532, 397), Window);
        if (available) {
            EXPECT_EQ(PixelAt(image, 526, 417), clTeal); // outlined in the legend's text colour
            QTest::mouseClick(&Graph, Qt::LeftButton, {}, Graph.LegendBox(4) + QPoint(6, 6));
            EXPECT_EQ(PixelAt(Render(), 532, 417), Window);
            QTest::mouseClick(&Graph, Qt::LeftButton, {}, Graph.LegendBox(4) + QPoint(6, 6));
        }
        Graph.SetController(nullptr);
    }
}

TEST_F(ZebGraphPaintTest, UnmarkedSetShowsStartAndEndAtTheEndsOfTheRecording)
{
    TControllerFixture controller(QuietRecords(20));
    Graph.SetController(controller.get());
    controller->SetCurrentFrame(10);
    const QImage image = Render();
    // Frame 0 at x 484, frame 19 at x 560: the dash-dot marks (3 on, 1 off, 1 on, 1 off) lie under the
    // dotted lines of the recording's ends (1 on, 1 off), both patterns starting at the plot top
    // (row 32); rows 104 to 107 are 72 to 75 rows down.
    for (int x : {484, 560}) {
        EXPECT_EQ(PixelAt(image, x, 104), clBlack) << x;
        EXPECT_EQ(PixelAt(image, x, 105), clOlive) << x;
        EXPECT_EQ(PixelAt(image, x, 106), clBlack) << x;
        EXPECT_EQ(PixelAt(image, x, 107), Window) << x;
    }
}

TEST_F(ZebGraphPaintTest, TooSmallForItsMarginsPaintsOnlyTheBackground)
{
    TControllerFixture controller(QuietRecords(20));
    Graph.SetController(controller.get());
    for (QSize size : {QSize(63, 200), QSize(200, 63), QSize(10, 10)}) {
        Graph.resize(size);
        const QImage image = Render();
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(PixelAt(image, x, y), Window) << x << "," << y;
    }
}

// The graph's band labels in the words given, for as long as it lives; English again afterwards.
class TBandLabelWords {
public:
    TBandLabelWords(const char* pass, const char* caution, const char* fail)
    {
        for (TResourceString* text : RegisteredResourceStrings()) {
            const std::string& id = text->Identifier();
            if (id == "zebgraph.rspass" || id == "zebgraph.rscaution" || id == "zebgraph.rsfail") {
                text->SetText(id == "zebgraph.rspass" ? pass : id == "zebgraph.rscaution" ? caution : fail);
                FTexts.push_back(text);
            }
        }
    }
    ~TBandLabelWords()
    {
        for (TResourceString* text : FTexts)
            text->SetText(text->English());
    }
    size_t Count() const { return FTexts.size(); }

private:
    std::vector<TResourceString*> FTexts;
};

// Whatever the graph's height, scale and language, with the caution band shown or not, the glyphs of
// each band label keep to their own rows, a row clear of the bars and the band: CAUTION inside the
// band, PASS between the band (or the threshold bar) and the bottom axis; no two labels meet.
TEST_F(ZebGraphPaintTest, BandLabelsKeepToTheirOwnRows)
{
    const struct {
        const char *Pass, *Caution, *Fail;
    } languages[] = {{"PASS", "CAUTION", "FAIL"}, {"合格", "注意", "不合格"}};
    for (const auto& language : languages) {
        const TBandLabelWords words(language.Pass, language.Caution, language.Fail);
        ASSERT_EQ(words.Count(), 3u);
        for (uint8_t algorithmCode : {0, 3}) {
            TControllerFixture controller(QuietRecords(20), {algorithmCode, false});
            Graph.SetController(controller.get());
            for (int height : {200, 260, 360, 492, 900}) {
                Graph.resize(720, height);
                const TZebGraphGeometry g(720, height, algorithmCode == 0 ? ScaleStandard : ScaleExpanded);
                for (bool caution : {true, false}) {
                    controller->SetCautionsEnabled(caution);
                    Render();
                    const TZebGraph::TBandLabelInk& ink = Graph.BandLabelInk();
                    const std::string where = std::string(language.Pass) + " algorithm " +
                        std::to_string(algorithmCode) + " height " + std::to_string(height) +
                        (caution ? " with the band" : " without the band");
                    const int passTop = caution ? g.CautionBottom() : g.ThresholdBarTop() + 2;
                    EXPECT_GT(ink.Pass.top(), passTop) << where;
                    EXPECT_LT(ink.Pass.bottom() + 1, g.T + g.PH - 3) << where; // the axis's top row
                    if (caution) {
                        EXPECT_GT(ink.Caution.top(), std::max(g.CautionTop(), g.ThresholdBarTop() + 2))
                            << where;
                        EXPECT_LT(ink.Caution.bottom() + 1, g.CautionBottom()) << where;
                    } else {
                        EXPECT_TRUE(ink.Caution.isEmpty()) << where;
                    }
                    EXPECT_FALSE(ink.Fail.isEmpty()) << where;
                    EXPECT_FALSE(ink.Fail.intersects(ink.Pass) || ink.Fail.intersects(ink.Caution)) << where;
                    EXPECT_FALSE(ink.Pass.intersects(ink.Caution)) << where;
                }
            }
        }
    }
}

} // namespace
