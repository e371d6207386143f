#include "results/pictures/ImageHeader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

int64_t ImageDataSize(uint8_t Format, int64_t Width, int64_t Height)
{
    if (Width < 0 || Height < 0)
        return 0;
    const int64_t pixels = Width * Height; // at most 2^62 for 32-bit dimensions
    if (pixels > std::numeric_limits<int64_t>::max() / 3)
        return std::numeric_limits<int64_t>::max();
    switch (Format) {
    case pfBGR24:
        return pixels * 3;
    case pfYV12:
    case pfI420:
        return pixels * 3 / 2;
    case pfY8:
        return pixels;
    case pfYUYV:
    case pfYUV422P:
    case pfUYVY:
        return pixels * 2;
    case pfV210:
        return (Width + 5) / 6 * 16 * Height;
    default:
        return 0;
    }
}

TImageHeader::TImageHeader(uint8_t Format, int32_t Width, int32_t Height, uint8_t Flag)
{
    SetFormat(Format, Width, Height, Flag);
}

TImageHeader::~TImageHeader() { FreeData(); }

void TImageHeader::SetFormat(
    uint8_t Format, int32_t Width, int32_t Height, uint8_t Flag, uint8_t* ExternalData)
{
    const int64_t newSize = ImageDataSize(Format, Width, Height);
    if (newSize != FDataSize) {
        FreeData();
        if (ExternalData) {
            FData = ExternalData;
            FOwnsData = false;
        } else {
            FData = newSize > 0 ? new uint8_t[static_cast<size_t>(newSize)] : nullptr;
            FOwnsData = true;
        }
        FDataSize = newSize;
        FCapacity = newSize;
    }
    FWidth = Width;
    FHeight = Height;
    FDisplayWidth = Width;
    FDisplayHeight = Height;
    FFormat = Format;
    FFlag = Flag;
}

void TImageHeader::ReserveBytes(int64_t Bytes)
{
    if (Bytes <= FCapacity)
        return;
    auto* room = new uint8_t[static_cast<size_t>(Bytes)];
    if (FData)
        std::memcpy(room, FData, static_cast<size_t>(FDataSize));
    if (FOwnsData)
        delete[] FData;
    FData = room;
    FOwnsData = true;
    FCapacity = Bytes;
}

void TImageHeader::Assign(const TImageHeader* Source)
{
    if (!Source || Source == this)
        return;
    SetFormat(Source->FFormat, Source->FWidth, Source->FHeight, Source->FFlag);
    SetDisplaySize(Source->GetDisplayWidth(), Source->GetDisplayHeight());
    if (!Source->FData)
        FreeData();
    else if (FData)
        std::memcpy(FData, Source->FData, static_cast<size_t>(std::min(FDataSize, Source->FDataSize)));
    FTag = Source->FTag;
}

void TImageHeader::FreeData()
{
    if (FOwnsData)
        delete[] FData;
    FData = nullptr;
    FDataSize = 0;
    FCapacity = 0;
}

void TImageHeader::SetDisplaySize(int32_t Width, int32_t Height)
{
    FDisplayWidth = Width;
    FDisplayHeight = Height;
}

void TKorvanImage::Assign(const TImageHeader* Source)
{
    if (!Source || Source == this)
        return;
    const auto* korvan = dynamic_cast<const TKorvanImage*>(Source);
    FMaskKind = korvan ? korvan->FMaskKind : 0;
    TImageHeader::Assign(Source);
}

namespace {

constexpr int32_t NeutralChroma = 128;

// Studio-range BT.601 in 18-bit fixed point. The chroma terms of a pixel, with the rounding half
// (131072) folded in; a pair of pixels sharing its chroma computes them once.
struct TChromaTerms {
    int32_t Blue, Green, Red;
};

inline TChromaTerms ChromaTerms(int32_t u, int32_t v)
{
    const int32_t du = u - 128;
    const int32_t dv = v - 128;
    return {528805 * du + 131072, -213115 * dv - 102698 * du + 131072, 418389 * dv + 131072};
}

// Sums range over [-277, 535] after the shift; the table clamps them to 0..255 without branches.
constexpr int32_t ClampOffset = 384;
struct TClampTable {
    uint8_t Values[1024];
    constexpr TClampTable()
        : Values()
    {
        for (int32_t i = 0; i < 1024; ++i)
            Values[i] = uint8_t(std::clamp(i - ClampOffset, 0, 255));
    }
};
constexpr TClampTable ClampTable;

// The largest intermediate is below 2^28, so 32 bits suffice; an arithmetic shift differs from a
// division truncating toward zero only for negative values, which the clamp makes 0 either way.
inline void StorePixel(uint8_t* out, int32_t y, const TChromaTerms& chroma)
{
    const int32_t luma = (y - 16) * 305236;
    out[0] = ClampTable.Values[((luma + chroma.Blue) >> 18) + ClampOffset];
    out[1] = ClampTable.Values[((luma + chroma.Green) >> 18) + ClampOffset];
    out[2] = ClampTable.Values[((luma + chroma.Red) >> 18) + ClampOffset];
}

inline void StorePixel(uint8_t* out, int32_t y, int32_t u, int32_t v)
{
    StorePixel(out, y, ChromaTerms(u, v));
}

// Rows without chroma samples (width or height 1 for 4:2:0, width 1 for 4:2:2) are shown grey-scale.
void StoreNeutralRow(uint8_t* out, const uint8_t* luma, int64_t width)
{
    for (int64_t x = 0; x < width; ++x)
        StorePixel(out + 3 * x, luma[x], NeutralChroma, NeutralChroma);
}

bool HasBytesOfItsSize(const TImageHeader& image, uint8_t format)
{
    const int64_t needed = ImageDataSize(format, image.Width(), image.Height());
    return needed == 0 || (image.Data() && image.DataSize() >= needed);
}

// Packed 4:2:2: lumaOffset and chromaOffset are the offsets of Y0 and U in a 4-byte group; Y1 and V
// follow two bytes later. A row of odd width ends in half a group (Y and one chroma byte), so its last
// pixel takes the chroma of the pair before it.
void PackedToRGB24(const TImageHeader& Src, TImageHeader& Dest, int lumaOffset, int chromaOffset)
{
    if (!HasBytesOfItsSize(Src, pfYUYV))
        return;
    Dest.SetFormat(pfBGR24, Src.Width(), Src.Height(), Src.Flag());
    const int64_t width = Src.Width();
    const int64_t height = Src.Height();
    const int64_t pairs = width / 2;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = Src.Data() + row * width * 2;
        uint8_t* out = Dest.Data() + row * width * 3;
        TChromaTerms chroma = ChromaTerms(NeutralChroma, NeutralChroma);
        for (int64_t k = 0; k < pairs; ++k) {
            const uint8_t* group = src + 4 * k;
            chroma = ChromaTerms(group[chromaOffset], group[chromaOffset + 2]);
            StorePixel(out + 6 * k, group[lumaOffset], chroma);
            StorePixel(out + 6 * k + 3, group[lumaOffset + 2], chroma);
        }
        if (width % 2 != 0)
            StorePixel(out + 6 * pairs, src[4 * pairs + lumaOffset], chroma);
    }
}

} // namespace

void YUYVToRGB24(const TImageHeader& Src, TImageHeader& Dest) { PackedToRGB24(Src, Dest, 0, 1); }

void UYVYToRGB24(const TImageHeader& Src, TImageHeader& Dest) { PackedToRGB24(Src, Dest, 1, 0); }

// Each pixel uses chroma sample x div 2 of chroma row y div 2; an odd pixel averages that sample with the
// next one of the same plane, read on in storage order (past a row's end into the next row; the plane's
// last sample pairs with itself). The last column of an odd width and the last row of an odd height
// have no samples of their own and reuse the last ones.
void YUV420PlanarToRGB24(const TImageHeader& Src, TImageHeader& Dest)
{
    if (Src.Format() != pfYV12 && Src.Format() != pfI420)
        return;
    if (!HasBytesOfItsSize(Src, Src.Format()))
        return;
    Dest.SetFormat(pfBGR24, Src.Width(), Src.Height(), 1);
    const int64_t width = Src.Width();
    const int64_t height = Src.Height();
    const int64_t lumaSize = width * height;
    const uint8_t* firstChroma = Src.Data() + lumaSize;
    const uint8_t* secondChroma = Src.Data() + lumaSize * 5 / 4;
    const uint8_t* uPlane = Src.Format() == pfYV12 ? secondChroma : firstChroma;
    const uint8_t* vPlane = Src.Format() == pfYV12 ? firstChroma : secondChroma;
    const int64_t chromaWidth = width / 2;
    const int64_t chromaHeight = height / 2;
    // Two luma rows share a chroma row: the terms of its even and odd pixels are worked out once.
    std::vector<TChromaTerms> evenTerms(static_cast<size_t>(chromaWidth));
    std::vector<TChromaTerms> oddTerms(static_cast<size_t>(chromaWidth));
    int64_t termsRow = -1;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* luma = Src.Data() + row * width;
        uint8_t* out = Dest.Data() + row * width * 3;
        if (chromaWidth == 0 || chromaHeight == 0) {
            StoreNeutralRow(out, luma, width);
            continue;
        }
        const int64_t chromaRow = std::min(row / 2, chromaHeight - 1);
        if (chromaRow != termsRow) {
            const uint8_t* u = uPlane + chromaRow * chromaWidth;
            const uint8_t* v = vPlane + chromaRow * chromaWidth;
            const int64_t last = chromaWidth - 1;
            const bool lastRowOfPlane = chromaRow == chromaHeight - 1;
            const int32_t uAfterRow = lastRowOfPlane ? u[last] : u[chromaWidth];
            const int32_t vAfterRow = lastRowOfPlane ? v[last] : v[chromaWidth];
            for (int64_t k = 0; k < last; ++k) {
                evenTerms[k] = ChromaTerms(u[k], v[k]);
                oddTerms[k] = ChromaTerms((u[k] + u[k + 1]) >> 1, (v[k] + v[k + 1]) >> 1);
            }
            evenTerms[last] = ChromaTerms(u[last], v[last]);
            oddTerms[last] = ChromaTerms((u[last] + uAfterRow) >> 1, (v[last] + vAfterRow) >> 1);
            termsRow = chromaRow;
        }
        for (int64_t k = 0; k < chromaWidth; ++k) {
            StorePixel(out + 6 * k, luma[2 * k], evenTerms[k]);
            StorePixel(out + 6 * k + 3, luma[2 * k + 1], oddTerms[k]);
        }
        if (width % 2 != 0)
            StorePixel(out + 3 * (width - 1), luma[width - 1], evenTerms[chromaWidth - 1]);
    }
}

// Pixels 2k and 2k+1 share chroma sample k of their own row; the last column of an odd width reuses
// the row's last sample.
void YUV422PlanarToRGB24(const TImageHeader& Src, TImageHeader& Dest)
{
    if (Src.Format() != pfYUV422P)
        return;
    if (!HasBytesOfItsSize(Src, pfYUV422P))
        return;
    Dest.SetFormat(pfBGR24, Src.Width(), Src.Height(), 1);
    const int64_t width = Src.Width();
    const int64_t height = Src.Height();
    const int64_t chromaWidth = width / 2;
    const uint8_t* uPlane = Src.Data() + width * height;
    const uint8_t* vPlane = Src.Data() + width * height * 3 / 2;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* luma = Src.Data() + row * width;
        uint8_t* out = Dest.Data() + row * width * 3;
        if (chromaWidth == 0) {
            StoreNeutralRow(out, luma, width);
            continue;
        }
        const uint8_t* u = uPlane + row * chromaWidth;
        const uint8_t* v = vPlane + row * chromaWidth;
        for (int64_t k = 0; k < chromaWidth; ++k) {
            const TChromaTerms chroma = ChromaTerms(u[k], v[k]);
            StorePixel(out + 6 * k, luma[2 * k], chroma);
            StorePixel(out + 6 * k + 3, luma[2 * k + 1], chroma);
        }
        if (width % 2 != 0)
            StorePixel(out + 3 * (width - 1), luma[width - 1], u[chromaWidth - 1], v[chromaWidth - 1]);
    }
}
