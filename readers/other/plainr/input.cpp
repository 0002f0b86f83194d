// Byte input in blocks of 2048 with a small push-back stack, and lines.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/other/plainr/plainr.h"

namespace {

constexpr int16_t CR = PLAIN_CR;
constexpr int16_t LF = PLAIN_LF;

void fillBuffer(PlainState& s) {
  int16_t n = fileRead(s.source, s.buffer, PLAIN_BUFFER_SIZE);
  s.bufferPos = 0;
  s.bufferCount = 0;
  if (n == 0 || n == ERR_EOF) {
    s.endOfInput = 1;
    return;
  }
  if (n < 0) rdrThrow(n);
  s.bufferCount = n;
}

// After a carriage return a line feed belongs to the same line end.
void finishLineEnd(int16_t end) {
  if (end != CR) return;
  int16_t next = plainGetByte();
  if (next >= 0 && next != LF) plainUngetByte(static_cast<uint8_t>(next));
}

}  // namespace

int plainBytesBefore(const uint8_t* bytes, int n, uint8_t a, uint8_t b) {
  const void* first = std::memchr(bytes, a, size_t(n));
  int end = first ? int(static_cast<const uint8_t*>(first) - bytes) : n;
  const void* second = std::memchr(bytes, b, size_t(end));
  return second ? int(static_cast<const uint8_t*>(second) - bytes) : end;
}

int16_t plainGetByte() {
  PlainState& s = plainState();
  if (s.pushCount > 0) {
    s.consumed++;
    return s.pushed[--s.pushCount];
  }
  if (s.bufferPos >= s.bufferCount && s.endOfInput == 0) fillBuffer(s);
  if (s.bufferPos >= s.bufferCount) return -1;
  s.consumed++;
  return s.buffer[s.bufferPos++];
}

void plainUngetByte(uint8_t byte) {
  PlainState& s = plainState();
  if (s.pushCount >= PLAIN_PUSHBACK_MAX) rdrThrow(ERR_IO);
  s.pushed[s.pushCount++] = byte;
  s.consumed--;
}

// CR LF, a lone CR and a lone LF each end one line, which then gets the
// paragraph mark 13. A line that fills the buffer ends there: a line end
// right after it is taken as its end, without a mark, as there is no room.
void plainReadLine(PlainLine* line) {
  PlainState& s = plainState();
  line->length = 0;
  for (;;) {
    // The bytes of the buffer up to a line end go in at once, short of the
    // byte that fills the line, which the steps below take.
    int room = std::min(PLAIN_LINE_MAX - 1 - line->length, s.bufferCount - s.bufferPos);
    if (s.pushCount == 0 && room > 0) {
      const uint8_t* from = s.buffer + s.bufferPos;
      int n = plainBytesBefore(from, room, PLAIN_CR, PLAIN_LF);
      std::memcpy(line->text + line->length, from, size_t(n));
      line->length = static_cast<int16_t>(line->length + n);
      s.bufferPos = static_cast<int16_t>(s.bufferPos + n);
      s.consumed += n;
    }
    int16_t b = plainGetByte();
    if (b < 0) return;
    if (b == CR || b == LF) {
      finishLineEnd(b);
      line->text[line->length++] = CR;
      return;
    }
    line->text[line->length++] = static_cast<uint8_t>(b);
    if (line->length == PLAIN_LINE_MAX) {
      int16_t next = plainGetByte();
      if (next == CR || next == LF)
        finishLineEnd(next);
      else if (next >= 0)
        plainUngetByte(static_cast<uint8_t>(next));
      return;
    }
  }
}
