// The allocator settings that keep freed picture buffers in the process.
#include "results/pictures/PictureMemory.h"

#include <malloc.h>

void KeepFreedPictureMemory()
{
    // Blocks below 64 MiB come from the heap rather than their own mappings, and up to 256 MiB of free
    // heap stays mapped instead of being trimmed after each free.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}
