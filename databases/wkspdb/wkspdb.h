// WKSPDB: Works for DOS and Works for Windows 2.0 databases, the record
// stream as the whole file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "databases/works/works.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"

inline constexpr int WPDB_TEST_BYTES = 12;
// The character words the test accepts: 0, or bits 10-12 of 2 or 3, or 1
// with bits 13-15 of 2.
inline constexpr int WPDB_CHARSET_SHIFT = 10, WPDB_VERSION_SHIFT = 13;

// The field format word of record 0x5406: the style in bits 5-7, the
// decimals in bits 10-12.
inline constexpr uint16_t WPDB_STYLE_MASK = 0xE0;
inline constexpr int WPDB_DECIMALS_SHIFT = 10;
inline constexpr uint16_t WPDB_DECIMALS_MASK = 7;
enum : uint16_t {
  WPDB_STYLE_FIXED = 0x00,
  WPDB_STYLE_SCIENTIFIC = 0x20,
  WPDB_STYLE_CURRENCY = 0x40,
  WPDB_STYLE_PERCENT = 0x60,
  WPDB_STYLE_COMMA = 0x80,
  WPDB_STYLE_SPECIAL = 0xA0,
  WPDB_STYLE_DATE = 0xC0,
  WPDB_STYLE_DATE_2 = 0xE0,
};
// The words the writer puts.
inline constexpr uint16_t WPDB_WORD_NUMBER = 8;
inline constexpr uint16_t WPDB_WORD_TEXT = 0xA5;
inline constexpr uint16_t WPDB_WORD_DATE = 0xC8;
inline constexpr uint16_t WPDB_WORD_LOGICAL = 0x4A8;
inline constexpr uint16_t WPDB_WORD_TIME = 0x14A8;
inline constexpr int WPDB_MAX_DECIMALS = 7;

inline constexpr uint8_t WPDB_NUMBER_BYTE = 0xF2;
inline constexpr uint8_t WPDB_LABEL_BYTE = 0xF1;
inline constexpr uint8_t WPDB_LABEL_PREFIX = 0x27;
// Cell data: format byte, column, row, then the value.
inline constexpr int WPDB_CELL_COLUMN = 1, WPDB_CELL_VALUE = 5, WPDB_LABEL_TEXT = 6;
inline constexpr uint16_t WPDB_NUMBER_LENGTH = 13;

// Form entries of record 0x5409: 12 bytes, at most 8 to a record.
inline constexpr int WPDB_FORM_ENTRY = 12, WPDB_FORM_ENTRIES = 8;
inline constexpr int WPDB_FORM_USED = 0, WPDB_FORM_FIELD = 2, WPDB_FORM_COLUMN = 6, WPDB_FORM_WIDTH = 8,
                     WPDB_FORM_WIDTH_VALID = 10;

// The window record's data.
inline constexpr uint8_t WPDB_WINDOW[31] = {0x01, 0x00, 0x01, 0x00, 0xF1, 0x00, 0x0A, 0x00, 0x07, 0x00, 0x12,
                                            0x00, 0x00, 0x00, 0x01, 0x00, 0,    0,    0,    0,    0,    0,
                                            0,    0,    0x04, 0x00, 0x04, 0x00, 0x49, 0x00, 0x00};

// The database in the message of a source larger than it.
inline constexpr const char* WPDB_NAME = "A Works for DOS or Windows 2.0 database";

inline constexpr OSType WPDB_TYPE = makeOSType("TEXT");
inline constexpr OSType WPDB_CREATOR = makeOSType("Anon");

#pragma pack(push, 2)

struct WpdbContext {
  SizedHandle file;
  SizedHandle ownHandle;
  int16_t mode;
  uint8_t isWriter;  // made by SS_CMD_OPEN_WRITER: close may delete the file
  uint8_t begun;
  WorksStream stream;
  // Reader.
  int32_t fileSize;
  int16_t columnCount;
  int32_t rowCount;
  int32_t currentRow;
  int32_t cellCount;
  int32_t lastColumn;
  WorksColumn columns[WKS_MAX_COLUMNS];
  // Writer.
  int16_t writeFields;
  int32_t row;
  uint16_t formats[WKS_MAX_COLUMNS];
};

#pragma pack(pop)
static_assert(offsetof(WpdbContext, file) == 0);
static_assert(offsetof(WpdbContext, ownHandle) == 2);

extern const SheetHooks WPDB_HOOKS;

void* wpdbNewContext();
void wpdbFreeContext(WpdbContext* context);
int16_t wpdbTest(SizedHandle file);

int16_t wpdbReadBegin(WpdbContext* context, InterchangeRecord* record);
int16_t wpdbReadNext(WpdbContext* context, InterchangeRecord* record);
int16_t wpdbProgress(const WpdbContext* context);
// The field a column's format word defines: type, format and decimals.
void wpdbFieldOfFormat(uint16_t word, int16_t* type, int16_t* format, int16_t* decimals);

int16_t wpdbWriteBegin(WpdbContext* context, InterchangeRecord* record);
int16_t wpdbWriteNext(WpdbContext* context, InterchangeRecord* record);
int16_t wpdbWriteEnd(WpdbContext* context);
// The format word the writer puts for a field.
uint16_t wpdbFormatOfField(const InterchangeField& field);
