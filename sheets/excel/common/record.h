// One BIFF record as the Excel readers hold it: its number, its length and
// its data, cut to the buffer. Fields are read through xlsByte, xlsWord,
// xlsLong and xlsDouble, which answer 0 past the record's end, and runs of
// bytes through a cursor over the record.
#pragma once
#include <cstdint>

#include "platform/bytes/cursor.h"

// A record's data is read into a buffer of this size; a longer record is
// cut to it (the rest is passed over).
inline constexpr int XLS_RECORD_SIZE = 4096;
// A record's number and length before its data.
inline constexpr int XLS_RECORD_HEADER = 4;

// Contexts live in blocks aligned to 2 bytes only.
#pragma pack(push, 2)
struct XlsRecord {
  int32_t start;    // the stream position of its header
  uint16_t number;  // 0 at the end of the stream
  uint16_t length;  // bytes in data
  uint8_t data[XLS_RECORD_SIZE];
};
#pragma pack(pop)

uint8_t xlsByte(const XlsRecord& r, int offset);
uint16_t xlsWord(const XlsRecord& r, int offset);
uint32_t xlsLong(const XlsRecord& r, int offset);
double xlsDouble(const XlsRecord& r, int offset);

// At most n bytes from offset at: a cursor over what the record holds of
// them.
ByteCursor xlsRecordPart(const XlsRecord& r, int at, size_t n);
// A text of a length byte at lengthAt and the characters after it: what
// the record holds of them.
ByteCursor xlsRecordText(const XlsRecord& r, int lengthAt);
