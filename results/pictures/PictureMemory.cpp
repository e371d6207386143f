// The allocator settings that keep freed picture buffers in the process.
#include "results/pictures/PictureMemory.h"

#include <malloc.h>

void KeepFreedPictureMemory()
{
    // Blocks below 32 MiB (a few full-HD pictures) come from the heap rather than their own mappings,
    // and up to 32 MiB of free heap stays mapped instead of being trimmed after each free: enough for
    // one paint's pictures, little next to the records of a long set.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
}
