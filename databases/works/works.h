// What the Works database libraries of the PC share: the record stream
// (framing, the buffered byte reader and writer, the end patch), the record
// types, the text bytes, and the cell values as interchange values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "databases/common/interchange.h"
#include "framework/common/memblock.h"

// Record types.
enum : uint16_t {
  WKS_REC_END = 0x0001,
  WKS_REC_FLAG_2 = 0x0002,
  WKS_REC_FLAG_3 = 0x0003,
  WKS_REC_FLAG_4 = 0x0004,
  WKS_REC_FLAG_5 = 0x0005,
  WKS_REC_DIMENSIONS = 0x0006,
  WKS_REC_WINDOW = 0x0007,
  WKS_REC_COLUMN_WIDTH = 0x0008,
  WKS_REC_FIELD_NAME = 0x000B,
  WKS_REC_BLANK = 0x000C,
  WKS_REC_INTEGER = 0x000D,
  WKS_REC_NUMBER = 0x000E,
  WKS_REC_LABEL = 0x000F,
  WKS_REC_FORMULA = 0x0010,
  WKS_REC_DATA_END = 0x001D,
  WKS_REC_0x24 = 0x0024,
  WKS_REC_0x31 = 0x0031,
  WKS_REC_0x5401 = 0x5401,
  WKS_REC_CELL_FORMAT = 0x5402,
  WKS_REC_CHARACTERS = 0x5405,
  WKS_REC_FIELD_FORMAT_PC = 0x5406,
  WKS_REC_0x5408 = 0x5408,
  WKS_REC_FORM_PC = 0x5409,
  WKS_REC_SECTION_A = 0x5410,
  WKS_REC_SECTION_A_END = 0x5411,
  WKS_REC_SECTION_B = 0x5417,
  WKS_REC_SECTION_B_END = 0x5418,
  WKS_REC_PC_BEGIN = 0x5420,
  WKS_REC_0x5425 = 0x5425,
  WKS_REC_0x5426 = 0x5426,
  WKS_REC_0x5432 = 0x5432,
  WKS_REC_0x5433 = 0x5433,
  WKS_REC_FONT = 0x5456,
  WKS_REC_FONT_2 = 0x5457,
  WKS_REC_FORMAT = 0x545A,
  WKS_REC_RK = 0x545B,
  WKS_REC_0x545C = 0x545C,
  WKS_REC_FIELD_FORMAT_W3 = 0x545D,
  WKS_REC_FORM_W3 = 0x545F,
  WKS_REC_LONG = 0x5464,
  WKS_REC_W3_BEGIN = 0x54FF,
  WKS_REC_NONE = 0xFFFF,  // what a type word read past the end gives
};

inline constexpr int WKS_BUFFER_SIZE = 512;
inline constexpr int WKS_HEADER_SIZE = 4;
// The fields of a Works database: columns 0 to 255.
inline constexpr int WKS_MAX_COLUMNS = 256;
inline constexpr int WKS_NAME_BYTES = 16;  // a field-name record's name area
inline constexpr int WKS_NAME_KEPT = 15;   // characters a writer keeps
inline constexpr int WKS_FIELD_NAME_LENGTH = 24;
inline constexpr int WKS_MAX_TEXT = 255;
// The data a record reader keeps; the rest of a longer record is passed
// over (a label keeps at most 255 characters after its cell words).
inline constexpr int WKS_RECORD_KEEP = 264;
// Rows are words, read as signed: a database holds rows 0 to 32766.
inline constexpr int32_t WKS_MAX_ROWS = 32767;
// The end patches a writer may note (it notes one).
inline constexpr int WKS_MAX_PATCHES = 4;

// The character word of the PC writer and the one the W3 writer puts.
inline constexpr uint16_t WKS_CHARACTERS_PC = 0;
inline constexpr uint16_t WKS_CHARACTERS_W3 = 0x4D3C;

// Words of the fixed records both writers put.
inline constexpr uint16_t WKS_5401_WORDS[6] = {0, 6, 1, 7, 2, 0};
inline constexpr uint16_t WKS_FIELD_NAME_FLAGS = 0x0FFF;

// Contexts live in SizedHandles: 2-byte packing.
#pragma pack(push, 2)

// One record stream, read or written in 512-byte blocks, through a
// FileObject or a stream of a compound file.
struct WorksStream {
  SizedHandle file;     // the FileObject, or 0
  SizedHandle storage;  // the compound file's StorageBlock, or 0
  int16_t slot;         // of the stream in the storage
  int32_t size;         // reader: bytes in the stream
  int32_t position;     // bytes consumed or produced so far
  int32_t saved;        // a position to go back to
  int16_t bufferPosition;
  int16_t bufferFill;
  uint16_t characters;  // the character word of record 0x5405
  int16_t patchCount;
  int32_t patchAt[WKS_MAX_PATCHES];
  int16_t patchDelta[WKS_MAX_PATCHES];
  uint8_t buffer[WKS_BUFFER_SIZE];
};

// One record as read: its type, its stated length, and the first
// WKS_RECORD_KEEP bytes of its data (0xFF past the end of the stream,
// zeros past the record).
struct WorksRecord {
  uint16_t type;
  uint16_t length;
  int32_t start;  // position of the type word
  uint8_t cut;    // the stream ends before the record does
  uint8_t pad;
  uint8_t data[WKS_RECORD_KEEP];
};

// What a reader keeps of a column while it passes over the header.
struct WorksColumn {
  int16_t width;
  int16_t numberCells;
  int16_t otherCells;   // labels, and W3 cells of another format
  int16_t firstFormat;  // W3: the format word of the first number cell; PC: the last number cell's format byte
  int16_t fieldFormat;  // the format word of the field's own format record
  // Which of the two a record gave: a format word of 0 is a format too.
  uint8_t firstFormatKnown;
  uint8_t fieldFormatKnown;
  char name[DB_NAME_SIZE];
};

#pragma pack(pop)

// The value of the cell just read.
struct WorksCell {
  bool present = false;
  bool label = false;
  double number = 0;
  uint8_t text[1 + WKS_MAX_TEXT] = {};  // length-prefixed, translated
};

// Reading (stream.cpp). Past the end every byte is 0xFF and the position
// stays; an error of the source is thrown.
void worksReadStart(WorksStream* s, int32_t size);
uint8_t worksReadByte(WorksStream* s);
uint16_t worksReadWord(WorksStream* s);
void worksReadBytes(WorksStream* s, uint8_t* out, int32_t n);
// Passes over n bytes (none when n <= 0), never beyond the end.
void worksSkip(WorksStream* s, int32_t n);
void worksSeek(WorksStream* s, int32_t position);
bool worksAtEnd(const WorksStream* s);
// SS_CMD_PROGRESS of a reader: the share of the stream read, 0 to 100.
int16_t worksProgress(const WorksStream* s);
// The next record, its data consumed to its end; a long record (0x5464)
// is passed over by its own count.
void worksReadRecord(WorksStream* s, WorksRecord* r);
// The next record of a reader's header pass, which walks the whole stream;
// false at the end record. A record that runs past the end of the stream,
// or a stream that ends before its end record, is damaged: past the end
// every byte reads as 0xFF, so only here does a cut stream show.
bool worksNextHeaderRecord(WorksStream* s, WorksRecord* r);
inline uint16_t worksWordAt(const WorksRecord& r, int offset) {
  return static_cast<uint16_t>(r.data[offset] | r.data[offset + 1] << 8);
}

// Writing (stream.cpp). Errors of the destination are thrown.
void worksWriteStart(WorksStream* s);
void worksWriteByte(WorksStream* s, uint8_t byte);
void worksWriteWord(WorksStream* s, uint16_t value);
void worksWriteLong(WorksStream* s, uint32_t value);
void worksWriteDouble(WorksStream* s, double value);
void dbWriteBytes(WorksStream* s, const void* bytes, int32_t n);
void worksWriteHeader(WorksStream* s, uint16_t type, uint16_t length);
void worksWriteRecord(WorksStream* s, uint16_t type, const void* data, uint16_t length);
void worksWriteWords(WorksStream* s, uint16_t type, const uint16_t* words, int count);
void worksFlush(WorksStream* s);
// The fields a writer puts: the record's. More than WKS_MAX_COLUMNS refuse
// the conversion, the format named as given.
int16_t worksFieldsToWrite(const InterchangeRecord* record, const char* format);
// The records both writers put after their first ones: the dimensions (the
// last row noted for the end patch), the four one-byte records and 0x5401.
void worksWriteDimensions(WorksStream* s, uint16_t lastColumn, int32_t rows);
// Before a record goes in at this row: past the last a database holds,
// the conversion is refused, the format named as given.
void worksCheckRow(int32_t row, const char* format);
// Remembers the current position: the word there becomes count + delta at
// the end.
void worksNotePatch(WorksStream* s, int16_t delta);
// After the end record and a flush: every noted word rewritten, then the
// stream positioned at its end again.
void worksApplyPatches(WorksStream* s, int32_t count);

// Text bytes (text.cpp): up to the first NUL of n bytes, those above 0x7F
// translated; the length is returned. The bytes è and é are taken as they
// are whatever the character word says: Works and the readers of its files
// do so.
size_t worksText(const uint8_t* in, size_t n, int charset, uint8_t* out);
// A record's name area: the name before its first NUL, translated.
void worksNameIn(const uint8_t* area, int charset, char* name);
// A field's name cut to 15 characters, translated, into a 16-byte area
// filled first with the byte given.
void worksNameOut(const char* name, int charset, uint8_t fill, uint8_t* area);
// A field-name record (0x0B): the name as worksNameOut makes it, then the
// field, 0, the field and 0x0FFF.
void worksWriteFieldName(WorksStream* s, const char* name, uint16_t field, int charset, uint8_t fill);
// The records 0x5408 and 0x5432 both writers put after the names.
void worksWriteFieldCount(WorksStream* s, int16_t fields);
// A writer's text value: the interchange text up to its NUL, translated.
size_t worksValueText(const uint8_t* value, int charset, uint8_t* out);

// One value of a record as a writer puts it in a cell (values.cpp).
struct WorksValue {
  enum Kind { NUMBER, LOGICAL, TEXT };
  int16_t index = 0;
  Kind kind = NUMBER;
  double number = 0;  // a number, or a date's or time's serial
  bool truth = false;
  const uint8_t* text = nullptr;  // length-prefixed, in the value area
};
// The record's next value for one of its first count fields; false at the
// end. The value area holds DB_VALUE_SIZE bytes. Empty dates, which are no
// value, and values of other types are passed over.
bool worksNextValue(InterchangeRecord* record, int count, uint8_t* area, WorksValue* out);

// Date serials and cell values (serials.cpp).
enum class WorksDateForm { W3, PC };
// The serial of a date or a time: days from 1 January 1900 = 1 and the time
// of day as the fraction.
double worksSerialOfDate(const InterchangeDateTime& when);
// The serial a writer stores for a date field's value (the time words
// ignored): -1 for a year before 1904 and for an empty date.
double worksDateSerial(InterchangeDateTime when);
// A date value of all zeros: what a reader puts for a date field left blank.
inline bool worksDateIsEmpty(const InterchangeDateTime& d) { return d.year == 0 && d.month == 0 && d.day == 0; }
// The serial of a time field's value (the date words ignored).
double worksTimeSerial(InterchangeDateTime when);
// false for a serial that names no date the interchange holds (negative,
// not finite, or past year 9999): the empty date a writer stores as -1.
bool worksDateOfSerial(double serial, WorksDateForm form, InterchangeDateTime* out);
double worksRkToDouble(uint32_t rk);
// A number in a text field: fixed with no decimals ("314."), translated.
void worksNumberText(double value, uint8_t* out);
// The field of a reader's column: the value a cell gives it, put.
void worksPutCell(InterchangeRecord* record, int16_t index, const WorksCell& cell, WorksDateForm form);
