// The byte reader: the text front to back through a 512-byte buffer from
// the file's current position. Every table read elsewhere seeks away and
// back, so the buffer's sequential reading goes on undisturbed.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/dwd5r/dwd5r.h"

int16_t dwd5NextByte() {
  Dwd5Reading& r = dwd5.r;
  if (r.index >= r.count) {
    int16_t got = fileRead(dwd5.source, r.buffer, DWD5_BUFFER_SIZE);
    r.count = got > 0 ? got : 0;
    r.index = 0;
  }
  // The position moves on at the end of the file too, so a reader that
  // waits for it to reach the text end always gets there.
  ++r.fc;
  if (r.count <= 0) return -1;
  return r.buffer[r.index++];
}

void dwd5PushBack(int16_t c) {
  Dwd5Reading& r = dwd5.r;
  if (r.index > 0) --r.index;
  --r.fc;
  r.buffer[r.index] = static_cast<uint8_t>(c);
}

bool dwd5AtEnd() {
  Dwd5Reading& r = dwd5.r;
  if (r.fc >= r.textEnd) return true;
  if (r.fc + 1 != r.textEnd) return false;
  // A division or page mark as the very last character is not read.
  int16_t c = dwd5NextByte();
  dwd5PushBack(c);
  return c == DWD5_CH_DIVISION;
}

int32_t dwd5ReadAt(SizedHandle file, int32_t offset, void* out, int32_t count) {
  int32_t was = fileTell(file);
  if (was < 0) rdrThrow(ERR_IO);
  if (ResultCode e = fileSeek(file, offset, FILE_SEEK_START)) rdrThrow(e);
  int32_t got = count > 0 ? fileReadLong(file, out, count) : 0;
  if (got == ERR_EOF) got = 0;
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  if (ResultCode e = fileSeek(file, was, FILE_SEEK_START)) rdrThrow(e);
  return got;
}

void dwd5ReadPage(SizedHandle file, int32_t number, uint8_t* out) {
  if (number < 0 || dwd5ReadAt(file, number * DWD5_PAGE_SIZE, out, DWD5_PAGE_SIZE) != DWD5_PAGE_SIZE) rdrThrow(ERR_EOF);
}

uint16_t dwd5HeaderWord(int offset) { return le16(dwd5.header + offset); }
