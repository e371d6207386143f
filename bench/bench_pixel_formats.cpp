// The four YUV converters on a 1920 x 1080 picture. Target: at most 6 ms each.
#include "results/pictures/ImageHeader.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using TConverter = void (*)(const TImageHeader&, TImageHeader&);

// Times one converter on a 1920 x 1080 source of the given pixel format; each BENCHMARK_CAPTURE
// below pairs a converter with its format.
void BM_Convert(benchmark::State& state, TConverter Converter, uint8_t format)
{
    TImageHeader source(format, 1920, 1080, 0);
    // A fixed seed gives every run the same source bytes.
    std::mt19937 random(7);
    for (int64_t i = 0; i < source.DataSize(); ++i)
        source.Data()[i] = uint8_t(random());
    // The same destination object is handed to every call of the loop.
    TImageHeader picture;
    for (auto _ : state) {
        Converter(source, picture);
        benchmark::DoNotOptimize(picture.Data());
        benchmark::ClobberMemory();
    }
    // Items are pixels, 2,073,600 per conversion, so the reported rate is pixels per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1920 * 1080);
}

BENCHMARK_CAPTURE(BM_Convert, YUYV, &YUYVToRGB24, uint8_t(pfYUYV))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, UYVY, &UYVYToRGB24, uint8_t(pfUYVY))->Unit(benchmark::kMillisecond);
// YV12 and I420 share one converter; only the format of the source differs.
BENCHMARK_CAPTURE(BM_Convert, YV12, &YUV420PlanarToRGB24, uint8_t(pfYV12))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, I420, &YUV420PlanarToRGB24, uint8_t(pfI420))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, YUV422P, &YUV422PlanarToRGB24, uint8_t(pfYUV422P))
    ->Unit(benchmark::kMillisecond);

} // namespace
