#include "results/pictures/PictureUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

void ConvertImageToRGB24(const TImageHeader& Src, TImageHeader& Dest)
{
    switch (Src.Format()) {
    case pfBGR24:
        Dest.Assign(&Src);
        break;
    case pfYV12:
    case pfI420:
        YUV420PlanarToRGB24(Src, Dest);
        break;
    case pfYUYV:
        YUYVToRGB24(Src, Dest);
        break;
    case pfYUV422P:
        YUV422PlanarToRGB24(Src, Dest);
        break;
    case pfUYVY:
        UYVYToRGB24(Src, Dest);
        break;
    default:
        break;
    }
}

const TImageHeader& AsBGR24(const TImageHeader& Src, TImageHeader& Scratch)
{
    if (Src.Format() == pfBGR24)
        return Src;
    ConvertImageToRGB24(Src, Scratch);
    return Scratch;
}

namespace {

// The sampling of one crop: the region and its steps.
struct TDecimation {
    int32_t RegionWidth;
    int32_t RegionHeight;
    int32_t StepX;
    int32_t StepY;
};

// Scales a step by the region's share of the picture (truncated, at least 1).
int32_t ScaledStep(int32_t step, int32_t regionSize, int32_t pictureSize)
{
    const double scaled = std::trunc(static_cast<double>(step) * regionSize / pictureSize);
    return static_cast<int32_t>(
        std::clamp(scaled, 1.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// False when the region is refused: narrower than a twentieth of the picture or wider than it.
bool PlanDecimation(const TImageHeader& src, TPicturePoint start, TPicturePoint end, int32_t stepX,
    int32_t stepY, TDecimation& plan)
{
    const int64_t rw = int64_t(end.X) - start.X + 1;
    const int64_t rh = int64_t(end.Y) - start.Y + 1;
    const int32_t w = src.Width();
    const int32_t h = src.Height();
    if (rw < w / 20 || rw > w || rh < h / 20 || rh > h)
        return false;
    // Also refused: empty regions and regions reaching outside the picture.
    if (rw <= 0 || rh <= 0 || start.X < 0 || start.Y < 0 || end.X >= w || end.Y >= h)
        return false;
    plan.RegionWidth = static_cast<int32_t>(rw);
    plan.RegionHeight = static_cast<int32_t>(rh);
    plan.StepX = ScaledStep(stepX, plan.RegionWidth, w);
    plan.StepY = ScaledStep(stepY, plan.RegionHeight, h);
    return true;
}

int32_t BytesPerPixel(uint8_t format) { return format == pfBGR24 ? 3 : 2; }

// The region's start and end, from margins (first point left/top, second right/bottom).
struct TRegion {
    TPicturePoint Start;
    TPicturePoint End;
    // A region whose end lies right of and below the origin; absent ones end at (0, 0).
    bool Present() const { return End.X >= 1 && End.Y >= 1; }
};

TRegion RegionFromMargins(TPicturePoint topLeft, TPicturePoint bottomRight, int32_t w, int32_t h)
{
    return {{topLeft.X, topLeft.Y}, {w - bottomRight.X - 1, h - bottomRight.Y - 1}};
}

bool AnyNegative(TPicturePoint a, TPicturePoint b) { return a.X < 0 || a.Y < 0 || b.X < 0 || b.Y < 0; }

TRegion OptionalRegion(TPicturePoint topLeft, TPicturePoint bottomRight, int32_t w, int32_t h)
{
    const bool allZero = topLeft.X == 0 && topLeft.Y == 0 && bottomRight.X == 0 && bottomRight.Y == 0;
    if (AnyNegative(topLeft, bottomRight) || allZero)
        return {};
    return RegionFromMargins(topLeft, bottomRight, w, h);
}

// 4:2:2 pairs start on even columns.
void AlignToPairs(TRegion& region)
{
    region.Start.X -= region.Start.X % 2;
    region.End.X -= region.End.X % 2;
}

// Extracts one region with the crop of its format; true when the format has one.
bool CropRegion(
    const TImageHeader& src, TImageHeader& dest, const TRegion& region, int32_t stepX, int32_t stepY)
{
    switch (src.Format()) {
    case pfBGR24:
    case pfYUYV:
    case pfUYVY:
        CropAndDecimateImage(src, dest, region.Start, region.End, stepX, stepY);
        return true;
    case pfV210:
        CropAndDecimateV210Image(src, dest, region.Start, region.End, stepX, stepY);
        return true;
    default:
        return false;
    }
}

// One output row of Bpp-byte pixels: every stepX-th pixel from column x on. With OddHalf, odd output pixels
// take the pixel after their sample (at most the row's last), the second half of a 4:2:2 pair. Pixel
// size and pairing are constants so that each pixel is a few moves, not a call.
template <size_t Bpp, bool OddHalf>
void DecimateRow(const uint8_t* row, int64_t x, int32_t stepX, int32_t outWidth, int64_t lastX, uint8_t* out)
{
    for (int32_t j = 0; j < outWidth; ++j, x += stepX, out += Bpp) {
        const int64_t taken = OddHalf && j % 2 == 1 ? std::min(x + 1, lastX) : x;
        std::memcpy(out, row + taken * int64_t(Bpp), Bpp);
    }
}

} // namespace

void ExtractImageRegions(const TImageHeader& Src, TImageHeader& Dest, TPicturePoint Region1TopLeft,
    TPicturePoint Region1BottomRight, TPicturePoint Region2TopLeft, TPicturePoint Region2BottomRight,
    TPicturePoint Region3TopLeft, TPicturePoint Region3BottomRight, int32_t StepX, int32_t StepY)
{
    const int32_t w = Src.Width();
    const int32_t h = Src.Height();
    TRegion region1 = AnyNegative(Region1TopLeft, Region1BottomRight)
        ? TRegion{{0, 0}, {w - 1, h - 1}}
        : RegionFromMargins(Region1TopLeft, Region1BottomRight, w, h);
    TRegion region2 = OptionalRegion(Region2TopLeft, Region2BottomRight, w, h);
    TRegion region3 = OptionalRegion(Region3TopLeft, Region3BottomRight, w, h);
    for (TRegion* region : {&region1, &region2, &region3})
        AlignToPairs(*region);

    const TRegion* second = region3.Present() ? &region3 : (region2.Present() ? &region2 : nullptr);
    if (!second) {
        if (!CropRegion(Src, Dest, region1, StepX, StepY))
            Dest.Assign(&Src);
        return;
    }
    TImageHeader top, bottom;
    CropRegion(Src, top, region1, StepX, StepY);
    CropRegion(Src, bottom, *second, StepX, StepY);
    StackImagesVertically(top, bottom, Dest);
}

void CropAndDecimateImage(const TImageHeader& Src, TImageHeader& Dest, TPicturePoint Start, TPicturePoint End,
    int32_t StepX, int32_t StepY)
{
    const uint8_t format = Src.Format();
    if (format != pfBGR24 && format != pfYUYV && format != pfUYVY)
        return;
    TDecimation plan;
    if (!PlanDecimation(Src, Start, End, StepX, StepY, plan))
        return;
    const bool pairs = format != pfBGR24;
    int32_t outWidth = plan.RegionWidth / plan.StepX;
    int32_t outHeight = plan.RegionHeight / plan.StepY;
    if (pairs) {
        outWidth -= outWidth % 4;
        outHeight -= outHeight % 4;
    }
    Dest.SetFormat(format, outWidth, outHeight, Src.Flag());
    if (!Src.Data() || !Dest.Data())
        return;
    const size_t bpp = BytesPerPixel(format);
    const size_t srcStride = size_t(Src.Width()) * bpp;
    const size_t outStride = size_t(outWidth) * bpp;
    // With an even column step every sampled pixel would be the first of its pair; odd output pixels
    // take the second half of that pair instead, so that the chroma keeps alternating U, V.
    const bool takeOddHalf = pairs && plan.StepX % 2 == 0;
    uint8_t* out = Dest.Data();
    for (int32_t i = 0; i < outHeight; ++i, out += outStride) {
        const uint8_t* row = Src.Data() + (size_t(i) * plan.StepY + size_t(Start.Y)) * srcStride;
        if (plan.StepX == 1)
            std::memcpy(out, row + size_t(Start.X) * bpp, outStride);
        else if (takeOddHalf)
            DecimateRow<2, true>(row, Start.X, plan.StepX, outWidth, Src.Width() - 1, out);
        else if (pairs)
            DecimateRow<2, false>(row, Start.X, plan.StepX, outWidth, Src.Width() - 1, out);
        else
            DecimateRow<3, false>(row, Start.X, plan.StepX, outWidth, Src.Width() - 1, out);
    }
}

uint16_t V210PixelAt(const uint8_t* Row, int32_t I)
{
    if (I < 0)
        return 0x8080;
    const uint8_t* group = Row + size_t(I / 6) * 16;
    auto word = [group](int k) {
        return uint32_t(group[4 * k]) | uint32_t(group[4 * k + 1]) << 8 | uint32_t(group[4 * k + 2]) << 16 |
            uint32_t(group[4 * k + 3]) << 24;
    };
    // The group's twelve 10-bit samples, three to a word at bits 0, 10 and 20, alternate chroma and
    // luma: pixel k of the group has samples 2k and 2k + 1. Each gives its top 8 bits.
    auto sample = [&word](int n) { return uint16_t((word(n / 3) >> ((n % 3) * 10 + 2)) & 0xFF); };
    const int k = I % 6;
    const uint16_t chroma = sample(2 * k), luma = sample(2 * k + 1);
    return uint16_t(chroma | luma << 8);
}

void CropAndDecimateV210Image(const TImageHeader& Src, TImageHeader& Dest, TPicturePoint Start,
    TPicturePoint End, int32_t StepX, int32_t StepY)
{
    TDecimation plan;
    if (Src.Format() != pfV210 || !PlanDecimation(Src, Start, End, StepX, StepY, plan))
        return;
    int32_t outWidth = plan.RegionWidth / plan.StepX;
    int32_t outHeight = plan.RegionHeight / plan.StepY;
    outWidth -= outWidth % 4;
    outHeight -= outHeight % 4;
    Dest.SetFormat(pfUYVY, outWidth, outHeight, Src.Flag());
    if (!Src.Data() || !Dest.Data())
        return;
    const size_t srcStride = size_t(Src.Width() + 5) / 6 * 16;
    uint8_t* out = Dest.Data();
    auto store = [&out](uint16_t word) {
        *out++ = uint8_t(word & 0xFF);
        *out++ = uint8_t(word >> 8);
    };
    for (int32_t i = 0; i < outHeight; ++i) {
        const uint8_t* row = Src.Data() + (size_t(i) * plan.StepY + size_t(Start.Y)) * srcStride;
        int64_t x = Start.X;
        for (int32_t pair = 0; pair < outWidth / 2; ++pair) {
            // The first word carries Cb (an even pixel), the second Cr (an odd pixel).
            store(V210PixelAt(row, int32_t(x % 2 == 0 ? x : x - 1)));
            x += plan.StepX;
            store(V210PixelAt(row, int32_t(x % 2 == 1 ? x : x - 1)));
            x += plan.StepX;
        }
    }
}

namespace {

// Black in the picture's format, across whole rows.
void FillBlackRows(TImageHeader& picture, int32_t firstRow, int32_t rowCount)
{
    const size_t bpp = BytesPerPixel(picture.Format());
    const size_t stride = size_t(picture.Width()) * bpp;
    uint8_t* start = picture.Data() + size_t(firstRow) * stride;
    const size_t length = size_t(rowCount) * stride;
    if (picture.Format() == pfBGR24) {
        std::memset(start, 0, length);
        return;
    }
    const uint8_t luma = 16, chroma = 128;
    const uint8_t first = picture.Format() == pfYUYV ? luma : chroma;
    const uint8_t second = picture.Format() == pfYUYV ? chroma : luma;
    for (size_t i = 0; i + 1 < length; i += 2) {
        start[i] = first;
        start[i + 1] = second;
    }
}

} // namespace

void StackImagesVertically(const TImageHeader& Top, const TImageHeader& Bottom, TImageHeader& Dest)
{
    if (!Top.Data() || !Bottom.Data()) {
        Dest.Assign(Top.Data() ? &Top : &Bottom);
        return;
    }
    const int32_t width = std::max(Top.Width(), Bottom.Width());
    Dest.SetFormat(Top.Format(), width, Top.Height() + Bottom.Height(), Top.Flag());
    if (!Dest.Data())
        return;
    if (Top.Width() < width)
        FillBlackRows(Dest, 0, Top.Height());
    if (Bottom.Width() < width)
        FillBlackRows(Dest, Top.Height(), Bottom.Height());
    CopyImageCentred(Top, Dest, 0);
    CopyImageCentred(Bottom, Dest, Top.Height());
}

void CopyImageCentred(const TImageHeader& Src, TImageHeader& Dest, int32_t TargetRow)
{
    const bool fits = Src.Data() && Dest.Data() && Src.Width() <= Dest.Width() && TargetRow >= 0 &&
        int64_t(TargetRow) + Src.Height() <= Dest.Height();
    if (!fits)
        return;
    const size_t bpp = BytesPerPixel(Dest.Format());
    const size_t destStride = size_t(Dest.Width()) * bpp;
    uint8_t* target = Dest.Data() + size_t(TargetRow) * destStride;
    if (Src.Width() == Dest.Width()) {
        std::memcpy(target, Src.Data(),
            std::min<size_t>(Src.DataSize(), size_t(Dest.Height() - TargetRow) * destStride));
        return;
    }
    size_t offset = size_t((Dest.Width() - Src.Width()) / 2) * bpp;
    if (bpp == 2)
        offset -= offset % 4; // keep 4:2:2 pairs whole
    const size_t srcStride = size_t(Src.Width()) * bpp;
    for (int32_t y = 0; y < Src.Height(); ++y)
        std::memcpy(target + size_t(y) * destStride + offset, Src.Data() + size_t(y) * srcStride, srcStride);
}

std::string FormatTenths(int32_t Value)
{
    return std::to_string(Value / 10) + "." + std::to_string(Value % 10);
}

std::string FormatTimeCodeFields(int32_t A, int32_t B, int32_t C, int32_t D)
{
    auto field = [](int32_t value) {
        std::string text = std::to_string(value);
        if (text.size() < 2)
            text.insert(0, 2 - text.size(), '0');
        return text;
    };
    return field(A) + ":" + field(B) + ":" + field(C) + ":" + field(D);
}

std::string FormatPackedTimeCode(uint32_t TimeCode)
{
    return FormatTimeCodeFields(int32_t(TimeCode >> 24 & 0xFF), int32_t(TimeCode >> 16 & 0xFF),
        int32_t(TimeCode >> 8 & 0xFF), int32_t(TimeCode & 0xFF));
}
