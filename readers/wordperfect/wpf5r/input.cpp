// Byte input: every byte the reader reads comes through wpf5NextByte, from a
// style's codes in memory, or from the document file through a 512-byte
// buffer, with an end of its own while a header, footer or note is read. On
// it rest the word reader, the skipping of codes by their lengths and the
// progress report.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "readers/wordperfect/common/wp5_skip.h"
#include "readers/wordperfect/common/wp_progress.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

// Bytes that follow the lead byte of the fixed-length codes 0xC0 to 0xC7,
// the closing copy of the lead byte included.
constexpr int8_t FIXED_LENGTHS[WP5_FIXED_LAST - WP5_FIXED_FIRST + 1] = {3, 8, 10, 2, 2, 4, 5, 6};
// A group's length word counts what follows it: the lead, the subfunction
// and the word itself come on top.
constexpr size_t GROUP_HEAD = 4;

void checkFile(SizedHandle file) {
  if (ResultCode code = fileLastError(file)) rdrThrow(code);
}

// The end the current source has: the file's, or a nested stretch's.
uint32_t sourceEnd() {
  const Wpf5Input& in = wpf5.in;
  return in.nested ? std::min(in.nestedEnd, in.fileSize) : in.fileSize;
}

// Fills the buffer from the read position; false when nothing is left.
bool refill() {
  Wpf5Input& in = wpf5.in;
  in.index = 0;
  in.fill = 0;
  if (in.readPos >= in.fileSize) return false;
  int32_t want = static_cast<int32_t>(std::min<uint32_t>(in.fileSize - in.readPos, WPF5_BUFFER_SIZE));
  int32_t got = wpf5ReadBounded(in.file, in.buffer, want);
  checkFile(in.file);
  in.fill = static_cast<int16_t>(std::clamp<int32_t>(got, 0, WPF5_BUFFER_SIZE));
  return in.fill > 0;
}

}  // namespace

int wpf5NextByte() {
  Wpf5Input& in = wpf5.in;
  if (in.styleCodes != nullptr) return in.styleIndex < in.styleLength ? in.styleCodes[in.styleIndex++] : -1;
  // Once a nested stretch has reached its end it stays there: nothing beyond
  // it is read until its handler leaves it.
  if (in.readPos >= sourceEnd()) return -1;
  if (in.index >= in.fill && !refill()) return -1;
  ++in.readPos;
  return in.buffer[in.index++];
}

int wpf5PeekByte() {
  Wpf5Input& in = wpf5.in;
  if (in.styleCodes != nullptr) return in.styleIndex < in.styleLength ? in.styleCodes[in.styleIndex] : -1;
  if (in.readPos >= sourceEnd()) return -1;
  if (in.index >= in.fill && !refill()) return -1;
  return in.buffer[in.index];
}

void wpf5UnreadByte() {
  Wpf5Input& in = wpf5.in;
  if (in.styleCodes != nullptr) {
    if (in.styleIndex > 0) --in.styleIndex;
    return;
  }
  if (in.index > 0) {
    --in.index;
    --in.readPos;
  }
}

int32_t wpf5PeekBuffered(const uint8_t** bytes) {
  const Wpf5Input& in = wpf5.in;
  *bytes = in.buffer;
  if (in.styleCodes != nullptr || in.index >= in.fill) return 0;
  uint32_t end = sourceEnd();
  if (in.readPos >= end) return 0;
  *bytes = in.buffer + in.index;
  return static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(in.fill - in.index), end - in.readPos));
}

void wpf5TakeBuffered(int32_t n) {
  wpf5.in.index = static_cast<int16_t>(wpf5.in.index + n);
  wpf5.in.readPos += static_cast<uint32_t>(n);
}

uint16_t wpf5ReadWord() {
  int lo = wpf5NextByte() & 0xFF;
  int hi = wpf5NextByte() & 0xFF;
  return static_cast<uint16_t>(lo | hi << 8);
}

void wpf5ReadBytes(void* destination, int32_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i) {
    int b = wpf5NextByte();
    if (b < 0) {
      // What the input does not hold reads as zeros.
      std::memset(out + i, 0, static_cast<size_t>(count - i));
      return;
    }
    out[i] = static_cast<uint8_t>(b);
  }
}

void wpf5SkipCode(int lead) {
  if (lead >= WP5_FIXED_FIRST && lead <= WP5_FIXED_LAST) {
    wpf5SkipBytes(FIXED_LENGTHS[lead - WP5_FIXED_FIRST]);
    return;
  }
  if (lead < WP5_GROUP_FIRST) return;
  wpf5NextByte();  // the subfunction
  // A group ends with its lead byte; when the byte its length leads to is
  // another, the two bytes after it are taken as a further length.
  for (;;) {
    int lo = wpf5NextByte();
    int hi = lo < 0 ? -1 : wpf5NextByte();
    if (hi < 0) return;
    int32_t n = lo | hi << 8;
    wpf5SkipBytes(n - 1);
    int last = wpf5NextByte();
    if (last == lead || last <= 0) return;
  }
}

size_t wpf5CodeSize(ByteCursor code) {
  uint8_t lead = code.u8();
  if (lead >= WP5_GROUP_FIRST) {
    code.skip(1);  // the subfunction
    return size_t{code.u16le()} + GROUP_HEAD;
  }
  if (lead >= WP5_FIXED_FIRST && lead <= WP5_FIXED_LAST) return size_t(FIXED_LENGTHS[lead - WP5_FIXED_FIRST]) + 1;
  return 1;
}

bool wpf5AtEnd() { return wpf5.in.readPos >= wpf5.in.fileSize; }

bool wpf5NestedEnded() { return wpf5.in.readPos >= sourceEnd(); }

int32_t wpf5ReadBounded(SizedHandle file, void* buffer, int32_t count) {
  if (count == 0) return 0;
  if (count < 0 || count > WPF5_MAX_READ) rdrThrow(ERR_NO_MEMORY);
  return fileRead(file, buffer, static_cast<int16_t>(count));
}

void wpf5Seek(uint32_t offset) {
  Wpf5Input& in = wpf5.in;
  in.index = 0;
  in.fill = 0;
  // An offset past the file reads as its end; the file is not moved there.
  in.readPos = std::min(offset, in.fileSize);
  fileSeek(in.file, static_cast<int32_t>(in.readPos), FILE_SEEK_START);
  checkFile(in.file);
}

void wpf5DropBuffer() { wpf5Seek(wpf5.in.readPos); }

int32_t wpf5ReadAt(uint32_t offset, void* buffer, int32_t count) {
  wpf5Seek(offset);
  Wpf5Input& in = wpf5.in;
  int32_t n =
      static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(std::max(count, 0)), in.fileSize - in.readPos));
  int32_t got = wpf5ReadBounded(in.file, buffer, n);
  checkFile(in.file);
  if (got < 0) got = 0;
  // The file stands where the input would read next.
  in.readPos += static_cast<uint32_t>(got);
  return got;
}

void wpf5Progress() {
  if (rdrProgressCallback() == nullptr) return;
  const Wpf5Input& in = wpf5.in;
  rdrReportProgress(wpProgressPercent(in.readPos, in.documentStart, in.fileSize));
}

int wpf5TabTypeNibble(const uint8_t* bytes, int i) {
  uint8_t b = bytes[i / 2];
  return i % 2 == 0 ? b >> 4 : b & 0x0F;
}

void wpf5UseStyleCodes(const uint8_t* codes, int32_t length) {
  wpf5.in.styleCodes = codes;
  wpf5.in.styleIndex = 0;
  wpf5.in.styleLength = codes != nullptr ? length : 0;
}

void wpf5EndStyleCodes() { wpf5UseStyleCodes(nullptr, 0); }

void wpf5CheckAlloc(SizedHandle handle) {
  if (handle == 0) rdrThrow(ERR_NO_MEMORY);
}
