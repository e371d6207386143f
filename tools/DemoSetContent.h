#pragma once
// The synthetic material of the demonstration set: a few minutes of 25 fps video with calm stretches,
// luminance flashes, red flashes, a stripe pattern and an extended failure. For each frame of each
// stream it gives the trace values an analysis of such material would report, the picture and the
// hazard mask, so that every verdict band, incident, mask and traffic-light state shows in the viewer.
#include <cstdint>
#include <memory>

#include "results/model/Results.h"
#include "results/pictures/ImageHeader.h"

namespace demo {

inline constexpr int FramesPerSecond = 25;
inline constexpr int PictureWidth = 320, PictureHeight = 256;
inline constexpr int MaskWidth = 80, MaskHeight = 64;

// What happens on screen at a frame; streams see the same events a little apart.
enum class TScene {
    Calm,
    LumFlash,
    RedFlash,
    Stripes,
    LongFlashing
};

TScene SceneAt(int32_t Frame, int Stream);

// The record of Frame of Stream (FrameNumber, TimeCode and references are left to the caller).
TResultsFrame FrameValues(int32_t Frame, int Stream);

// The frame's picture, 3 bytes per pixel (blue, green, red).
std::unique_ptr<TImageHeader> FramePicture(int32_t Frame, int Stream);

// The frame's hazard mask: luminance in the first byte of a pixel, red in the second, pattern in the
// third; 255 where the hazard is.
void FrameMask(int32_t Frame, int Stream, TImageHeader& Mask);

} // namespace demo
