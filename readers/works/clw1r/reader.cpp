// The buffered byte reader every read of a document goes through. It keeps
// its own position and sets the file pointer from it before each refill, so
// a copy of it can read ahead elsewhere and the original carries on where
// it was.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/works/clw1r/clw1r.h"
#include "sheets/lotus/common/records.h"

namespace {

void seekFile(SizedHandle file, int32_t offset) {
  if (fileSeek(file, offset, FILE_SEEK_START) != 0) {
    ResultCode r = fileLastError(file);
    rdrThrow(r != 0 ? r : ERR_IO);
  }
}

int readByteOf(void* source) { return clw1ReadByte(static_cast<ClwByteReader*>(source)); }

}  // namespace

void clw1ReaderInit(ClwByteReader* r, SizedHandle file, int32_t offset) {
  r->file = file;
  seekFile(file, offset);
  clw1ReaderSeek(r, offset);
}

void clw1ReaderSeek(ClwByteReader* r, int32_t offset) {
  r->position = offset;
  r->index = 0;
  r->count = 0;
}

int clw1ReadByte(ClwByteReader* r) {
  if (r->index >= r->count) {
    // Past the end nothing is read again; the position still moves on.
    if (r->position >= clw1State().fileSize) {
      r->count = 0;
      r->index = 0;
      ++r->position;
      return -1;
    }
    seekFile(r->file, r->position);
    int16_t got = fileRead(r->file, r->buffer, CLW1_BUFFER_SIZE);
    r->count = got;
    r->index = 0;
  }
  ++r->position;
  if (r->count <= 0) return -1;
  return r->buffer[r->index++];
}

void clw1ReadBytes(ClwByteReader* r, uint8_t* destination, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (r->index < r->count) {
      // The rest of the buffer in one copy.
      int32_t n = r->count - r->index;
      if (n > count - i) n = count - i;
      std::memcpy(destination + i, r->buffer + r->index, static_cast<size_t>(n));
      r->index = static_cast<int16_t>(r->index + n);
      r->position += n;
      i += n - 1;
      continue;
    }
    destination[i] = static_cast<uint8_t>(clw1ReadByte(r));
  }
}

int32_t clw1SkipBytes(ClwByteReader* r, int32_t count) {
  if (count <= 0) return 0;
  int32_t inside = clw1State().fileSize - r->position;
  if (inside < 0) inside = 0;
  if (inside > count) inside = count;
  int32_t buffered = r->count - r->index;
  if (buffered > 0 && count <= buffered) {
    r->index = static_cast<int16_t>(r->index + count);
    r->position += count;
  } else {
    // Past the end every position reads the same; stopping just beyond it
    // keeps the position from running over.
    int64_t to = int64_t{r->position} + count;
    clw1ReaderSeek(r, static_cast<int32_t>(std::min<int64_t>(to, int64_t{clw1State().fileSize} + 1)));
  }
  return inside;
}

uint16_t clw1ReadWord(ClwByteReader* r) { return ssFetchWord(readByteOf, r, LotByteOrder::HighFirst); }

uint32_t clw1ReadLong(ClwByteReader* r) {
  uint8_t b[4];
  clw1ReadBytes(r, b, 4);
  return be32(b);
}
