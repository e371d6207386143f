// The column-batched trace painter against the frame-by-frame walk: whole graphs rendered both ways
// must be equal pixel for pixel, on sets of single-frame spikes, plateaus and diagnostic events, at
// zooms from 64 down to the smallest, with the current frame at the start, inside and at the end.
#include "views/ZebGraph.h"

#include "GraphTestSupport.h"
#include "ReferenceTraceWalk.h"
#include "ViewTestSupport.h"

#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

// The first differing pixels, to tell what went wrong.
std::string Differences(const QImage& actual, const QImage& expected)
{
    std::string text;
    int shown = 0;
    for (int y = 0; y < actual.height() && shown < 8; ++y)
        for (int x = 0; x < actual.width() && shown < 8; ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                text += " (" + std::to_string(x) + "," + std::to_string(y) + ": " +
                    std::to_string(PixelAt(actual, x, y)) + " vs " + std::to_string(PixelAt(expected, x, y)) +
                    ")";
                ++shown;
            }
    return text;
}

QImage Render(TZebGraph& graph)
{
    QImage image(graph.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    graph.render(&image);
    return image;
}

struct TCase {
    uint8_t AlgorithmCode;
    QSize Size;
};

// Names the case in test listings (the default printer would dump the struct's padding bytes).
void PrintTo(const TCase& c, std::ostream* out)
{
    *out << "algorithm " << int(c.AlgorithmCode) << ", " << c.Size.width() << "x" << c.Size.height();
}

class ZebGraphTracesTest : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override { EnsureQtApplication(); }
};

TEST_P(ZebGraphTracesTest, ColumnBatchedPixelsEqualTheFrameByFrameWalk)
{
    const TCase param = GetParam();
    const uint32_t count = 20000;
    TControllerFixture controller(SpikyRecords(count, 7), {param.AlgorithmCode, true});
    ASSERT_EQ(controller->GetFrameCount(), int32_t(count));

    TZebGraph fast, reference;
    for (TZebGraph* graph : {&fast, &reference}) {
        graph->resize(param.Size);
        graph->SetController(controller.get());
    }
    reference.SetTracePainter(&reference_walk::PaintTraces);

    // Zooms 0.5 x 2^k, and two others a caller could set (frames then not a power-of-two fraction).
    std::vector<double> zooms;
    for (int k : {7, 3, 1, 0, -1, -2, -3, -5, -7, -9, -12})
        zooms.push_back(0.5 * std::ldexp(1.0, k));
    zooms.insert(zooms.end(), {0.3, 0.0007});
    for (double zoom : zooms) {
        for (int32_t current : {0, 3, 777, 12345, int32_t(count) - 2, int32_t(count) - 1}) {
            controller->SetCurrentFrame(current);
            for (TZebGraph* graph : {&fast, &reference})
                graph->SetZoom(zoom);
            const QImage expected = Render(reference);
            const QImage actual = Render(fast);
            ASSERT_TRUE(actual == expected)
                << "zoom " << zoom << ", current frame " << current << Differences(actual, expected);
        }
    }
}

// Renders a graph of the controller's set with both painters at the view chosen.
struct TViewPair {
    TZebGraph Fast, Reference;

    TViewPair(TZebController* controller, QSize size)
    {
        for (TZebGraph* graph : {&Fast, &Reference}) {
            graph->resize(size);
            graph->SetController(controller);
        }
        Reference.SetTracePainter(&reference_walk::PaintTraces);
    }
    void Show(double zoom, bool diagnostics)
    {
        for (TZebGraph* graph : {&Fast, &Reference}) {
            graph->SetZoom(zoom);
            graph->ShowDiagnostics = diagnostics;
        }
    }
};

TEST(ZebGraphTraceEnds, RunStartingAtTheLastVisibleFrameReachesThePlotsRightEdge)
{
    EnsureQtApplication();
    // Luminance 0, then 1.0 from frame 50: at zoom 0.5 with frame 10 current, frame 51 is the last
    // one the walk reaches and starts a run of 1.0 that goes on past the plot's end.
    std::vector<TFixtureRecord> records = QuietRecords(200);
    for (uint32_t i = 50; i < records.size(); ++i)
        records[i].Luminance = 10;
    TControllerFixture controller(records);
    controller->SetCurrentFrame(10);
    TViewPair views(controller.get(), QSize(720, 492));
    views.Show(0.5, true);

    const TZebGraphGeometry g(720, 492, ScaleStandard);
    const int y = g.T + g.ValueHeight(1000);
    const QImage image = Render(views.Fast);
    for (int x = g.L + g.PW - 4; x < g.L + 3 + g.PW; ++x)
        EXPECT_EQ(PixelAt(image, x, y), clGreen) << "x " << x;
    EXPECT_NE(PixelAt(image, g.L + 3 + g.PW, y), clGreen);
    EXPECT_TRUE(image == Render(views.Reference));
}

// Random views of random sets: sizes from one frame to tens of thousands, every zoom step, the current
// frame anywhere, diagnostics on and off, both scales. The images are compared whole, the plot's first
// and last columns included.
TEST(ZebGraphTraceEnds, RandomViewsEqualTheFrameByFrameWalk)
{
    EnsureQtApplication();
    uint64_t state = 12345;
    const auto next = [&state](uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t((state >> 33) % bound);
    };
    const uint32_t sizes[] = {1, 2, 3, 60, 700, 4000, 30000};
    const QSize viewSizes[] = {{720, 492}, {1001, 333}, {300, 200}, {97, 130}};
    for (uint32_t seed = 1; seed <= 14; ++seed) {
        const uint32_t count = sizes[seed % std::size(sizes)];
        const uint8_t algorithm = seed % 2 == 0 ? 0 : 3;
        TControllerFixture controller(
            seed % 3 == 0 ? SpikyRecords(count, seed) : PlateauRecords(count, seed), {algorithm, true});
        TViewPair views(controller.get(), viewSizes[seed % std::size(viewSizes)]);
        for (int view = 0; view < 30; ++view) {
            const int zoomStep = int(next(20)) - 12; // 1/8192 .. 64
            const double zoom = 0.5 * std::ldexp(1.0, zoomStep);
            // Mostly near the ends of the set, where the walk starts or ends inside it.
            const uint32_t where = next(4);
            const int32_t current = where == 0 ? int32_t(next(count))
                : where == 1 ? int32_t(count) - 1 - int32_t(next(std::min<uint32_t>(count, 50)))
                             : int32_t(next(std::min<uint32_t>(count, 3000)));
            controller->SetCurrentFrame(current);
            views.Show(zoom, next(3) != 0);
            const QImage expected = Render(views.Reference);
            const QImage actual = Render(views.Fast);
            ASSERT_TRUE(actual == expected) << "seed " << seed << ", " << count << " frames, zoom " << zoom
                                            << ", current frame " << current << Differences(actual, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothScalesAndSizes, ZebGraphTracesTest,
    ::testing::Values(TCase{0, QSize(720, 492)}, TCase{3, QSize(720, 492)}, TCase{0, QSize(1001, 333)},
        TCase{3, QSize(97, 130)}),
    TRowName());

} // namespace
