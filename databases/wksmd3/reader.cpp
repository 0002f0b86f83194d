// The reading half: the headers, names, descriptors and layout into the
// field table at READ_BEGIN, then one record block per READ_NEXT.
#include <cstring>

#include "databases/common/frame.h"
#include "databases/wksmd3/wksmd3.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/macnumber.h"
#include "platform/bytes/bytes.h"

namespace {

// Reads n bytes; a file that ends inside them is damaged.
void readExact(WmdbContext* context, void* buffer, int32_t n) {
  int32_t got = fileReadLong(context->file, buffer, n);
  if (got < 0 && got != ERR_EOF) ssThrow(static_cast<ResultCode>(got));
  if (got < n) ssThrow(ERR_DAMAGED);
}

int32_t remainingBytes(const WmdbContext* context) {
  int32_t at = fileTell(context->file);
  if (at < 0) ssThrow(ERR_IO);
  return context->fileSize > at ? context->fileSize - at : 0;
}

// A block's length, which must lie inside what is left of the file.
int32_t wmdbReadLength(WmdbContext* context) {
  uint8_t bytes[WMDB_LENGTH_SIZE];
  readExact(context, bytes, sizeof bytes);
  uint32_t n = be32(bytes);
  if (n > static_cast<uint32_t>(remainingBytes(context))) ssThrow(ERR_DAMAGED);
  return static_cast<int32_t>(n);
}

void skipBytes(WmdbContext* context, int32_t n) {
  if (n > 0 && fileSeek(context->file, n, FILE_SEEK_CURRENT) != 0) ssThrow(ERR_IO);
}

void skipBlock(WmdbContext* context) { skipBytes(context, wmdbReadLength(context)); }

// The pending block, made large enough for n bytes and filled from the file.
void readBlock(WmdbContext* context, int32_t n) {
  if (n > MEM_MAX_ALLOC) ssThrow(ERR_RECORD_TOO_BIG);
  if (!context->blockHandle || memSize(context->blockHandle) < n) {
    memFreeLocked(&context->blockHandle);
    context->block = nullptr;
    context->blockHandle = memAlloc(n > 0 ? n : 1);
    if (!context->blockHandle) ssThrow(ERR_NO_MEMORY);
    context->block = static_cast<uint8_t*>(memLock(context->blockHandle));
    if (!context->block) ssThrow(ERR_NO_MEMORY);
  }
  context->blockLength = n;
  if (n > 0) readExact(context, context->block, n);
}

void fieldKind(uint8_t kind, int16_t* type, int16_t* format) {
  switch (kind & WMDB_TYPE_MASK) {
    case WMDB_TYPE_NUMBER: *type = DB_FIELD_NUMBER, *format = wmdbNumberStyle(kind); break;
    case WMDB_TYPE_DATE: *type = DB_FIELD_DATE, *format = wmdbDateStyle(kind); break;
    case WMDB_TYPE_TIME: *type = DB_FIELD_TIME, *format = 0; break;
    default: *type = DB_FIELD_TEXT, *format = 0; break;
  }
}

// The fields from the descriptors, the layout table and the names block
// (the pending block).
void defineFields(WmdbContext* context, InterchangeRecord* record, const uint8_t* descriptors, const uint8_t* layout) {
  int32_t at = 0;
  for (int i = 1; i <= context->fieldCount; ++i) {
    if (at >= context->blockLength) ssThrow(ERR_DAMAGED);
    int nameLength = context->block[at];
    if (at + 1 + nameLength > context->blockLength) ssThrow(ERR_DAMAGED);
    char name[256];
    std::memcpy(name, context->block + at + 1, static_cast<size_t>(nameLength));
    name[nameLength] = 0;
    at += 1 + nameLength;

    const uint8_t* d = descriptors + WMDB_DESCRIPTOR_SIZE * static_cast<size_t>(i);
    int16_t type, format;
    fieldKind(d[WMDB_D_KIND], &type, &format);
    auto decimals = static_cast<int16_t>(d[WMDB_D_FLAGS] >> WMDB_DECIMALS_SHIFT & WMDB_DECIMALS_MASK);
    auto x0 = static_cast<int16_t>(be16(layout + 4 * static_cast<size_t>(i)));
    auto x1 = static_cast<int16_t>(be16(layout + 4 * static_cast<size_t>(i + 1)));
    auto length = static_cast<int16_t>((x1 - x0 - WMDB_WIDTH_MARGIN) / WMDB_CHAR_WIDTH);
    if (length < 0) length = 0;  // positions out of order: no width
    ResultCode defined = dbRecDefineField(record, static_cast<int16_t>(i - 1), type, length, format, decimals, name);
    if (defined != 0) ssThrow(defined);
  }
}

// The value item of field e at p (its first byte the value's length b).
void putItem(InterchangeRecord* record, int16_t e, const uint8_t* item, int b) {
  const InterchangeField* field = dbRecFindField(record, e);
  if (!field) return;
  if (field->type == DB_FIELD_TEXT) {
    dbRecPutText(record, e, item + 1, static_cast<size_t>(b));
    return;
  }
  if (b < WMDB_EXTENDED_SIZE) ssThrow(ERR_DAMAGED);
  const uint8_t* value = item + 1;
  if (wmdbIsBlankInf(value) || wmdbIsBlankNan(value)) return;
  double x = macExtendedToDouble(value);
  if (field->type == DB_FIELD_NUMBER) {
    dbRecPutNumber(record, e, x);
    return;
  }
  InterchangeDateTime when;
  if (!wmdbSerialToDateTime(x, &when)) return;  // no date the interchange can hold
  if (field->type == DB_FIELD_DATE)
    when.hour = when.minute = when.second = 0;
  else
    when.year = when.month = when.day = 0;
  dbRecPutDateTime(record, e, when);
}

}  // namespace

int16_t wmdbReadBegin(WmdbContext* context, InterchangeRecord* record) {
  if (context->begun) return ERR_IO;
  context->begun = 1;
  // A source that did not open fails with the open's code.
  errThrowFileError(context->file, ssCatchPoint());
  context->fileSize = fileSize(context->file);

  uint8_t fileHeader[WORKS_MAC_HEADER_SIZE];
  readExact(context, fileHeader, sizeof fileHeader);
  context->fileFlags = fileHeader[WORKS_MAC_HDR_FLAGS];
  if (context->fileFlags & WMDB_FLAG_BLOCK_1) skipBlock(context);
  if (context->fileFlags & WMDB_FLAG_BLOCK_2) skipBlock(context);

  uint8_t dbHeader[WMDB_DB_HEADER_SIZE];
  readExact(context, dbHeader, sizeof dbHeader);
  context->fieldCount = static_cast<int16_t>(be16(dbHeader + WMDB_DH_FIELDS));
  context->recordCount = be16(dbHeader + WMDB_DH_RECORDS);
  if (context->fieldCount < 0 || context->fieldCount > WMDB_MAX_READ_FIELDS) ssThrow(ERR_DAMAGED);

  readBlock(context, wmdbReadLength(context));  // the names
  context->recordsStart = fileTell(context->file);
  if (context->recordsStart < 0) ssThrow(ERR_IO);
  // Each skip moves past at least the 4 bytes of a length.
  for (int32_t r = 0; r < context->recordCount; ++r) skipBlock(context);

  // Only the entries of the fields are read: entry 0 and one per field.
  uint8_t descriptors[WMDB_DESCRIPTOR_SIZE * (WMDB_MAX_READ_FIELDS + 1)];
  int32_t descriptorBytes = wmdbReadLength(context);
  int32_t needed = WMDB_DESCRIPTOR_SIZE * (context->fieldCount + 1);
  if (descriptorBytes < needed) ssThrow(ERR_DAMAGED);
  readExact(context, descriptors, needed);
  skipBytes(context, descriptorBytes - needed);
  for (int k = 0; k < WMDB_FIXED_BLOCKS; ++k) skipBlock(context);
  uint8_t layout[WMDB_LAYOUT_SIZE];
  readExact(context, layout, sizeof layout);

  defineFields(context, record, descriptors, layout);
  if (fileSeek(context->file, context->recordsStart, FILE_SEEK_START) != 0) ssThrow(ERR_IO);
  context->recordsRead = 0;
  return 0;
}

int16_t wmdbReadNext(WmdbContext* context, InterchangeRecord* record) {
  if (!context->begun || context->recordsRead >= context->recordCount) return 0;
  ++context->recordsRead;
  readBlock(context, wmdbReadLength(context));
  const uint8_t* block = context->block;
  const int32_t n = context->blockLength;

  dbRecCommand(record, DBREC_CMD_START, nullptr, nullptr);
  int e = 0;
  // Every step moves p on by at least one byte.
  for (int32_t p = 0; e < context->fieldCount && p < n; ++p) {
    uint8_t b = block[p];
    if (b == WMDB_ITEM_EMPTY) {
      ++e;
    } else if (b == WMDB_ITEM_SKIP) {
      if (++p >= n) ssThrow(ERR_DAMAGED);
      e += block[p];
    } else if (b == WMDB_ITEM_END) {
      break;
    } else {
      // The item's b value bytes lie inside the block.
      if (p + b >= n) ssThrow(ERR_DAMAGED);
      putItem(record, static_cast<int16_t>(e), block + p, b);
      ++e;
      p += b;
    }
  }
  dbRecCommand(record, DBREC_CMD_END, nullptr, nullptr);
  return 1;
}

int16_t wmdbProgress(const WmdbContext* context) {
  if (!context || context->isWriter) return 0;
  auto percent = static_cast<int16_t>(context->recordsRead * 100.0 / (context->recordCount + 1));
  return percent > 100 ? int16_t{100} : percent;
}
