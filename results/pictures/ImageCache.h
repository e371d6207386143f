#pragma once
// The controller's caches of decoded frame pictures and masks: entries in the order they were added,
// the oldest going first once the cache holds more than CountLimit entries or the next entry would
// pass the byte budget, whatever was used since. Entries are never refreshed.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "results/pictures/ImageHeader.h"

struct TZebCachedImage {
    int32_t FFrame = 0;
    TImageHeader FImage;
};

class TZebImageCache {
public:
    // More than this many entries: the oldest goes before the next is added (so at most 513 are held).
    static constexpr size_t ControllerImageCacheLimit = 512;
    // The bytes of pictures one cache holds at most; together the picture and the mask cache stay under
    // 1 GiB, also for full-HD pictures (75 of 1920 x 1080 x 3 bytes each).
    static constexpr int64_t ControllerImageCacheBytes = int64_t(448) << 20;

    explicit TZebImageCache(
        size_t CountLimit = ControllerImageCacheLimit, int64_t ByteBudget = ControllerImageCacheBytes);

    // The first entry for Frame, from the oldest; null when there is none.
    const TZebCachedImage* Find(int32_t Frame) const;
    // Appends a copy of Image for Frame, after evicting the oldest entries the limits require, and
    // returns the new entry (valid until the entry is evicted or the cache cleared).
    const TZebCachedImage& Add(int32_t Frame, const TImageHeader& Image);
    // Frees every entry, from the last to the first.
    void Clear();

    size_t Count() const { return FEntries.size(); }
    int64_t Bytes() const { return FBytes; }

private:
    void EvictOldest();

    size_t FCountLimit;
    int64_t FByteBudget;
    int64_t FBytes = 0;
    std::deque<TZebCachedImage> FEntries;
};
