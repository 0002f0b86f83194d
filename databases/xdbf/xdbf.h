// XDBF: dBase II, III and IV and FoxBase files. The library's own state,
// shared by its files only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "databases/common/interchange.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"

// Version byte, low seven bits.
inline constexpr int DBF_VERSION_MASK = 0x7F;
inline constexpr int DBF_DBASE2 = 2;
inline constexpr int DBF_DBASE3 = 3;
inline constexpr int DBF_DBASE4 = 11;
inline constexpr int DBF_FOXBASE = 117;
// Version bytes the writer puts, and the option values that choose them.
inline constexpr uint8_t DBF_WRITE_DBASE3 = 3;
inline constexpr uint8_t DBF_WRITE_DBASE4 = 11;
inline constexpr uint8_t DBF_WRITE_FOXBASE = 245;
inline constexpr int32_t DBF_OPTION_DBASE4 = 1024;
inline constexpr int32_t DBF_OPTION_FOXBASE = 3840;
// The bits of the option that choose the version.
inline constexpr int32_t DBF_OPTION_MASK = 0x7FFF;

// dBase II: a 8-byte head, up to 32 descriptors of 16 bytes, records at 521.
inline constexpr int DBF2_HEAD_SIZE = 8;
inline constexpr int DBF2_DESCRIPTOR_SIZE = 16;
inline constexpr int DBF2_MAX_DESCRIPTORS = 32;
inline constexpr int32_t DBF2_FIRST_RECORD = 521;
inline constexpr int32_t DBF2_TEST_SLACK = 520;
inline constexpr int DBF2_NAME = 0, DBF2_LETTER = 11, DBF2_WIDTH = 12, DBF2_DECIMALS = 15;

// dBase III / IV: a 32-byte header, 32-byte descriptors, 0x0D at the end.
inline constexpr int DBF3_HEADER_SIZE = 32;
inline constexpr int DBF3_DESCRIPTOR_SIZE = 32;
inline constexpr int DBF3_COUNT = 4, DBF3_HEADER_LENGTH = 8, DBF3_RECORD_LENGTH = 10;
inline constexpr int DBF3_NAME = 0, DBF3_LETTER = 11, DBF3_WIDTH = 16, DBF3_DECIMALS = 17;

inline constexpr int DBF_NAME_BYTES = 11;        // name field of a descriptor
inline constexpr uint8_t DBF_MEMO_LETTER = 'M';  // the field's text lies in the memo file
inline constexpr int DBF_NAME_MAX = 10;          // characters the writer keeps
inline constexpr uint8_t DBF_HEADER_END = 0x0D;
inline constexpr uint8_t DBF_DATA_END = 0x1A;
inline constexpr uint8_t DBF_LIVE = ' ';
inline constexpr uint8_t DBF_DELETED = '*';

// The writer's last-update date, YY MM DD.
inline constexpr uint8_t DBF_WRITE_DATE[3] = {93, 11, 30};

// Bounds: more descriptors than this is not a dBase file; the writer puts
// at most 255 fields of at most 255 characters (a descriptor holds the
// width in one byte).
inline constexpr int DBF_MAX_READ_FIELDS = 1024;
inline constexpr int DBF_MAX_WRITE_FIELDS = 255;
inline constexpr int DBF_MAX_WIDTH = 255;
inline constexpr int16_t DBF_DEFAULT_WIDTH = 10;
inline constexpr int DBF_DATE_WIDTH = 8;
inline constexpr int DBF_TIME_WIDTH = 8;
inline constexpr int DBF_MAX_DECIMALS = 15;
inline constexpr int DBF_OUTPUT_BUFFER = 512;

// Macintosh type and creator of the files the writer makes.
inline constexpr OSType DBF_TYPE = makeOSType("TEXT");
inline constexpr OSType DBF_CREATOR = makeOSType("Anon");

// Contexts live in SizedHandles, whose payload is only 2-byte aligned.
#pragma pack(push, 2)

struct DbfSlot {
  int16_t offset;  // in the record buffer (flag byte not included)
  int16_t width;
  uint8_t letter;
  uint8_t decimals;
};
static_assert(sizeof(DbfSlot) == 6);

struct DbfContext {
  SizedHandle file;  // the source or destination
  SizedHandle ownHandle;
  int16_t mode;  // 1 after READ_BEGIN, 2 after SET_OPTION
  // Reader.
  int16_t fieldCount;
  int16_t version;
  int32_t fileSize;
  int32_t recordCount;   // the header's, for information only
  int32_t recordLength;  // flag byte included
  int32_t recordsRead;   // records read so far, deleted ones included
  SizedHandle recordHandle;
  uint8_t* record;  // one record without its flag byte
  SizedHandle slotHandle;
  DbfSlot* slots;
  // Writer.
  uint8_t writeVersion;
  uint8_t isWriter;  // made by SS_CMD_OPEN_WRITER: close may delete the file
  int16_t writeFields;
  int32_t writeRecordLength;
  int32_t recordsWritten;
  int16_t widths[DBF_MAX_WRITE_FIELDS];
  int16_t offsets[DBF_MAX_WRITE_FIELDS];
  SizedHandle imageHandle;
  uint8_t* image;  // the record being written, flag byte first
  int16_t outputFill;
  uint8_t output[DBF_OUTPUT_BUFFER];
  int16_t namesCount;
  char names[DBF_MAX_WRITE_FIELDS][DBF_NAME_MAX + 1];
};
#pragma pack(pop)
static_assert(offsetof(DbfContext, file) == 0);
static_assert(offsetof(DbfContext, ownHandle) == 2);

extern const SheetHooks DBF_HOOKS;

// entry.cpp
void* dbfNewContext();
void dbfFreeContext(DbfContext* context);

// format.cpp: the content test.
int16_t dbfTest(SizedHandle file);
int16_t dbfTestDbase2(SizedHandle file);
int16_t dbfTestDbase3(SizedHandle file);

// reader.cpp
int16_t dbfOpenReader(void** contextOut, SizedHandle file);
int16_t dbfReadBegin(DbfContext* context, InterchangeRecord* record);
int16_t dbfReadNext(DbfContext* context, InterchangeRecord* record);
int16_t dbfProgress(const DbfContext* context);
// The InterchangeField type and format of a descriptor's letter.
void dbfFieldKind(uint8_t letter, int16_t* type, int16_t* format);

// writer.cpp
int16_t dbfOpenWriter(void** contextOut, void** recordOut, SizedHandle file);
int16_t dbfSetOption(DbfContext* context, const int32_t* option);
int16_t dbfWriteBegin(DbfContext* context, InterchangeRecord* record);
int16_t dbfWriteNext(DbfContext* context, InterchangeRecord* record);
int16_t dbfWriteEnd(DbfContext* context);
// The text of a number in a field: right-aligned in width characters with
// exactly decimals places; a text too wide for the field gives asterisks.
// true when it overflowed.
bool dbfFitNumber(const char* text, int width, int decimals, char* out);
