/*
 * Reads and writes records through the byte hooks of a converter. A read takes the head words and
 * then the whole body, so it must start at a record's head and leaves the source at the next one.
 * The remaining functions build records in memory, look at a file's start, or convert words,
 * doubles, format bytes and text lists.
 */
#include "sheets/lotus/common/records.h"

#include <algorithm>
#include <cstring>

#include "framework/sheet/values.h"
#include "framework/sheet/wordio.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/record_codes.h"

uint16_t lotReadRecord(const SheetHooks& hooks, void* context, const LotusRecord& record) {
  uint16_t opcode = static_cast<uint16_t>(ssReadWord(hooks, context));
  uint16_t length = static_cast<uint16_t>(ssReadWord(hooks, context));
  *record.opcode = opcode;
  if (length == 0) {
    *record.length = 0;
    return 0;
  }
  uint16_t kept = std::min(length, record.capacity);
  lotReadBytes(hooks, context, record.body, kept);
  // A body of 120 bytes with a capacity of 100 stores 100 and drops 20 here; without this the next
  // head would be read from the middle of the body.
  for (uint16_t i = kept; i < length; ++i) hooks.readByte(context);
  *record.length = kept;
  return length;
}

void lotReadBytes(const SheetHooks& hooks, void* context, uint8_t* buffer, int n) {
  for (int i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(hooks.readByte(context));
}

void lotWriteRecordHeader(const SheetHooks& hooks, void* context, const LotusRecord& record) {
  // Checked before the first word goes out, so a refused record leaves no partial head in the
  // output.
  if (*record.length > record.capacity) errThrow(hooks.catchPoint, ERR_IO);
  ssWriteWord(hooks, context, static_cast<int16_t>(*record.opcode));
  ssWriteWord(hooks, context, static_cast<int16_t>(*record.length));
  ssWriteBytes(hooks, context, record.body, *record.length);
}

void lotAppendRecord(std::vector<uint8_t>& out, uint16_t opcode, const uint8_t* body, size_t n) {
  uint8_t head[LOT_RECORD_HEAD];
  putLe16(head, opcode);
  // The length field has 16 bits, so n must not exceed 65535.
  putLe16(head + 2, static_cast<uint16_t>(n));
  out.insert(out.end(), head, head + sizeof head);
  out.insert(out.end(), body, body + n);
}

bool lotStartsWithBof(const uint8_t* head) { return le16(head) == LOT_BOF && le16(head + 2) == LOT_BOF_LENGTH; }

bool lotReadFileHead(SizedHandle file, uint8_t* head, int16_t n) {
  // The position is noted before the seek to the start and put back even after a short read.
  int32_t at = fileTell(file);
  fileSeek(file, 0, FILE_SEEK_START);
  int16_t read = fileRead(file, head, n);
  if (at >= 0) fileSeek(file, at, FILE_SEEK_START);
  return read == n;
}

uint16_t ssFetchWord(int (*readByte)(void* source), void* source, LotByteOrder order) {
  // Separate statements keep the two reads in source order; as arguments of one call their order
  // would be unspecified.
  uint8_t first = static_cast<uint8_t>(readByte(source));
  uint8_t second = static_cast<uint8_t>(readByte(source));
  uint8_t pair[2] = {first, second};
  return order == LotByteOrder::LowFirst ? le16(pair) : be16(pair);
}

void lotPutWord(uint16_t value, uint8_t* destination, LotByteOrder order) {
  if (order == LotByteOrder::LowFirst)
    putLe16(destination, value);
  else
    putBe16(destination, value);
}

void lotPutDouble(double value, uint8_t* destination) { putLe64(destination, ssBitsOfDouble(value)); }

uint8_t lotResolveFormat(uint8_t cellFormat, uint8_t sheetDefault) {
  // The protection bit is left out of the test, so both 0x7F and 0xFF mean the default. The
  // default's byte is then returned whole, its own protection bit included: 0xFF with a default of
  // 0x71 gives 0x71.
  if ((cellFormat & 0x7F) != 0x7F) return cellFormat;
  if ((sheetDefault & 0x7F) != 0x7F) return sheetDefault;
  return 0xF1;
}

char* lotOpcodeText(const char* list, size_t listSize, int index, char* out, size_t outSize) {
  if (!out || outSize == 0) return out;
  out[0] = 0;
  size_t at = 0;
  // Each pass steps over one text and its NUL: in "A", NUL, "BC" index 1 starts at offset 2.
  for (int skipped = 0; skipped < index; ++skipped) {
    const void* nul = std::memchr(list + at, 0, listSize - at);
    if (!nul || index < 0) return out;
    at = static_cast<const char*>(nul) - list + 1;
    if (at >= listSize) return out;
  }
  // The last text of a packed list has no NUL, so the list's end bounds the length.
  size_t n = strnlen(list + at, listSize - at);
  if (n > outSize - 1) n = outSize - 1;
  std::memcpy(out, list + at, n);
  out[n] = 0;
  return out;
}

int lotIsErrorValue(const void* bytes) {
  uint64_t bits;
  std::memcpy(&bits, bytes, sizeof bits);
  uint16_t top = static_cast<uint16_t>(bits >> 48);
  // The mask takes in the sign, so a negative value fails, and infinity fails for its zero low
  // bits.
  return (top & 0xFFF0) == 0x7FF0 && (bits & 0xFFFFFFFFFFFFull) != 0 ? 1 : 0;
}

const double* lotReverseDouble(const void* bytes) {
  // Reversed in a local array first, so the source may be the shared double itself. The result
  // holds only until that double is next written.
  uint8_t reversed[8];
  for (int i = 0; i < 8; ++i) reversed[i] = static_cast<const uint8_t*>(bytes)[7 - i];
  std::memcpy(ssSharedDouble(), reversed, sizeof reversed);
  return ssSharedDouble();
}

void lotRotateBytes(uint8_t* bytes, int length, int n) {
  if (length <= 0 || n <= 0) return;
  // The remainder keeps the middle iterator within the run: 7 places in 5 bytes rotate by 2.
  std::rotate(bytes, bytes + n % length, bytes + length);
}
