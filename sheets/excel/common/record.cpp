/*
 * Reads little-endian values and byte runs from a record by offset. A value that does not lie
 * wholly inside the record reads as zero, so a short record needs no length check first.
 */
#include "sheets/excel/common/record.h"

#include <algorithm>

#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"

uint8_t xlsByte(const XlsRecord& r, int offset) { return offset >= 0 && offset < r.length ? r.data[offset] : 0; }

uint16_t xlsWord(const XlsRecord& r, int offset) {
  return offset >= 0 && offset + 2 <= r.length ? le16(r.data + offset) : 0;
}

uint32_t xlsLong(const XlsRecord& r, int offset) {
  return offset >= 0 && offset + 4 <= r.length ? le32(r.data + offset) : 0;
}

double xlsDouble(const XlsRecord& r, int offset) {
  return offset >= 0 && offset + 8 <= r.length ? ssDoubleFromBits(le64(r.data + offset)) : 0.0;
}

// A negative start counts as 0, and one past the end gives an empty cursor.
ByteCursor xlsRecordPart(const XlsRecord& r, int at, size_t n) {
  size_t from = std::min<size_t>(static_cast<size_t>(std::max(at, 0)), r.length);
  return ByteCursor(r.data + from, std::min<size_t>(n, r.length - from));
}

ByteCursor xlsRecordText(const XlsRecord& r, int lengthAt) {
  return xlsRecordPart(r, lengthAt + 1, xlsByte(r, lengthAt));
}
