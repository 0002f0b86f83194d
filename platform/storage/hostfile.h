// Host file access of the engine: an open source file under a sharing lock,
// positioned reads, and whole-file replacement through a temporary file in
// the same directory. Engine-internal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/storage/status.h"

namespace kvstg {

// Storage status for a host errno seen while opening, reading or writing.
Status statusFromErrno(int err, Status otherwise);

class HostFile {
 public:
  HostFile() = default;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile() { close(); }

  // Opens an existing file; write access is tested but all writing goes
  // through replace(). Sharing: an open for writing or denying reads holds
  // the file exclusively, a read denying writes shares it with other readers.
  Status open(const std::string& path, bool forWrite, uint32_t shareMode);
  // Takes the lock on an existing file about to be replaced by a new one.
  // A missing file is fine (nothing to lock).
  Status lockForReplace(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  uint64_t size() const { return size_; }
  // Reads exactly count bytes at offset unless the file ends first; *got
  // tells how many arrived.
  Status readAt(uint64_t offset, void* buf, size_t count, size_t* got) const;
  void close();

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Writes a new file at path: a temporary beside it is filled by body and
// renamed over path only when every write succeeded (and reached the disk);
// otherwise the temporary is removed and path is untouched. A replaced file's
// permission bits carry over.
Status replaceFile(const std::string& path, const std::function<Status(int fd)>& body);

// Writes all bytes to fd (through the kernel's fault injection).
Status writeAll(int fd, const void* buf, size_t count);

}  // namespace kvstg
