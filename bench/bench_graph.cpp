// Painting the trace graph at 1600 x 500 into an image, with the current frame in the middle of sets of
// 10^4 to 10^7 frames (mostly quiet, with single-frame spikes, plateaus and diagnostic events). At the
// smallest zoom, 1/8192 (1024 frames per pixel), the paint time should not grow with the frames shown:
// compare 10^6 frames with 10^4. The set of 10^7 frames is painted at every zoom step from 64 down.
#include "views/ZebGraph.h"

#include "tests/views/GraphTestSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

// A controller over a one-frame file whose set is then filled in memory: writing ten million records
// to a file first would cost more than the benchmark.
TZebController& ControllerWithFrames(int64_t count)
{
    static std::map<int64_t, std::unique_ptr<TControllerFixture>> fixtures;
    auto& fixture = fixtures[count];
    if (fixture)
        return **fixture;
    fixture = std::make_unique<TControllerFixture>(SpikyRecords(1, 11), TGraphHeader{3, true});
    const uint32_t batch = 1000000;
    for (int64_t done = 1; done < count;) {
        const uint32_t n = uint32_t(std::min<int64_t>(batch, count - done));
        const std::vector<TFixtureRecord> records = SpikyRecords(n, uint32_t(11 + done));
        size_t next = 0;
        (*fixture)->Results().AppendFrames(n, [&](TResultsFrame* frames, size_t room) {
            for (size_t k = 0; k < room; ++k) {
                const TFixtureRecord& r = records[next++];
                TResultsFrame& f = frames[k];
                f = TResultsFrame{};
                f.Luminance = int16_t(r.Luminance * 100);
                f.Red = int16_t(r.Red * 100);
                f.Spatial = int16_t(r.Spatial * 100);
                f.Extended = r.Extended;
                f.LumDiagnostic = r.LumDiagnostic;
                f.RedDiagnostic = r.RedDiagnostic;
                f.LumDiagnosticEvent = r.LumDiagnosticEvent;
                f.RedDiagnosticEvent = r.RedDiagnosticEvent;
                f.SubliminalMarker = r.SubliminalMarker;
            }
        });
        done += n;
    }
    return **fixture;
}

void BM_PaintGraph(benchmark::State& state)
{
    TZebController& controller = ControllerWithFrames(state.range(0));
    controller.SetCurrentFrame(controller.GetFrameCount() / 2);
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
    ->ArgsProduct({{10000, 100000, 1000000}, {-12}})
    ->ArgsProduct({{10000000}, benchmark::CreateDenseRange(-12, 7, 1)})
    ->Unit(benchmark::kMillisecond);

} // namespace
