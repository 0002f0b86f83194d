#include "platform/kernel/dosfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/doserror.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/dostime.h"
#include "platform/kernel/faults.h"
#include "platform/kernel/filebuffer.h"
#include "platform/kernel/hostio.h"

namespace kern {
namespace {

// struct tm counts its years from this one.
constexpr int TM_FIRST_YEAR = 1900;

// DOS handles 0..4 are the standard devices; ours start above them.
constexpr int FIRST_HANDLE = 5;
constexpr int MAX_HANDLES = 255;

// An open handle: its host file, and the buffer of a handle that asked for
// one.
struct OpenFile {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  // Open through another handle too: neither is buffered, so each sees the
  // other's writes at once.
  bool shared = false;
  std::unique_ptr<FileBuffer> buffer;
  // Held bytes that never reached the file, once the buffer is gone.
  uint16_t lostWrite = 0;
};

std::vector<OpenFile>& handleTable() {
  static std::vector<OpenFile> files(MAX_HANDLES);
  return files;
}

OpenFile* fileOf(DosHandle h) {
  if (h < FIRST_HANDLE || h >= MAX_HANDLES) return nullptr;
  OpenFile& f = handleTable()[h];
  return f.fd >= 0 ? &f : nullptr;
}

DosHandle failWith(uint16_t code) {
  setDosError(code);
  return DOS_INVALID_HANDLE;
}

// An open's failure: the handle is invalid, the DOS error says why.
DosHandle failOpenErrno() { return failWith(dosErrorFromErrno(errno)); }

int failErrno() {
  setDosError(dosErrorFromErrno(errno));
  return -1;
}

// Sharing follows DOS across programs and within one: an exclusive open
// (or one denying others) holds an exclusive lock, any other a shared one;
// a read that denies only writes shares with other such readers, as the
// compound-file layer's reads do.
bool takeShareLock(int fd, int flags, unsigned mode) {
  unsigned share = mode & DOS_SHARE_MASK;
  bool readOnly = (flags & O_ACCMODE) == O_RDONLY;
  bool shared =
      share == DOS_SHARE_DENY_NONE || share == DOS_SHARE_COMPAT || (readOnly && share == DOS_SHARE_DENY_WRITE);
  return flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
}

// Writes out what the handle's buffer holds, and goes on without one: the
// position stays where the buffer had it.
void dropBuffer(OpenFile& f) {
  if (!f.buffer) return;
  f.buffer->flush();
  f.lostWrite = f.buffer->lostWrite();
  lseek(f.fd, static_cast<off_t>(f.buffer->position()), SEEK_SET);
  f.buffer.reset();
}

// A file opened again while a handle holds it: that handle's bytes reach
// the file before the new one can see it, and neither is buffered from now.
bool markShared(const struct stat& st) {
  bool shared = false;
  for (OpenFile& f : handleTable()) {
    if (f.fd < 0 || f.dev != st.st_dev || f.ino != st.st_ino) continue;
    dropBuffer(f);
    f.shared = shared = true;
  }
  return shared;
}

DosHandle registerFd(int fd, const struct stat& st, bool shared) {
  std::vector<OpenFile>& files = handleTable();
  for (int h = FIRST_HANDLE; h < MAX_HANDLES; ++h) {
    if (files[h].fd < 0) {
      files[h] = OpenFile{fd, st.st_dev, st.st_ino, shared, nullptr, 0};
      return static_cast<DosHandle>(h);
    }
  }
  close(fd);
  return failWith(DOSERR_TOO_MANY_OPEN);
}

// Any held bytes of the handle out, before something asks what the file
// holds; a failure is kept for the handle's next write.
void flushHeld(OpenFile& f) {
  if (f.buffer) f.buffer->flush();
}

DosHandle openHost(const char* path, int flags, unsigned shareMode) {
  std::string host;
  if (!hostPathOf(path, &host)) return DOS_INVALID_HANDLE;
  if ((flags & (O_WRONLY | O_RDWR | O_CREAT)) && hostChangeRefused(host)) return failOpenErrno();
  // Opened without waiting: a named pipe or a device at the name would
  // otherwise hold the open (or the first read) for ever.
  int fd = open(host.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK, DEFFILEMODE);
  // A link at a name being made is never followed: the name is taken.
  if (fd < 0 && errno == ELOOP && (flags & O_NOFOLLOW)) return failWith(DOSERR_ACCESS_DENIED);
  if (fd < 0) return failOpenErrno();
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return failOpenErrno();
  }
  // Only a regular file is a file: a directory, a pipe, a socket or a
  // device is refused, the same way whatever it is. A regular file's reads
  // and writes never wait on O_NONBLOCK, so the flag stays.
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return failWith(DOSERR_ACCESS_DENIED);
  }
  if (!takeShareLock(fd, flags, shareMode)) {
    close(fd);
    return failWith(DOSERR_SHARING_VIOLATION);
  }
  bool shared = markShared(st);
  if (flags & O_TRUNC && ftruncate(fd, 0) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return failOpenErrno();
  }
  return registerFd(fd, st, shared);
}

uint8_t attributesOf(const std::string& name, const struct stat& st) {
  uint8_t a = 0;
  if (S_ISDIR(st.st_mode))
    a |= DOS_ATTR_DIRECTORY;
  else
    a |= DOS_ATTR_ARCHIVE;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) a |= DOS_ATTR_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= DOS_ATTR_HIDDEN;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) a |= DOS_ATTR_SYSTEM;
  return a;
}

struct FindState {
  std::vector<DosFindData> entries;
  size_t next = 0;
};

bool wildMatch(const char* p, const char* n) {
  for (;;) {
    if (*p == '\0') return *n == '\0';
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == '\0') return true;
      for (; *n; ++n)
        if (wildMatch(p, n)) return true;
      return false;
    }
    if (*n == '\0') return false;
    char a = *p, b = *n;
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (*p != '?' && a != b) return false;
    ++p;
    ++n;
  }
}

bool fillNext(DosFindData* found) {
  auto* state = static_cast<FindState*>(found->state);
  if (!state || state->next >= state->entries.size()) {
    setDosError(DOSERR_NO_MORE_FILES);
    return false;
  }
  void* keep = found->state;
  *found = state->entries[state->next++];
  found->state = keep;
  return true;
}

}  // namespace

namespace {

// Writes through io (write, or pwrite from an offset) until all is written
// or the disk is full, with the faults a test injected.
template <typename Io>
ssize_t writeAllThrough(const void* buf, size_t count, Io io) {
  Faults& f = faults();
  if (f.refuseWrites) {
    errno = EACCES;
    return -1;
  }
  size_t allowed = count;
  if (f.writeBytesLeft >= 0) allowed = std::min<size_t>(count, static_cast<size_t>(f.writeBytesLeft));
  size_t done = 0;
  const char* p = static_cast<const char*>(buf);
  while (done < allowed) {
    ssize_t n = io(p + done, allowed - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done == 0 && errno != ENOSPC && errno != EDQUOT) return -1;
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (f.writeBytesLeft >= 0) f.writeBytesLeft -= static_cast<int64_t>(done);
  if (done < count) errno = ENOSPC;
  return static_cast<ssize_t>(done);
}

}  // namespace

ssize_t hostWriteAll(int fd, const void* buf, size_t count) {
  return writeAllThrough(buf, count, [fd](const char* p, size_t n, size_t) { return write(fd, p, n); });
}

ssize_t hostWriteAllAt(int fd, const void* buf, size_t count, off_t offset) {
  return writeAllThrough(buf, count, [fd, offset](const char* p, size_t n, size_t done) {
    return pwrite(fd, p, n, offset + static_cast<off_t>(done));
  });
}

DosHandle dosOpen(const char* path, unsigned mode) {
  int flags;
  switch (mode & DOS_ACCESS_MASK) {
    case DOS_OPEN_READ: flags = O_RDONLY; break;
    case DOS_OPEN_WRITE: flags = O_WRONLY; break;
    case DOS_OPEN_READWRITE: flags = O_RDWR; break;
    default: return failWith(DOSERR_INVALID_ACCESS);
  }
  return openHost(path, flags, mode);
}

DosHandle dosCreate(const char* path) {
  // Truncated only once the sharing lock is held, so a file open elsewhere
  // is never emptied behind its owner's back; never through a link, which
  // would make or empty a file outside the directory named.
  return openHost(path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, DOS_SHARE_COMPAT);
}

DosHandle dosCreateNew(const char* path) {
  return openHost(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, DOS_SHARE_COMPAT);
}

namespace {

// Reads until count bytes, the end or a failure after some bytes came.
int32_t readUnbuffered(int fd, void* buf, uint32_t count) {
  uint32_t done = 0;
  char* p = static_cast<char*>(buf);
  while (done < count) {
    ssize_t n = read(fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done == 0) return failErrno();
      break;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return static_cast<int32_t>(done);
}

}  // namespace

int32_t dosRead(DosHandle h, void* buf, uint32_t count) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  count = std::min<uint32_t>(count, INT32_MAX);
  Faults& fault = faults();
  if (fault.readBytesLeft == 0 && count > 0) return failWith(DOSERR_READ_FAULT);
  if (fault.readBytesLeft > 0) count = static_cast<uint32_t>(std::min<int64_t>(count, fault.readBytesLeft));
  int32_t done = f->buffer ? f->buffer->read(buf, count) : readUnbuffered(f->fd, buf, count);
  if (fault.readBytesLeft > 0 && done > 0) fault.readBytesLeft -= done;
  return done;
}

int32_t dosWrite(DosHandle h, const void* buf, uint32_t count) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  count = std::min<uint32_t>(count, INT32_MAX);
  if (f->buffer) return f->buffer->write(buf, count);
  if (f->lostWrite) return failWith(f->lostWrite);
  ssize_t n = hostWriteAll(f->fd, buf, count);
  if (n < 0) return failErrno();
  if (static_cast<uint32_t>(n) < count) setDosError(DOSERR_DISK_FULL);
  return static_cast<int32_t>(n);
}

namespace {

// The target of a seek from a buffered handle's position; false with the
// DOS error set when the size cannot be had.
bool bufferedTarget(OpenFile& f, int32_t offset, int origin, int64_t* to) {
  int64_t from = f.buffer->position();
  if (origin == DOS_SEEK_SET) {
    from = 0;
  } else if (origin == DOS_SEEK_END) {
    flushHeld(f);
    struct stat st;
    if (fstat(f.fd, &st) != 0) {
      failErrno();
      return false;
    }
    from = st.st_size;
  }
  *to = from + offset;
  return true;
}

}  // namespace

int32_t dosSeek(DosHandle h, int32_t offset, int origin) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  int whence = origin == DOS_SEEK_SET   ? SEEK_SET
               : origin == DOS_SEEK_CUR ? SEEK_CUR
               : origin == DOS_SEEK_END ? SEEK_END
                                        : -1;
  if (whence < 0) return failWith(DOSERR_INVALID_FUNCTION);
  if (f->buffer) {
    int64_t to;
    if (!bufferedTarget(*f, offset, origin, &to)) return -1;
    // A DOS position is 32-bit and never before the start.
    if (to < 0 || to > INT32_MAX) return failWith(DOSERR_INVALID_FUNCTION);
    f->buffer->seek(to);
    return static_cast<int32_t>(to);
  }
  off_t here = lseek(f->fd, 0, SEEK_CUR);
  if (here < 0) return failErrno();
  off_t pos = lseek(f->fd, offset, whence);
  if (pos < 0 || pos > INT32_MAX) {
    // A DOS position is 32-bit and never before the start: the seek is
    // refused and the file stays where it was.
    lseek(f->fd, here, SEEK_SET);
    return failWith(DOSERR_INVALID_FUNCTION);
  }
  return static_cast<int32_t>(pos);
}

int dosClose(DosHandle h) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  uint16_t lost = f->buffer ? f->buffer->flush() : f->lostWrite;
  int fd = f->fd;
  *f = OpenFile{};
  if (close(fd) != 0 && errno != EINTR) return failErrno();
  return lost ? failWith(lost) : 0;
}

int dosSetBuffering(DosHandle h, unsigned how) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  if (how == DOS_UNBUFFERED) {
    dropBuffer(*f);
    return f->lostWrite ? failWith(f->lostWrite) : 0;
  }
  bool hold = (how & DOS_BUFFER_WRITES) != 0;
  if (f->buffer) {
    if (!hold && f->buffer->flush()) return failWith(f->buffer->lostWrite());
    f->buffer->setHoldWrites(hold);
    return 0;
  }
  // Only a regular file opened by this handle alone is buffered; any other
  // goes on to the file directly, which is no failure.
  struct stat st;
  if (f->shared || f->lostWrite || fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  f->buffer = FileBuffer::make(f->fd, hold);
  return 0;
}

int dosFlush(DosHandle h) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  uint16_t lost = f->buffer ? f->buffer->flush() : f->lostWrite;
  return lost ? failWith(lost) : 0;
}

int32_t dosFileLength(DosHandle h) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  flushHeld(*f);
  struct stat st;
  if (fstat(f->fd, &st) != 0) return failErrno();
  return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

int dosCommit(DosHandle h) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  if (int failed = dosFlush(h)) return failed;
  return fsync(f->fd) == 0 ? 0 : failErrno();
}

int dosGetFileTime(DosHandle h, uint16_t* date, uint16_t* time) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  flushHeld(*f);
  struct stat st;
  if (fstat(f->fd, &st) != 0) return failErrno();
  dosTimeFromHost(st.st_mtime, date, time);
  return 0;
}

int dosSetFileTime(DosHandle h, uint16_t date, uint16_t time) {
  OpenFile* f = fileOf(h);
  if (!f) return failWith(DOSERR_INVALID_HANDLE);
  // Held bytes written after the time was set would set it again.
  flushHeld(*f);
  int fd = f->fd;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(dosTimeToHost(date, time));
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return futimens(fd, times) == 0 ? 0 : failErrno();
}

int dosDelete(const char* path) {
  std::string host;
  if (!hostPathOf(path, &host)) return -1;
  struct stat st;
  if (lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failWith(DOSERR_ACCESS_DENIED);
  if (hostChangeRefused(host)) return failErrno();
  return unlink(host.c_str()) == 0 ? 0 : failErrno();
}

int dosRename(const char* from, const char* to) {
  std::string a, b;
  if (!hostPathOf(from, &a) || !hostPathOf(to, &b)) return -1;
  // DOS never replaces: a name held by anything, a link included, stays.
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno == EEXIST ? failWith(DOSERR_ACCESS_DENIED) : failErrno();
}

int dosReplace(const char* from, const char* to) {
  std::string a, b;
  if (!hostPathOf(from, &a) || !hostPathOf(to, &b)) return -1;
  struct stat st;
  if (lstat(b.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failWith(DOSERR_ACCESS_DENIED);
  return rename(a.c_str(), b.c_str()) == 0 ? 0 : failErrno();
}

int dosMakeDir(const char* path) {
  std::string host;
  if (!hostPathOf(path, &host)) return -1;
  if (hostChangeRefused(host)) return failErrno();
  return mkdir(host.c_str(), ACCESSPERMS) == 0 ? 0 : failErrno();
}

int dosMakeNewPrivateDir(const char* path) {
  std::string host;
  if (!hostPathOf(path, &host)) return -1;
  if (hostChangeRefused(host)) return failErrno();
  return mkdir(host.c_str(), S_IRWXU) == 0 ? 0 : failErrno();
}

int dosHoldDir(const char* path, bool alone) {
  std::string host;
  if (!hostPathOf(path, &host)) return -1;
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failWith(errno == ENOENT ? DOSERR_PATH_NOT_FOUND : DOSERR_ACCESS_DENIED);
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
    close(fd);
    return failWith(DOSERR_ACCESS_DENIED);
  }
  if (flock(fd, (alone ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    close(fd);
    return failWith(DOSERR_SHARING_VIOLATION);
  }
  return fd;
}

void dosShareDirHold(int hold) {
  if (hold >= 0) flock(hold, LOCK_SH);
}

void dosReleaseDir(int hold) {
  if (hold >= 0) close(hold);
}

bool dosIsDirectory(const char* path) {
  std::string host;
  struct stat st;
  return hostPathOf(path, &host) && lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int dosMakePrivateDir(const char* path) {
  std::string host;
  if (!hostPathOf(path, &host)) return -1;
  if (mkdir(host.c_str(), S_IRWXU) == 0) return 0;
  if (errno != EEXIST) return failErrno();
  // Opened without following a link, so the checks and the chmod are of
  // the directory itself, not of whatever a name swapped in meanwhile.
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failWith(DOSERR_ACCESS_DENIED);
  struct stat st;
  bool ours = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  if (ours && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && fchmod(fd, S_IRWXU) != 0) ours = false;
  close(fd);
  return ours ? 0 : failWith(DOSERR_ACCESS_DENIED);
}

bool dosSameFile(const char* a, const char* b) {
  std::string ha, hb;
  struct stat sa, sb;
  return hostPathOf(a, &ha) && hostPathOf(b, &hb) && stat(ha.c_str(), &sa) == 0 && stat(hb.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool dosOwnedByUser(const char* path) {
  std::string host;
  struct stat st;
  return hostPathOf(path, &host) && lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

int dosRemoveDir(const char* path) {
  std::string host;
  if (!hostPathOf(path, &host)) return -1;
  return rmdir(host.c_str()) == 0 ? 0 : failErrno();
}

int dosGetAttributes(const char* path) {
  std::string host;
  if (!hostPathOf(path, &host)) return -1;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return failErrno();
  return attributesOf(host.substr(host.rfind('/') + 1), st);
}

bool dosExists(const char* path) {
  std::string host;
  struct stat st;
  // A link that leads nowhere holds its name too.
  return hostPathOf(path, &host) && lstat(host.c_str(), &st) == 0;
}

bool dosIsNotAFile(const char* path) {
  std::string host;
  struct stat st;
  return hostPathOf(path, &host) && stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool dosWildcardMatch(const char* pattern, const char* name) {
  if (wildMatch(pattern, name)) return true;
  // "NAME.*" also finds "NAME" with no extension, and "*.*" finds every name.
  size_t len = std::strlen(pattern);
  if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*') {
    std::string stem(pattern, len - 2);
    return std::strchr(name, '.') == nullptr && wildMatch(stem.c_str(), name);
  }
  return false;
}

int dosFindFirst(const char* pattern, unsigned attrMask, DosFindData* found) {
  *found = DosFindData{};
  // The sizes listed are those of the bytes written so far.
  for (OpenFile& f : handleTable()) flushHeld(f);
  std::string dosPattern = pattern ? pattern : "";
  size_t cut = dosPattern.find_last_of("\\/:");
  std::string dirPart = cut == std::string::npos ? std::string() : dosPattern.substr(0, cut + 1);
  std::string namePart = cut == std::string::npos ? dosPattern : dosPattern.substr(cut + 1);
  if (namePart.empty()) namePart = "*.*";
  std::string dirDos = dirPart.empty() ? std::string(".") : dirPart;
  if (!dirPart.empty() && dirPart.back() == ':') dirDos = dirPart + ".";
  std::string hostDir;
  if (!hostPathOf(dirDos.c_str(), &hostDir)) return -1;

  auto* state = new FindState;
  constexpr unsigned ATTRS_BUT_ARCHIVE =
      DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY;
  if ((attrMask & ATTRS_BUT_ARCHIVE) == DOS_ATTR_VOLUME) {
    constexpr int LETTER_TO_DRIVE = 0x1F;  // 'A' and 'a' to 1, 'B' and 'b' to 2 ...
    int drive = dirPart.size() >= 2 && dirPart[1] == ':' ? (dirPart[0] & LETTER_TO_DRIVE) : currentDrive();
    std::string label = volumeLabel(drive);
    if (!label.empty()) {
      DosFindData d;
      d.attrib = DOS_ATTR_VOLUME;
      std::strncpy(d.name, label.c_str(), sizeof d.name - 1);
      state->entries.push_back(d);
    }
  } else {
    DIR* dir = opendir(hostDir.c_str());
    if (!dir) {
      int err = errno;
      delete state;
      setDosError(err == ENOENT || err == ENOTDIR ? uint16_t{DOSERR_PATH_NOT_FOUND} : dosErrorFromErrno(err));
      return -1;
    }
    bool isRoot = false;
    for (int drive = 1; drive <= DRIVE_COUNT; ++drive)
      if (driveRoot(drive) == hostDir) isRoot = true;
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.size() >= sizeof found->name) continue;
      if (isRoot && (name == "." || name == "..")) continue;
      if (!dosWildcardMatch(namePart.c_str(), name.c_str())) continue;
      struct stat st;
      std::string full = (hostDir == "/" ? "" : hostDir) + "/" + name;
      bool dangling = stat(full.c_str(), &st) != 0;
      // A link that leads nowhere is listed as an empty file: its name is
      // taken, and nothing may be written through it.
      if (dangling && (lstat(full.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))) continue;
      uint8_t a = dangling ? uint8_t{DOS_ATTR_ARCHIVE} : attributesOf(name, st);
      if (dangling) st.st_size = 0;
      // Special entries are found only when the mask asks for them.
      if ((a & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY)) & ~attrMask) continue;
      DosFindData d;
      d.attrib = a;
      d.size = st.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
      dosTimeFromHost(st.st_mtime, &d.date, &d.time);
      std::memcpy(d.name, name.c_str(), name.size() + 1);
      state->entries.push_back(d);
    }
    closedir(dir);
    std::sort(state->entries.begin(), state->entries.end(),
              [](const DosFindData& x, const DosFindData& y) { return std::strcmp(x.name, y.name) < 0; });
  }
  found->state = state;
  if (!fillNext(found)) {
    dosFindClose(found);
    setDosError(DOSERR_FILE_NOT_FOUND);
    return -1;
  }
  return 0;
}

int dosFindNext(DosFindData* found) { return fillNext(found) ? 0 : -1; }

void dosFindClose(DosFindData* found) {
  delete static_cast<FindState*>(found->state);
  found->state = nullptr;
}

int dosDiskFreeSpace(int drive, DosDiskSpace* out) {
  std::string root = driveRoot(drive);
  if (root.empty()) return failWith(DOSERR_INVALID_DRIVE);
  struct statvfs vfs;
  if (statvfs(root.c_str(), &vfs) != 0) return failErrno();
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * unit;
  uint64_t avail = static_cast<uint64_t>(vfs.f_bavail) * unit;
  // Old programs multiply these in 32 bits: above 2 GB report 2 GB, as DOS
  // did, in its largest clusters.
  constexpr uint64_t LIMIT = 0x7FFF8000u;
  constexpr uint32_t SECTOR = 512, BIG_CLUSTER_SECTORS = 64;
  out->bytesPerSector = SECTOR;
  if (total <= LIMIT && unit >= SECTOR && unit % SECTOR == 0) {
    out->sectorsPerCluster = static_cast<uint32_t>(unit / SECTOR);
    out->totalClusters = static_cast<uint32_t>(vfs.f_blocks);
    out->freeClusters = static_cast<uint32_t>(vfs.f_bavail);
  } else {
    constexpr uint64_t cluster = uint64_t{SECTOR} * BIG_CLUSTER_SECTORS;
    out->sectorsPerCluster = BIG_CLUSTER_SECTORS;
    out->totalClusters = static_cast<uint32_t>(std::min<uint64_t>(total, LIMIT) / cluster);
    out->freeClusters = static_cast<uint32_t>(std::min<uint64_t>(avail, LIMIT) / cluster);
  }
  return 0;
}

void dosTimeFromHost(int64_t unixTime, uint16_t* date, uint16_t* time) {
  time_t t = static_cast<time_t>(unixTime);
  struct tm tm {};
  localtime_r(&t, &tm);
  int year = tm.tm_year + TM_FIRST_YEAR;
  if (year < DOS_FIRST_YEAR) {
    // 1 January 1980, the first day DOS can tell
    dosPackDateTime(DosDateTime{DOS_FIRST_YEAR, 1, 1, 0, 0, 0}, date, time);
    return;
  }
  if (year > DOS_LAST_YEAR) year = DOS_LAST_YEAR;
  dosPackDateTime(DosDateTime{year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}, date, time);
}

int64_t dosTimeToHost(uint16_t date, uint16_t time) {
  DosDateTime d = dosUnpackDateTime(date, time);
  struct tm tm {};
  tm.tm_year = d.year - TM_FIRST_YEAR;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = d.hour;
  tm.tm_min = d.minute;
  tm.tm_sec = d.second;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

unsigned dosOpenHandleCount() {
  unsigned n = 0;
  for (const OpenFile& f : handleTable())
    if (f.fd >= 0) ++n;
  return n;
}

}  // namespace kern
