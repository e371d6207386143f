/*
 * Holds copies of pictures in a deque, oldest first, with FBytes kept equal to the sum of their
 * DataSize so that Add can evict from the front until the new one fits; Find scans from the
 * oldest.
 */
#include "results/pictures/ImageCache.h"

TZebImageCache::TZebImageCache(size_t CountLimit, int64_t ByteBudget)
    : FCountLimit(CountLimit),
      FByteBudget(ByteBudget)
{
}

const TZebCachedImage* TZebImageCache::Find(int32_t Frame) const
{
    for (const TZebCachedImage& entry : FEntries)
        if (entry.FFrame == Frame)
            return &entry;
    return nullptr;
}

const TZebCachedImage& TZebImageCache::Add(int32_t Frame, const TImageHeader& Image)
{
    if (FEntries.size() > FCountLimit)
        EvictOldest();
    // An empty cache stops the eviction, so a picture larger than the whole budget is still added
    // and leaves Bytes above the budget.
    while (!FEntries.empty() && FBytes + Image.DataSize() > FByteBudget)
        EvictOldest();
    TZebCachedImage& entry = FEntries.emplace_back();
    entry.FFrame = Frame;
    entry.FImage.Assign(&Image);
    FBytes += entry.FImage.DataSize();
    return entry;
}

void TZebImageCache::Clear()
{
    while (!FEntries.empty())
        FEntries.pop_back();
    FBytes = 0;
}

void TZebImageCache::EvictOldest()
{
    FBytes -= FEntries.front().FImage.DataSize();
    FEntries.pop_front();
}
