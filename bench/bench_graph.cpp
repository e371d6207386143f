// Painting the trace graph at 1600 x 500 into an image, with the current frame at the end of sets of
// 10^4, 10^5 and 10^6 frames (mostly quiet, with single-frame spikes, plateaus and diagnostic events),
// at zoom 0.5 (4 pixels per frame), 1/64 and the smallest, 1/8192 (1024 frames per pixel).
#include "views/ZebGraph.h"

#include "tests/views/GraphTestSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <map>
#include <memory>

namespace {

TZebController& ControllerWithFrames(int64_t count)
{
    static std::map<int64_t, std::unique_ptr<TControllerFixture>> fixtures;
    auto& fixture = fixtures[count];
    if (!fixture)
        fixture = std::make_unique<TControllerFixture>(SpikyRecords(uint32_t(count), 11), TGraphHeader{3, true});
    return **fixture;
}

void BM_PaintGraph(benchmark::State& state)
{
    TZebController& controller = ControllerWithFrames(state.range(0));
    controller.SetCurrentFrame(controller.GetFrameCount() - 1);
    TZebGraph graph;
    graph.resize(1600, 500);
    graph.SetController(&controller);
    graph.SetZoom(0.5 * std::ldexp(1.0, int(state.range(1))));
    QImage image(1600, 500, QImage::Format_RGB32);
    for (auto _ : state) {
        graph.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("zoom " + std::to_string(graph.Zoom));
}

BENCHMARK(BM_PaintGraph)
    ->ArgNames({"frames", "zoomlog2"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, -5, -12}})
    ->Unit(benchmark::kMillisecond);

} // namespace

// The graph is a widget: it needs an application, on the offscreen platform unless one is chosen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
