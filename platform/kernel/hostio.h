// Host writes through the kernel's fault injection (kernel-internal).
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace kern {

// Writes all of buf unless the disk fills (or a test says it does): returns
// the bytes written, or -1 with errno set when nothing could be written.
ssize_t hostWriteAll(int fd, const void* buf, size_t count);
// True, with errno set, when a test's injected fault makes the directory
// that holds hostPath refuse a change.
bool hostChangeRefused(const std::string& hostPath);
// The same at a position of the file, which leaves the file's own offset
// where it was.
ssize_t hostWriteAllAt(int fd, const void* buf, size_t count, off_t offset);

}  // namespace kern
