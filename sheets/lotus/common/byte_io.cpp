/*
 * Moves whole buffers between a file and a converter's LotusInput or LotusOutput. Failures leave
 * by a throw, except in the refill at an offset, which reports them as 0 bytes.
 */
#include "sheets/lotus/common/byte_io.h"

#include "framework/sheet/hooks.h"

uint16_t lotInputRefill(SizedHandle file, uint8_t* bytes, uint16_t capacity) {
  int16_t n = fileRead(file, bytes, static_cast<int16_t>(capacity));
  if (n <= 0) {
    errThrowFileError(file, ssCatchPoint());
    ssThrow(ERR_EOF);  // nothing read and no error kept: the file ended
  }
  return static_cast<uint16_t>(n);
}

uint16_t lotInputRefillAt(SizedHandle file, uint32_t offset, uint8_t* bytes, uint16_t capacity) {
  // LotusInput's peekWord passes its delivered count here: the file's own position is already past
  // the bytes still waiting in the buffer, so they are read again.
  if (fileSeek(file, static_cast<int32_t>(offset), FILE_SEEK_START) != 0) return 0;
  int16_t n = fileRead(file, bytes, static_cast<int16_t>(capacity));
  return n > 0 ? static_cast<uint16_t>(n) : 0;
}

void lotInputSeek(SizedHandle file, uint32_t offset) {
  fileSeek(file, static_cast<int32_t>(offset), FILE_SEEK_START);
  errThrowFileError(file, ssCatchPoint());
}

void lotOutputWrite(SizedHandle file, const uint8_t* bytes, uint16_t n) {
  fileWrite(file, bytes, static_cast<int16_t>(n));
  errThrowFileError(file, ssCatchPoint());
}
