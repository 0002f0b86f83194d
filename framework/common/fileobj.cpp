/*
 * Carries out file operations by locking a handle's payload for one call, checking that it is a
 * file object, and passing its path or DOS handle to the kernel. The 16-bit and 32-bit reads share
 * one routine, as do the writes. An open stores the DOS handle in the payload and a close resets
 * it, so reads, writes and seeks need an open first, while creating and deleting work from the
 * path alone. Failures with a file object at hand mostly end in its last-result word, which later
 * successes clear in many operations but not in all.
 */
#include "framework/common/fileobj.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/tempname.h"

namespace {

// The kernel's open and create calls return this same value on failure, so one constant serves for
// both tests.
constexpr int16_t CLOSED = kern::DOS_INVALID_HANDLE;
constexpr char TEMP_PREFIX[] = "$QX";

// The payload of a file object for one scope; null for a handle that is no
// file object.
class Locked {
 public:
  // The size word in front of the payload is the test for a file object: a block of any other
  // length is unlocked at once and fo_ stays null. The destructor therefore unlocks exactly what
  // the constructor kept.
  explicit Locked(SizedHandle f) : f_(f) {
    void* p = memLock(f);
    if (p && memLockedSize(p) == sizeof(FileObject))
      fo_ = static_cast<FileObject*>(p);
    else if (p)
      memUnlock(f);
  }
  ~Locked() {
    if (fo_) memUnlock(f_);
  }
  // A copy would unlock the same block a second time.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  FileObject* operator->() const { return fo_; }
  explicit operator bool() const { return fo_ != nullptr; }

  // The path, NUL-terminated whatever the field holds.
  const char* path() {
    // The result points into this Locked and is good only while it lives. A field with no NUL in
    // its 256 bytes loses its last character.
    std::memcpy(path_, fo_->path, sizeof path_);
    path_[sizeof path_ - 1] = '\0';
    return path_;
  }
  // Callers test the Locked for null first, since this writes through fo_.
  ResultCode fail(ResultCode code) {
    fo_->lastResult = code;
    return code;
  }
  // The failure of the kernel call just made, as a result code.
  ResultCode failDos(ResultCode otherwise) { return fail(fileResultOf(kern::lastDosError(), otherwise)); }

 private:
  SizedHandle f_;
  FileObject* fo_ = nullptr;
  char path_[FILE_PATH_SIZE];
};

unsigned dosAccess(int16_t mode) {
  switch (mode) {
    case FILE_OPEN_READ: return kern::DOS_OPEN_READ;
    case FILE_OPEN_WRITE: return kern::DOS_OPEN_WRITE;
    default: return kern::DOS_OPEN_READWRITE;
  }
}

// The last result is cleared before any check, so a read of 0 bytes also leaves it 0.
int32_t readBytes(SizedHandle f, void* buf, int32_t count) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  fo->lastResult = 0;
  if (count < 0 || (count > 0 && buf == nullptr)) return fo.fail(ERR_IO);
  if (count == 0) return 0;
  int32_t n = kern::dosRead(fo->dosHandle, buf, static_cast<uint32_t>(count));
  if (n < 0) return fo.failDos(ERR_IO);
  // With 30 bytes left, a read of 100 returns 30 and the next one gets 0 bytes, which becomes
  // ERR_EOF.
  if (n == 0) return fo.fail(ERR_EOF);
  return n;
}

// Unlike readBytes, this clears the last result only once everything is written, and it passes a
// count of 0 on to the kernel.
int32_t writeBytes(SizedHandle f, const void* buf, int32_t count) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  if (count < 0 || (count > 0 && buf == nullptr)) return fo.fail(ERR_IO);
  int32_t n = kern::dosWrite(fo->dosHandle, buf, static_cast<uint32_t>(count));
  if (n < 0) return fo.failDos(ERR_PERMISSION);
  // If 200 of 512 bytes are stored, the caller gets ERR_DISK_FULL and not the 200.
  if (n < count) return fo.fail(ERR_DISK_FULL);
  fo->lastResult = 0;
  return n;
}

}  // namespace

// The fallback is a parameter because an unlisted error means something different to each
// operation: open passes ERR_NOT_FOUND, write ERR_PERMISSION and close ERR_IO.
ResultCode fileResultOf(uint16_t dosError, ResultCode otherwise) {
  switch (dosError) {
    case kern::DOSERR_FILE_NOT_FOUND:
    case kern::DOSERR_PATH_NOT_FOUND:
    case kern::DOSERR_INVALID_DRIVE: return ERR_NOT_FOUND;
    case kern::DOSERR_ACCESS_DENIED:
    case kern::DOSERR_SHARING_VIOLATION:
    case kern::DOSERR_LOCK_VIOLATION: return ERR_PERMISSION;
    // Only a medium that refuses every write is write-protected; a file
    // or directory the user may not change is a denied access.
    case kern::DOSERR_WRITE_PROTECTED: return ERR_WRITE_PROTECTED;
    case kern::DOSERR_DISK_FULL: return ERR_DISK_FULL;
    case kern::DOSERR_NO_MEMORY: return ERR_NO_MEMORY;
    default: return otherwise;
  }
}

SizedHandle fileNew(const char* path, int16_t callerWord1, int32_t callerLong1, int32_t callerLong2,
                    int16_t callerWord2) {
  if (!path) path = "";
  size_t len = std::strlen(path);
  // A length of 255 still leaves room for the NUL; 256 is refused.
  if (len >= FILE_PATH_SIZE) return 0;
  SizedHandle f = memAlloc(sizeof(FileObject));
  if (f == 0) return 0;
  // Value initialisation zeroes the path's tail and the reserved words, so no leftover memory gets
  // into the record file with the payload.
  FileObject init{};
  init.dosHandle = CLOSED;
  init.lastResult = 0;
  init.callerWord1 = callerWord1;
  init.callerLong1 = callerLong1;
  init.callerWord2 = callerWord2;
  init.callerLong2 = callerLong2;
  init.macType = FILE_DEFAULT_TYPE;
  init.macCreator = FILE_DEFAULT_CREATOR;
  std::memcpy(init.path, path, len + 1);
  MemLock lock(f);
  std::memcpy(lock.get(), &init, sizeof init);
  return f;
}

SizedHandle fileFromPath(const char* path) { return fileNew(path, 0, 0, 0, 0); }

ResultCode fileOpen(SizedHandle f, int16_t mode) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  if (fo->dosHandle != CLOSED) kern::dosClose(fo->dosHandle);
  // Set before the new open, because the failure return below would otherwise leave the number of
  // a handle already given up.
  fo->dosHandle = CLOSED;
  // A reader lets other readers in (two conversions of one source, a copy
  // beside a conversion) and keeps writers out; a writer has the file alone.
  unsigned share = mode == FILE_OPEN_READ ? kern::DOS_SHARE_DENY_WRITE : kern::DOS_SHARE_EXCLUSIVE;
  kern::DosHandle h = kern::dosOpen(fo.path(), dosAccess(mode) | share);
  if (h == CLOSED) return fo.failDos(ERR_NOT_FOUND);
  // Converters read a few bytes at a time: a buffer spares them a system
  // call for each.
  kern::dosSetBuffering(h, kern::DOS_BUFFER_READS);
  fo->dosHandle = h;
  fo->lastResult = 0;
  return 0;
}

ResultCode fileClose(SizedHandle f) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  fo->lastResult = 0;
  if (fo->dosHandle == CLOSED) return 0;
  int rc = kern::dosClose(fo->dosHandle);
  fo->dosHandle = CLOSED;
  // failDos still sees the close's own error here, as nothing since then has called the kernel.
  return rc == 0 ? ResultCode{0} : fo.failDos(ERR_IO);
}

// The count is at most 32,767 and a read returns no more than that, so the narrowing keeps the
// number of bytes intact.
int16_t fileRead(SizedHandle f, void* buf, int16_t count) { return static_cast<int16_t>(readBytes(f, buf, count)); }

int32_t fileReadLong(SizedHandle f, void* buf, int32_t count) { return readBytes(f, buf, count); }

int16_t fileWrite(SizedHandle f, const void* buf, int16_t count) {
  return static_cast<int16_t>(writeBytes(f, buf, count));
}

int32_t fileWriteLong(SizedHandle f, const void* buf, int32_t count) { return writeBytes(f, buf, count); }

// Call this after every fileOpen, which sets the new handle back to buffering reads alone. Both
// flags are passed so that read buffering stays on.
ResultCode fileHoldWrites(SizedHandle f) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  if (kern::dosSetBuffering(fo->dosHandle, kern::DOS_BUFFER_READS | kern::DOS_BUFFER_WRITES) != 0)
    return fo.failDos(ERR_IO);
  return 0;
}

// Success leaves the last-result word as it was, so an earlier failure can still be read there.
ResultCode fileFlush(SizedHandle f) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  if (fo->dosHandle == CLOSED) return 0;
  if (kern::dosFlush(fo->dosHandle) != 0) return fo.failDos(ERR_PERMISSION);
  return 0;
}

ResultCode fileCreate(SizedHandle f, OSType type, OSType creator) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  kern::DosHandle h = kern::dosCreate(fo.path());
  if (h == CLOSED) return fo.failDos(ERR_NOT_FOUND);
  // The new handle is never stored in the object, so writing to the file takes a fileOpen
  // afterwards. Type and creator change only past this point; a failed creation keeps the old
  // ones.
  kern::dosClose(h);
  fo->macType = type;
  fo->macCreator = creator;
  fo->lastResult = 0;
  return 0;
}

ResultCode fileSeek(SizedHandle f, int32_t offset, int16_t origin) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  fo->lastResult = 0;
  if (kern::dosSeek(fo->dosHandle, offset, origin) < 0) return fo.failDos(ERR_IO);
  return 0;
}

// Seeking by 0 from the current place reports the position without moving it. A failure here does
// not reach the last-result word.
int32_t fileTell(SizedHandle f) {
  Locked fo(f);
  if (!fo) return -1;
  return kern::dosSeek(fo->dosHandle, 0, kern::DOS_SEEK_CUR);
}

// Measures by seeking to the end and back: at position 100 of a 5,000-byte file, here is 100, end
// is 5,000, and the last seek restores 100.
int32_t fileSize(SizedHandle f) {
  Locked fo(f);
  if (!fo) return -1;
  int32_t here = kern::dosSeek(fo->dosHandle, 0, kern::DOS_SEEK_CUR);
  if (here < 0) return -1;
  int32_t end = kern::dosSeek(fo->dosHandle, 0, kern::DOS_SEEK_END);
  kern::dosSeek(fo->dosHandle, here, kern::DOS_SEEK_SET);
  return end;
}

ResultCode fileDelete(SizedHandle f) {
  Locked fo(f);
  if (!fo) return ERR_IO;
  if (kern::dosDelete(fo.path()) != 0) return fo.failDos(ERR_IO);
  fo->lastResult = 0;
  return 0;
}

// Either pointer may be null. For a handle that is no file object neither output is written, so
// callers should preset them.
void fileGetMacType(SizedHandle f, OSType* type, OSType* creator) {
  Locked fo(f);
  if (!fo) return;
  if (type) *type = fo->macType;
  if (creator) *creator = fo->macCreator;
}

void fileSetMacType(SizedHandle f, OSType type, OSType creator) {
  Locked fo(f);
  if (!fo) return;
  fo->macType = type;
  fo->macCreator = creator;
}

ResultCode fileLastError(SizedHandle f) {
  Locked fo(f);
  return fo ? fo->lastResult : ERR_IO;
}

bool fileIsOpen(SizedHandle f) {
  Locked fo(f);
  return fo && fo->dosHandle != CLOSED;
}

// Holds no Locked of its own; each call below takes and drops its lock.
int32_t fileReadHead(SizedHandle f, void* buf, int16_t count) {
  bool wasOpen = fileIsOpen(f);
  if (!wasOpen) {
    if (ResultCode r = fileOpen(f, FILE_OPEN_READ)) return r;
  }
  int32_t got = 0;
  // Any failed seek or read counts as 0 bytes, including the ERR_EOF of an empty file. The seek or
  // close that follows clears that code from the last result when it succeeds.
  if (count > 0 && fileSeek(f, 0, FILE_SEEK_START) == 0) got = std::max<int32_t>(0, fileRead(f, buf, count));
  if (wasOpen)
    fileSeek(f, 0, FILE_SEEK_START);
  else
    fileClose(f);
  return got;
}

SizedHandle fileNewTemp() {
  char name[kern::DOS_MAX_PATH + 1];
  if (kern::getTempFileName(TEMP_PREFIX, name, sizeof name) == 0) return 0;
  // This gives 0 for short memory and also for a name longer than 255 characters.
  SizedHandle f = fileFromPath(name);
  if (f == 0) kern::dosDelete(name);  // leave no empty file behind
  return f;
}

SizedHandle fileCreateTemp() {
  SizedHandle f = fileNewTemp();
  if (f != 0) fileOpen(f, FILE_OPEN_READWRITE);
  return f;
}
