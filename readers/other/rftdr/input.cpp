// Byte input: the file through one block buffer, in which a seek only
// moves the index; structured fields peeked and read whole; and the
// bytes of the text unit in progress through a buffer of their own. Bytes at
// or past the current end position read as 0xFF, so a field cut by the end
// of the file reads as the end of the document.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/other/rftdr/rftdr.h"

namespace {

constexpr uint8_t PAST_END = 0xFF;

// Loads the block that starts where the last one ended (or where the last
// seek outside it went). Its bytes at or past the current end are 0xFF.
void loadBlock() {
  RftdState& s = rftd;
  s.blockPos += s.blockFill;
  s.blockIndex = 0;
  s.blockFill = RFTD_BLOCK_SIZE;
  int32_t want = std::clamp(s.currentEnd - s.blockPos, int32_t{0}, int32_t{RFTD_BLOCK_SIZE});
  int32_t got = 0;
  if (want > 0) {
    if (ResultCode r = fileSeek(s.source, s.blockPos, FILE_SEEK_START)) rdrThrow(r);
    got = fileRead(s.source, s.block, static_cast<int16_t>(want));
    // A file that ends before its recorded size reads on as past its end.
    if (got == ERR_EOF) got = 0;
    if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  }
  std::memset(s.block + got, PAST_END, static_cast<size_t>(RFTD_BLOCK_SIZE - got));
}

}  // namespace

void rftdReadBytes(int32_t n, uint8_t* buffer) {
  RftdState& s = rftd;
  while (n > 0) {
    if (s.blockIndex >= s.blockFill) loadBlock();
    int32_t take = std::min<int32_t>(n, s.blockFill - s.blockIndex);
    std::memcpy(buffer, s.block + s.blockIndex, static_cast<size_t>(take));
    s.blockIndex = static_cast<int16_t>(s.blockIndex + take);
    buffer += take;
    n -= take;
  }
}

uint8_t rftdReadByte() {
  uint8_t b;
  rftdReadBytes(1, &b);
  return b;
}

uint16_t rftdReadWordBE() {
  uint8_t w[2];
  rftdReadBytes(2, w);
  return be16(w);
}

void rftdSeek(int32_t position) {
  RftdState& s = rftd;
  if (position >= s.blockPos && position < s.blockPos + s.blockFill) {
    s.blockIndex = static_cast<int16_t>(position - s.blockPos);
    return;
  }
  // The next read loads a block starting at the position.
  s.blockPos = position;
  s.blockFill = 0;
  s.blockIndex = 0;
}

int32_t rftdTell() { return rftd.blockPos + rftd.blockIndex; }

void rftdSetEnd(int32_t position) {
  RftdState& s = rftd;
  if (s.currentEnd == position) return;
  s.currentEnd = position;
  // The block holds bytes read against the old end.
  int32_t at = rftdTell();
  s.blockFill = 0;
  rftdSeek(at);
}

int32_t rftdFieldSpan(uint16_t length) { return std::max<int32_t>(length, RFTD_FIELD_HEADER); }

uint16_t rftdPeekField() {
  int32_t at = rftdTell();
  if (at >= rftd.currentEnd) return 0;
  uint16_t length = rftdReadWordBE();
  uint16_t type = rftdReadWordBE();
  rftd.text.nextField = at + rftdFieldSpan(length);
  rftdSeek(at);
  return type;
}

int16_t rftdReadField(uint16_t expected, int32_t* payloadLength) {
  RftdState& s = rftd;
  uint16_t length = rftdReadWordBE();
  uint16_t type = rftdReadWordBE();
  rftdReadByte();
  int32_t n = std::max<int32_t>(int32_t{length} - RFTD_FIELD_HEADER, 0);
  if (n > s.payloadSize) {
    memFreeLocked(&s.payloadBlock);
    s.payload = nullptr;
    s.payloadSize = 0;
    s.payloadBlock = memAlloc(n);
    if (s.payloadBlock == 0) rdrThrow(ERR_NO_MEMORY);
    s.payload = static_cast<uint8_t*>(memLock(s.payloadBlock));
    s.payloadSize = n;
  }
  if (n > 0) rftdReadBytes(n, s.payload);
  if (type == RFT_FIELD_NOTE_TEXT) {
    std::memset(s.lastNoteId, 0, sizeof s.lastNoteId);
    std::memcpy(s.lastNoteId, s.payload, static_cast<size_t>(std::min<int32_t>(n, RFTD_NOTE_ID_SIZE)));
  }
  if (payloadLength != nullptr) *payloadLength = n;
  return type == expected ? 0 : 1;
}

bool rftdAtEnd() { return rftdTell() >= rftd.currentEnd && !rftd.text.inProgress; }

int32_t rftdTextPosition() { return rftdTell() - (rftd.text.fill - rftd.text.index); }

namespace {

bool refillText() {
  RftdTextState& t = rftd.text;
  if (t.bytesLeft <= 0) return false;
  int32_t n = std::min<int32_t>(t.bytesLeft, RFTD_TEXT_BUFFER_SIZE);
  rftdReadBytes(n, t.buffer);
  t.fill = static_cast<int16_t>(n);
  t.index = 0;
  return true;
}

}  // namespace

uint8_t rftdTextByte() {
  RftdTextState& t = rftd.text;
  if (t.index >= t.fill && !refillText()) return 0;
  --t.bytesLeft;
  return t.buffer[t.index++];
}

uint8_t rftdPeekTextByte() {
  RftdTextState& t = rftd.text;
  if (t.index >= t.fill && !refillText()) return 0;
  return t.buffer[t.index];
}

int32_t rftdBufferedText(const uint8_t** at) {
  const RftdTextState& t = rftd.text;
  *at = t.buffer + t.index;
  return std::max<int32_t>(0, std::min<int32_t>(t.fill - t.index, t.bytesLeft));
}

void rftdTakeText(int32_t n) {
  RftdTextState& t = rftd.text;
  t.index = static_cast<int16_t>(t.index + n);
  t.bytesLeft -= n;
}

void rftdEmptyTextBuffer() {
  rftd.text.index = 0;
  rftd.text.fill = 0;
}

void rftdProgress() {
  if (rdrProgressCallback() == nullptr) return;
  int16_t percent = 100;
  if (rftd.fileSize > 0) {
    double p = double(rftdTextPosition()) * 100.0 / double(rftd.fileSize);
    percent = static_cast<int16_t>(std::clamp(p, 0.0, 100.0));
  }
  rdrReportProgress(percent);
}

void rftdCheckFile() {
  if (ResultCode r = fileLastError(rftd.source)) rdrThrow(r);
}
