#pragma once
// An append-only array of trivially copyable elements stored in blocks of 2 MiB: an element's address
// never changes while the array grows, and elements sit contiguously within a block (no allocation per
// element). Each block is aligned to 2 MiB and offered to the kernel for a transparent huge page, which
// makes touching fresh memory many times cheaper than faulting it in 4 KiB pages. Blocks are mapped in
// regions of a doubling number of blocks (up to MaxRegionBlocks): mapping and unmapping cost per region,
// while untouched blocks of a region cost no memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include <sys/mman.h>

template <typename T> class TChunkedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
    static constexpr size_t BlockBytes = size_t(2) << 20;
    static constexpr size_t BlockSize = BlockBytes / sizeof(T); // elements per block

    // Room in the block list for `count` elements; blocks themselves are allocated as they fill.
    void Reserve(size_t count) { FBlocks.reserve((count + BlockSize - 1) / BlockSize); }
    size_t Size() const { return FSize; }

    T& operator[](size_t index) { return FBlocks[index / BlockSize][index % BlockSize]; }
    const T& operator[](size_t index) const { return FBlocks[index / BlockSize][index % BlockSize]; }

    // Room after the last element for up to `wanted` more, contiguous within one block (allocated here
    // when the last one is full, std::bad_alloc on failure): where it starts and how many fit. Nothing
    // counts as appended until Extend.
    T* SpaceAtEnd(size_t wanted, size_t& room)
    {
        if (FSize == FBlocks.size() * BlockSize)
            AddBlock();
        room = std::min(wanted, BlockSize - FSize % BlockSize);
        return &(*this)[FSize];
    }
    // Counts the first `count` elements of the space given by SpaceAtEnd as appended.
    void Extend(size_t count) { FSize += count; }

    void Clear()
    {
        FBlocks.clear();
        FRegions.clear();
        FSpareBlocks = 0;
        FSize = 0;
    }

    // Calls visit(items, count) for the elements first .. last-1, in order, once per block they lie in;
    // `count` is at most BlockSize.
    template <typename Visit> void ForEachSpan(size_t first, size_t last, Visit&& visit) const
    {
        while (first < last) {
            const size_t inBlock = first % BlockSize;
            const size_t count = std::min(last - first, BlockSize - inBlock);
            visit(FBlocks[first / BlockSize] + inBlock, count);
            first += count;
        }
    }

private:
    static constexpr size_t MaxRegionBlocks = 16;

    struct TUnmap {
        size_t Bytes;
        void operator()(void* region) const { munmap(region, Bytes); }
    };
    using TRegion = std::unique_ptr<void, TUnmap>;

    // Takes the next block of the last region, mapping a new region when it has none left.
    void AddBlock()
    {
        if (FSpareBlocks == 0) {
            const size_t blocks = std::min(MaxRegionBlocks, std::max<size_t>(1, FBlocks.size()));
            FRegions.push_back(MapRegion(blocks));
            FSpareBlocks = blocks;
        }
        const TRegion& region = FRegions.back();
        const size_t blocks = region.get_deleter().Bytes / BlockBytes;
        FBlocks.push_back(
            reinterpret_cast<T*>(static_cast<char*>(region.get()) + (blocks - FSpareBlocks) * BlockBytes));
        --FSpareBlocks; // only now: when the push fails, the block stays spare
    }

    // A mapping of `blocks` blocks aligned to BlockBytes; std::bad_alloc when there is no memory.
    static TRegion MapRegion(size_t blocks)
    {
        const size_t bytes = blocks * BlockBytes;
        // Map one block more than needed and cut the unaligned ends off.
        void* mapped =
            mmap(nullptr, bytes + BlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
        const uintptr_t aligned = (start + BlockBytes - 1) & ~uintptr_t(BlockBytes - 1);
        if (aligned > start)
            munmap(mapped, aligned - start);
        if (const size_t tail = start + BlockBytes - aligned; tail > 0)
            munmap(reinterpret_cast<void*>(aligned + bytes), tail);
        void* region = reinterpret_cast<void*>(aligned);
        madvise(region, bytes, MADV_HUGEPAGE); // a hint; without huge pages it only costs speed
        return TRegion(region, TUnmap{bytes});
    }

    std::vector<T*> FBlocks;
    std::vector<TRegion> FRegions;
    size_t FSpareBlocks = 0; // blocks of the last region not handed out yet
    size_t FSize = 0;
};
