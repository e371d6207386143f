#pragma once
// The hazard-mask overlay of the large frame picture. A mask is a pfBGR24 picture whose bytes hold the
// hazard levels of each pixel: byte 0 luminance, byte 1 red, byte 2 spatial pattern (0 = none). The
// overlay turns the frame picture into a darkened grey image and adds the chosen level in colour;
// predictive kinds first keep only the areas that the following second of frames confirms, and for
// analyses from algorithm version 3.0 on the luminance and red levels first grow into filled squares.
#include <cstdint>
#include <vector>

#include "results/model/ResultsTypes.h"
#include "results/pictures/ImageHeader.h"

// A following frame confirms a predictive mask when its trace value (thousandths) is above this.
inline constexpr int32_t PredictiveMaskThreshold = 400;
// A predictive overlay looks at one second of frames, but at no more frames than the highest rate a
// timecode mode counts (60): a file's hostile frame rate must not make one picture read thousands of masks.
inline constexpr int32_t MaxPredictiveMaskFrames = 60;
// A mask level of this or more decides that a predictive mask pixel is shown (level 0: hidden).
inline constexpr uint8_t DefiniteMaskLevel = 7;

// The byte of a mask pixel the kind reads (0 luminance, 1 red, 2 spatial); -1 for zebmtNone.
int MaskChannel(TZebMask Kind);
bool IsPredictiveMask(TZebMask Kind);
// Whether the kind's levels grow into squares for this analysis algorithm version.
bool MaskGrows(TZebMask Kind, uint8_t Version);

// The part of the picture the analysed area leaves out, in pixels on each side.
struct TMaskMargins {
    int32_t X = 0;
    int32_t Y = 0;
};
TMaskMargins MaskMargins(TAnalysisArea Area, int32_t PictureWidth, int32_t PictureHeight);

// Which pixels a predictive overlay keeps, decided by the masks of the current and following frames:
// the first decisive mask of a pixel decides it (a level of 7 or more shows it, 0 hides it, levels 1
// to 6 leave it to a later frame); the spatial kind shows every pixel of every mask it is given. The
// grid takes the size of the first mask; pixels it does not cover are hidden.
class TPredictiveMaskGrid {
public:
    void Accumulate(const TImageHeader& Mask, TZebMask Kind);
    // Clears all three bytes of every pixel of Mask that is not shown.
    void ClearHidden(TImageHeader& Mask) const;

private:
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    std::vector<uint8_t> FShow;
    std::vector<uint8_t> FSeen;
};

// The growth radius: (sqrt(w x h / K) - 1) / 2 in single precision, rounded half to even; K is 100
// below version 0x33 and 400 from it on; w x h counts twice under analysis standard 1.
int32_t GrowthRadius(int32_t Width, int32_t Height, uint8_t Version, uint8_t Standard);
// Replaces the pfBGR24 Mask by one in which every pixel of the kind's channel at level L is a square of
// level L (all three bytes), higher levels over lower ones, within the margins; under standard 4 with a
// frame aspect above 1, no square crosses the middle row.
void GrowMask(TImageHeader& Mask, TZebMask Kind, uint8_t Version, uint8_t Standard, double FrameAspect,
    TMaskMargins Margins);

// Brings Mask to pfBGR24 and replaces each pixel by the palette colour of its level in the kind's channel.
void ColouriseMask(TImageHeader& Mask, TZebMask Kind);
// Turns Picture (brought to pfBGR24) into a darkened grey and adds the nearest mask pixel's bytes.
void BlendMaskOverPicture(
    TImageHeader& Picture, const TImageHeader& Mask, TZebMask Kind, uint8_t Standard, uint8_t Version);
