// The Excel writers' output: records gathered in one buffer and written a
// buffer at a time to the present target, the temporary cell stream while
// the cells come, the destination at the end. A writer context holds an
// XlsOutput named output, and its library defines xlsDrain for it: the
// buffer's first n bytes written to the target (0: the writer's own
// stream). A writer's record being built is its XlsCellRecord named cell.
#pragma once
#include <cstdint>
#include <cstring>

#include "framework/sheet/common.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/record.h"

inline constexpr int XLS_OUTPUT_SIZE = 512;

#pragma pack(push, 2)
struct XlsOutput {
  SizedHandle target;   // where the buffer goes: a file, or 0 for the writer's stream
  int32_t fill;         // bytes in buffer
  int32_t streamBytes;  // bytes put while the stream is the target
  uint8_t buffer[XLS_OUTPUT_SIZE];
};
#pragma pack(pop)

// Bytes into a file; a write that fails throws its error, one that falls
// short ERR_DISK_FULL.
void xlsWriteFile(SizedHandle file, const uint8_t* bytes, int32_t n);

// What the buffer holds, written to the target.
template <class Writer>
void xlsFlush(Writer* c) {
  XlsOutput& out = c->output;
  int32_t n = out.fill;
  if (n == 0) return;
  out.fill = 0;
  xlsDrain(c, n);
}

template <class Writer>
void xlsPutBytes(Writer* c, const void* bytes, int n) {
  XlsOutput& out = c->output;
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (n > 0) {
    if (out.fill == XLS_OUTPUT_SIZE) xlsFlush(c);
    int part = XLS_OUTPUT_SIZE - out.fill;
    if (part > n) part = n;
    std::memcpy(out.buffer + out.fill, p, static_cast<size_t>(part));
    out.fill += part;
    if (!out.target) out.streamBytes += part;
    p += part;
    n -= part;
  }
}

// One whole record: number, length and body.
template <class Writer>
void xlsPutRecord(Writer* c, uint16_t number, const void* body, uint16_t length) {
  uint8_t header[XLS_RECORD_HEADER];
  putLe16(header, number);
  putLe16(header + 2, length);
  xlsPutBytes(c, header, sizeof header);
  xlsPutBytes(c, body, length);
}

// The buffer written to the present target, which file (0: the writer's
// stream) then replaces.
template <class Writer>
void xlsSetTarget(Writer* c, SizedHandle file) {
  xlsFlush(c);
  c->output.target = file;
}
