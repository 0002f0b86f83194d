// The reading half: the header into the field table, then one live record
// per READ_NEXT.
#include <cstring>
#include <string>

#include "databases/common/frame.h"
#include "databases/xdbf/xdbf.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/common/util.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"

namespace {

// Reads n bytes of the header; a file that ends inside it is damaged.
void readHeaderBytes(DbfContext* context, uint8_t* buffer, int16_t n) {
  std::memset(buffer, 0, static_cast<size_t>(n));
  int16_t got = fileRead(context->file, buffer, n);
  if (got < 0) ssThrow(got);
  if (got < n) ssThrow(ERR_DAMAGED);
}

template <class T>
T* allocLocked(SizedHandle* handle, int32_t size) {
  *handle = memAlloc(size);
  if (!*handle) ssThrow(ERR_NO_MEMORY);
  void* p = memLock(*handle);
  if (!p) ssThrow(ERR_NO_MEMORY);
  std::memset(p, 0, static_cast<size_t>(size));
  return static_cast<T*>(p);
}

void allocRecord(DbfContext* context) {
  // The record buffer holds the fields without the flag byte.
  if (context->recordLength - 1 > MEM_MAX_ALLOC) ssThrow(ERR_RECORD_TOO_BIG);
  int32_t size = context->recordLength > 1 ? context->recordLength - 1 : 1;
  context->record = allocLocked<uint8_t>(&context->recordHandle, size);
}

void allocSlots(DbfContext* context, int slots) {
  int32_t size = (slots > 0 ? slots : 1) * static_cast<int32_t>(sizeof(DbfSlot));
  context->slots = allocLocked<DbfSlot>(&context->slotHandle, size);
}

void dbfAddDescriptor(DbfContext* context, InterchangeRecord* record, int i, uint8_t letter, uint8_t width,
                      uint8_t decimals, const uint8_t* nameBytes) {
  context->slots[i] = DbfSlot{0, width, letter, decimals};
  int16_t type, format;
  dbfFieldKind(letter, &type, &format);
  char name[DBF_NAME_BYTES + 1] = {};
  std::memcpy(name, nameBytes, DBF_NAME_BYTES);  // NUL-ended inside, or all 11
  ++context->fieldCount;
  ResultCode defined = dbRecDefineField(record, static_cast<int16_t>(i), type, width, format, decimals, name);
  if (defined != 0) ssThrow(defined);
  // The memo file is not read: the field goes on as the number of its
  // block there, which the user is told.
  if (letter == DBF_MEMO_LETTER) {
    std::string warning = std::string("Warning!  Memo field ") + name + " was carried as its block number";
    ssSendText(ssMessageSink(), warning.c_str());
  }
}

// Field offsets follow from the widths; every field must lie inside the
// record the header describes.
void placeFields(DbfContext* context) {
  int32_t total = 0;
  for (int i = 0; i < context->fieldCount; ++i) {
    context->slots[i].offset = static_cast<int16_t>(total);
    total += context->slots[i].width;
    if (total > context->recordLength - 1) ssThrow(ERR_DAMAGED);
  }
}

void dbfReadDbase2Header(DbfContext* context, InterchangeRecord* record) {
  uint8_t head[DBF2_HEAD_SIZE - 1];
  readHeaderBytes(context, head, sizeof head);
  context->recordCount = static_cast<int16_t>(utilGetWord(head + 0));
  context->recordLength = utilGetWord(head + 5);
  allocRecord(context);
  allocSlots(context, DBF2_MAX_DESCRIPTORS);
  for (int i = 0; i < DBF2_MAX_DESCRIPTORS; ++i) {
    uint8_t d[DBF2_DESCRIPTOR_SIZE];
    readHeaderBytes(context, d, sizeof d);
    if (d[0] == DBF_HEADER_END) break;
    dbfAddDescriptor(context, record, i, d[DBF2_LETTER], d[DBF2_WIDTH], d[DBF2_DECIMALS], d + DBF2_NAME);
  }
  placeFields(context);
  if (fileSeek(context->file, DBF2_FIRST_RECORD, FILE_SEEK_START) != 0) ssThrow(ERR_IO);
}

void dbfReadDbase3Header(DbfContext* context, InterchangeRecord* record) {
  uint8_t head[DBF3_HEADER_SIZE - 1];
  readHeaderBytes(context, head, sizeof head);
  context->recordCount = static_cast<int32_t>(utilGetLong(head + DBF3_COUNT - 1));
  int32_t headerLength = utilGetWord(head + DBF3_HEADER_LENGTH - 1);
  context->recordLength = utilGetWord(head + DBF3_RECORD_LENGTH - 1);
  allocRecord(context);
  int slots = headerLength / DBF3_DESCRIPTOR_SIZE - 1;
  if (slots < 0) slots = 0;
  int readable = slots < DBF_MAX_READ_FIELDS ? slots : DBF_MAX_READ_FIELDS;
  allocSlots(context, readable);
  bool ended = false;
  for (int i = 0; i < readable; ++i) {
    uint8_t d[DBF3_DESCRIPTOR_SIZE];
    readHeaderBytes(context, d, sizeof d);
    if (d[0] == DBF_HEADER_END) {
      ended = true;
      break;
    }
    dbfAddDescriptor(context, record, i, d[DBF3_LETTER], d[DBF3_WIDTH], d[DBF3_DECIMALS], d + DBF3_NAME);
  }
  // A header with room for more descriptors than any dBase holds must end
  // within the ones read.
  if (!ended && slots > readable) ssThrow(ERR_DAMAGED);
  placeFields(context);
  if (fileSeek(context->file, headerLength, FILE_SEEK_START) != 0) ssThrow(ERR_IO);
}

// The next live record into the record buffer; false at the end of the data.
bool dbfNextRecord(DbfContext* context) {
  for (;;) {
    uint8_t flag = 0;
    int16_t got = fileRead(context->file, &flag, 1);
    if (got == ERR_EOF || got == 0) return false;
    if (got < 0) ssThrow(got);
    if (flag == DBF_DATA_END || fileTell(context->file) >= context->fileSize) return false;
    int32_t n = context->recordLength - 1;
    if (n > 0) {
      int32_t read = fileReadLong(context->file, context->record, n);
      if (read < 0) ssThrow(static_cast<ResultCode>(read));
      // A record cut off by the end of the file: what is missing is blank,
      // never what the previous record held there.
      if (read < n) std::memset(context->record + read, ' ', static_cast<size_t>(n - read));
    }
    ++context->recordsRead;
    if (flag == DBF_DELETED || flag == 0) continue;
    if (flag == DBF_LIVE) return true;
    ssThrow(ERR_DAMAGED);
  }
}

void putNumber(InterchangeRecord* record, int16_t index, const uint8_t* bytes, int width) {
  // Blanks and minus signs before the digits only carry the sign (a minus
  // may stand anywhere there); the number then runs to its end, so neither
  // trailing blanks nor an exponent's sign change it.
  // A field of blanks holds no number: no value, which is not 0.
  int i = 0;
  while (i < width && (bytes[i] == ' ' || bytes[i] == 0)) ++i;
  if (i == width) return;
  i = 0;
  char text[DBF_MAX_WIDTH + 2];
  bool negative = false;
  while (i < width && (bytes[i] == ' ' || bytes[i] == '-' || bytes[i] == '+')) negative |= bytes[i++] == '-';
  int n = 0;
  if (negative) text[n++] = '-';
  while (i < width) text[n++] = static_cast<char>(bytes[i++]);
  text[n] = 0;
  InterchangeNumber number{};
  int position = 0;
  dbParseNumber(text, &position, &number, nullptr);
  dbRecCommand(record, DBREC_CMD_PUT, &index, &number);
}

void putText(InterchangeRecord* record, int16_t index, const uint8_t* bytes, int width) {
  uint8_t text[DB_VALUE_SIZE];
  text[0] = static_cast<uint8_t>(width);
  // Some writers pad with NULs where dBase pads with blanks.
  for (int i = 0; i < width; ++i) text[1 + i] = bytes[i] ? bytes[i] : ' ';
  chrTranslateSpan(text + 1, static_cast<size_t>(width), CHRSET_PC437_TO_ANSI, text + 1);
  dbRecCommand(record, DBREC_CMD_PUT, &index, text);
}

void putDate(InterchangeRecord* record, int16_t index, const uint8_t* bytes, int width) {
  // YYYYMMDD; a field narrower than 8 holds only the parts that fit.
  auto part = [&](int from, int n) -> int16_t {
    if (from >= width) return 0;
    return dbDecimalValue(bytes + from, static_cast<size_t>(from + n <= width ? n : width - from));
  };
  InterchangeDateTime date{};
  date.year = part(0, 4);
  date.month = part(4, 2);
  date.day = part(6, 2);
  dbRecCommand(record, DBREC_CMD_PUT, &index, &date);
}

void putLogical(InterchangeRecord* record, int16_t index, const uint8_t* bytes, int width) {
  uint8_t c = width > 0 ? bytes[0] : ' ';
  uint8_t value = (c == 'T' || c == 'Y' || c == 't' || c == 'y') ? DB_TRUE : DB_FALSE;
  dbRecCommand(record, DBREC_CMD_PUT, &index, &value);
}

}  // namespace

void dbfFieldKind(uint8_t letter, int16_t* type, int16_t* format) {
  switch (letter) {
    case 'D': *type = DB_FIELD_DATE, *format = DB_DATE_YMD; break;
    case 'F':
    case 'N': *type = DB_FIELD_NUMBER, *format = DB_FORMAT_FIXED; break;
    case 'L': *type = DB_FIELD_LOGICAL, *format = 0; break;
    // C and M, and letters of other dBase dialects: their bytes as text.
    default: *type = DB_FIELD_TEXT, *format = 0; break;
  }
}

int16_t dbfOpenReader(void** contextOut, SizedHandle file) {
  auto* context = static_cast<DbfContext*>(dbfNewContext());
  *contextOut = context;
  if (!context) return ERR_NO_MEMORY;
  context->file = file;
  return fileOpen(file, FILE_OPEN_READ);
}

int16_t dbfReadBegin(DbfContext* context, InterchangeRecord* record) {
  if (context->recordHandle || context->slotHandle) return ERR_IO;  // begun already
  context->fileSize = fileSize(context->file);
  context->mode = 1;
  uint8_t version = 0;
  int16_t got = fileRead(context->file, &version, 1);
  if (got < 0) ssThrow(got);
  if (got == 0) ssThrow(ERR_EOF);
  context->version = static_cast<int16_t>(version & DBF_VERSION_MASK);
  switch (context->version) {
    case DBF_DBASE2: dbfReadDbase2Header(context, record); break;
    case DBF_DBASE3:
    case DBF_DBASE4:
    case DBF_FOXBASE: dbfReadDbase3Header(context, record); break;
    // No dBase wrote this: a table without fields would read as an empty
    // database converted well.
    default: return SS_ERR_WRONG_FORMAT;
  }
  return 0;
}

int16_t dbfReadNext(DbfContext* context, InterchangeRecord* record) {
  if (!context->record || !context->slots) return 0;  // no fields were defined
  if (!dbfNextRecord(context)) return 0;
  dbRecCommand(record, DBREC_CMD_START, nullptr, nullptr);
  for (int i = 0; i < context->fieldCount; ++i) {
    auto index = static_cast<int16_t>(i);
    const InterchangeField* field = dbRecFindField(record, index);
    if (!field) continue;
    const DbfSlot& slot = context->slots[i];
    const uint8_t* bytes = context->record + slot.offset;
    switch (field->type) {
      case DB_FIELD_NUMBER: putNumber(record, index, bytes, slot.width); break;
      case DB_FIELD_TEXT: putText(record, index, bytes, slot.width); break;
      case DB_FIELD_DATE: putDate(record, index, bytes, slot.width); break;
      case DB_FIELD_LOGICAL: putLogical(record, index, bytes, slot.width); break;
      default: break;
    }
  }
  dbRecCommand(record, DBREC_CMD_END, nullptr, nullptr);
  return 1;
}

int16_t dbfProgress(const DbfContext* context) {
  if (!context || !context->file) return 0;
  return dbProgress(context->file, context->fileSize);
}
