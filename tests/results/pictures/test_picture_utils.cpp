/*
 * Checks the picture helpers: conversion to BGR24, cutting regions out with steps scaled to the
 * region size, stacking a second region under the first, the fast crop against a per-pixel
 * reference, centring two pictures on black, unpacking v210 groups and text formatting.
 * FillPositions writes each pixel's coordinates into its own bytes, so an output byte shows which
 * source pixel it came from. Each region is given as a top-left margin and a bottom-right margin.
 * The value {-1, -1} stands for the whole picture in region 1, and for a region left out in
 * regions 2 and 3.
 */
#include "results/pictures/PictureUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// As the corners of region 1, {-1, -1} takes the whole picture.
constexpr TPicturePoint Whole{-1, -1};
// The same value, passed for regions 2 and 3, leaves them out.
constexpr TPicturePoint None{-1, -1};

// A picture whose pixel bytes name their position: byte 0 = x, byte 1 = y, byte 2 = 7 (BGR24), or for
// the 2-byte formats byte 0 = x, byte 1 = y.
void FillPositions(TImageHeader& picture)
{
    const uint8_t format = picture.Format();
    const int32_t width = picture.Width();
    const int32_t height = picture.Height();
    // Formats other than BGR24 are taken as two bytes per pixel, as YUYV and UYVY are.
    const int bpp = format == pfBGR24 ? 3 : 2;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = picture.Data() + (size_t(y) * width + x) * bpp;
            // Coordinates wrap at 256, so on the 1920-wide pictures only sizes are checked, not
            // bytes.
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            if (bpp == 3)
                p[2] = 7;
        }
}

const uint8_t* PixelOf(const TImageHeader& picture, int32_t x, int32_t y)
{
    const int bpp = picture.Format() == pfBGR24 ? 3 : 2;
    return picture.Data() + (size_t(y) * picture.Width() + x) * bpp;
}

void ExtractWhole(const TImageHeader& src, TImageHeader& dest, int32_t stepX, int32_t stepY)
{
    ExtractImageRegions(src, dest, Whole, Whole, None, None, None, None, stepX, stepY);
}

TEST(ConvertImageToRGB24, DispatchesByFormat)
{
    TImageHeader bgr(pfBGR24, 4, 2, 0);
    FillPositions(bgr);
    TImageHeader copy;
    // BGR24 input is copied byte for byte.
    ConvertImageToRGB24(bgr, copy);
    ASSERT_EQ(copy.Format(), pfBGR24);
    EXPECT_EQ(std::memcmp(copy.Data(), bgr.Data(), 24), 0);

    TImageHeader yuyv(pfYUYV, 2, 1, 0);
    const uint8_t grey[] = {128, 128, 128, 128};
    std::memcpy(yuyv.Data(), grey, 4);
    TImageHeader converted;
    ConvertImageToRGB24(yuyv, converted);
    ASSERT_EQ(converted.Format(), pfBGR24);
    // Grey 128 with neutral chroma gives 130, as in the converter formula.
    EXPECT_EQ(converted.Data()[0], 130);

    // pfNone, Y8, V210 and format 12 get no conversion: dest becomes an empty pfNone picture.
    for (uint8_t format : {uint8_t(pfNone), uint8_t(pfY8), uint8_t(pfV210), uint8_t(12)}) {
        TImageHeader src(format, 6, 2, 0);
        TImageHeader dest;
        ConvertImageToRGB24(src, dest);
        EXPECT_EQ(dest.Format(), pfNone) << int(format);
        EXPECT_EQ(dest.Data(), nullptr) << int(format);
    }
}

TEST(ExtractImageRegions, FullHdSizes)
{
    struct Case {
        uint8_t Format;
        int32_t StepX, StepY, Width, Height;
    };
    const Case cases[] = {
        {pfYUYV, 4, 2, 636, 540}, // region 0..1918 wide: sx 3, sy 2, 639 x 540 cut to multiples of 4
        {pfUYVY, 4, 2, 636, 540}, {pfBGR24, 4, 2, 639, 540},
        {pfBGR24, 1, 1, 1919, 1080}, // steps below 1 are raised to 1
    };
    for (const Case& c : cases) {
        TImageHeader src(c.Format, 1920, 1080, 3);
        TImageHeader dest;
        ExtractWhole(src, dest, c.StepX, c.StepY);
        EXPECT_EQ(dest.Format(), c.Format);
        EXPECT_EQ(dest.Width(), c.Width);
        EXPECT_EQ(dest.Height(), c.Height);
        // The source flag is carried over.
        EXPECT_EQ(dest.Flag(), 3);
    }
}

TEST(ExtractImageRegions, SamplesTheRegionWithScaledSteps)
{
    // Margins 4, 2 / 4, 2 of 40 x 20: region 4..34 (35 cut to even) x 2..17, 31 x 16; steps 5, 4
    // scale to trunc(5 * 31 / 40) = 3 and trunc(4 * 16 / 20) = 3.
    TImageHeader src(pfBGR24, 40, 20, 0);
    FillPositions(src);
    TImageHeader dest;
    // The second point is the right and bottom margin.
    ExtractImageRegions(src, dest, {4, 2}, {4, 2}, None, None, None, None, 5, 4);
    ASSERT_EQ(dest.Width(), 10);
    ASSERT_EQ(dest.Height(), 5);
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 0; j < 10; ++j) {
            // Output column j reads source column 4 + 3j and row i source row 2 + 3i; 31 / 3 = 10
            // columns and 16 / 3 = 5 rows.
            EXPECT_EQ(PixelOf(dest, j, i)[0], 4 + 3 * j);
            EXPECT_EQ(PixelOf(dest, j, i)[1], 2 + 3 * i);
        }
}

TEST(ExtractImageRegions, EvenStepKeepsAlternatingChroma)
{
    // 64 wide: region 0..62 (63), step 5 scales to 4; output pixels 2k take pixel 8k, 2k+1 pixel 8k+5.
    TImageHeader src(pfYUYV, 64, 4, 0);
    FillPositions(src);
    TImageHeader dest;
    ExtractWhole(src, dest, 5, 1);
    // 63 / 4 = 15 pixels, cut to a multiple of 4, gives 12.
    ASSERT_EQ(dest.Width(), 12);
    ASSERT_EQ(dest.Height(), 4);
    for (int32_t j = 0; j < 12; ++j)
        EXPECT_EQ(PixelOf(dest, j, 1)[0], 4 * j + (j % 2)) << j;
}

TEST(ExtractImageRegions, NarrowRegionGivesNothingAndOtherFormatsAreCopiedWhole)
{
    TImageHeader src(pfBGR24, 1920, 1080, 0);
    FillPositions(src);
    TImageHeader narrow;
    // A right margin of 1910 leaves only ten columns, too few to give any picture.
    ExtractImageRegions(src, narrow, {0, 0}, {1910, 0}, None, None, None, None, 1, 1);
    EXPECT_EQ(narrow.Data(), nullptr);

    TImageHeader i420(pfI420, 8, 4, 0);
    for (int64_t k = 0; k < i420.DataSize(); ++k)
        i420.Data()[k] = uint8_t(k);
    TImageHeader dest;
    // I420 is neither cut nor stepped: the steps of 4 are ignored and the bytes come back whole.
    ExtractWhole(i420, dest, 4, 4);
    ASSERT_EQ(dest.Format(), pfI420);
    EXPECT_EQ(dest.Width(), 8);
    EXPECT_EQ(std::memcmp(dest.Data(), i420.Data(), size_t(i420.DataSize())), 0);
}

TEST(ExtractImageRegions, SecondRegionIsStackedBelowAndRegionThreeWins)
{
    // Region 1 whole (39 x 20 after the even cut); region 2 the left half, region 3 the right half
    // (20..38), each 19 wide and centred below with an offset of (39 - 19) div 2 = 10 pixels.
    TImageHeader src(pfBGR24, 40, 20, 0);
    FillPositions(src);
    struct Case {
        TPicturePoint Region3TopLeft, Region3BottomRight;
        int FirstColumn;
        int Width;
    };
    // With region 3 set to the right half, its pixels replace region 2's and start at column 20;
    // without it, region 2's left half shows from column 0.
    const Case cases[] = {{{20, 0}, {0, 0}, 20, 19}, {None, None, 0, 19}};
    for (const Case& c : cases) {
        TImageHeader dest;
        ExtractImageRegions(
            src, dest, Whole, Whole, {0, 0}, {20, 0}, c.Region3TopLeft, c.Region3BottomRight, 1, 1);
        ASSERT_EQ(dest.Width(), 39);
        // 20 rows of region 1 plus 20 rows of the lower part.
        ASSERT_EQ(dest.Height(), 40);
        const int offset = (39 - c.Width) / 2;
        // The top part is region 1 unchanged, so (5, 3) came from source column 5.
        EXPECT_EQ(PixelOf(dest, 5, 3)[0], 5);
        EXPECT_EQ(PixelOf(dest, offset, 20)[0], c.FirstColumn);
        // Byte 2 is 7 only in copied pixels, so the fill beside the lower picture shows 0.
        EXPECT_EQ(PixelOf(dest, offset, 20)[2], 7);
        EXPECT_EQ(PixelOf(dest, offset - 1, 20)[2], 0); // black beside the narrower picture
    }
}

// The crop written the plain way, one pixel at a time, for the fast one to be checked against.
void ReferenceCropAndDecimate(const TImageHeader& src, TImageHeader& dest, TPicturePoint start,
    TPicturePoint end, int32_t stepX, int32_t stepY)
{
    const int32_t width = src.Width();
    const int32_t regionWidth = end.X - start.X + 1;
    const int32_t regionHeight = end.Y - start.Y + 1;
    // Steps scale by region size over picture size. For width 33 and region 5..31, 27 wide, step 7
    // becomes 7 x 27 / 33, truncated to 5. A result of 0 is raised to 1.
    const int32_t sx = std::max(1, int32_t(int64_t(stepX) * regionWidth / width));
    const int32_t sy = std::max(1, int32_t(int64_t(stepY) * regionHeight / src.Height()));
    const bool pairs = src.Format() != pfBGR24;
    const int bpp = pairs ? 2 : 3;
    int32_t outWidth = regionWidth / sx;
    int32_t outHeight = regionHeight / sy;
    if (pairs) {
        // Packed output is cut to multiples of 4 in both directions.
        outWidth -= outWidth % 4;
        outHeight -= outHeight % 4;
    }
    dest.SetFormat(src.Format(), outWidth, outHeight, src.Flag());
    for (int32_t i = 0; i < outHeight; ++i)
        for (int32_t j = 0; j < outWidth; ++j) {
            int32_t x = start.X + j * sx;
            // With an even step, an odd output pixel would fall on the first half of a pair, like
            // its neighbour. Moving one column right, capped at the last column, keeps U and V
            // alternating.
            if (pairs && sx % 2 == 0 && j % 2 == 1)
                x = std::min(x + 1, width - 1);
            const uint8_t* from = PixelOf(src, x, start.Y + i * sy);
            for (int b = 0; b < bpp; ++b)
                dest.Data()[(size_t(i) * outWidth + j) * bpp + b] = from[b];
        }
}

TEST(CropAndDecimateImage, MatchesThePlainCropByteForByte)
{
    struct TCase {
        uint8_t Format;
        int32_t Width, Height;
        TPicturePoint Start, End;
        int32_t StepX, StepY;
    };
    const TCase cases[] = {
        {pfBGR24, 720, 576, {0, 0}, {719, 575}, 2, 2},     // 720 x 576 by 2
        {pfBGR24, 1920, 1080, {0, 0}, {1919, 1079}, 4, 4}, // 1920 x 1080 by 4
        {pfBGR24, 37, 23, {0, 0}, {36, 22}, 1, 1},         // whole rows copied
        {pfBGR24, 37, 23, {3, 5}, {35, 21}, 1, 3},         // odd crop, rows skipped
        {pfBGR24, 41, 19, {1, 1}, {40, 18}, 3, 2},         // scaled steps 2, 1
        {pfBGR24, 33, 17, {5, 2}, {31, 15}, 7, 5},         // scaled steps 5, 4
        {pfYUYV, 38, 22, {0, 0}, {37, 21}, 1, 1},          // whole rows of pairs
        {pfYUYV, 38, 22, {2, 1}, {37, 20}, 3, 1}, // scaled step 2: odd pixels take the pair's second half
        {pfYUYV, 39, 21, {1, 0}, {38, 20}, 5, 2}, // odd start with an even scaled step (4)
        {pfUYVY, 46, 30, {3, 3}, {45, 29}, 4, 3}, // scaled step 3 (odd)
        {pfUYVY, 46, 30, {0, 4}, {44, 27}, 6, 1}, // scaled step 5
        {pfUYVY, 64, 8, {0, 0}, {63, 7}, 5, 1},   // scaled step 5, one row step
    };
    for (const TCase& c : cases) {
        TImageHeader src(c.Format, c.Width, c.Height, 2);
        // A fixed-seed xorshift gives the same noise on every run, so a mismatch repeats.
        uint32_t noise = 2463534242u;
        for (int64_t k = 0; k < src.DataSize(); ++k) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            src.Data()[k] = uint8_t(noise);
        }
        TImageHeader fast, reference;
        CropAndDecimateImage(src, fast, c.Start, c.End, c.StepX, c.StepY);
        ReferenceCropAndDecimate(src, reference, c.Start, c.End, c.StepX, c.StepY);
        const std::string name = std::to_string(c.Format) + " " + std::to_string(c.Width) + "x" +
            std::to_string(c.Height) + " step " + std::to_string(c.StepX) + "," + std::to_string(c.StepY);
        ASSERT_EQ(fast.Width(), reference.Width()) << name;
        ASSERT_EQ(fast.Height(), reference.Height()) << name;
        // Guards against both results being empty, which would make the comparison pass on zero
        // bytes.
        ASSERT_GT(fast.DataSize(), 0) << name;
        // The source flag 2 must come through.
        EXPECT_EQ(fast.Flag(), 2) << name;
        EXPECT_EQ(std::memcmp(fast.Data(), reference.Data(), size_t(fast.DataSize())), 0) << name;
    }
}

TEST(StackImagesVertically, CentresPairsOnBlack)
{
    TImageHeader top(pfYUYV, 8, 1, 0), bottom(pfYUYV, 4, 1, 0), dest;
    std::memset(top.Data(), 1, size_t(top.DataSize()));
    std::memset(bottom.Data(), 2, size_t(bottom.DataSize()));
    // The 4-wide bottom is centred under the 8-wide top, with two black pixels on each side
    // written as Y 16 and neutral chroma 128.
    StackImagesVertically(top, bottom, dest);
    ASSERT_EQ(dest.Width(), 8);
    ASSERT_EQ(dest.Height(), 2);
    const uint8_t expectedBottom[16] = {16, 128, 16, 128, 2, 2, 2, 2, 2, 2, 2, 2, 16, 128, 16, 128};
    EXPECT_EQ(std::memcmp(dest.Data() + 16, expectedBottom, 16), 0);

    TImageHeader uyvyTop(pfUYVY, 2, 1, 0), uyvyBottom(pfUYVY, 6, 1, 0), uyvy;
    std::memset(uyvyTop.Data(), 1, 4);
    std::memset(uyvyBottom.Data(), 2, 12);
    // Centring works the same when the top is the narrower part, in the UYVY byte order 128, 16.
    StackImagesVertically(uyvyTop, uyvyBottom, uyvy);
    const uint8_t expectedTop[12] = {128, 16, 128, 16, 1, 1, 1, 1, 128, 16, 128, 16};
    EXPECT_EQ(std::memcmp(uyvy.Data(), expectedTop, 12), 0);
}

TEST(StackImagesVertically, MissingPartGivesTheOther)
{
    TImageHeader bottom(pfBGR24, 3, 2, 0);
    FillPositions(bottom);
    TImageHeader empty, dest;
    // An empty top leaves dest a copy of the bottom.
    StackImagesVertically(empty, bottom, dest);
    ASSERT_EQ(dest.Format(), pfBGR24);
    EXPECT_EQ(dest.Height(), 2);
    EXPECT_EQ(std::memcmp(dest.Data(), bottom.Data(), 18), 0);
}

// One v210 group: six pixels with 10-bit samples Cb0 Y0 Cr0 / Y1 Cb1 Y2 / Cr1 Y3 Cb2 / Y4 Cr2 Y5.
void PutGroup(uint8_t* group, const uint32_t samples[12])
{
    for (int k = 0; k < 4; ++k) {
        // Three 10-bit samples go in each 32-bit word, stored low byte first; four words make the
        // 16-byte group.
        const uint32_t word = samples[3 * k] | samples[3 * k + 1] << 10 | samples[3 * k + 2] << 20;
        for (int b = 0; b < 4; ++b)
            group[4 * k + b] = uint8_t(word >> (8 * b));
    }
}

TEST(V210, PixelAtTakesTopEightBits)
{
    // Sample s is (s + 1) * 16 + 3 (the low two bits must be dropped, not rounded).
    uint32_t samples[12];
    for (int s = 0; s < 12; ++s)
        samples[s] = uint32_t((s + 1) * 16 * 4 + 3);
    uint8_t group[16];
    PutGroup(group, samples);
    // Per pixel: index of its chroma sample and of its luma sample in the group's order.
    const int chroma[6] = {0, 2, 4, 6, 8, 10};
    const int luma[6] = {1, 3, 5, 7, 9, 11};
    for (int i = 0; i < 6; ++i) {
        // Chroma goes in the low byte and luma in the high one, the UYVY order of a single pixel.
        const uint16_t expected = uint16_t((chroma[i] + 1) * 16 | ((luma[i] + 1) * 16) << 8);
        EXPECT_EQ(V210PixelAt(group, i), expected) << i;
    }
    // A negative index gives neutral chroma and luma of 0x80.
    EXPECT_EQ(V210PixelAt(group, -1), 0x8080);
}

TEST(V210, CropGivesUyvyPairs)
{
    TImageHeader src(pfV210, 12, 4, 5);
    uint32_t samples[12];
    for (int s = 0; s < 12; ++s)
        samples[s] = uint32_t(s * 4 * 8);
    for (int64_t offset = 0; offset < src.DataSize(); offset += 16)
        PutGroup(src.Data() + offset, samples);
    TImageHeader dest;
    ExtractWhole(src, dest, 1, 1);
    ASSERT_EQ(dest.Format(), pfUYVY);
    EXPECT_EQ(dest.Width(), 8); // 0..10: 11 wide, cut to 8
    EXPECT_EQ(dest.Height(), 4);
    // The source flag 5 is kept.
    EXPECT_EQ(dest.Flag(), 5);
    // Pixels 0 and 1: Cb0 Y0 Cr0 Y1 = samples 0, 1, 2, 3 -> bytes 0, 8, 16, 24.
    const uint8_t firstPair[4] = {0, 8, 16, 24};
    EXPECT_EQ(std::memcmp(dest.Data(), firstPair, 4), 0);
}

TEST(Formatters, TenthsAndTimeCodeFields)
{
    // Tenths always print one digit after the point, with a leading 0 below 1.
    EXPECT_EQ(FormatTenths(52), "5.2");
    EXPECT_EQ(FormatTenths(7), "0.7");
    EXPECT_EQ(FormatTenths(255), "25.5");
    EXPECT_EQ(FormatTenths(0), "0.0");
    EXPECT_EQ(FormatTimeCodeFields(1, 2, 3, 4), "01:02:03:04");
    EXPECT_EQ(FormatTimeCodeFields(0, 0, 0, 0), "00:00:00:00");
    // Fields are padded to two digits but never cut, so 255 prints in full.
    EXPECT_EQ(FormatTimeCodeFields(255, 10, 59, 29), "255:10:59:29");
}

} // namespace
