// The source file read a buffer at a time, and its records.
#include <algorithm>
#include <cstring>

#include "framework/sheet/hooks.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/exl4/exl4.h"

namespace {

// The buffer filled with the file's next bytes; throws at the file's end
// or a read error.
void refill(Biff4ReaderContext* c) {
  int16_t got = fileRead(c->file, c->buffer, BIFF4_INPUT_SIZE);
  if (got <= 0) {
    ResultCode error = fileLastError(c->file);
    ssThrow(got < 0 ? got : error < 0 ? error : ERR_EOF);
  }
  c->bufferFill = got;
  c->bufferPos = 0;
  c->filePosition += got;
}

// n bytes into out (null: passed over), a buffer's part at a time.
void take(Biff4ReaderContext* c, uint8_t* out, int n) {
  // Most records lie whole in the buffer.
  if (n <= c->bufferFill - c->bufferPos) {
    if (out) std::memcpy(out, c->buffer + c->bufferPos, static_cast<size_t>(n));
    c->bufferPos += n;
    return;
  }
  while (n > 0) {
    if (c->bufferPos >= c->bufferFill) refill(c);
    int part = std::min<int>(n, c->bufferFill - c->bufferPos);
    if (out) {
      std::memcpy(out, c->buffer + c->bufferPos, static_cast<size_t>(part));
      out += part;
    }
    c->bufferPos += part;
    n -= part;
  }
}

}  // namespace

void biff4ReadRecord(Biff4ReaderContext* c) {
  XlsRecord& r = c->record;
  uint8_t header[XLS_RECORD_HEADER];
  take(c, header, sizeof header);
  r.number = le16(header);
  uint16_t stated = le16(header + 2);
  // What the buffer cannot hold is passed over.
  uint16_t kept = stated < XLS_RECORD_SIZE ? stated : uint16_t{XLS_RECORD_SIZE};
  take(c, r.data, kept);
  r.length = kept;
  if (stated > kept) take(c, nullptr, stated - kept);
  c->haveRecord = 1;
}

void biff4Rewind(Biff4ReaderContext* c) {
  if (ResultCode sought = fileSeek(c->file, 0, FILE_SEEK_START)) ssThrow(sought);
  c->bufferPos = c->bufferFill = 0;
  c->filePosition = 0;
  c->haveRecord = 0;
  c->atEof = 0;
  c->record.number = 0;
  c->record.length = 0;
}
