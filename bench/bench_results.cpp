// Speed of the result set and the timecode converter on an hour-scale set of 1,000,000 frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "results/model/Results.h"

namespace {

// Frames is an int, so the loops and the items counts below multiply with it in int64_t after
// promotion.
constexpr int Frames = 1000000;

// A mixed set: mostly passing, some cautions and failures, so counting takes every branch.
TResultsFrame MixedFrame(int i)
{
    // Frame 0 is a multiple of every modulus, so it carries red 700, luminance 350, spatial 500
    // and extended 1 together.
    TResultsFrame frame{};
    frame.Red = int16_t(i % 97 == 0 ? 700 : 0);
    frame.Luminance = int16_t(i % 13 == 0 ? 350 : i % 31 == 0 ? 550 : 100);
    frame.Spatial = int16_t(i % 1001 == 0 ? 500 : 0);
    frame.Extended = int16_t(i % 5003 == 0);
    return frame;
}

void BM_AddFrame(benchmark::State& state)
{
    for (auto _ : state) {
        // Construction and destruction stay untimed, so only the million AddFrame calls, with
        // their per-frame counting, are measured.
        state.PauseTiming();
        auto results = std::make_unique<TResults>();
        state.ResumeTiming();
        for (int i = 0; i < Frames; ++i)
            results->AddFrame(MixedFrame(i));
        benchmark::DoNotOptimize(results->FLumBand30);
        state.PauseTiming();
        results.reset();
        state.ResumeTiming();
    }
    // Items are frames, so the report reads as frames per second.
    state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(BM_AddFrame)->Unit(benchmark::kMillisecond);

void BM_Recalculate(benchmark::State& state)
{
    TResults results;
    for (int i = 0; i < Frames; ++i)
        results.AddFrame(MixedFrame(i));
    for (auto _ : state) {
        // AddFrame left the range at 0 to FCount - 1, so each recount covers all 1,000,000 frames.
        results.Recalculate();
        benchmark::DoNotOptimize(results.FLumBand30);
    }
    state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMillisecond);

// The slowest recount: no frame passes, so every frame is counted in full.
void BM_RecalculateNoPassingFrame(benchmark::State& state)
{
    TResults results;
    for (int i = 0; i < Frames; ++i) {
        TResultsFrame frame = MixedFrame(i);
        // Luminance 300 + i % 500 spans 300 to 799, so no frame takes CountFrame's early return
        // for a passing frame.
        frame.Luminance = int16_t(300 + i % 500);
        results.AddFrame(frame);
    }
    for (auto _ : state) {
        results.Recalculate();
        benchmark::DoNotOptimize(results.FLumBand30);
    }
    state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(BM_RecalculateNoPassingFrame)->Unit(benchmark::kMillisecond);

void BM_FindNextFailureAcrossPassingFrames(benchmark::State& state)
{
    TResults results;
    TResultsFrame passing{};
    // 299 is below the lowest band, so every frame passes and FindNextFailure scans all of them,
    // returning the last index, 999,999.
    passing.Luminance = 299;
    for (int i = 0; i < Frames; ++i)
        results.AddFrame(passing);
    for (auto _ : state)
        benchmark::DoNotOptimize(results.FindNextFailure(0));
    state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(BM_FindNextFailureAcrossPassingFrames)->Unit(benchmark::kMillisecond);

void BM_FrameToTimeCode2997(benchmark::State& state)
{
    TTimeCodeUtils utils;
    utils.SetMode(TCM_2997);
    // This call happens before the timed loop.
    utils.FrameToTimeCode(0); // builds the table
    int32_t frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(utils.FrameToTimeCode(frame));
        // Steps by 7919 and wraps by subtraction; for example 2585000 + 7919 = 2592919 becomes
        // 3511.
        frame = frame == 2589407 ? 0 : frame + 7919;
        if (frame > 2589407)
            frame -= 2589408;
    }
}
BENCHMARK(BM_FrameToTimeCode2997);

} // namespace
