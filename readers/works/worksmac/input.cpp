// The byte source every read goes through: a 512-byte buffer over the file
// at a running position that counts each byte asked for, so that a file
// shorter than its counts ends quietly in bytes of -1.
#include <algorithm>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/works/worksmac/worksmac.h"

namespace {

void refill() {
  WksmState& s = wksm;
  s.index = 0;
  s.fill = 0;
  if (s.position >= s.fileSize) return;
  if (fileSeek(s.file, static_cast<int32_t>(s.position), FILE_SEEK_START) != 0) {
    ResultCode r = fileLastError(s.file);
    rdrThrow(r != 0 ? r : ERR_IO);
  }
  int64_t want = std::min<int64_t>(WKSM_BUFFER_SIZE, s.fileSize - s.position);
  int16_t got = fileRead(s.file, s.buffer, static_cast<int16_t>(want));
  if (got < 0 && got != ERR_EOF) rdrThrow(got);
  s.fill = std::max<int16_t>(got, 0);
}

}  // namespace

int16_t wksmNextByte() {
  WksmState& s = wksm;
  if (s.index >= s.fill) refill();
  ++s.position;
  if (s.index >= s.fill) {
    s.fill = 0;  // past the end: the next call looks again at the new position
    return -1;
  }
  return s.buffer[s.index++];
}

int64_t wksmTell() { return wksm.position; }

void wksmSeek(int64_t position) {
  wksm.position = position;
  wksm.index = wksm.fill = 0;
}

bool wksmAtEnd() { return wksm.position >= wksm.fileSize; }

int16_t wksmReadWordBE() {
  uint8_t b[2];
  wksmReadBytes(b, 2);
  return static_cast<int16_t>(be16(b));
}

int32_t wksmReadLongBE() {
  uint8_t b[4];
  wksmReadBytes(b, 4);
  return static_cast<int32_t>(be32(b));
}

void wksmSkipLong(int64_t count) {
  if (count <= 0) return;
  WksmState& s = wksm;
  if (count <= s.fill - s.index) {
    s.index = static_cast<int16_t>(s.index + count);
    s.position += count;
    return;
  }
  // Past the end every byte reads alike; the position stops just beyond it.
  wksmSeek(std::min(s.position + count, s.fileSize + 1));
}

void wksmReadBytes(uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(wksmNextByte());
}
