// The writer's output: bytes gathered in one buffer and written a buffer at
// a time, to the temporary cell stream first, to the destination at the end.
#include <cstring>

#include "platform/bytes/bytes.h"
#include "sheets/excel/exl4/writer.h"

namespace {

void flush(Biff4WriterContext* c) {
  int32_t n = c->fill;
  if (n == 0) return;
  c->fill = 0;
  int32_t written = fileWriteLong(c->target, c->buffer, n);
  if (written != n) ssThrow(written < 0 ? static_cast<ResultCode>(written) : ERR_DISK_FULL);
}

}  // namespace

void biff4PutBytes(Biff4WriterContext* c, const void* bytes, int n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (n > 0) {
    if (c->fill == BIFF4_OUTPUT_SIZE) flush(c);
    int part = BIFF4_OUTPUT_SIZE - c->fill;
    if (part > n) part = n;
    std::memcpy(c->buffer + c->fill, p, static_cast<size_t>(part));
    c->fill += part;
    p += part;
    n -= part;
  }
}

void biff4PutRecord(Biff4WriterContext* c, uint16_t number, const void* body, uint16_t length) {
  uint8_t header[XLS_RECORD_HEADER];
  putLe16(header, number);
  putLe16(header + 2, length);
  biff4PutBytes(c, header, sizeof header);
  biff4PutBytes(c, body, length);
}

void biff4SetOutput(Biff4WriterContext* c, SizedHandle file) {
  flush(c);
  c->target = file;
}
