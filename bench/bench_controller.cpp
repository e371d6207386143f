// The failure jumps of the navigation commands over a long set: the worst case scans every frame (no
// failure anywhere, so "next" runs to the last frame and "previous" back to the first).
#include <benchmark/benchmark.h>

#include <memory>

#include "results/controller/ZebController.h"

namespace {

constexpr int32_t FrameCount = 1'000'000;

// A set of passing frames with cautions sprinkled in, and one failing frame at FailingFrame (none when
// it is -1). The set is built once per failing frame and kept for the following runs.
TZebController& ControllerWithFrames(int32_t FailingFrame)
{
    static std::unique_ptr<TZebController> Controller;
    static int32_t BuiltFor = -2;
    if (BuiltFor != FailingFrame) {
        Controller = std::make_unique<TZebController>("", 0);
        for (int32_t i = 0; i < FrameCount; ++i) {
            TResultsFrame Frame{};
            Frame.Luminance = i % 97 == 0 ? 350 : 120;
            Frame.Red = i == FailingFrame ? 600 : 0;
            Controller->Results().AddFrame(Frame);
        }
        BuiltFor = FailingFrame;
    }
    return *Controller;
}

void BM_GotoNextFailure(benchmark::State& State)
{
    // range(0) = 1: a failure on the last frame; 0: no failure at all.
    TZebController& Controller = ControllerWithFrames(State.range(0) ? FrameCount - 1 : -1);
    for (auto _ : State) {
        Controller.SetCurrentFrame(0);
        Controller.GotoNextFailure();
        benchmark::DoNotOptimize(Controller.GetCurrentFrame());
    }
    if (Controller.GetCurrentFrame() != FrameCount - 1)
        State.SkipWithError("did not reach the last frame");
}
BENCHMARK(BM_GotoNextFailure)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GotoPreviousFailure(benchmark::State& State)
{
    // range(0) = 1: a failure on the first frame; 0: no failure at all.
    TZebController& Controller = ControllerWithFrames(State.range(0) ? 0 : -1);
    for (auto _ : State) {
        Controller.SetCurrentFrame(FrameCount - 1);
        Controller.GotoPreviousFailure();
        benchmark::DoNotOptimize(Controller.GetCurrentFrame());
    }
    if (Controller.GetCurrentFrame() != 0)
        State.SkipWithError("did not reach the first frame");
}
BENCHMARK(BM_GotoPreviousFailure)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
