// Frame pictures: a cache miss of GetFrameImage on a 720 x 576 JPEG entry beside a bare libjpeg-turbo
// decode of the same bytes (the target is at most 1.5 times the bare decode), a cache hit, the mask
// blend over a 720 x 576 picture (target: at most 3 ms), and the large display's decimation of a
// picture to its panel (720 x 576 by 2, 1920 x 1080 by 4).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "results/controller/ZebController.h"
#include "results/files/JpegCompressor.h"
#include "results/pictures/MaskOverlay.h"
#include "results/pictures/PictureUtils.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

constexpr int W = 720;
constexpr int H = 576;

// Smooth shapes with some texture, so that the stream is about the size of a real frame's.
std::vector<uint8_t> SyntheticFrame()
{
    std::vector<uint8_t> bytes(size_t(W) * H * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            noise = noise * 1103515245 + 12345;
            uint8_t* p = &bytes[(size_t(y) * W + x) * 3];
            p[0] = uint8_t((x / 3 + (noise >> 27)) & 0xFF);
            p[1] = uint8_t(((x + y) / 5 + (noise >> 29)) & 0xFF);
            p[2] = uint8_t(((x - W / 2) * (x - W / 2) + (y - H / 2) * (y - H / 2)) / 900 & 0xFF);
        }
    return bytes;
}

std::vector<uint8_t> FrameJpeg()
{
    const std::vector<uint8_t> frame = SyntheticFrame();
    TJpegCompressor encoder;
    encoder.SetQuality(80); // as saved pictures are written
    std::vector<uint8_t> jpeg;
    encoder.Compress(frame.data(), jpeg, W, H);
    return jpeg;
}

// A one-frame result set whose picture is the JPEG entry.
struct TJpegSet {
    TTempDirectory Dir;
    std::vector<uint8_t> Jpeg = FrameJpeg();
    std::optional<TZebController> Controller;

    TJpegSet()
    {
        const std::string base = Dir.File("bench");
        TFixturePictureFile pictures;
        pictures.Width = W;
        pictures.Height = H;
        pictures.Entries = {FixtureEntry(pfBGR24, Jpeg, false, true)};
        pictures.WriteTo(base + ".vxp");
        TFixtureResultsFile results;
        results.Header.Version = 19;
        results.Records = NumberedFixtureRecords(0, 1);
        results.Records[0].PictureRef = pictures.EntryPositions()[0];
        results.WriteTo(base + ".vxr");
        Controller.emplace(base + ".vxr", 0);
        Controller->Open();
        Controller->ReadNewFrames();
    }
};

void BM_GetFrameImageJpegCacheMiss(benchmark::State& state)
{
    TJpegSet set;
    TImageHeader image;
    for (auto _ : state) {
        set.Controller->ClearImageCaches();
        if (set.Controller->GetFrameImage(0, image) != 0)
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(image.Data());
    }
    state.counters["jpeg_bytes"] = double(set.Jpeg.size());
}
BENCHMARK(BM_GetFrameImageJpegCacheMiss)->Unit(benchmark::kMillisecond);

// The copy a cache hit hands out.
void BM_GetFrameImageCacheHit(benchmark::State& state)
{
    TJpegSet set;
    TImageHeader warm;
    set.Controller->GetFrameImage(0, warm);
    for (auto _ : state) {
        TImageHeader image; // a new picture per fetch, as the views take one
        if (set.Controller->GetFrameImage(0, image) != 0)
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(image.Data());
    }
}
BENCHMARK(BM_GetFrameImageCacheHit)->Unit(benchmark::kMillisecond);

// The library alone, from the same bytes into one buffer, with the same fast inverse DCT.
void BM_BareLibjpegTurboDecode(benchmark::State& state)
{
    const std::vector<uint8_t> jpeg = FrameJpeg();
    std::vector<uint8_t> pixels(size_t(W) * H * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        info.dct_method = JDCT_IFAST;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = &pixels[size_t(info.output_scanline) * W * 3];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_BareLibjpegTurboDecode)->Unit(benchmark::kMillisecond);

void BM_BlendMaskOverPicture(benchmark::State& state)
{
    const std::vector<uint8_t> frame = SyntheticFrame();
    const int maskWidth = int(state.range(0));
    const int maskHeight = int(state.range(1));
    TImageHeader picture(pfBGR24, W, H, 0);
    std::memcpy(picture.Data(), frame.data(), frame.size());
    TImageHeader mask(pfBGR24, maskWidth, maskHeight, 0);
    for (int64_t i = 0; i < mask.DataSize(); ++i)
        mask.Data()[i] = uint8_t(i % 11);
    ColouriseMask(mask, zebmtLumMask);
    // The blend does the same work whatever the picture's values, so it runs on the same picture again.
    for (auto _ : state) {
        BlendMaskOverPicture(picture, mask, zebmtLumMask, 0, 0x33);
        benchmark::DoNotOptimize(picture.Data());
    }
}
BENCHMARK(BM_BlendMaskOverPicture)->Args({180, 144})->Args({720, 576})->Unit(benchmark::kMillisecond);

// The whole picture decimated by (Step, Step), as the large display takes it from a cached picture.
void BM_DecimatePicture(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const int32_t step = int32_t(state.range(2));
    TImageHeader picture(pfBGR24, width, height, 0);
    for (int64_t i = 0; i < picture.DataSize(); ++i)
        picture.Data()[i] = uint8_t(i * 7 % 251);
    const TPicturePoint whole{-1, -1};
    for (auto _ : state) {
        TImageHeader decimated;
        ExtractImageRegions(picture, decimated, whole, whole, whole, whole, whole, whole, step, step);
        benchmark::DoNotOptimize(decimated.Data());
    }
}
BENCHMARK(BM_DecimatePicture)->Args({720, 576, 2})->Args({1920, 1080, 4})->Unit(benchmark::kMillisecond);

} // namespace
