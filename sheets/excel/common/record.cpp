#include "sheets/excel/common/record.h"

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
