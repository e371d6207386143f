/*
 * Turns analysis masks into what is drawn: they are BGR24 pictures whose byte picked by
 * MaskChannel holds a level per pixel. GrowMask widens each level's pixels into squares inside the
 * area's margins. TPredictiveMaskGrid decides from a run of predictive masks which pixels stay,
 * and ClearHidden blacks out the rest. ColouriseMask and BlendMaskOverPicture give levels their
 * palette colours, converting through AsBGR24 first.
 */
#include "results/pictures/MaskOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "results/pictures/PictureUtils.h"

// Offset of the kind's level byte within a 3-byte pixel (0 blue, 1 green, 2 red); -1 means no
// channel, which makes the functions here do nothing, or paint black in ColouriseMask.
int MaskChannel(TZebMask Kind)
{
    switch (Kind) {
    case zebmtLumMask:
    case zebmtPredLumMask:
        return 0;
    case zebmtRedMask:
    case zebmtPredRedMask:
        return 1;
    case zebmtSpatialMask:
    case zebmtPredSpatialMask:
        return 2;
    default:
        return -1;
    }
}

bool IsPredictiveMask(TZebMask Kind)
{
    return Kind == zebmtPredLumMask || Kind == zebmtPredRedMask || Kind == zebmtPredSpatialMask;
}

// Spatial masks never grow; luminance and red ones, predictive or not, grow only from version 0x30
// on.
bool MaskGrows(TZebMask Kind, uint8_t Version)
{
    const bool lumOrRed =
        Kind == zebmtLumMask || Kind == zebmtRedMask || Kind == zebmtPredLumMask || Kind == zebmtPredRedMask;
    return lumOrRed && Version >= 0x30;
}

// Margins are rounded shares of the picture: for aa169 at height 576, 576 / 16 = 36 rows at top
// and bottom; unlisted areas get none.
TMaskMargins MaskMargins(TAnalysisArea Area, int32_t PictureWidth, int32_t PictureHeight)
{
    auto share = [](int32_t size, int divisor) { return int32_t(std::nearbyint(double(size) / divisor)); };
    switch (Area) {
    case aa169:
        return {0, share(PictureHeight, 16)};
    case aa149:
        return {share(PictureWidth, 32), share(PictureHeight, 32)};
    case aa43Cutout:
        return {share(PictureWidth, 16), 0};
    case aa149lb:
        return {0, share(PictureHeight, 28)};
    default:
        return {};
    }
}

// The first mask fixes the grid size, and later masks of other sizes touch only the overlap. A
// pixel is decided once, by the first mask where its value is 0 or at least DefiniteMaskLevel;
// values in between leave it open, and a predictive spatial mask marks every pixel shown for good.
void TPredictiveMaskGrid::Accumulate(const TImageHeader& Mask, TZebMask Kind)
{
    const int channel = MaskChannel(Kind);
    if (!Mask.Data() || Mask.Format() != pfBGR24 || channel < 0)
        return;
    if (FShow.empty()) {
        FWidth = Mask.Width();
        FHeight = Mask.Height();
        FShow.assign(size_t(FWidth) * size_t(FHeight), 0);
        FSeen.assign(FShow.size(), 0);
    }
    const bool showAll = Kind == zebmtPredSpatialMask;
    const int32_t rows = std::min(FHeight, Mask.Height());
    const int32_t columns = std::min(FWidth, Mask.Width());
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* pixel = Mask.Data() + size_t(y) * size_t(Mask.Width()) * 3 + channel;
        uint8_t* show = FShow.data() + size_t(y) * size_t(FWidth);
        uint8_t* seen = FSeen.data() + size_t(y) * size_t(FWidth);
        for (int32_t x = 0; x < columns; ++x, pixel += 3) {
            if (showAll) {
                show[x] = 1;
                seen[x] = 1;
            } else if (!seen[x] && (*pixel >= DefiniteMaskLevel || *pixel == 0)) {
                show[x] = *pixel != 0;
                seen[x] = 1;
            }
        }
    }
}

void TPredictiveMaskGrid::ClearHidden(TImageHeader& Mask) const
{
    if (!Mask.Data() || Mask.Format() != pfBGR24)
        return;
    for (int32_t y = 0; y < Mask.Height(); ++y) {
        uint8_t* pixel = Mask.Data() + size_t(y) * size_t(Mask.Width()) * 3;
        for (int32_t x = 0; x < Mask.Width(); ++x, pixel += 3) {
            const bool shown = y < FHeight && x < FWidth && FShow[size_t(y) * size_t(FWidth) + size_t(x)];
            if (!shown)
                std::memset(pixel, 0, 3);
        }
    }
}

// Half the side of a square of area / divisor, less one, rounded: 720 x 576 from version 0x33
// gives (sqrt(1036.8) - 1) / 2 = 15.6, so 16; standard 1 counts the area twice.
int32_t GrowthRadius(int32_t Width, int32_t Height, uint8_t Version, uint8_t Standard)
{
    const float divisor = Version < 0x33 ? 100.0f : 400.0f;
    const float area = float(int64_t(Width) * Height * (Standard == 1 ? 2 : 1));
    return int32_t(std::lrint((std::sqrt(area / divisor) - 1.0f) / 2.0f));
}

void GrowMask(TImageHeader& Mask, TZebMask Kind, uint8_t Version, uint8_t Standard, double FrameAspect,
    TMaskMargins Margins)
{
    const int channel = MaskChannel(Kind);
    const int32_t w = Mask.Width();
    const int32_t h = Mask.Height();
    if (channel < 0 || !Mask.Data() || Mask.Format() != pfBGR24)
        return;
    const int32_t r = GrowthRadius(w, h, Version, Standard);
    TImageHeader grown(pfBGR24, w, h, 0);
    std::memset(grown.Data(), 0, size_t(grown.DataSize()));

    const uint8_t* source = Mask.Data();
    bool present[256] = {};
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        present[source[i * 3 + channel]] = true;
    // For standard 4 with a frame wider than high, squares of rows above the middle stop before it
    // and those below start at it, so the halves never spread into each other.
    const bool splitAtMiddle = Standard == 4 && FrameAspect > 1.0;
    const int32_t middle = h / 2;
    // Pixels in the margins still spread, but every square is clipped to the rows and columns
    // between them.
    const int32_t firstColumn = Margins.X, lastColumn = w - Margins.X - 1;
    const int32_t firstRow = Margins.Y, lastRow = h - Margins.Y - 1;

    auto fill = [&grown, w](int32_t top, int32_t bottom, int32_t left, int32_t right, uint8_t level) {
        for (int32_t y = top; y <= bottom; ++y)
            std::memset(grown.Data() + (size_t(y) * size_t(w) + size_t(left)) * 3, level,
                size_t(right - left + 1) * 3);
    };
    // Ascending levels, so that higher levels overwrite lower ones; levels no pixel has change nothing.
    for (int level = 1; level < 256; ++level) {
        if (!present[level])
            continue;
        for (int32_t y = 0; y < h; ++y) {
            int32_t top = std::max(y - r, 0);
            int32_t bottom = std::min(y + r, h - 1);
            if (splitAtMiddle) {
                if (y < middle)
                    bottom = std::min(bottom, middle - 1);
                else
                    top = std::max(top, middle);
            }
            top = std::max(top, firstRow);
            bottom = std::min(bottom, lastRow);
            const uint8_t* row = source + size_t(y) * size_t(w) * 3 + channel;
            bool havePrevious = false;
            int32_t previous = 0;
            for (int32_t x = 0; x < w; ++x) {
                if (row[size_t(x) * 3] != level)
                    continue;
                int32_t left = std::max(x - r, 0);
                int32_t right = std::min(x + r, w - 1);
                // The square of the previous pixel of this level already covers up to previous + r.
                if (havePrevious && previous + r >= left)
                    left = std::min(previous + r + 1, w - 1);
                havePrevious = true;
                previous = x;
                left = std::max(left, firstColumn);
                right = std::min(right, lastColumn);
                // With r = 2, level pixels at x 5 and 7 fill columns 3..7 and then only 8..9; a
                // left pushed past right skips the fill.
                if (left <= right && top <= bottom)
                    fill(top, bottom, left, right, uint8_t(level));
            }
        }
    }
    // Assign copies every header field as well, so Mask also ends with grown's flag 0, tag 0 and
    // display size w x h.
    Mask.Assign(&grown);
}

namespace {

// Replaces picture only when AsBGR24 answered with the converted copy rather than picture itself.
void EnsureBGR24(TImageHeader& picture)
{
    TImageHeader converted;
    if (&AsBGR24(picture, converted) == &converted)
        picture.Assign(&converted);
}

// Bytes blue, green, red of a level's colour: black, green, yellow, orange, red, magenta.
const uint8_t* PaletteColour(uint8_t level)
{
    static const uint8_t colours[6][3] = {
        {0, 0, 0},
        {0, 150, 0},
        {0, 150, 150},
        {0, 75, 150},
        {0, 0, 150},
        {150, 0, 150},
    };
    // Levels pair up: 1-2 green, 3-4 yellow, 5-6 orange, 7-8 red, 9 and above magenta.
    return colours[level == 0 ? 0 : std::min((level + 1) / 2, 5)];
}

} // namespace

// Each pixel's own channel byte picks its colour, which overwrites the whole pixel; kinds without
// a channel turn the mask black.
void ColouriseMask(TImageHeader& Mask, TZebMask Kind)
{
    EnsureBGR24(Mask);
    if (!Mask.Data())
        return;
    const int channel = MaskChannel(Kind);
    uint8_t* pixel = Mask.Data();
    const size_t pixels = size_t(Mask.Width()) * size_t(Mask.Height());
    for (size_t i = 0; i < pixels; ++i, pixel += 3)
        std::memcpy(pixel, PaletteColour(channel < 0 ? 0 : pixel[channel]), 3);
}

void BlendMaskOverPicture(
    TImageHeader& Picture, const TImageHeader& Mask, TZebMask Kind, uint8_t Standard, uint8_t Version)
{
    EnsureBGR24(Picture);
    TImageHeader convertedMask;
    const TImageHeader& mask = AsBGR24(Mask, convertedMask);
    const int64_t pw = Picture.Width(), ph = Picture.Height();
    const int64_t mw = mask.Width(), mh = mask.Height();
    if (!Picture.Data() || !mask.Data() || pw <= 0 || ph <= 0 || mw <= 0 || mh <= 0)
        return;
    // Older analyses of standard 3 made their predictive spatial masks at half the picture's scale.
    const int64_t halving = Version < 0x30 && Standard == 3 && Kind == zebmtPredSpatialMask ? 2 : 1;
    // Nearest-neighbour scaling; with halving 2 only the top-left quarter of the mask is read,
    // e.g. a 720-wide picture and mask map x = 719 to column 719 * 720 / 1440 = 359.
    std::vector<size_t> maskColumn(static_cast<size_t>(pw));
    for (int64_t x = 0; x < pw; ++x)
        maskColumn[size_t(x)] = size_t(x * mw / (pw * halving)) * 3;
    for (int64_t y = 0; y < ph; ++y) {
        const uint8_t* maskRow = mask.Data() + size_t(y * mh / (ph * halving)) * size_t(mw) * 3;
        uint8_t* pixel = Picture.Data() + size_t(y) * size_t(pw) * 3;
        for (int64_t x = 0; x < pw; ++x, pixel += 3) {
            // The weights sum to 1024, so the shift gives a rounded grey, lowered by 40; the
            // colour is then added with saturation: white becomes 215, and under green {0, 150, 0}
            // reads 215, 255, 215.
            const int32_t grey =
                std::clamp(((pixel[2] * 218 + pixel[1] * 732 + pixel[0] * 74 + 512) >> 10) - 40, 0, 255);
            const uint8_t* level = maskRow + maskColumn[size_t(x)];
            for (int c = 0; c < 3; ++c)
                pixel[c] = uint8_t(std::min(255, grey + level[c]));
        }
    }
}
