#include "platform/hfs/unit.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/settings.h"

namespace hfs {

namespace {

// The lock of a unit held open: alone for a writer, shared for a reader; a
// writer that finds readers takes a shared one. Whether it got one, and
// whether it must only read.
bool lockUnit(int fd, bool writable, bool* sharedOnly) {
  *sharedOnly = false;
  if (writable && flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) return false;
  *sharedOnly = writable;
  return true;
}

// What a failed look at the unit's name means: no disk in it (nothing at
// the name, no medium), or a unit that cannot be used.
UnitOpen missingOrFailed() {
  return errno == ENOENT || errno == ENOMEDIUM || errno == ENXIO ? UnitOpen::NO_DISK : UnitOpen::FAILED;
}

// An image's write protection: its permission bits, for this user.
bool imageReadOnly(const std::string& path, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

}  // namespace

bool UnitDevice::heldAgain(const std::string& device) {
  // A process forked since shares the descriptor and its lock: it is
  // another program, and opens its own.
  if (fd_ < 0 || !held_ || device_ || sharedOnly_ || device != path_ || holder_ != getpid()) return false;
  struct stat open, named;
  if (fstat(fd_, &open) != 0 || stat(device.c_str(), &named) != 0) return false;
  // Another file under the name, or its protection changed: opened anew.
  if (open.st_dev != named.st_dev || open.st_ino != named.st_ino) return false;
  if (imageReadOnly(device, named) != readOnly_) return false;
  size_ = static_cast<uint64_t>(open.st_size);
  return true;
}

UnitOpen UnitDevice::open(int unit, bool held) {
  const std::string& device = kern::settingFloppyDevice(unit);
  if (held && heldAgain(device)) return UnitOpen::OK;
  close();
  if (device.empty()) return UnitOpen::NO_UNIT;
  path_ = device;
  // A unit is an image file or a block device. Anything else (a named pipe
  // would hold the open for ever) is not opened; an image is opened without
  // waiting, in case the name changed since, a device as it asks to be.
  struct stat named;
  if (::stat(device.c_str(), &named) != 0) return missingOrFailed();
  if (!S_ISREG(named.st_mode) && !S_ISBLK(named.st_mode)) return UnitOpen::FAILED;
  const int noWait = S_ISREG(named.st_mode) ? O_NONBLOCK : 0;
  int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC | noWait);
  if (fd < 0) return missingOrFailed();
  struct stat st;
  if (fstat(fd, &st) != 0) {
    ::close(fd);
    return UnitOpen::FAILED;
  }
  bool ro = false;
  uint64_t size = 0;
  if (S_ISREG(st.st_mode)) {
    ro = imageReadOnly(device, st);
    size = static_cast<uint64_t>(st.st_size);
  } else if (S_ISBLK(st.st_mode)) {
    int flag = 0;
    if (ioctl(fd, BLKROGET, &flag) != 0) flag = 1;
    ro = flag != 0 || access(device.c_str(), W_OK) != 0;
    if (ioctl(fd, BLKGETSIZE64, &size) != 0) size = 0;
  } else {
    ::close(fd);
    return UnitOpen::FAILED;
  }
  if (!ro) {
    int rw = ::open(device.c_str(), O_RDWR | O_CLOEXEC | noWait);
    if (rw < 0) {
      ro = true;
    } else {
      ::close(fd);
      fd = rw;
    }
  }
  if (held && !lockUnit(fd, !ro, &sharedOnly_)) {
    ::close(fd);
    return UnitOpen::BUSY;
  }
  fd_ = fd;
  held_ = held;
  holder_ = getpid();
  device_ = S_ISBLK(st.st_mode);
  readOnly_ = ro;
  size_ = size;
  return UnitOpen::OK;
}

void UnitDevice::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_ = false;
  device_ = false;
  readOnly_ = false;
  sharedOnly_ = false;
  size_ = 0;
}

namespace {

// Moves all count bytes at offset through io (pread or pwrite), again
// after an interruption or a short transfer; false when one moves nothing.
template <typename Byte, typename Io>
bool transferAll(int fd, uint64_t offset, Byte* p, size_t count, Io io) {
  while (count > 0) {
    ssize_t n = io(fd, p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool UnitDevice::read(uint64_t offset, void* buf, size_t count) const {
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return false;
  return transferAll(fd_, offset, static_cast<uint8_t*>(buf), count, ::pread);
}

bool UnitDevice::write(uint64_t offset, const void* buf, size_t count) {
  if (fd_ < 0 || readOnly_ || offset > size_ || count > size_ - offset) return false;
  return transferAll(fd_, offset, static_cast<const uint8_t*>(buf), count, ::pwrite);
}

bool UnitDevice::sync() { return fd_ >= 0 && (!device_ || fdatasync(fd_) == 0); }

}  // namespace hfs
