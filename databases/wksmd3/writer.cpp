// The writing half: the headers and the names at WRITE_BEGIN, a record
// block per WRITE_NEXT, and at WRITE_END the descriptors, the fixed blocks,
// the layout table and the headers again with the record count.
#include <cstring>

#include "databases/common/frame.h"
#include "databases/wksmd3/wksmd3.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/macnumber.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"

namespace {

constexpr uint8_t LAYOUT_TAIL[] = {0xFF, 0x00, 0xFF, 0x00, 0x00, 0x4C, 0x99, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0x00, 0x0A,
                                   0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x4C, 0xA1, 0x40, 0x00, 0x59,
                                   0xAB, 0x26, 0x00, 0x59, 0x7C, 0xCC, 0x00, 0x59, 0x25, 0xAA};
// The 46 bytes start at 1032, right behind entry 257, and must end exactly at 1078, or the copy in
// wmdbLayoutTemplate would leave a gap or run past the table.
static_assert(WMDB_LAYOUT_TAIL + sizeof LAYOUT_TAIL == WMDB_LAYOUT_SIZE);
// The first layout entries of the template; the later ones follow a rule.
constexpr uint16_t LAYOUT_HEAD[][2] = {{8, 1}, {108, 2}, {208, 3}, {308, 4}, {408, 1}, {104, 2}};
constexpr int LAYOUT_STEP = 96, LAYOUT_ORIGIN = 8;
constexpr uint16_t LAYOUT_END = 0xFFFF;
constexpr uint8_t TRUE_TEXT[] = "True";
constexpr uint8_t FALSE_TEXT[] = "False";
constexpr int16_t FIRST_YEAR = 1904;

// A negative result is itself the error code and is thrown as it is; a short count is taken as a
// full disk. Callers therefore go on without checking anything.
void writeBytes(WmdbContext* context, const void* bytes, int32_t n) {
  if (n <= 0) return;
  int32_t written = fileWriteLong(context->file, bytes, n);
  if (written < 0) ssThrow(static_cast<ResultCode>(written));
  if (written < n) ssThrow(ERR_DISK_FULL);
}

// The length counts the content alone, not its own four bytes.
void wmdbWriteBlock(WmdbContext* context, const uint8_t* bytes, int32_t n) {
  uint8_t length[WMDB_LENGTH_SIZE];
  putBe32(length, static_cast<uint32_t>(n));
  writeBytes(context, length, sizeof length);
  writeBytes(context, bytes, n);
}

// n may be at most WMDB_FILTER_ZEROS, the size of the local array.
void wmdbWriteZeroBlock(WmdbContext* context, int32_t n) {
  uint8_t zeros[WMDB_FILTER_ZEROS] = {};
  wmdbWriteBlock(context, zeros, n);
}

// The room is checked before the copy, so a refused item leaves the block as it was. The capacity
// is 254 * 256 + 2 = 65026 bytes.
void append(WmdbContext* context, const void* bytes, int32_t n) {
  if (context->blockLength + n > WMDB_BLOCK_CAPACITY) ssThrow(ERR_RECORD_TOO_BIG);
  std::memcpy(context->block + context->blockLength, bytes, static_cast<size_t>(n));
  context->blockLength += n;
}

void appendByte(WmdbContext* context, uint8_t byte) { append(context, &byte, 1); }

// n must stay at or below 253, because 254 and 255 as first byte mean skip and end. With n 0 the
// single byte written is the same as the empty item.
void appendText(WmdbContext* context, const uint8_t* chars, int n) {
  appendByte(context, static_cast<uint8_t>(n));
  append(context, chars, n);
}

// A number, date or time item: its length, then the 80-bit value.
void appendExtended(WmdbContext* context, const Extended80& value) {
  uint8_t be10[WMDB_EXTENDED_SIZE];
  macPutExtendedBE(value, be10);
  appendByte(context, WMDB_EXTENDED_SIZE);
  append(context, be10, sizeof be10);
}

void appendSerial(WmdbContext* context, double serial) { appendExtended(context, macDoubleToExtended(serial)); }

// The pending block with FF 00 at its end, written; the block starts anew.
void wmdbFlushBlock(WmdbContext* context) {
  // With blockLength 0 beforehand the block written is just the end mark: 00 00 00 02 FF 00.
  append(context, WMDB_BLOCK_END, sizeof WMDB_BLOCK_END);
  wmdbWriteBlock(context, context->block, context->blockLength);
  context->blockLength = 0;
}

// Runs twice, first to reserve the space and then over the same bytes with the final record count.
// Both arrays have fixed sizes, so the second pass leaves the names block behind them untouched.
void wmdbWriteHeaders(WmdbContext* context) {
  writeBytes(context, context->fileHeader, sizeof context->fileHeader);
  writeBytes(context, context->dbHeader, sizeof context->dbHeader);
}

// Works out the descriptor bytes and the layout width of field i. A missing field is described as
// a text of length 0. A number with 2 decimals gets the flags 2 << 2 | 3 = 11. A length of 10
// gives the width 77 & ~3 = 76, from which the layout rule yields (76 - 4) / 7, 10 whole
// characters again.
void describeField(WmdbContext* context, int i, const InterchangeField* field) {
  int16_t type = field ? field->type : int16_t{DB_FIELD_TEXT};
  int32_t length = field ? field->length : 0;
  auto decimals = static_cast<uint8_t>(((field ? field->decimals : 0) & WMDB_DECIMALS_MASK) << WMDB_DECIMALS_SHIFT);
  uint8_t kind = WMDB_TYPE_TEXT, flags = decimals;
  switch (type) {
    case DB_FIELD_NUMBER:
      kind = static_cast<uint8_t>(WMDB_TYPE_NUMBER + wmdbNumberCode(field->format));
      flags |= WMDB_FLAGS_NUMBER;
      break;
    case DB_FIELD_DATE: kind = WMDB_TYPE_DATE + WMDB_DATE_CODE; break;
    // A logical field keeps the text type, matching the words True and False that appendValue
    // writes; only the flag tells it from a text.
    case DB_FIELD_LOGICAL: flags |= WMDB_FLAGS_LOGICAL; break;
    case DB_FIELD_TIME: kind = WMDB_TYPE_TIME; break;
    default: break;
  }
  // Kept in the context because the descriptors and the layout table come after the records in the
  // file, and wmdbWriteEnd gets no field definitions.
  context->kinds[i] = kind;
  context->flags[i] = flags;
  // Seven points a character and a margin, on a 4-point grid; a width
  // beyond what a position holds wraps.
  context->widths[i] = static_cast<uint16_t>((WMDB_CHAR_WIDTH * length + WMDB_CHAR_WIDTH) & ~3);
}

void appendValue(WmdbContext* context, const InterchangeField* field, const uint8_t* value) {
  switch (field->type) {
    case DB_FIELD_NUMBER: {
      Extended80 x;
      macDecimalToLongDouble(reinterpret_cast<const InterchangeNumber*>(value), &x);
      appendExtended(context, x);
      break;
    }
    // The value carries its length in byte 0 and its characters from byte 1. Longer texts are cut
    // at 253.
    case DB_FIELD_TEXT: appendText(context, value + 1, value[0] < WMDB_TEXT_MAX ? value[0] : WMDB_TEXT_MAX); break;
    case DB_FIELD_DATE: {
      InterchangeDateTime d;
      std::memcpy(&d, value, sizeof d);
      // The format counts from 1904; an empty date (year 0) or one before
      // stays empty, as does one without a month or a day.
      if (d.year < FIRST_YEAR || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
        appendByte(context, WMDB_ITEM_EMPTY);
      else
        appendSerial(context, wmdbDateToSerial(d));
      break;
    }
    case DB_FIELD_LOGICAL:
      // Whatever is not DB_TRUE is written as False. The - 1 leaves out the array's closing zero.
      if (value[0] == DB_TRUE)
        appendText(context, TRUE_TEXT, sizeof TRUE_TEXT - 1);
      else
        appendText(context, FALSE_TEXT, sizeof FALSE_TEXT - 1);
      break;
    case DB_FIELD_TIME: {
      InterchangeDateTime t;
      std::memcpy(&t, value, sizeof t);
      appendSerial(context, wmdbTimeToSerial(t));
      break;
    }
    // A type not handled above still takes up one item, or the values after it would slide into
    // the wrong fields.
    default: appendByte(context, WMDB_ITEM_EMPTY); break;
  }
}

}  // namespace

void wmdbLayoutTemplate(uint8_t* out) {
  std::memset(out, 0, WMDB_LAYOUT_SIZE);
  for (int j = 1; j < WMDB_LAYOUT_ENTRIES; ++j) {
    // Entries 1 to 6 come from LAYOUT_HEAD; from 7 on the rule applies, so entry 7 gets x 8 + 96 *
    // 7 = 680 and number 8.
    bool head = j <= static_cast<int>(std::size(LAYOUT_HEAD));
    uint16_t x = head ? LAYOUT_HEAD[j - 1][0] : static_cast<uint16_t>(LAYOUT_ORIGIN + LAYOUT_STEP * j);
    uint16_t number = head ? LAYOUT_HEAD[j - 1][1] : static_cast<uint16_t>(j + 1);
    // Entry 256 closes the numbering with 0; entry 257 below gets only the end position, its
    // number staying 0 from the memset.
    if (j == WMDB_LAYOUT_ENTRIES - 1) number = 0;
    putBe16(out + 4 * static_cast<size_t>(j), x);
    putBe16(out + 4 * static_cast<size_t>(j) + 2, number);
  }
  putBe16(out + size_t{4} * WMDB_LAYOUT_ENTRIES, LAYOUT_END);
  std::memcpy(out + WMDB_LAYOUT_TAIL, LAYOUT_TAIL, sizeof LAYOUT_TAIL);
}

int16_t wmdbWriteBegin(WmdbContext* context, InterchangeRecord* record) {
  // Runs once per context: a second call would write a second set of headers into the file.
  if (!context->isWriter || context->begun) return ERR_IO;
  context->begun = 1;
  int fields = record->fieldCount;
  if (fields > WMDB_MAX_WRITE_FIELDS) ssRefuseResult({WMDB_NAME, WMDB_MAX_WRITE_FIELDS, SS_LIMIT_FIELDS});
  context->fieldCount = static_cast<int16_t>(fields);

  std::memset(context->fileHeader, 0, sizeof context->fileHeader);
  putBe32(context->fileHeader + WORKS_MAC_HDR_VERSION, WORKS_MAC_VERSION_3);
  putBe16(context->fileHeader + WORKS_MAC_HDR_KIND, WORKS_MAC_KIND_DATABASE);
  putBe16(context->fileHeader + WMDB_FH_ONE, 1);
  for (int k = 0; k < 4; ++k)
    putBe16(context->fileHeader + WMDB_FH_WINDOW + 2 * static_cast<size_t>(k),
            static_cast<uint16_t>(WMDB_WINDOW_RECT[k]));
  std::memset(context->dbHeader, 0, sizeof context->dbHeader);
  putBe16(context->dbHeader + WMDB_DH_FIELDS, static_cast<uint16_t>(fields));
  context->dbHeader[WMDB_DH_BYTE_ONE] = 1;
  context->dbHeader[WMDB_DH_BYTE_SIX] = 6;
  // The record count is still 0 here; wmdbWriteEnd comes back to fill it in.
  wmdbWriteHeaders(context);

  context->blockHandle = memAlloc(WMDB_BLOCK_CAPACITY);
  if (!context->blockHandle) ssThrow(ERR_NO_MEMORY);
  // A set block pointer also tells wmdbWriteNext and wmdbWriteEnd that this step got this far;
  // without it they return ERR_IO.
  context->block = static_cast<uint8_t*>(memLock(context->blockHandle));
  if (!context->block) ssThrow(ERR_NO_MEMORY);
  context->blockLength = 0;
  for (int i = 0; i < fields; ++i) {
    const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
    describeField(context, i, field);
    // A missing field still gets an empty name, so that names, descriptors and record items keep
    // the same positions.
    const char* name = field ? field->name : "";
    appendText(context, reinterpret_cast<const uint8_t*>(name), static_cast<int>(strnlen(name, DB_NAME_SIZE - 1)));
  }
  wmdbFlushBlock(context);
  return 0;
}

int16_t wmdbWriteNext(WmdbContext* context, InterchangeRecord* record) {
  if (!context->block) return ERR_IO;
  if (context->recordCount >= WMDB_MAX_RECORDS) ssRefuseResult({WMDB_NAME, WMDB_MAX_RECORDS, SS_LIMIT_RECORDS});
  // Drops whatever a record that failed halfway left in the block.
  context->blockLength = 0;
  int next = 0;  // the first field not yet written
  int16_t index = 0;
  alignas(8) uint8_t value[DB_VALUE_SIZE];
  while (dbRecCommand(record, DBREC_CMD_GET, &index, value) == 0) {
    // Values of fields that are not written, or that come out of order
    // behind one already written, have no place in the block.
    if (index < next || index >= context->fieldCount) continue;
    const InterchangeField* field = dbRecFindField(record, index);
    // next is not advanced here, so the next value written fills this field's place with an empty
    // item.
    if (!field) continue;
    // Items carry no field number, only their order, so gaps need filler. Values for fields 0 and
    // 3 alone give item 0, two empty items, then item 3. Fields after the last value get nothing,
    // as the end mark closes the record.
    for (; next < index; ++next) appendByte(context, WMDB_ITEM_EMPTY);
    next = index + 1;
    appendValue(context, field, value);
  }
  ++context->recordCount;
  // Only the copies in memory change; the file's own headers keep the old count until
  // wmdbWriteEnd.
  putBe16(context->fileHeader + WMDB_FH_RECORDS, static_cast<uint16_t>(context->recordCount));
  putBe16(context->dbHeader + WMDB_DH_RECORDS, static_cast<uint16_t>(context->recordCount));
  wmdbFlushBlock(context);
  return 1;
}

int16_t wmdbWriteEnd(WmdbContext* context) {
  if (!context->block) return ERR_IO;
  uint8_t descriptors[WMDB_DESCRIPTOR_SIZE * WMDB_DESCRIPTORS];
  for (int j = 0; j < WMDB_DESCRIPTORS; ++j) {
    uint8_t* d = descriptors + WMDB_DESCRIPTOR_SIZE * static_cast<size_t>(j);
    // Descriptors count from 1: with two fields, entries 1 and 2 are real, while entry 0 and
    // entries 3 to 254 are filler.
    bool isField = j >= 1 && j <= context->fieldCount;
    d[WMDB_D_KIND] = isField ? context->kinds[j - 1] : WMDB_TYPE_TEXT;
    d[WMDB_D_FLAGS] = isField ? context->flags[j - 1] : WMDB_FILLER_FLAGS;
    std::memcpy(d + 2, WMDB_DESCRIPTOR_TAIL, sizeof WMDB_DESCRIPTOR_TAIL);
  }
  wmdbWriteBlock(context, descriptors, sizeof descriptors);
  wmdbWriteZeroBlock(context, WMDB_FILTER_ZEROS);
  // Emptied so that each of the two flushes writes a block of the end mark alone. With the zero
  // blocks before and after they make up the WMDB_FIXED_BLOCKS.
  context->blockLength = 0;
  wmdbFlushBlock(context);
  wmdbFlushBlock(context);
  wmdbWriteZeroBlock(context, WMDB_TAIL_ZEROS);

  uint8_t layout[WMDB_LAYOUT_SIZE];
  wmdbLayoutTemplate(layout);
  // Must run upwards: each step reads the x the step before has just stored and puts the next
  // field's start behind it. Widths 76 and 40 turn the template's 8 into 8, 84 and 124.
  for (int i = 0; i < context->fieldCount; ++i) {
    uint8_t* entry = layout + 4 * static_cast<size_t>(i + 1);
    putBe16(entry + 4, static_cast<uint16_t>(be16(entry) + context->widths[i]));
    putBe16(entry + 2, static_cast<uint16_t>(i + 1));
  }
  // Ends the table two entries past the last field. With 254 fields this is entry 256, still
  // inside the table. The entry between holds the last field's right edge and gets number 1.
  putBe16(layout + 4 * static_cast<size_t>(context->fieldCount + 2), LAYOUT_END);
  putBe16(layout + 4 * static_cast<size_t>(context->fieldCount + 1) + 2, 1);
  writeBytes(context, layout, sizeof layout);
  uint8_t zeros[WMDB_FILE_END_ZEROS] = {};
  writeBytes(context, zeros, sizeof zeros);

  // The final count is known only now, so the headers are written again from the start of the
  // file.
  if (fileSeek(context->file, 0, FILE_SEEK_START) != 0) ssThrow(ERR_IO);
  wmdbWriteHeaders(context);
  return 0;
}
