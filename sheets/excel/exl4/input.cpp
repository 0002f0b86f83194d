// The source file read a buffer at a time, and its records.
#include <algorithm>
#include <cstring>

#include "framework/sheet/hooks.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/exl4/exl4.h"

namespace {

uint8_t readByte(Biff4ReaderContext* c) {
  if (c->bufferPos >= c->bufferFill) {
    int16_t got = fileRead(c->file, c->buffer, BIFF4_INPUT_SIZE);
    if (got <= 0) {
      ResultCode error = fileLastError(c->file);
      ssThrow(got < 0 ? got : error < 0 ? error : ERR_EOF);
    }
    c->bufferFill = got;
    c->bufferPos = 0;
  }
  return c->buffer[c->bufferPos++];
}

// n bytes into out (null: passed over), a buffer's part at a time.
void take(Biff4ReaderContext* c, uint8_t* out, int n) {
  while (n > 0) {
    if (c->bufferPos >= c->bufferFill) {
      // One byte through readByte refills the buffer, or throws at the end.
      uint8_t byte = readByte(c);
      if (out) *out++ = byte;
      --n;
      continue;
    }
    int part = std::min<int>(n, c->bufferFill - c->bufferPos);
    if (out) {
      std::memcpy(out, c->buffer + c->bufferPos, static_cast<size_t>(part));
      out += part;
    }
    c->bufferPos += part;
    n -= part;
  }
}

uint16_t readWord(Biff4ReaderContext* c) {
  uint8_t low = readByte(c);
  return static_cast<uint16_t>(low | readByte(c) << 8);
}

}  // namespace

void biff4ReadRecord(Biff4ReaderContext* c) {
  XlsRecord& r = c->record;
  r.number = readWord(c);
  uint16_t stated = readWord(c);
  // What the buffer cannot hold is passed over.
  uint16_t kept = stated < XLS_RECORD_SIZE ? stated : uint16_t{XLS_RECORD_SIZE};
  take(c, r.data, kept);
  r.length = kept;
  take(c, nullptr, stated - kept);
  c->haveRecord = 1;
}

void biff4Rewind(Biff4ReaderContext* c) {
  if (ResultCode sought = fileSeek(c->file, 0, FILE_SEEK_START)) ssThrow(sought);
  c->bufferPos = c->bufferFill = 0;
  c->haveRecord = 0;
  c->atEof = 0;
  c->record.number = 0;
  c->record.length = 0;
}
