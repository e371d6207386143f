/*
 * Ignores SIGXFSZ, so a write past the file-size limit fails instead.
 */
#include "settings/FileSizeLimit.h"

#include <csignal>

// With SIGXFSZ ignored, such a write returns EFBIG.
void IgnoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }
