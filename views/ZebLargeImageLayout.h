#pragma once
// The rules of the large frame display that need no widget: how far a picture is decimated before it
// is stretched over the control, where the outline of a letterboxed or cut-out analysis goes, which
// font size the timecode caption takes, the caption's text and the colour of the mask frame.
#include "results/model/Colour.h"
#include "results/model/ResultsTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct TDecimationSteps {
    int32_t X = 1;
    int32_t Y = 1;
};

// Every X-th column and Y-th row (about) of a picture is enough for a control of this size: X is the
// width ratio rounded, Y the height ratio truncated down to an even number; both at least 1. The control
// size must be positive.
TDecimationSteps DecimationSteps(
    int32_t pictureWidth, int32_t pictureHeight, int controlWidth, int controlHeight);

// The margins of the analysed area inside a picture of this size: Left for left and right, Top for top
// and bottom. Only the letterboxed and cut-out areas have an outline; the others give nothing.
struct TLetterboxMargins {
    int Left = 0;
    int Top = 0;
};
std::optional<TLetterboxMargins> LetterboxMargins(TAnalysisArea area, int width, int height);

// The font size of the timecode caption on a canvas of this height: from 10 down to 6, the first size
// whose "X" (measured by heightOfX) is lower than a tenth of the canvas.
int TimeCodeFontSize(int canvasHeight, const std::function<int(int size)>& heightOfX);

// The caption of a packed timecode (bytes frames, seconds, minutes, hours), "hh:mm:ss:ff"; empty
// (nothing drawn) when hours and minutes are both 255, the mark of a frame without a timecode.
std::string TimeCodeCaption(uint32_t timeCode);

// The colour of the frame around a masked picture, one per hazard (the predictive kinds share their
// hazard's colour); black for an unknown kind.
TColour MaskFrameColour(TZebMask kind);
