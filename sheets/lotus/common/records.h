// The record layer of the Lotus-family converters: records of a 16-bit
// opcode, a 16-bit body length and the body, little-endian, through the
// library's own byte reader and writer; format bytes, packed text lists, the
// error value. The open and close handlers they share with other families
// are the framework's (framework/sheet/handlers.h).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/sheet/hooks.h"

// Where a library keeps the current record (opcode, length and a body of
// capacity bytes at the front of its record area).
struct LotusRecord {
  uint16_t* opcode;
  uint16_t* length;
  uint8_t* body;
  uint16_t capacity;
};

// Reads one record. A body longer than the capacity keeps its first
// capacity bytes and the rest is read past, so the stream stays in step;
// the length then says what the body holds. A length of 0 leaves the body
// as it was. Returns the body's length on file. The end of the data throws
// from the byte reader.
uint16_t lotReadRecord(const SheetHooks& hooks, void* context, const LotusRecord& record);
// n bytes from the byte reader; n <= 0 reads nothing.
void lotReadBytes(const SheetHooks& hooks, void* context, uint8_t* buffer, int n);
// Writes the opcode, the length and length bytes of the body. A length
// beyond the body's capacity is a fault of the caller: it throws ERR_IO and
// writes nothing.
void lotWriteRecordHeader(const SheetHooks& hooks, void* context, const LotusRecord& record);

// The current record of a converter whose context holds the family's
// record area: opcode, length and body.
template <class Context>
LotusRecord lotRecordOf(Context* c) {
  return {&c->opcode, &c->length, c->body, static_cast<uint16_t>(sizeof c->body)};
}
// Reads the next record into the context: its body's length on file.
template <class Context>
uint16_t lotReadContextRecord(const SheetHooks& hooks, Context* c) {
  return lotReadRecord(hooks, c, lotRecordOf(c));
}
// Writes the context's body as a record of this opcode and length.
template <class Context>
void lotWriteContextRecord(const SheetHooks& hooks, Context* c, uint16_t opcode, uint16_t length) {
  c->opcode = opcode;
  c->length = length;
  lotWriteRecordHeader(hooks, c, lotRecordOf(c));
}

// Appends a whole record (its opcode, its length and n body bytes) to a
// record run being built in memory.
void lotAppendRecord(std::vector<uint8_t>& out, uint16_t opcode, const uint8_t* body, size_t n);

// True when the 4 bytes at head start a file with the start record (its
// opcode and its length); the version word follows them.
bool lotStartsWithBof(const uint8_t* head);
// The first n bytes of the file, its position kept: false when it holds
// fewer (IDENTIFY may come at any position of an open file).
bool lotReadFileHead(SizedHandle file, uint8_t* head, int16_t n);

// The byte order of a format's words: the Lotus sheets store the low byte
// first, the Macintosh formats (Works for Macintosh, ClarisWorks) the high.
enum class LotByteOrder { LowFirst, HighFirst };

// Two bytes of a converter's own byte source as one word in its order.
uint16_t ssFetchWord(int (*readByte)(void* source), void* source, LotByteOrder order);

void lotPutWord(uint16_t value, uint8_t* destination, LotByteOrder order = LotByteOrder::LowFirst);
void lotPutDouble(double value, uint8_t* destination);  // 8 IEEE bytes, low first

// The cell's format byte unless its low seven bits are 0x7F (the sheet's
// default); else the default unless that is 0x7F too; else 0xF1 (protected
// General).
uint8_t lotResolveFormat(uint8_t cellFormat, uint8_t sheetDefault);

// The bytes of a packed text list of these texts: each with its NUL, but
// for the last.
template <size_t N>
constexpr size_t lotPackedSize(const std::array<std::string_view, N>& texts) {
  size_t size = N > 0 ? N - 1 : 0;
  for (std::string_view t : texts) size += t.size();
  return size;
}
template <size_t Size, size_t N>
constexpr std::array<char, Size> lotPackTextList(const std::array<std::string_view, N>& texts) {
  std::array<char, Size> list{};
  size_t at = 0;
  for (size_t i = 0; i < N; ++i) {
    for (char ch : texts[i]) list[at++] = ch;
    if (i + 1 < N) list[at++] = 0;
  }
  return list;
}

// Entry index of a packed list of NUL-ended texts (listSize bytes), copied
// with its NUL into out (cut to outSize - 1); an empty text when the list
// has no such entry.
char* lotOpcodeText(const char* list, size_t listSize, int index, char* out, size_t outSize);

// 1 for a formula's error value: a positive double with all exponent bits
// set and a nonzero low 48 bits.
int lotIsErrorValue(const void* bytes);
// The 8 bytes in reverse order as a double, in the library's shared double.
const double* lotReverseDouble(const void* bytes);
// Rotates the run left by n places (the first n bytes move to its end).
void lotRotateBytes(uint8_t* bytes, int length, int n);
