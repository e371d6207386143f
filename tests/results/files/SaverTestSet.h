#pragma once
// Result sets built in memory for the writer's tests, and the reading back of what it wrote.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "results/files/ResultsFormat.h"
#include "results/files/ZebFileSource.h"
#include "results/model/Results.h"

// A frame with values that differ from frame to frame in every field the file keeps. Trace values are
// whole hundreds (the file keeps tenths); `failing` makes the luminance FAIL.
inline TResultsFrame SaverTestFrame(
    uint32_t i, TTimeCodeUtils& timeCodes, bool failing = false, uint8_t diagnostic = 0)
{
    TResultsFrame f{};
    f.TimeCode = timeCodes.FrameToTimeCode(int32_t(i) + 1000);
    f.Red = int16_t(100 * (i % 3));
    f.Luminance = int16_t(failing ? 600 : 100 * (i % 2));
    f.Spatial = int16_t(100 * (i % 2));
    f.RedDiagnostic = diagnostic;
    f.LumDiagnostic = diagnostic;
    f.LumArea = uint8_t(i);
    f.RedArea = uint8_t(i + 1);
    f.SpatialArea = uint8_t(i + 2);
    f.IRE20Transitions = uint8_t(i + 3);
    f.LumContrast = int16_t(-int32_t(i));
    f.RedContrast = int16_t(i * 2);
    f.SpatialContrast = int16_t(i * 3);
    f.SceneChanges = int16_t(i % 7);
    f.LumAreaPair[0] = uint8_t(i + 4);
    f.LumAreaPair[1] = uint8_t(i + 5);
    f.RedAreaPair[0] = uint8_t(i + 6);
    f.RedAreaPair[1] = uint8_t(i + 7);
    f.SpatialAreaPair[0] = uint8_t(i + 8);
    f.SpatialAreaPair[1] = uint8_t(i + 9);
    f.ExtendedWarnings = uint16_t(i * 11);
    f.LumDiagnosticEvent = uint8_t(i % 2);
    f.RedDiagnosticEvent = uint8_t(i % 3);
    f.IRE10Transitions = uint8_t(i + 10);
    f.SubliminalMarker = uint8_t(i % 2);
    return f;
}

// `count` frames at 25 frames per second; the luminance of the `failing` frames fails, and the
// diagnostics change (between 0 and 1) at each frame of `diagnosticFrom`.
inline std::unique_ptr<TResults> MakeSaverTestSet(uint32_t count, const std::set<uint32_t>& failing = {},
    const std::set<uint32_t>& diagnosticFrom = {}, uint16_t imageWidth = 32, uint16_t imageHeight = 16)
{
    auto results = std::make_unique<TResults>();
    TResults& r = *results;
    r.FTimeCodeUtil.SetMode(TCM_25);
    r.Header().FrameRate = 25;
    r.FImageWidth = imageWidth;
    r.FImageHeight = imageHeight;
    uint8_t diagnostic = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (diagnosticFrom.count(i))
            diagnostic ^= 1;
        r.AddFrame(SaverTestFrame(i, r.FTimeCodeUtil, failing.count(i) > 0, diagnostic));
    }
    return results;
}

inline std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// A written set opened again with the reader, its frames read into `into`.
inline std::unique_ptr<TzebFileSource> ReadBack(const std::string& path, TResults& into)
{
    auto source = std::make_unique<TzebFileSource>(path, &into);
    if (source->Open())
        source->ReadFrames();
    return source;
}
