// WKSMD3: Works for Macintosh 3.0 databases. The file's layout, the
// library's context and what its files share. Every number in the file is
// big-endian.
#pragma once
#include <cstddef>
#include <cstdint>

#include "databases/common/interchange.h"
#include "framework/common/works_mac.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"

// The file header is the Works for Macintosh one (works_mac.h): version 3
// at 0 and the database kind at 16 mark the format. What a database keeps
// in it besides: the record count at 18 and a word 1 at 20.
inline constexpr int WMDB_TEST_BYTES = 24;
inline constexpr int WMDB_FH_RECORDS = 18, WMDB_FH_ONE = 20;
// The window the file opens in (top, left, bottom, right), at 4; readers
// refuse a file whose rectangle is empty.
inline constexpr int WMDB_FH_WINDOW = 4;
inline constexpr int16_t WMDB_WINDOW_RECT[4] = {40, 2, 340, 510};
// Flags bits: an optional block follows the file header for each.
inline constexpr uint8_t WMDB_FLAG_BLOCK_1 = 1, WMDB_FLAG_BLOCK_2 = 2;

// The database header.
inline constexpr int WMDB_DB_HEADER_SIZE = 80;
inline constexpr int WMDB_DH_FIELDS = 0, WMDB_DH_RECORDS = 2;
// Bytes the writer sets directly, so that the words at 4 and 10 read 1 and 6.
inline constexpr int WMDB_DH_BYTE_ONE = 5, WMDB_DH_BYTE_SIX = 11;

// A block: a 4-byte length, then that many bytes. The blocks the writer
// builds end with FF 00.
inline constexpr int WMDB_LENGTH_SIZE = 4;
inline constexpr uint8_t WMDB_BLOCK_END[2] = {0xFF, 0x00};
// Blocks between the descriptors and the layout table.
inline constexpr int WMDB_FIXED_BLOCKS = 4;
inline constexpr int WMDB_FILTER_ZEROS = 514, WMDB_TAIL_ZEROS = 8, WMDB_FILE_END_ZEROS = 16;

// Field descriptors: 14 bytes, entry 0 not a field; the writer writes 255.
inline constexpr int WMDB_DESCRIPTOR_SIZE = 14;
inline constexpr int WMDB_DESCRIPTORS = 255;
inline constexpr int WMDB_D_KIND = 0, WMDB_D_FLAGS = 1;
inline constexpr uint8_t WMDB_DESCRIPTOR_TAIL[12] = {0x00, 0x03, 0x00, 0x0A, 0x02, 0x00,
                                                     0x00, 0xFF, 0x00, 0x12, 0x00, 0x00};
inline constexpr uint8_t WMDB_TYPE_MASK = 0xE0, WMDB_CODE_MASK = 0x0F;
inline constexpr uint8_t WMDB_TYPE_TEXT = 0x00, WMDB_TYPE_NUMBER = 0x20, WMDB_TYPE_DATE = 0x40, WMDB_TYPE_TIME = 0x60;
inline constexpr uint8_t WMDB_FILLER_FLAGS = 8;
// Flags byte: decimals in bits 2 to 5; the low bits as written for logical
// and number fields.
inline constexpr int WMDB_DECIMALS_SHIFT = 2;
inline constexpr uint8_t WMDB_DECIMALS_MASK = 0x0F;
inline constexpr uint8_t WMDB_FLAGS_LOGICAL = 1, WMDB_FLAGS_NUMBER = 3;
inline constexpr uint8_t WMDB_DATE_CODE = 1;

// The layout table: entry j (1 to 257) at 4j, an x position and a field
// number; a field's width in characters is (x(i + 1) - x(i) - 4) / 7.
inline constexpr int WMDB_LAYOUT_SIZE = 1078;
inline constexpr int WMDB_LAYOUT_ENTRIES = 257;
inline constexpr int WMDB_LAYOUT_TAIL = 1032;
inline constexpr int WMDB_CHAR_WIDTH = 7, WMDB_WIDTH_MARGIN = 4;
// Field i needs layout entries i and i + 1 inside the table.
inline constexpr int WMDB_MAX_READ_FIELDS = (WMDB_LAYOUT_SIZE - 4) / 4 - 1;
inline constexpr int WMDB_MAX_WRITE_FIELDS = 254;

// Record items: the first byte says what follows.
inline constexpr uint8_t WMDB_ITEM_EMPTY = 0x00, WMDB_ITEM_SKIP = 0xFE, WMDB_ITEM_END = 0xFF;
inline constexpr int WMDB_EXTENDED_SIZE = 10;
inline constexpr int WMDB_TEXT_MAX = 253;
// The header words are 16 bits; the peers read them signed.
inline constexpr int32_t WMDB_MAX_RECORDS = 32767;
// The database in the message of a source larger than it.
inline constexpr const char* WMDB_NAME = "A Works for Macintosh 3.0 database";
// A record block of the writer: every field a text of the longest length,
// and the end; a names block is no longer.
inline constexpr int32_t WMDB_BLOCK_CAPACITY = WMDB_MAX_WRITE_FIELDS * 256 + 2;
static_assert(WMDB_BLOCK_CAPACITY <= 65530);

inline constexpr OSType WMDB_TYPE = makeOSType("AWDB");
inline constexpr OSType WMDB_CREATOR = makeOSType("MSWK");

#pragma pack(push, 2)
struct WmdbContext {
  SizedHandle file;  // the source or destination
  SizedHandle ownHandle;
  uint8_t isWriter;   // made by SS_CMD_OPEN_WRITER: close may delete the file
  uint8_t fileFlags;  // reader: the file header's flags byte
  int16_t fieldCount;
  int32_t recordCount;  // reader: the database header's; writer: written so far
  int32_t recordsRead;
  int32_t fileSize;
  int32_t recordsStart;     // reader: the first record block
  SizedHandle blockHandle;  // the pending block: read, or being built
  uint8_t* block;
  int32_t blockLength;  // its bytes in use
  uint8_t begun;
  // Writer.
  uint8_t fileHeader[WORKS_MAC_HEADER_SIZE];
  uint8_t dbHeader[WMDB_DB_HEADER_SIZE];
  // The fields' descriptor bytes and layout widths, set at WRITE_BEGIN.
  uint8_t kinds[WMDB_MAX_WRITE_FIELDS];
  uint8_t flags[WMDB_MAX_WRITE_FIELDS];
  uint16_t widths[WMDB_MAX_WRITE_FIELDS];
};
#pragma pack(pop)
static_assert(offsetof(WmdbContext, file) == 0);
static_assert(offsetof(WmdbContext, ownHandle) == 2);

extern const SheetHooks WMDB_HOOKS;

// entry.cpp
void* wmdbNewContext();
void wmdbFreeContext(WmdbContext* context);

// format.cpp: the content test and the display codes.
int16_t wmdbTest(SizedHandle file);
int16_t wmdbNumberStyle(uint8_t code);
int16_t wmdbDateStyle(uint8_t code);
uint8_t wmdbNumberCode(int16_t format);
// The 10 value bytes of an empty number, date or time.
bool wmdbIsBlankInf(const uint8_t* be10);
bool wmdbIsBlankNan(const uint8_t* be10);

// day_serial.cpp: days from 1 January 1904 (day 0), the time of day as the
// fraction. A date outside the years 1 to 9999, or no finite serial, gives
// false.
bool wmdbSerialToDateTime(double serial, InterchangeDateTime* out);
double wmdbDateToSerial(const InterchangeDateTime& date);
double wmdbTimeToSerial(const InterchangeDateTime& time);

// reader.cpp
int16_t wmdbReadBegin(WmdbContext* context, InterchangeRecord* record);
int16_t wmdbReadNext(WmdbContext* context, InterchangeRecord* record);
int16_t wmdbProgress(const WmdbContext* context);

// writer.cpp
int16_t wmdbWriteBegin(WmdbContext* context, InterchangeRecord* record);
int16_t wmdbWriteNext(WmdbContext* context, InterchangeRecord* record);
int16_t wmdbWriteEnd(WmdbContext* context);
// The layout table the writer starts from.
void wmdbLayoutTemplate(uint8_t* out);
