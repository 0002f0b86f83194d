/*
 * Builds a record one row at a time in a fixed buffer and reads it back. A row is a run of
 * entries, each a 16-bit field index, a 16-bit length and the value's bytes; the field table says
 * how long a value of each field is when it is put. One cursor, position, serves writing and
 * reading: START rewinds it, PUT appends at it, END keeps it as recordLength and rewinds, and GET
 * walks it up to recordLength. The typed put functions shape a value and go through the same PUT
 * command.
 */
#include "databases/common/interchange.h"

#include <cstring>

#include "platform/bytes/bytes.h"

namespace {

// The few bytes of a value go through the C library's copy: the string
// instructions the compiler puts inline for a copy of bounded length are
// slow at these lengths.
[[gnu::noinline]] void copyValue(uint8_t* to, const uint8_t* from, size_t n) { std::memcpy(to, from, n); }

// Every byte of an entry goes through here: past the capacity it is dropped,
// so a record that outgrows the buffer ends with a cut-off entry.
void appendBytes(InterchangeRecord* record, const uint8_t* bytes, int16_t n) {
  // With position 21950 of 21960 there is room for 10 bytes: a number's 4-byte head goes in whole,
  // then 6 of its 80 value bytes, and position stops at 21960. GET later sees that the length
  // passes recordLength and ends the record there.
  int16_t room =
      record->position < record->capacity ? static_cast<int16_t>(record->capacity - record->position) : int16_t{0};
  int16_t kept = n < room ? n : room;
  if (kept > 0) copyValue(record->buffer + record->position, bytes, static_cast<size_t>(kept));
  record->position = static_cast<int16_t>(record->position + kept);
}

// Undoes the one lock dbRecCreate or a table growth leaves on a block, then frees it; a zero
// handle is skipped.
void release(SizedHandle h) {
  if (!h) return;
  memUnlock(h);
  memFree(h);
}

// The name area is cleared first and at most 31 characters are copied, so the name ends in a NUL;
// a null name becomes an empty one.
void setName(InterchangeField* field, const char* name) {
  std::memset(field->name, 0, sizeof field->name);
  if (name) std::memcpy(field->name, name, strnlen(name, DB_NAME_SIZE - 1));
}

}  // namespace

InterchangeRecord* dbRecCreate() {
  // The three blocks stay with their OwnedBlock until release() below hands them to the record,
  // after every allocation and lock has succeeded.
  OwnedBlock self(memAlloc(sizeof(InterchangeRecord)));
  OwnedBlock buffer(memAlloc(DB_RECORD_CAPACITY));
  OwnedBlock table(memAlloc(DB_INITIAL_FIELDS * static_cast<int32_t>(sizeof(InterchangeField))));
  if (!self || !buffer || !table) return nullptr;
  auto* record = static_cast<InterchangeRecord*>(memLock(self.get()));
  auto* bytes = static_cast<uint8_t*>(memLock(buffer.get()));
  auto* fields = static_cast<InterchangeField*>(memLock(table.get()));
  // Only the locks that were obtained are undone.
  if (!record || !bytes || !fields) {
    if (record) memUnlock(self.get());
    if (bytes) memUnlock(buffer.get());
    if (fields) memUnlock(table.get());
    return nullptr;
  }
  std::memset(record, 0, sizeof *record);
  std::memset(fields, 0, DB_INITIAL_FIELDS * sizeof(InterchangeField));
  // The header keeps its own handle, so dbRecFree can free everything from the record pointer
  // alone.
  record->selfHandle = self.release();
  record->bufferHandle = buffer.release();
  record->buffer = bytes;
  record->fieldTableHandle = table.release();
  record->fieldTable = fields;
  record->capacity = DB_RECORD_CAPACITY;
  return record;
}

void dbRecFree(InterchangeRecord* record) {
  if (!record) return;
  // Read before anything is freed, because the header lies in the block this handle names; that
  // block goes last.
  SizedHandle self = record->selfHandle;
  release(record->fieldTableHandle);
  release(record->bufferHandle);
  release(self);
}

InterchangeField* dbRecFindField(const InterchangeRecord* record, int16_t index) {
  if (!record || !record->fieldTable) return nullptr;
  // Readers define their fields in index order, so the field is most often
  // at its own index; dbRecDefineField keeps one descriptor per index.
  if (index >= 0 && index < record->fieldCount && record->fieldTable[index].index == index)
    return &record->fieldTable[index];
  // Covers fields defined out of order or with gaps: with index 5 defined first and 0 second,
  // index 0 fails the check above and is found here in the second slot.
  for (int i = 0; i < record->fieldCount; ++i)
    if (record->fieldTable[i].index == index) return &record->fieldTable[i];
  return nullptr;
}

ResultCode dbRecDefineField(InterchangeRecord* record, int16_t index, int16_t type, int16_t length, int16_t format,
                            int16_t decimals, const char* name) {
  // An index already in the table is overwritten in its slot, so fieldCount rises only for a new
  // index.
  InterchangeField* field = dbRecFindField(record, index);
  if (!field) {
    // Six fields of 42 bytes use 252 bytes, and a seventh needs a table of 294.
    int32_t used = record->fieldCount * static_cast<int32_t>(sizeof(InterchangeField));
    if (used + static_cast<int32_t>(sizeof(InterchangeField)) > memSize(record->fieldTableHandle)) {
      // The table is unlocked only while it grows; a failed growth leaves
      // it as it was.
      InterchangeField blank{};
      memUnlock(record->fieldTableHandle);
      SizedHandle grown = memAppend(&blank, record->fieldTableHandle, sizeof blank);
      if (grown) record->fieldTableHandle = grown;
      // Locked again whether or not the growth succeeded, since the record needs a usable table in
      // both cases. The address may differ, so field pointers obtained before this call must not
      // be used after it.
      record->fieldTable = static_cast<InterchangeField*>(memLock(record->fieldTableHandle));
      if (!grown) return ERR_NO_MEMORY;
    }
    field = &record->fieldTable[record->fieldCount++];
    std::memset(field, 0, sizeof *field);
    field->index = index;
  }
  field->type = type;
  field->length = length;
  field->format = format;
  field->decimals = decimals;
  setName(field, name);
  return 0;
}

void dbRecPutField(InterchangeRecord* record, int16_t index, void* value) {
  const InterchangeField* field = dbRecFindField(record, index);
  if (!field || !value) return;
  auto* bytes = static_cast<uint8_t*>(value);
  int16_t n;
  switch (field->type) {
    case DB_FIELD_NUMBER: n = DB_NUMBER_LENGTH; break;
    case DB_FIELD_DATE:
    case DB_FIELD_TIME: n = DB_DATETIME_LENGTH; break;
    case DB_FIELD_LOGICAL: n = DB_LOGICAL_LENGTH; break;
    case DB_FIELD_TEXT: {
      // Byte 0 is the length and the characters start at 1, so bytes[length] is the last
      // character. "AB" with two blanks goes from length 4 to 2 and makes a 3-byte value; a text
      // of blanks stops at 0 and puts just its length byte.
      uint8_t length = bytes[0];
      while (length != 0 && bytes[length] == ' ') --length;
      bytes[0] = length;
      n = static_cast<int16_t>(length + 1);
      break;
    }
    default: return;
  }
  uint8_t head[4];
  // The length is stored with the entry, so GET can step over a value without looking up its
  // field.
  putLe16(head, static_cast<uint16_t>(index));
  putLe16(head + 2, static_cast<uint16_t>(n));
  appendBytes(record, head, sizeof head);
  appendBytes(record, bytes, n);
}

int16_t dbRecGetField(InterchangeRecord* record, int16_t* index, void* value) {
  int16_t copied;
  return dbRecGetValue(record, index, value, &copied);
}

int16_t dbRecGetValue(InterchangeRecord* record, int16_t* index, void* value, int16_t* copied) {
  *copied = 0;
  // Fewer than 4 bytes left cannot hold a head, so a head cut off by a full buffer also ends the
  // record.
  if (record->position >= record->recordLength || record->recordLength - record->position < 4) return 1;
  const uint8_t* p = record->buffer + record->position;
  int16_t key = static_cast<int16_t>(le16(p));
  int16_t n = static_cast<int16_t>(le16(p + 2));
  record->position = static_cast<int16_t>(record->position + 4);
  // A value that would not fit the caller's value area, or a negative
  // length, can only come from a damaged buffer: the record ends there.
  if (n < 0 || n > DB_VALUE_SIZE) {
    // Moved to the end so that the next GET answers 1 too and does not take the bytes that follow
    // for a head.
    record->position = record->recordLength;
    return 1;
  }
  // Set before the value is checked, so the caller's index changes even when a cut-off entry makes
  // this call answer 1.
  if (index) *index = key;
  bool whole = static_cast<int32_t>(record->position) + n <= DB_RECORD_CAPACITY &&
               static_cast<int32_t>(record->position) + n <= record->recordLength;
  // A null value skips the entry: nothing is copied, but the position still moves on.
  if (whole && value) {
    copyValue(static_cast<uint8_t*>(value), record->buffer + record->position, static_cast<size_t>(n));
    *copied = n;
  }
  int32_t next = static_cast<int32_t>(record->position) + n;
  // After a cut-off entry this leaves the position at or past recordLength, so later GETs also
  // answer 1.
  record->position = static_cast<int16_t>(next > DB_RECORD_CAPACITY ? DB_RECORD_CAPACITY : next);
  return whole ? 0 : 1;
}

// PUT answers 0 even when nothing was stored, for example for an undefined field, so callers
// cannot detect a dropped value from the result.
int16_t dbRecCommand(InterchangeRecord* record, int16_t command, int16_t* index, void* value) {
  if (!record) return 2;
  switch (command) {
    case DBREC_CMD_PUT:
      if (index) dbRecPutField(record, *index, value);
      return 0;
    // recordLength keeps its old value until END, so a GET between START and END would be bounded
    // by the previous record.
    case DBREC_CMD_START: record->position = 0; return 0;
    case DBREC_CMD_END:
      record->recordLength = record->position;
      record->position = 0;
      ++record->recordCount;
      return 0;
    case DBREC_CMD_GET: return dbRecGetField(record, index, value);
    default: return 2;
  }
}

void dbRecPutText(InterchangeRecord* record, int16_t index, const uint8_t* chars, size_t n) {
  uint8_t value[DB_VALUE_SIZE];
  // The length must fit the leading byte, so a text of 300 characters is cut to 255. PUT then
  // trims the blanks in this local copy, not in the caller's characters.
  if (n > DB_VALUE_SIZE - 1) n = DB_VALUE_SIZE - 1;
  value[0] = static_cast<uint8_t>(n);
  if (n) std::memcpy(value + 1, chars, n);
  dbRecCommand(record, DBREC_CMD_PUT, &index, value);
}

void dbRecPutNumber(InterchangeRecord* record, int16_t index, double value) {
  InterchangeNumber number{};
  dbNumberFromDouble(value, &number);
  dbRecCommand(record, DBREC_CMD_PUT, &index, &number);
}

void dbRecPutDateTime(InterchangeRecord* record, int16_t index, const InterchangeDateTime& value) {
  // PUT takes a pointer to non-const data, so it gets a copy and not the caller's constant.
  InterchangeDateTime copy = value;
  dbRecCommand(record, DBREC_CMD_PUT, &index, &copy);
}

void dbRecPutLogical(InterchangeRecord* record, int16_t index, bool value) {
  uint8_t byte = value ? DB_TRUE : DB_FALSE;
  dbRecCommand(record, DBREC_CMD_PUT, &index, &byte);
}
