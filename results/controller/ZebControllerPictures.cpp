// The controller's frame pictures: fetched on demand through two caches, and masked with the chosen
// hazard overlay. Everything here runs on the GUI thread.
#include "results/controller/ZebController.h"

#include <algorithm>
#include <vector>

#include "results/files/ZebFileSource.h"
#include "results/pictures/MaskOverlay.h"
#include "results/pictures/PictureUtils.h"

namespace {

// The trace a predictive kind is confirmed by.
int16_t TraceOfKind(const TResultsFrame& frame, TZebMask kind)
{
    switch (kind) {
    case zebmtPredLumMask:
        return frame.Luminance;
    case zebmtPredRedMask:
        return frame.Red;
    default:
        return frame.Spatial;
    }
}

// The frame's mask as pfBGR24 in the mask cache, read (and converted) on a miss; Mask points at the
// cached entry, valid until the cache next changes. -1 for a mask no converter can bring to pfBGR24,
// else the reader's result.
int32_t CachedMask(TzebFileSource& source, TZebImageCache& cache, int32_t frame, const TImageHeader*& mask)
{
    if (const TZebCachedImage* cached = cache.Find(frame)) {
        mask = &cached->FImage;
        return 0;
    }
    TImageHeader fetched;
    const int32_t result = source.GetMask(frame, fetched);
    if (result != 0)
        return result;
    // The overlay reads masks as three bytes a pixel; a format without a converter has no levels to show.
    // A mask already in that format goes into the cache as read.
    TImageHeader converted;
    const TImageHeader& rgb = AsBGR24(fetched, converted);
    if (!rgb.Data())
        return -1;
    mask = &cache.Add(frame, rgb).FImage;
    return 0;
}

} // namespace

int32_t TZebController::GetFrameImage(int32_t Frame, TImageHeader& Image)
{
    if (const TZebCachedImage* cached = FImageCache.Find(Frame)) {
        Image.Assign(&cached->FImage);
        return 0;
    }
    const int32_t result = FFileSource->GetImage(Frame, Image);
    if (result != 0)
        return result; // failures are not cached: the next request tries the file again
    FImageCache.Add(Frame, Image);
    return 0;
}

int32_t TZebController::GetFrameMask(int32_t Frame, TImageHeader& Mask)
{
    const TImageHeader* cached = nullptr;
    const int32_t result = CachedMask(*FFileSource, FMaskCache, Frame, cached);
    if (result == 0)
        Mask.Assign(cached);
    return result;
}

void TZebController::GatherPredictiveMask(int32_t Frame, TZebMask Kind, TPredictiveMaskGrid& Grid)
{
    // One second of frames from this one on, stopping at the end of the set.
    const int32_t window = std::min<int32_t>(FResults->Header().FrameRate, MaxPredictiveMaskFrames);
    const int64_t count = GetFrameCount();
    std::vector<bool> confirmed;
    for (int32_t k = 0; k < window && int64_t(Frame) + k < count; ++k) {
        const TResultsFrame* record = GetFrame(Frame + k);
        if (!record)
            break;
        confirmed.push_back(TraceOfKind(*record, Kind) > PredictiveMaskThreshold);
        // Only read: the cached mask itself is accumulated, without a copy.
        const TImageHeader* mask = nullptr;
        if (CachedMask(*FFileSource, FMaskCache, Frame + k, mask) == 0)
            Grid.Accumulate(*mask, Kind);
    }
    // A spatial pattern must be confirmed within the first half second (inclusive), the others anywhere.
    const size_t confirming = Kind == zebmtPredSpatialMask ? size_t(window / 2 + 1) : size_t(window);
    const auto end = confirmed.begin() + std::ptrdiff_t(std::min(confirming, confirmed.size()));
    if (std::find(confirmed.begin(), end, true) == end)
        Grid = TPredictiveMaskGrid(); // nothing confirmed: no predictive overlay at all
}

int32_t TZebController::GetMaskedFrameImage(int32_t Frame, TImageHeader& Image)
{
    const int32_t pictureResult = GetFrameImage(Frame, Image);
    if (pictureResult != 0)
        return pictureResult;
    const TZebMask kind = FOverlayMask;
    const TMaskMargins margins = MaskMargins(FAnalysisArea, Image.Width(), Image.Height());
    TPredictiveMaskGrid grid;
    if (IsPredictiveMask(kind))
        GatherPredictiveMask(Frame, kind, grid);

    TImageHeader mask;
    const int32_t maskResult = GetFrameMask(Frame, mask);
    if (maskResult != 0)
        return maskResult;
    if (IsPredictiveMask(kind))
        grid.ClearHidden(mask);
    const uint8_t version = FResults->Header().AnalysisAlgorithmVersion;
    if (MaskGrows(kind, version))
        GrowMask(mask, kind, version, FAnalysisStandard, GetFrameAspect(), margins);
    ColouriseMask(mask, kind);
    BlendMaskOverPicture(Image, mask, kind, FAnalysisStandard, version);
    return 0;
}

void TZebController::ReportPictureFailure(int32_t Frame, const std::exception& Error)
{
    FFileSource->ReportUnshownPicture(Frame, Error);
}

bool TZebController::FindCachedImage(int32_t Frame, const TZebCachedImage*& Entry) const
{
    Entry = FImageCache.Find(Frame);
    return Entry != nullptr;
}

bool TZebController::FindCachedMask(int32_t Frame, const TZebCachedImage*& Entry) const
{
    Entry = FMaskCache.Find(Frame);
    return Entry != nullptr;
}

void TZebController::ClearImageCaches()
{
    FImageCache.Clear();
    FMaskCache.Clear();
}

void TZebController::ReadPicturesAgain()
{
    ClearImageCaches();
    ++FPicturesGeneration;
}

double TZebController::GetFrameAspect() const
{
    const TResultsFileHeader& header = FResults->Header();
    return header.FrameHeight == 0 ? 0.0 : double(header.FrameWidth) / header.FrameHeight;
}

bool TZebController::HasCrop2() const
{
    const TResultsFileHeader& h = FResults->Header();
    return h.CropTop2 != 0 || h.CropBottom2 != 0 || h.CropLeft2 != 0 || h.CropRight2 != 0;
}

bool TZebController::HasCrop3() const
{
    const TResultsFileHeader& h = FResults->Header();
    return h.CropTop3 != 0 || h.CropBottom3 != 0 || h.CropLeft3 != 0 || h.CropRight3 != 0;
}
