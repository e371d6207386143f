#pragma once
// Frame pictures of one to six megabytes are decoded, converted and scaled into fresh buffers on every
// paint. By default the allocator hands such blocks back to the system when they are freed, and every
// paint then pays for the system to map and clear them again (most of a replay step's time). Keeping
// freed memory in the process for reuse makes a replay step several times faster.
void KeepFreedPictureMemory();
