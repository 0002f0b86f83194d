// WKSWD3: Works for Windows 3.0 databases, a compound file whose stream
// "MN0" holds the record stream.
#pragma once
#include <cstddef>
#include <cstdint>

#include "databases/works/works.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"

inline constexpr const char* WWDB_STREAM = "MN0";
inline constexpr const char* WWDB_MM_STREAM = "MM";
inline constexpr const char* WWDB_MATOST_STORAGE = "MatOST";
inline constexpr uint8_t WWDB_MM[14] = {0x4E, 0x44, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x02, 0};
inline constexpr int16_t WWDB_SLOTS = 12;
// The test reads the head of "MN0": the first record's type and the
// second's, which follows a 2-byte first record.
inline constexpr int WWDB_TEST_BYTES = 24, WWDB_TEST_MINIMUM = 16, WWDB_SECOND_TYPE = 6;

// Cell data: column, row, format index, then the value.
inline constexpr int WWDB_CELL_COLUMN = 0, WWDB_CELL_ROW = 2, WWDB_CELL_FORMAT = 4, WWDB_CELL_VALUE = 6;
inline constexpr uint16_t WWDB_NUMBER_LENGTH = 14, WWDB_RK_LENGTH = 10;

// A Works format word: the kind in bits 0-4, the digits in bits 5-8.
inline constexpr uint16_t WWDB_KIND_MASK = 0x1F;
inline constexpr int WWDB_DIGITS_SHIFT = 5;
inline constexpr uint16_t WWDB_DIGITS_MASK = 0x0F;
enum : uint16_t {
  WWDB_KIND_FIXED = 0,
  WWDB_KIND_SCIENTIFIC = 1,
  WWDB_KIND_CURRENCY = 2,
  WWDB_KIND_PERCENT = 3,
  WWDB_KIND_COMMA = 4,
  WWDB_KIND_SPECIAL = 5,  // general, logical, text or time by the digits
  WWDB_KIND_DATE = 6,
};
inline constexpr uint16_t WWDB_DIGITS_LOGICAL = 1, WWDB_DIGITS_TIME = 2, WWDB_DIGITS_TEXT = 6;

// The 0x545F form layout of one field.
inline constexpr uint16_t WWDB_FORM_LENGTH = 76;
inline constexpr int WWDB_FORM_KIND = 0, WWDB_FORM_FIELD = 34, WWDB_FORM_WIDTH = 36;
inline constexpr int WWDB_FORM_SCALE = 100;
inline constexpr int WWDB_MAX_WIDTH_BYTE = 127;
inline constexpr uint16_t WWDB_FONT_LENGTH = 40;
inline constexpr const char* WWDB_FONT_NAME = "Times";

// The database in the message of a source larger than it.
inline constexpr const char* WWDB_NAME = "A Works for Windows 3.0 database";

inline constexpr OSType WWDB_TYPE = makeOSType("TEXT");
inline constexpr OSType WWDB_CREATOR = makeOSType("Anon");

#pragma pack(push, 2)

struct WwdbContext {
  SizedHandle file;
  SizedHandle ownHandle;
  int16_t mode;
  uint8_t isWriter;  // made by SS_CMD_OPEN_WRITER: close may delete the file
  uint8_t begun;
  uint8_t oleStarted;
  uint8_t pad;
  WorksStream stream;
  // Reader.
  int16_t fieldCount;
  int32_t rowCount;
  int32_t currentRow;
  int16_t formatCount;
  uint8_t sectionA;  // inside the records of 0x5410 to 0x5411
  uint8_t sectionB;  // inside 0x5417 to 0x5418
  uint16_t formats[WKS_MAX_COLUMNS];
  WorksColumn columns[WKS_MAX_COLUMNS];
  // Writer.
  int16_t writeFields;
  int32_t row;
};

#pragma pack(pop)
static_assert(offsetof(WwdbContext, file) == 0);
static_assert(offsetof(WwdbContext, ownHandle) == 2);

extern const SheetHooks WWDB_HOOKS;

void* wwdbNewContext();
void wwdbFreeContext(WwdbContext* context);
int16_t wwdbTest(SizedHandle file);
// Closes "MN0" and the compound file; for a writer, the result of writing
// the file out.
ResultCode wwdbCloseStorage(WwdbContext* context);

int16_t wwdbReadBegin(WwdbContext* context, InterchangeRecord* record);
int16_t wwdbReadNext(WwdbContext* context, InterchangeRecord* record);
int16_t wwdbProgress(const WwdbContext* context);
// The field a Works format word defines.
void wwdbFieldOfFormat(uint16_t word, int16_t* type, int16_t* format, int16_t* decimals);

int16_t wwdbOpenWriter(void** contextOut, void** recordOut, SizedHandle file);
int16_t wwdbWriteBegin(WwdbContext* context, InterchangeRecord* record);
int16_t wwdbWriteNext(WwdbContext* context, InterchangeRecord* record);
int16_t wwdbWriteEnd(WwdbContext* context);
// The Works format word the writer puts for a field.
uint16_t wwdbFormatOfField(const InterchangeField& field);
