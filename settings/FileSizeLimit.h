#pragma once
// The process's file-size limit (RLIMIT_FSIZE): a write past it fails as a write, it does not end the
// program.

// Makes a write past the process's file-size limit fail like any other write (the results writer's
// "Stream write error", a settings file that cannot be written) instead of ending the program with
// SIGXFSZ midway through a file. A program calls it once at start.
void IgnoreFileSizeLimitSignal();
