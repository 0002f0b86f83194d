// The writer's output: bytes gathered in one buffer and written a buffer at
// a time, to the temporary cell stream while it is the target, into "Book"
// afterwards (where they are counted: the worksheets are placed by it).
#include <cstring>

#include "framework/common/ole.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/exl5/writer.h"

namespace {

void flush(Biff5WriterContext* c) {
  int32_t n = c->fill;
  if (n == 0) return;
  c->fill = 0;
  if (c->target) {
    int32_t written = fileWriteLong(c->target, c->buffer, n);
    if (written != n) ssThrow(written < 0 ? static_cast<ResultCode>(written) : ERR_DISK_FULL);
    return;
  }
  int32_t written = oleWriteStream(c->storage, c->bookSlot, c->buffer, n);
  if (written != n || oleLastError(c->storage) != 0) biff5ThrowOle(c->storage);
}

}  // namespace

void biff5PutBytes(Biff5WriterContext* c, const void* bytes, int n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (n > 0) {
    if (c->fill == BIFF5_OUTPUT_SIZE) flush(c);
    int part = BIFF5_OUTPUT_SIZE - c->fill;
    if (part > n) part = n;
    std::memcpy(c->buffer + c->fill, p, static_cast<size_t>(part));
    c->fill += part;
    if (!c->target) c->bookBytes += part;
    p += part;
    n -= part;
  }
}

void biff5PutRecord(Biff5WriterContext* c, uint16_t number, const void* body, uint16_t length) {
  uint8_t header[BIFF5_RECORD_HEADER];
  putLe16(header, number);
  putLe16(header + 2, length);
  biff5PutBytes(c, header, sizeof header);
  biff5PutBytes(c, body, length);
}

void biff5SetCellTarget(Biff5WriterContext* c, SizedHandle file) {
  flush(c);
  c->target = file;
}
