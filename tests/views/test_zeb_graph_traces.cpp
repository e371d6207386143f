// The column-batched trace painter against the frame-by-frame walk: whole graphs rendered both ways
// must be equal pixel for pixel, on sets of single-frame spikes, plateaus and diagnostic events, at
// zooms from 64 down to the smallest, with the current frame at the start, inside and at the end.
#include "views/ZebGraph.h"

#include "GraphTestSupport.h"
#include "ReferenceTraceWalk.h"
#include "ViewTestSupport.h"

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
                text += " (" + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(PixelAt(actual, x, y)) +
                        " vs " + std::to_string(PixelAt(expected, x, y)) + ")";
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

INSTANTIATE_TEST_SUITE_P(BothScalesAndSizes, ZebGraphTracesTest,
                         ::testing::Values(TCase{0, QSize(720, 492)}, TCase{3, QSize(720, 492)},
                                           TCase{0, QSize(1001, 333)}, TCase{3, QSize(97, 130)}));

} // namespace
