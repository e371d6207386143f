#pragma once
// An append-only array of trivially copyable elements stored in blocks of 2 MiB: an element's address
// never changes while the array grows, and elements sit contiguously within a block (no allocation per
// element). Each block is aligned to 2 MiB and offered to the kernel for a transparent huge page, which
// makes touching fresh memory many times cheaper than faulting it in 4 KiB pages.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include <sys/mman.h>

template <typename T>
class TChunkedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
    static constexpr size_t BlockBytes = size_t(2) << 20;
    static constexpr size_t BlockSize = BlockBytes / sizeof(T);  // elements per block

    // Room in the block list for `count` elements; blocks themselves are allocated as they fill.
    void Reserve(size_t count) { FBlocks.reserve((count + BlockSize - 1) / BlockSize); }
    size_t Size() const { return FSize; }

    T& operator[](size_t index) { return FBlocks[index / BlockSize].get()[index % BlockSize]; }
    const T& operator[](size_t index) const { return FBlocks[index / BlockSize].get()[index % BlockSize]; }

    // Appends a copy and returns it. On an allocation failure (std::bad_alloc) nothing is appended.
    T& Append(const T& value)
    {
        if (FSize == FBlocks.size() * BlockSize)
            FBlocks.push_back(NewBlock());
        T& slot = (*this)[FSize];
        slot = value;
        ++FSize;
        return slot;
    }

    void Clear()
    {
        FBlocks.clear();
        FSize = 0;
    }

    // Calls visit(element) for the elements first .. last-1 in order, one block at a time.
    template <typename Visit>
    void ForEach(size_t first, size_t last, Visit&& visit) const
    {
        while (first < last) {
            const T* block = FBlocks[first / BlockSize].get();
            const size_t inBlock = first % BlockSize;
            const size_t count = std::min(last - first, BlockSize - inBlock);
            for (size_t i = 0; i < count; ++i)
                visit(block[inBlock + i]);
            first += count;
        }
    }

private:
    struct TFreeBlock {
        void operator()(T* block) const { std::free(block); }
    };
    using TBlock = std::unique_ptr<T, TFreeBlock>;

    static TBlock NewBlock()
    {
        void* memory = std::aligned_alloc(BlockBytes, BlockBytes);
        if (!memory)
            throw std::bad_alloc();
        madvise(memory, BlockBytes, MADV_HUGEPAGE);  // a hint; without huge pages it only costs speed
        return TBlock(static_cast<T*>(memory));
    }

    std::vector<TBlock> FBlocks;
    size_t FSize = 0;
};
