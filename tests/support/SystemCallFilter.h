#pragma once
// The system as a child process of a test (ChildProcess.h) sees it through a filter of its system calls:
// a file system that makes no unnamed temporary files, no /proc to name them through, or a kill at a
// chosen moment of a write. A filter
// stays for the rest of the process, so it is only ever installed in a child. Each returns false where
// the machine allows no filter (another processor, or filters forbidden): the test skips.

// Opening a file with O_TMPFILE fails with EOPNOTSUPP, as on a file system that does not offer it.
bool RefuseUnnamedTemporaryFiles();

// Giving a file another name (a hard link) fails with ENOENT, as linking an open file by its
// /proc/self/fd name does where /proc is not mounted.
bool RefuseLinkingByName();

// Renaming a file ends the process at once (SIGSYS, without a core file), as a kill between writing a
// new file and renaming it into place would.
bool KillAtRename();

// Whether this machine allows the filters above; the test's skip message says why not.
bool SystemCallFiltersAvailable();
