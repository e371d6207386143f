// One replay tick of the main window on a set of 1920 x 1080 JPEG pictures, offscreen: the replay timer
// moves the cursor one frame on, the main timer refreshes the views and the window paints them (large
// display at its start size, frame strip, graph, scroll bar, grids). The caches are warm: each tick
// brings one new strip picture. Target: at most 15 ms, so that the 50 ms replay timer never slips.
// BM_DecodeOnePicture is the bare JPEG decode of one such picture, the share of a tick spent decoding.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/MainWindow.h"
#include "results/files/JpegCompressor.h"
#include "settings/Settings.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace std::chrono_literals;

constexpr int W = 1920;
constexpr int H = 1080;
constexpr uint32_t Frames = 2000;

// Smooth shapes with some texture, so that the stream is about the size of a real frame's.
std::vector<uint8_t> FrameJpeg()
{
    std::vector<uint8_t> Pixels(size_t(W) * H * 3);
    uint32_t Noise = 12345;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Noise = Noise * 1103515245 + 12345;
            uint8_t* p = &Pixels[(size_t(y) * W + x) * 3];
            p[0] = uint8_t((x / 3 + (Noise >> 27)) & 0xFF);
            p[1] = uint8_t(((x + y) / 5 + (Noise >> 29)) & 0xFF);
            p[2] = uint8_t(((x - W / 2) * (x - W / 2) + (y - H / 2) * (y - H / 2)) / 9000 & 0xFF);
        }
    TJpegCompressor Encoder;
    Encoder.SetQuality(80);
    std::vector<uint8_t> Jpeg;
    Encoder.Compress(Pixels.data(), Jpeg, W, H);
    return Jpeg;
}

// A single-stream set whose every frame has the same JPEG picture (each frame is still its own cache
// entry, so a new frame is a new decode), in a private settings world.
struct TJpegReplaySet {
    TTempDirectory Directory;
    std::string ResultsName = Directory.File("replay.vxr");

    TJpegReplaySet()
    {
        setenv("HOME", Directory.File("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Directory.File("config").c_str(), 1);
        OverrideSystemConfigDirectory(Directory.File("etc") + "/");
        TFixturePictureFile Pictures;
        Pictures.Width = W;
        Pictures.Height = H;
        Pictures.Entries = {FixtureEntry(pfBGR24, FrameJpeg(), false, true)};
        Pictures.WriteTo(Directory.File("replay.vxp"));
        TFixtureResultsFile Results;
        Results.Header.FrameWidth = W;
        Results.Header.FrameHeight = H;
        Results.Header.FrameTotal = Frames;
        Results.Records = NumberedFixtureRecords(0, Frames);
        for (TFixtureRecord& Record : Results.Records)
            Record.PictureRef = Pictures.EntryPositions()[0];
        Results.WriteTo(ResultsName);
    }
};

void BM_ReplayTick(benchmark::State& state)
{
    TJpegReplaySet Set;
    auto Now = std::chrono::steady_clock::time_point{};
    TfrmMain Window;
    Window.SetClock([&Now] { return Now; });
    Window.SetReplayPause([&Now](std::chrono::milliseconds Length) { Now += Length; });
    Window.InitialiseViewer();
    Window.show();
    Window.OpenResultsFile(Set.ResultsName);
    Window.StartReplay();
    auto Tick = [&] {
        Now += 40ms; // one frame at 25 frames a second
        Window.tmrReplayTimer();
        Window.tmrMainTimer();
        QApplication::processEvents();
    };
    for (int i = 0; i < 20; ++i) // warm the caches
        Tick();
    for (auto _ : state)
        Tick();
    state.counters["frame"] = Window.CurrentController()->GetCurrentFrame();
}
BENCHMARK(BM_ReplayTick)->Unit(benchmark::kMillisecond)->Iterations(300);

// The bare decode of one picture into a buffer of its size: the part of a tick's one new picture that
// is JPEG decoding (the rest of that fetch is the cache's copy and the pixel conversion).
void BM_DecodeOnePicture(benchmark::State& state)
{
    const std::vector<uint8_t> Jpeg = FrameJpeg();
    std::vector<uint8_t> Pixels(size_t(W) * H * 3);
    TJpegCompressor Decoder;
    for (auto _ : state) {
        int32_t Width = 0, Height = 0;
        benchmark::DoNotOptimize(
            Decoder.Decompress(Jpeg.data(), Jpeg.size(), Pixels.data(), Pixels.size(), Width, Height));
    }
}
BENCHMARK(BM_DecodeOnePicture)->Unit(benchmark::kMillisecond);

} // namespace
