#include "platform/kernel/filebuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/kernel/doserror.h"
#include "platform/kernel/hostio.h"

namespace kern {
namespace {

// Reads until count bytes or the end of the file: the bytes read, or -1
// with errno when the first read fails.
ssize_t readAllAt(int fd, uint8_t* buf, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd, buf + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done == 0) return -1;
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int32_t fail(uint16_t code) {
  setDosError(code);
  return -1;
}

}  // namespace

std::unique_ptr<FileBuffer> FileBuffer::make(int fd, bool holdWrites) {
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return nullptr;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[FILE_BUFFER_SIZE]);
  if (!bytes) return nullptr;
  return std::unique_ptr<FileBuffer>(new FileBuffer(fd, at, holdWrites, std::move(bytes)));
}

FileBuffer::FileBuffer(int fd, int64_t position, bool holdWrites, std::unique_ptr<uint8_t[]> bytes)
    : fd_(fd), pos_(position), hold_(holdWrites), bytes_(std::move(bytes)) {}

uint16_t FileBuffer::flush() {
  if (lost_) return lost_;
  if (!dirty()) return 0;
  size_t n = dirtyEnd_ - dirtyStart_;
  ssize_t written =
      hostWriteAllAt(fd_, bytes_.get() + dirtyStart_, n, static_cast<off_t>(base_) + static_cast<off_t>(dirtyStart_));
  dirtyStart_ = dirtyEnd_ = 0;
  if (written >= 0 && static_cast<size_t>(written) == n) return 0;
  // What did not reach the file is gone; the buffer no longer says what the
  // file holds.
  lost_ = written < 0 ? dosErrorFromErrno(errno) : uint16_t{DOSERR_DISK_FULL};
  fill_ = 0;
  return lost_;
}

// Reads that run on from the buffer's end, or skip less than the last
// refill read, double the next refill up to the whole buffer; after a jump
// it starts small again, so a few bytes read after each seek cost a few
// bytes, not a buffer.
size_t FileBuffer::refillSize(size_t wanted) {
  int64_t end = base_ + static_cast<int64_t>(fill_);
  bool runsOn = pos_ >= end && pos_ - end < static_cast<int64_t>(ahead_);
  ahead_ = runsOn ? std::min(2 * ahead_, FILE_BUFFER_SIZE) : FILE_JUMP_READ;
  return std::max(ahead_, wanted);
}

void FileBuffer::seek(int64_t position) {
  if (dirty() && (position < base_ || position > base_ + static_cast<int64_t>(fill_))) flush();
  pos_ = position;
}

int32_t FileBuffer::read(void* buf, uint32_t count) {
  auto* out = static_cast<uint8_t*>(buf);
  uint32_t done = 0;
  while (done < count) {
    if (pos_ >= base_ && pos_ < base_ + static_cast<int64_t>(fill_)) {
      size_t at = static_cast<size_t>(pos_ - base_);
      size_t take = std::min<size_t>(count - done, fill_ - at);
      std::memcpy(out + done, bytes_.get() + at, take);
      pos_ += static_cast<int64_t>(take);
      done += static_cast<uint32_t>(take);
      continue;
    }
    // The buffer moves: what it holds goes out first. A failure is kept for
    // the next write; the read goes on from the file.
    flush();
    uint32_t left = count - done;
    if (left >= FILE_BUFFER_SIZE) {
      ssize_t n = readAllAt(fd_, out + done, left, pos_);
      if (n < 0) return done ? static_cast<int32_t>(done) : fail(dosErrorFromErrno(errno));
      pos_ += n;
      done += static_cast<uint32_t>(n);
      break;
    }
    ssize_t n = readAllAt(fd_, bytes_.get(), refillSize(left), pos_);
    if (n < 0) {
      fill_ = 0;
      return done ? static_cast<int32_t>(done) : fail(dosErrorFromErrno(errno));
    }
    base_ = pos_;
    fill_ = static_cast<size_t>(n);
    if (n == 0) break;
  }
  return static_cast<int32_t>(done);
}

int32_t FileBuffer::writeThrough(const uint8_t* buf, uint32_t count) {
  ssize_t n = hostWriteAllAt(fd_, buf, count, static_cast<off_t>(pos_));
  if (n < 0) return fail(dosErrorFromErrno(errno));
  // The buffered copy of the bytes written stays the file's.
  int64_t from = std::max(pos_, base_);
  int64_t to = std::min(pos_ + n, base_ + static_cast<int64_t>(fill_));
  if (from < to) std::memcpy(bytes_.get() + (from - base_), buf + (from - pos_), static_cast<size_t>(to - from));
  pos_ += n;
  if (static_cast<uint32_t>(n) < count) setDosError(DOSERR_DISK_FULL);
  return static_cast<int32_t>(n);
}

int32_t FileBuffer::write(const void* buf, uint32_t count) {
  if (lost_) return fail(lost_);
  const auto* in = static_cast<const uint8_t*>(buf);
  if (!hold_) return writeThrough(in, count);
  // Held bytes join the buffer where they continue what it holds and fit;
  // otherwise the buffer goes out and starts again here.
  bool joins = pos_ >= base_ && pos_ <= base_ + static_cast<int64_t>(fill_) &&
               pos_ + count <= base_ + static_cast<int64_t>(FILE_BUFFER_SIZE);
  if (!joins) {
    if (uint16_t code = flush()) return fail(code);
    base_ = pos_;
    fill_ = 0;
    if (count >= FILE_BUFFER_SIZE) return writeThrough(in, count);
  }
  size_t at = static_cast<size_t>(pos_ - base_);
  std::memcpy(bytes_.get() + at, in, count);
  if (!dirty()) {
    dirtyStart_ = at;
    dirtyEnd_ = at + count;
  } else {
    dirtyStart_ = std::min(dirtyStart_, at);
    dirtyEnd_ = std::max(dirtyEnd_, at + count);
  }
  fill_ = std::max(fill_, at + count);
  pos_ += count;
  return static_cast<int32_t>(count);
}

}  // namespace kern
