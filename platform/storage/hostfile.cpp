#include "platform/storage/hostfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/kernel/hostio.h"
#include "platform/storage/storage.h"

namespace kvstg {

Status statusFromErrno(int err, Status otherwise) {
  switch (err) {
    case ENOENT: return STATUS_FILE_NOT_FOUND;
    case ENOTDIR: return STATUS_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return STATUS_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return STATUS_MEDIUM_FULL;
    case EMFILE:
    case ENFILE: return STATUS_TOO_MANY_OPEN_FILES;
    case ENOMEM: return STATUS_INSUFFICIENT_MEMORY;
    case EWOULDBLOCK: return STATUS_SHARE_VIOLATION;
    case EFBIG: return STATUS_TOO_LARGE;
    default: return otherwise;
  }
}

namespace {

// The file's directory exists but not the file: "not found"; a missing
// directory on the way: "path not found".
Status missingStatus(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return STATUS_PATH_NOT_FOUND;
  return STATUS_FILE_NOT_FOUND;
}

Status openStatus(const std::string& path, int err) {
  if (err == ENOENT) return missingStatus(path);
  return statusFromErrno(err, STATUS_READ_FAULT);
}

}  // namespace

Status HostFile::open(const std::string& path, bool forWrite, uint32_t shareMode) {
  close();
  int fd = ::open(path.c_str(), (forWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return openStatus(path, errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return STATUS_ACCESS_DENIED;
  }
  unsigned share = shareMode & MODE_SHARE_MASK;
  bool exclusive = forWrite || share == MODE_SHARE_EXCLUSIVE || share == MODE_SHARE_DENY_READ;
  if (exclusive || share != MODE_SHARE_DENY_NONE) {
    if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      ::close(fd);
      return STATUS_SHARE_VIOLATION;
    }
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  return STATUS_OK;
}

Status HostFile::lockForReplace(const std::string& path) {
  close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      return missingStatus(path) == STATUS_FILE_NOT_FOUND ? STATUS_OK : STATUS_PATH_NOT_FOUND;
    }
    return openStatus(path, errno);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return STATUS_ACCESS_DENIED;
  }
  if (access(path.c_str(), W_OK) != 0) {
    ::close(fd);
    return STATUS_ACCESS_DENIED;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return STATUS_SHARE_VIOLATION;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  return STATUS_OK;
}

Status HostFile::readAt(uint64_t offset, void* buf, size_t count, size_t* got) const {
  *got = 0;
  if (fd_ < 0) return STATUS_READ_FAULT;
  char* p = static_cast<char*>(buf);
  while (*got < count) {
    ssize_t n = pread(fd_, p + *got, count - *got, static_cast<off_t>(offset + *got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return statusFromErrno(errno, STATUS_READ_FAULT);
    }
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return STATUS_OK;
}

void HostFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

Status writeAll(int fd, const void* buf, size_t count) {
  ssize_t n = kern::hostWriteAll(fd, buf, count);
  if (n < 0) return statusFromErrno(errno, STATUS_WRITE_FAULT);
  if (static_cast<size_t>(n) < count) return STATUS_MEDIUM_FULL;
  return STATUS_OK;
}

Status replaceFile(const std::string& path, const std::function<Status(int fd)>& body) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

  struct stat old;
  bool replacing = stat(path.c_str(), &old) == 0;

  std::random_device seed;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[32];
    snprintf(suffix, sizeof suffix, ".kvstg-%08x", static_cast<unsigned>(seed()));
    temp = dir + "." + base + suffix;
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, DEFFILEMODE);
    if (fd < 0 && errno != EEXIST) return openStatus(temp, errno);
  }
  if (fd < 0) return STATUS_ACCESS_DENIED;

  Status status = body(fd);
  if (!failed(status) && replacing) fchmod(fd, old.st_mode & ALLPERMS);
  if (!failed(status) && fsync(fd) != 0) status = statusFromErrno(errno, STATUS_WRITE_FAULT);
  if (::close(fd) != 0 && !failed(status)) status = statusFromErrno(errno, STATUS_WRITE_FAULT);
  if (!failed(status) && rename(temp.c_str(), path.c_str()) != 0) status = statusFromErrno(errno, STATUS_WRITE_FAULT);
  if (failed(status)) unlink(temp.c_str());
  return status;
}

}  // namespace kvstg
