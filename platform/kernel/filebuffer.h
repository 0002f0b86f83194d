// The buffer of one DOS handle on a regular file (kernel-internal). Reads
// come from it, filled in large reads while they run on through the file
// and in small ones after a jump; when the handle holds its writes they
// collect in it too, and reach the file at a flush: when the buffer must move,
// at a seek that leaves it, before a size query, and at close. The handle's
// position lives here, so a seek costs no system call.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kern {

inline constexpr size_t FILE_BUFFER_SIZE = 64 * 1024;
// What a refill reads after a jump: a few records' worth.
inline constexpr size_t FILE_JUMP_READ = 4 * 1024;

class FileBuffer {
 public:
  // A buffer for fd, whose position is taken from it; null when memory is
  // short (the handle then goes to the file directly).
  static std::unique_ptr<FileBuffer> make(int fd, bool holdWrites);

  // Bytes read (all asked for unless the file ends), or -1 with the DOS
  // error set.
  int32_t read(void* buf, uint32_t count);
  // Bytes taken (fewer when the disk fills on the way), or -1 with the DOS
  // error set: also when held bytes written before could not be stored.
  int32_t write(const void* buf, uint32_t count);
  int64_t position() const { return pos_; }
  // Moves the position; held bytes go out when it leaves the buffer.
  void seek(int64_t position);
  // Writes out the held bytes: 0, or the DOS error of the failure. A failure
  // is kept: every later write and flush reports it again.
  uint16_t flush();
  // The kept failure of held bytes that never reached the file, or 0.
  uint16_t lostWrite() const { return lost_; }
  bool holdsWrites() const { return hold_; }
  void setHoldWrites(bool hold) { hold_ = hold; }

 private:
  FileBuffer(int fd, int64_t position, bool holdWrites, std::unique_ptr<uint8_t[]> bytes);
  bool dirty() const { return dirtyEnd_ > dirtyStart_; }
  // Writes straight to the file at the position, keeping the buffered copy
  // of those bytes current.
  int32_t writeThrough(const uint8_t* buf, uint32_t count);
  // The bytes the refill at the position reads, at least wanted.
  size_t refillSize(size_t wanted);

  int fd_;
  int64_t pos_;
  bool hold_;
  std::unique_ptr<uint8_t[]> bytes_;
  int64_t base_ = 0;                      // the file position of bytes_[0]
  size_t fill_ = 0;                       // bytes_[0 .. fill_) hold the file's bytes from base_
  size_t dirtyStart_ = 0, dirtyEnd_ = 0;  // held bytes not yet written
  size_t ahead_ = FILE_BUFFER_SIZE;       // what the last refill read
  uint16_t lost_ = 0;
};

}  // namespace kern
