// Byte input: every byte the reader reads comes through wpf6NextByte, from a
// style's codes in memory, or from the document file through a 512-byte
// buffer, with a byte limit while a header, footer or note is read. On it
// rest the word readers and the skipping of codes by their lengths.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

namespace {

// Bytes that follow the lead byte of a fixed-length code 0xF0 to 0xFE, the
// closing copy of the lead byte included.
struct FixedLength {
  uint8_t first;
  uint8_t last;
  int8_t length;
};

constexpr FixedLength FIXED_LENGTHS[] = {
    {0xF0, 0xF0, 3}, {0xF1, 0xF1, 4}, {0xF2, 0xF5, 2}, {0xF6, 0xF8, 3},
    {0xF9, 0xFA, 4}, {0xFB, 0xFC, 5}, {0xFD, 0xFE, 7},
};

}  // namespace

int32_t wpf6CodeLength(uint8_t lead) {
  for (const FixedLength& f : FIXED_LENGTHS)
    if (lead >= f.first && lead <= f.last) return f.length;
  return 0;
}

namespace {

int none() {
  ++wpf6.in.endsMet;
  return -1;
}

}  // namespace

int wpf6NextByte() {
  Wpf6Input& in = wpf6.in;
  if (in.styleCodes != nullptr) {
    if (in.styleIndex >= in.styleLimit) return none();
    return in.styleCodes[in.styleIndex++];
  }
  if (in.readPos >= in.fileSize) return none();
  if (in.subDocument) {
    // Once the limit is reached the sub-document stays at its end: nothing
    // beyond its packet is read until the reader leaves it.
    if (in.subCount >= in.subLimit) {
      in.subEnded = true;
      return none();
    }
    ++in.subCount;
  }
  if (in.index >= in.fill) {
    in.index = 0;
    int32_t want = static_cast<int32_t>(std::min<uint32_t>(in.fileSize - in.readPos, WPF6_BUFFER_SIZE));
    int32_t got = fileReadLong(in.file, in.buffer, want);
    in.fill = static_cast<int16_t>(got < 0 ? 0 : got);
    wpf6CheckFile(in.file);
  }
  ++in.readPos;
  if (in.fill <= 0) return none();
  return in.buffer[in.index++];
}

int32_t wpf6PeekBuffered(const uint8_t** bytes) {
  const Wpf6Input& in = wpf6.in;
  if (in.styleCodes != nullptr) {
    *bytes = in.styleCodes + in.styleIndex;
    return std::max<int32_t>(in.styleLimit - in.styleIndex, 0);
  }
  // A seek leaves the index past the fill, to make the next read refill.
  *bytes = in.buffer;
  if (in.index < 0 || in.index >= in.fill || in.readPos >= in.fileSize) return 0;
  *bytes = in.buffer + in.index;
  uint32_t n = std::min<uint32_t>(uint32_t(in.fill - in.index), in.fileSize - in.readPos);
  if (in.subDocument) n = in.subCount < in.subLimit ? std::min(n, in.subLimit - in.subCount) : 0;
  return static_cast<int32_t>(n);
}

void wpf6TakeBuffered(int32_t n) {
  Wpf6Input& in = wpf6.in;
  if (in.styleCodes != nullptr) {
    in.styleIndex += n;
    return;
  }
  in.index = static_cast<int16_t>(in.index + n);
  in.readPos += static_cast<uint32_t>(n);
  if (in.subDocument) in.subCount += static_cast<uint32_t>(n);
}

void wpf6UnreadByte(int byte) {
  Wpf6Input& in = wpf6.in;
  if (in.styleCodes != nullptr) {
    if (in.styleIndex > 0) --in.styleIndex;
    return;
  }
  if (in.index > 0) --in.index;
  if (in.subCount > 0) --in.subCount;
  if (in.readPos > 0) --in.readPos;
  in.buffer[in.index] = static_cast<uint8_t>(byte);
}

uint16_t wpf6ReadWord() {
  int lo = wpf6NextByte() & 0xFF;
  int hi = wpf6NextByte() & 0xFF;
  return static_cast<uint16_t>(lo | (hi << 8));
}

int32_t wpf6ReadWordSkipWord() {
  int16_t value = static_cast<int16_t>(wpf6ReadWord());
  wpf6ReadWord();
  return value;
}

void wpf6ReadBytes(void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(wpf6NextByte() & 0xFF);
}

void wpf6Skip(int32_t count) {
  // Past the end every read gives -1, so the rest need not be read.
  for (int32_t i = 0; i < count; ++i)
    if (wpf6NextByte() < 0) return;
}

void wpf6Seek(SizedHandle file, uint32_t offset) {
  Wpf6Input& in = wpf6.in;
  in.index = static_cast<int16_t>(in.fill + 1);  // the next read refills
  // An offset past the file reads as the end; the file is not moved there.
  in.readPos = std::min(offset, in.fileSize);
  fileSeek(file, static_cast<int32_t>(in.readPos), FILE_SEEK_START);
  wpf6CheckFile(file);
}

bool wpf6AtEnd() {
  int32_t size = fileSize(wpf6.in.file);
  return size < 0 || wpf6.in.readPos >= static_cast<uint32_t>(size);
}

bool wpf6InputExhausted() {
  const Wpf6Input& in = wpf6.in;
  if (in.styleCodes != nullptr) return in.styleIndex >= in.styleLimit;
  if (in.readPos >= in.fileSize) return true;
  return in.subDocument && (in.subEnded || in.subCount >= in.subLimit);
}

void wpf6SkipCode(int lead) {
  if (lead >= WP6_GROUP_FIRST && lead <= WP6_GROUP_LAST) {
    wpf6NextByte();  // subfunction
    int32_t size = wpf6ReadWord();
    if (size > 4) wpf6Skip(size - 4);
  } else if (lead >= 0xF0 && lead <= 0xFE) {
    wpf6Skip(wpf6CodeLength(static_cast<uint8_t>(lead)));
  }
}

void wpf6CheckAlloc(SizedHandle handle) {
  if (handle == 0) rdrThrow(ERR_NO_MEMORY);
}

void wpf6CheckFile(SizedHandle file) {
  ResultCode code = fileLastError(file);
  if (code != 0) rdrThrow(code);
}

void wpf6UseStyleCodes(const uint8_t* codes, int32_t limit) {
  wpf6.in.styleCodes = codes;
  wpf6.in.styleIndex = 0;
  wpf6.in.styleLimit = codes != nullptr ? limit : 0;
}

void wpf6EndStyleCodes() {
  wpf6.in.styleCodes = nullptr;
  wpf6.in.styleIndex = 0;
  wpf6.in.styleLimit = 0;
}

void wpf6ListInit(Wpf6List* list) {
  wpf6ListFree(list);
  list->block = memAlloc(0);
  wpf6CheckAlloc(list->block);
}

void wpf6ListFree(Wpf6List* list) {
  memFree(list->block);
  list->block = 0;
  list->count = 0;
}

void wpf6ListAppend(Wpf6List* list, const void* entry, int32_t size) {
  if (list->block == 0) wpf6ListInit(list);
  if (static_cast<int32_t>(memSize(list->block)) + size > MEM_MAX_APPENDED || list->count == INT16_MAX) return;
  SizedHandle grown = memAppend(entry, list->block, size);
  wpf6CheckAlloc(grown);
  list->block = grown;
  ++list->count;
}
