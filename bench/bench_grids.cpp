// Painting the three information grids at 400 x 260 into an image, for sets of 10^3 and 10^6 frames
// with the current frame at the end: the grids read counters and two records, so the two sizes should
// take the same time (the overall grid shows three streams of the given size).
#include "views/ZebAdvancedInformationGrid.h"
#include "views/ZebOverallInformationGrid.h"
#include "views/ZebSummaryInformationGrid.h"

#include "tests/views/InformationGridTestSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <map>
#include <memory>

namespace {

// A set of `count` frames with a failing frame every 1000 and a caution every 700, kept for all runs.
TZebController& ControllerWithFrames(int64_t count, int stream = 0)
{
    static std::map<std::pair<int64_t, int>, std::unique_ptr<TGridSetFixture>> sets;
    auto& set = sets[{count, stream}];
    if (!set) {
        TFixtureResultsFile file = GridSetFile(uint32_t(count));
        for (int64_t i = 0; i < count; ++i) {
            if (i % 1000 == 500)
                file.Records[size_t(i)].Red = 6;
            if (i % 700 == 300)
                file.Records[size_t(i)].Spatial = 4;
        }
        set = std::make_unique<TGridSetFixture>(
            file, "a_results_file_with_a_rather_long_name_" + std::to_string(stream) + ".vxr", stream);
        set->get()->SetState(zebsViewing);
        set->get()->SetCurrentFrame(int32_t(count - 1));
    }
    return *set->get();
}

void Paint(benchmark::State& state, QWidget& grid)
{
    grid.resize(400, 260);
    QImage image(grid.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        grid.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintSummaryGrid(benchmark::State& state)
{
    TZebController& controller = ControllerWithFrames(state.range(0));
    controller.SetCautionsEnabled(state.range(1) != 0);
    TZebSummaryInformationGrid grid;
    grid.SetController(&controller);
    Paint(state, grid);
}

void BM_PaintAdvancedGrid(benchmark::State& state)
{
    TZebAdvancedInformationGrid grid;
    grid.SetController(&ControllerWithFrames(state.range(0)));
    Paint(state, grid);
}

void BM_PaintOverallGrid(benchmark::State& state)
{
    TZebOverallInformationGrid grid;
    for (int stream = 0; stream < 3; ++stream)
        grid.AddController(&ControllerWithFrames(state.range(0), stream));
    Paint(state, grid);
}

BENCHMARK(BM_PaintSummaryGrid)
    ->ArgNames({"frames", "bands"})
    ->ArgsProduct({{1000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintAdvancedGrid)->ArgName("frames")->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintOverallGrid)->ArgName("frames")->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
