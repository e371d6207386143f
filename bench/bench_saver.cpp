// Saving results without pictures: 1,000,000 frames written as background saving writes them (blocks of
// 20 frames, numbered from the range start), then finished.
//   Target: at most 0.5 s (background saving adds its fixed start-up waits of about 1 s).
#include "results/files/ResultsSaver.h"

#include "tests/results/files/SaverTestSet.h"
#include "tests/support/TempDirectory.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SaveWithoutPictures(benchmark::State& state)
{
    const uint32_t frames = uint32_t(state.range(0));
    const auto results = MakeSaverTestSet(frames);
    TTempDirectory dir;
    for (auto _ : state) {
        bool error = false;
        TResultsSaver saver(dir.File("saved"), {}, results.get(), false, error);
        for (uint32_t next = 0; next < frames;)
            next += uint32_t(saver.WriteFrameRange(0, next, 20, true));
        saver.SetResultWritingComplete(true);
        saver.Finish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * frames);
}
BENCHMARK(BM_SaveWithoutPictures)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
