#pragma once
// Writing a file whole or not at all. A file rewritten in place is left cut short by a crash, a full disk
// or a second program writing it at the same time. Instead, the new bytes go to a new file in the same
// folder, which is flushed to the disk and then renamed over the old file: a reader finds the old file or
// the new one, whole, and a write that fails leaves the old file as it was.
//
// What a killed writer leaves does not stay. Where the file system allows, the new file is made without
// a name (O_TMPFILE), so that a writer killed while it writes leaves nothing; only once complete does it
// get a short temporary name (TemporaryFileName), just before the rename. Elsewhere it has that name from
// the start. A writer killed while its file has a temporary name leaves it behind: every write removes
// such leftovers from the folder it writes in, and those of earlier versions too
// ("<file name>.tmp<process id>-<n>" beside the file replaced), once the process that made them is gone
// and they have not changed for a minute. A writer in another PID namespace (a container sharing the
// folder) seems gone; the age alone keeps its file, which it is about to rename, from being taken away.
#include <sys/types.h>

#include <string>
#include <string_view>

// Replaces FileName by a file holding Bytes; where FileName is a symbolic link, the file it points to is
// replaced and the link stays. Only a regular file this process can open for writing is replaced, or a
// new one made where there is none: never a FIFO, a device or a folder, nor a file the user may read
// but not write (although a rename in a folder the user may write would go through). The new file has
// the old one's permission bits, and its owner and group as far as this process may give them away; a
// new file gets 0666 less the umask. False when FileName may not be replaced or a step fails: FileName
// is then as it was, and no temporary file is left.
bool ReplaceFileWhole(const std::string& FileName, std::string_view Bytes);

// The temporary name process Pid gives a new file in the folder of the file it replaces,
// ".kzeb-<Pid>-<Attempt>.tmp"; Attempt counts the names found taken already. Short, so that a file of
// any name the system allows can be replaced.
std::string TemporaryFileName(pid_t Pid, unsigned Attempt);
