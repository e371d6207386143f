// The demonstration material: a fixed timeline of scenes, the trace values they produce and the
// pictures and masks that show them.
#include "tools/DemoSetContent.h"

#include <algorithm>
#include <cstring>

namespace demo {
namespace {

struct TEvent {
    int FirstSecond, LastSecond;
    TScene Scene;
};

// One timeline for every stream; stream n runs it 2n seconds later, so the tabs differ.
constexpr TEvent Timeline[] = {
    {20, 27, TScene::LumFlash},
    {45, 50, TScene::RedFlash},
    {70, 80, TScene::Stripes},
    {100, 116, TScene::LongFlashing},
    {140, 144, TScene::RedFlash},
    {160, 163, TScene::LumFlash},
};

// The region of the picture (in eighths of the width and height) where hazards happen.
constexpr int HazardLeft = 2, HazardTop = 2, HazardRight = 6, HazardBottom = 6;

int SecondsIntoEvent(int32_t Frame, int Stream, const TEvent*& Found)
{
    const int32_t shifted = Frame - Stream * 2 * FramesPerSecond;
    for (const TEvent& event : Timeline) {
        if (shifted >= event.FirstSecond * FramesPerSecond && shifted < event.LastSecond * FramesPerSecond) {
            Found = &event;
            return shifted - event.FirstSecond * FramesPerSecond;
        }
    }
    Found = nullptr;
    return 0;
}

// Rises over the first seconds of an event: CAUTION first, FAIL once it has gone on for a while.
int16_t RisingValue(int FramesIn, int Peak) { return int16_t(std::min(Peak, 250 + FramesIn * 12) / 10 * 10); }

bool FlashOn(int32_t Frame) { return Frame / 3 % 2 == 0; }

void FillRect(TImageHeader& Image, int Left, int Top, int Right, int Bottom, uint8_t B, uint8_t G, uint8_t R)
{
    uint8_t* data = Image.Data();
    for (int y = Top; y < Bottom; ++y)
        for (int x = Left; x < Right; ++x) {
            uint8_t* pixel = data + (size_t(y) * size_t(Image.Width()) + size_t(x)) * 3;
            pixel[0] = B;
            pixel[1] = G;
            pixel[2] = R;
        }
}

} // namespace

TScene SceneAt(int32_t Frame, int Stream)
{
    const TEvent* event;
    SecondsIntoEvent(Frame, Stream, event);
    return event ? event->Scene : TScene::Calm;
}

TResultsFrame FrameValues(int32_t Frame, int Stream)
{
    TResultsFrame f{};
    const TEvent* event;
    const int framesIn = SecondsIntoEvent(Frame, Stream, event);
    // A calm picture still moves a little: small values that never leave PASS.
    f.Luminance = int16_t((Frame * 7 + Stream * 13) % 120 / 10 * 10);
    f.Red = int16_t((Frame * 5 + Stream * 3) % 80 / 10 * 10);
    f.Spatial = int16_t((Frame * 3) % 60 / 10 * 10);
    if (!event)
        return f;
    switch (event->Scene) {
    case TScene::LumFlash:
        f.Luminance = RisingValue(framesIn, 820);
        f.LumArea = 25;
        f.LumDiagnostic = 1;
        f.LumDiagnosticEvent = FlashOn(Frame) ? 1 : 0;
        f.LumContrast = 180;
        break;
    case TScene::RedFlash:
        // The first red event stays in CAUTION, the later one fails.
        f.Red = RisingValue(framesIn, event->FirstSecond < 100 ? 460 : 650);
        f.RedArea = 25;
        f.RedDiagnostic = 1;
        f.RedDiagnosticEvent = FlashOn(Frame) ? 1 : 0;
        f.RedContrast = 120;
        break;
    case TScene::Stripes:
        f.Spatial = RisingValue(framesIn, 620);
        f.SpatialArea = 25;
        f.SpatialContrast = 200;
        break;
    case TScene::LongFlashing:
        // Flashing that stays below FAIL but goes on too long: an extended failure after 10 seconds.
        f.Luminance = RisingValue(framesIn, 420);
        f.LumArea = 25;
        f.LumDiagnostic = 2;
        f.Extended = framesIn >= 10 * FramesPerSecond ? 1 : 0;
        f.ExtendedWarnings = f.Extended ? 1 : 0;
        break;
    case TScene::Calm:
        break;
    }
    return f;
}

std::unique_ptr<TImageHeader> FramePicture(int32_t Frame, int Stream)
{
    auto picture = std::make_unique<TImageHeader>(pfBGR24, PictureWidth, PictureHeight, 0);
    uint8_t* data = picture->Data();
    // A slowly drifting gradient, tinted per stream.
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            uint8_t* pixel = data + (size_t(y) * PictureWidth + size_t(x)) * 3;
            const int shade = (x + y + Frame) % 256;
            pixel[0] = uint8_t(shade / 2 + (Stream == 0 ? 60 : 0));
            pixel[1] = uint8_t(shade / 2 + (Stream == 1 ? 60 : 0));
            pixel[2] = uint8_t(shade / 3 + (Stream == 2 ? 60 : 0));
        }
    const int left = PictureWidth * HazardLeft / 8, right = PictureWidth * HazardRight / 8;
    const int top = PictureHeight * HazardTop / 8, bottom = PictureHeight * HazardBottom / 8;
    switch (SceneAt(Frame, Stream)) {
    case TScene::LumFlash:
    case TScene::LongFlashing:
        if (FlashOn(Frame))
            FillRect(*picture, left, top, right, bottom, 255, 255, 255);
        else
            FillRect(*picture, left, top, right, bottom, 0, 0, 0);
        break;
    case TScene::RedFlash:
        FillRect(*picture, left, top, right, bottom, 0, 0, FlashOn(Frame) ? 255 : 40);
        break;
    case TScene::Stripes:
        for (int x = left; x < right; x += 16)
            FillRect(*picture, x, top, std::min(x + 8, right), bottom, 255, 255, 255);
        break;
    case TScene::Calm:
        break;
    }
    // A bar along the bottom edge that grows with the frame number, so that pictures are told apart.
    FillRect(*picture, 0, PictureHeight - 4, Frame % PictureWidth, PictureHeight, 0, 200, 255);
    return picture;
}

void FrameMask(int32_t Frame, int Stream, TImageHeader& Mask)
{
    Mask.SetFormat(pfBGR24, MaskWidth, MaskHeight, 0);
    std::memset(Mask.Data(), 0, size_t(Mask.DataSize()));
    const TResultsFrame values = FrameValues(Frame, Stream);
    const int left = MaskWidth * HazardLeft / 8, right = MaskWidth * HazardRight / 8;
    const int top = MaskHeight * HazardTop / 8, bottom = MaskHeight * HazardBottom / 8;
    const uint8_t lum = values.Luminance >= CautionThreshold ? 255 : 0;
    const uint8_t red = values.Red >= CautionThreshold ? 255 : 0;
    const uint8_t spatial = values.Spatial >= CautionThreshold ? 255 : 0;
    if (lum || red || spatial)
        FillRect(Mask, left, top, right, bottom, lum, red, spatial);
}

} // namespace demo
