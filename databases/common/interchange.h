// The interchange record through which a database reader hands records to a
// database writer of another library: a field table and one record's values
// in a fixed buffer. Its layout is an interface between separately built
// libraries.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/sheet/macnumber.h"

enum : int16_t {
  DB_FIELD_NUMBER = 1,
  DB_FIELD_TEXT = 2,
  DB_FIELD_DATE = 3,
  DB_FIELD_LOGICAL = 4,
  DB_FIELD_TIME = 5,
};

// Display styles in InterchangeField.format.
enum : int16_t {
  DB_FORMAT_GENERAL = 0,
  DB_FORMAT_FIXED = 1,
  DB_FORMAT_SCIENTIFIC = 2,
  DB_FORMAT_CURRENCY = 3,
  DB_FORMAT_PERCENT = 4,
  DB_FORMAT_COMMA = 5,
  DB_DATE_DMY = 2,
  DB_DATE_DM = 3,
  DB_DATE_MY = 4,
  DB_DATE_YMD = 9,
  DB_DATE_YMD_2 = 10,
};

enum : int16_t {
  DBREC_CMD_PUT = 17,
  DBREC_CMD_START = 18,
  DBREC_CMD_END = 19,
  DBREC_CMD_GET = 20,
};

inline constexpr int16_t DB_RECORD_CAPACITY = 21960;
inline constexpr int DB_NAME_SIZE = 32;  // 31 characters and the NUL
inline constexpr int DB_INITIAL_FIELDS = 6;
// Value lengths by type; a text is a length byte and up to 255 characters.
inline constexpr int16_t DB_NUMBER_LENGTH = 80;
inline constexpr int16_t DB_DATETIME_LENGTH = 12;
inline constexpr int16_t DB_LOGICAL_LENGTH = 1;
// The value area a caller of DBREC_CMD_GET provides holds the largest value.
inline constexpr int DB_VALUE_SIZE = 256;
inline constexpr uint8_t DB_TRUE = 'T';
inline constexpr uint8_t DB_FALSE = 'F';

struct InterchangeField {
  int16_t index;   // the key of the field's values in the record buffer
  int16_t type;    // DB_FIELD_
  int16_t format;  // display style
  int16_t length;  // width in characters
  int16_t decimals;
  char name[DB_NAME_SIZE];
};
static_assert(sizeof(InterchangeField) == 42);
static_assert(offsetof(InterchangeField, type) == 2);
static_assert(offsetof(InterchangeField, format) == 4);
static_assert(offsetof(InterchangeField, length) == 6);
static_assert(offsetof(InterchangeField, decimals) == 8);
static_assert(offsetof(InterchangeField, name) == 10);

// A date (time words 0) or a time (date words 0).
struct InterchangeDateTime {
  int16_t year;  // full, 1993
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minute;
  int16_t second;
};
static_assert(sizeof(InterchangeDateTime) == DB_DATETIME_LENGTH);

// The header lives in a SizedHandle, whose payload is 2-byte aligned.
#pragma pack(push, 2)
struct InterchangeRecord {
  SizedHandle selfHandle;
  SizedHandle bufferHandle;
  uint8_t* buffer;  // locked for the record's life
  int16_t position;
  int16_t recordLength;
  SizedHandle fieldTableHandle;
  InterchangeField* fieldTable;  // locked; re-locked after each growth
  int16_t capacity;              // DB_RECORD_CAPACITY
  int16_t fieldCount;
  int32_t recordCount;  // records completed with DBREC_CMD_END
};
#pragma pack(pop)
static_assert(offsetof(InterchangeRecord, selfHandle) == 0);
static_assert(offsetof(InterchangeRecord, bufferHandle) == 2);
static_assert(offsetof(InterchangeRecord, buffer) == 4);
static_assert(offsetof(InterchangeRecord, position) == 4 + sizeof(void*));
static_assert(offsetof(InterchangeRecord, recordLength) == 6 + sizeof(void*));
static_assert(offsetof(InterchangeRecord, fieldTableHandle) == 8 + sizeof(void*));
static_assert(offsetof(InterchangeRecord, fieldTable) == 10 + sizeof(void*));
static_assert(offsetof(InterchangeRecord, capacity) == 10 + 2 * sizeof(void*));
static_assert(offsetof(InterchangeRecord, fieldCount) == 12 + 2 * sizeof(void*));
static_assert(offsetof(InterchangeRecord, recordCount) == 14 + 2 * sizeof(void*));

// A new empty record, or null when memory runs out.
InterchangeRecord* dbRecCreate();
// Frees the field table, the buffer and the header; null is ignored.
void dbRecFree(InterchangeRecord* record);
// Defines (or redefines in place) the field with that index; the name is
// copied up to its NUL, at most 31 characters. 0, or ERR_NO_MEMORY when the
// table cannot grow (the definition is then not made).
ResultCode dbRecDefineField(InterchangeRecord* record, int16_t index, int16_t type, int16_t length, int16_t format,
                            int16_t decimals, const char* name);
// The first descriptor with that index, or null.
InterchangeField* dbRecFindField(const InterchangeRecord* record, int16_t index);

// DBREC_CMD_PUT, _START, _END and _GET; 2 for any other command. GET
// answers 1 at the end of the record; value must hold DB_VALUE_SIZE bytes.
int16_t dbRecCommand(InterchangeRecord* record, int16_t command, int16_t* index, void* value);
// PUT: appends the entry for the index, its length taken from the field's
// type (a text loses its trailing blanks, in the caller's string too). A
// field without a definition is not put.
void dbRecPutField(InterchangeRecord* record, int16_t index, void* value);
// GET: 0 with the next entry's index and value, 1 at the end of the record
// (also for an entry cut off by a full buffer or longer than a value area).
int16_t dbRecGetField(InterchangeRecord* record, int16_t* index, void* value);
// The same, with the number of bytes of the value copied into value (0 when
// none was); the rest of the value area is left as it was.
int16_t dbRecGetValue(InterchangeRecord* record, int16_t* index, void* value, int16_t* copied);

// Readers' conveniences over PUT.
void dbRecPutText(InterchangeRecord* record, int16_t index, const uint8_t* chars, size_t n);
void dbRecPutNumber(InterchangeRecord* record, int16_t index, double value);
void dbRecPutDateTime(InterchangeRecord* record, int16_t index, const InterchangeDateTime& value);
void dbRecPutLogical(InterchangeRecord* record, int16_t index, bool value);
