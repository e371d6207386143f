#pragma once
// Picture helpers every view uses to put frame pictures on screen, and two readout formatters: the
// dispatch from any pixel format to pfBGR24, the cropping and decimation of a picture into its analysed
// region(s), and the texts of a tenths value and of timecode fields. None of them keeps state. Drawing
// the bytes onto a canvas is the Qt layer's (views/PictureDrawing.h).
#include <cstdint>
#include <string>

#include "results/pictures/ImageHeader.h"

// A pixel position, or a pair of margins (left/top in the first point of a region, right/bottom in
// the second).
struct TPicturePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// Brings Src to pfBGR24 in Dest. Formats without a converter (pfNone, pfY8, pfV210 and unknown codes)
// leave Dest as it was, so an empty Dest stays empty and nothing is drawn from it.
void ConvertImageToRGB24(const TImageHeader& Src, TImageHeader& Dest);
// Src when it already is pfBGR24 (no copy), else Scratch after ConvertImageToRGB24 into it; Scratch
// must outlive the result. A fresh Scratch stays empty for a format without a converter.
const TImageHeader& AsBGR24(const TImageHeader& Src, TImageHeader& Scratch);

// Fills the empty Dest with the analysed region(s) of Src, decimated by about StepX x StepY. Region 1
// with a negative margin is the whole picture; regions 2 and 3 with a negative margin, or with all four
// margins 0, are absent. With region 3 (else region 2) present, region 1 and that region are stacked,
// region 1 on top. Formats other than pfBGR24, pfYUYV, pfUYVY and pfV210 are copied whole; pfV210
// comes out as pfUYVY.
void ExtractImageRegions(const TImageHeader& Src, TImageHeader& Dest, TPicturePoint Region1TopLeft,
    TPicturePoint Region1BottomRight, TPicturePoint Region2TopLeft, TPicturePoint Region2BottomRight,
    TPicturePoint Region3TopLeft, TPicturePoint Region3BottomRight, int32_t StepX, int32_t StepY);

// The pixels Start..End (inclusive) of a pfBGR24, pfYUYV or pfUYVY picture, every sx-th column of every
// sy-th row, where the steps scale StepX and StepY by the region's share of the picture. Dest is left
// unchanged for a region narrower than a twentieth of the picture (or wider than it) and for other
// formats. The 2-byte formats keep whole 4:2:2 pairs and sizes in multiples of 4.
void CropAndDecimateImage(const TImageHeader& Src, TImageHeader& Dest, TPicturePoint Start, TPicturePoint End,
    int32_t StepX, int32_t StepY);
// The same for a pfV210 picture, giving pfUYVY with the top 8 of each 10-bit sample.
void CropAndDecimateV210Image(const TImageHeader& Src, TImageHeader& Dest, TPicturePoint Start,
    TPicturePoint End, int32_t StepX, int32_t StepY);
// Pixel I of the v210 row at Row: the chroma sample of its pair (Cb for an even pixel, Cr for an odd
// one) in the low byte, its luma in the high byte, each the top 8 of 10 bits; $8080 for a negative I.
uint16_t V210PixelAt(const uint8_t* Row, int32_t I);
// Top above Bottom in Dest, the narrower one centred on black. When one of them has no pixels, Dest
// becomes a copy of the other.
void StackImagesVertically(const TImageHeader& Top, const TImageHeader& Bottom, TImageHeader& Dest);
// Copies Src into Dest from row TargetRow on, centred across Dest's width (4:2:2 pairs kept aligned).
void CopyImageCentred(const TImageHeader& Src, TImageHeader& Dest, int32_t TargetRow);

// Value div 10, a point, and Value mod 10 (truncating): 52 gives "5.2", 7 gives "0.7".
std::string FormatTenths(int32_t Value);
// The four values, each at least two digits, joined by colons: 1, 2, 3, 4 gives "01:02:03:04".
std::string FormatTimeCodeFields(int32_t A, int32_t B, int32_t C, int32_t D);
// A packed timecode (hh << 24 | mm << 16 | ss << 8 | ff) as "hh:mm:ss:ff".
std::string FormatPackedTimeCode(uint32_t TimeCode);
