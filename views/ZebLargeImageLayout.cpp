// The widget-free rules of the large frame display.
#include "views/ZebLargeImageLayout.h"

#include "results/pictures/PictureUtils.h"
#include "views/ZebGraphGeometry.h"

#include <algorithm>

// X is the width ratio rounded: a 1920-wide picture on a 700-wide control gives 2.74, so X is 3. A
// picture narrower than the control rounds toward 0 and is raised to 1.
TDecimationSteps DecimationSteps(
    int32_t pictureWidth, int32_t pictureHeight, int controlWidth, int controlHeight)
{
    TDecimationSteps steps;
    steps.X = std::max(Rnd(double(pictureWidth) / controlWidth), 1);
    // Integer division truncates, then an odd step drops by one. A 1080-row picture on a 300-high
    // control gives 3, taken to 2. On a 700-high control it gives 1, taken to 0, which the max
    // below raises back to 1.
    int32_t y = pictureHeight / controlHeight;
    if (y % 2 != 0)
        y -= 1;
    steps.Y = std::max(y, 1);
    return steps;
}

std::optional<TLetterboxMargins> LetterboxMargins(TAnalysisArea area, int width, int height)
{
    switch (area) {
    case aa169:
        return TLetterboxMargins{0, Rnd(height / 8.0)};
    case aa149:
        return TLetterboxMargins{Rnd(width / 16.0), Rnd(height / 16.0)};
    case aa43Cutout:
        return TLetterboxMargins{Rnd(width / 8.0), 0};
    case aa149lb:
        return TLetterboxMargins{0, Rnd(height / 14.0)};
    default:
        return std::nullopt;
    }
}

int TimeCodeFontSize(int canvasHeight, const std::function<int(int size)>& heightOfX)
{
    constexpr int Largest = 10, Smallest = 6;
    int size = Largest;
    // The limit is an integer tenth, so a 65-high canvas allows an X under 6 pixels. Size 6 is
    // returned even if its X is still too tall.
    while (size > Smallest && heightOfX(size) >= canvasHeight / 10)
        --size;
    return size;
}

std::string TimeCodeCaption(uint32_t timeCode)
{
    // Hours sit in the top byte and minutes in the next; both at 255 marks a frame without a
    // timecode.
    const uint32_t hours = timeCode >> 24 & 0xFF, minutes = timeCode >> 16 & 0xFF;
    if (hours == 255 && minutes == 255)
        return {};
    return FormatPackedTimeCode(timeCode);
}

TColour MaskFrameColour(TZebMask kind)
{
    switch (kind) {
    case zebmtLumMask:
    case zebmtPredLumMask:
        return MakeColour(32, 238, 32);
    case zebmtRedMask:
    case zebmtPredRedMask:
        return MakeColour(255, 32, 32);
    case zebmtSpatialMask:
    case zebmtPredSpatialMask:
        return MakeColour(80, 160, 255);
    default:
        return MakeColour(0, 0, 0);
    }
}
