// DLMDB: comma and tab separated text as a database. The library's own
// state, shared by its files only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "databases/common/interchange.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"

inline constexpr int DLDB_IO_BUFFER = 512;
inline constexpr int DLDB_TEXT_BUFFER = 1024;
inline constexpr int DLDB_WIDTH_BUFFER = 1024;
inline constexpr int DLDB_TEST_BYTES = 1024;
// A value keeps at most 254 characters; a line at most 256 fields.
inline constexpr int DLDB_VALUE_MAX = 254;
inline constexpr int DLDB_MAX_FIELDS = 256;
inline constexpr int DLDB_MAX_WIDTH = 255;

inline constexpr uint8_t DLDB_CR = 0x0D;
inline constexpr uint8_t DLDB_LF = 0x0A;
inline constexpr uint8_t DLDB_TAB = 0x09;
inline constexpr uint8_t DLDB_COMMA = 0x2C;
inline constexpr uint8_t DLDB_QUOTE = 0x22;

// Tokenizer results.
enum : int {
  DLDB_TOKEN_EMPTY = 1,
  DLDB_TOKEN_FIELD = 3,
  DLDB_TOKEN_LINE_END = 7,
  DLDB_TOKEN_EOF = -1,
};

// Variants, by the option's low word.
struct DldbVariant {
  int16_t option;
  uint8_t separator;
  uint8_t quote;      // 0: none
  uint8_t formatted;  // numbers by display style
  const char* extension;
};
inline constexpr DldbVariant DLDB_VARIANTS[] = {
    {1, DLDB_COMMA, DLDB_QUOTE, 0, "CSV"},
    {2, DLDB_TAB, 0, 0, "TSV"},
    {3, DLDB_TAB, 0, 1, "TAB"},
};
inline constexpr DldbVariant DLDB_OTHER_VARIANT = {0, DLDB_COMMA, DLDB_QUOTE, 0, "TAB"};
const DldbVariant& dldbVariant(int32_t option);
// The output name's extension for an option word.
const char* dldbExtension(int32_t option);

inline constexpr OSType DLDB_TYPE = makeOSType("TEXT");
inline constexpr OSType DLDB_CREATOR = makeOSType("Anon");

#pragma pack(push, 2)
struct DldbContext {
  SizedHandle file;  // the source or destination
  SizedHandle ownHandle;
  int16_t inputPosition;
  int16_t inputCount;
  int32_t fileSize;
  int16_t separator;
  int16_t quote;    // 0: none
  uint8_t lineEnd;  // reader: LF or CR
  uint8_t crlf;     // writer: CR LF lines, else CR and Macintosh text
  int16_t formatted;
  int16_t outputCount;
  uint8_t atEnd;     // reader: the last read found no more data
  uint8_t isWriter;  // made by SS_CMD_OPEN_WRITER: close may delete the file
  uint8_t io[DLDB_IO_BUFFER];
  SizedHandle textHandle;
  char* text;  // the current field's text
  int16_t textLength;
  int16_t fieldCount;
  SizedHandle widthHandle;
  int16_t* widths;
};
#pragma pack(pop)
static_assert(offsetof(DldbContext, file) == 0);
static_assert(offsetof(DldbContext, ownHandle) == 2);

extern const SheetHooks DLDB_HOOKS;

// entry.cpp
void* dldbNewContext();
void dldbFreeContext(DldbContext* context);
int16_t dldbSetOption(DldbContext* context, const int32_t* option);

// reader.cpp
int16_t dldbTest(SizedHandle file);
int16_t dldbReadBegin(DldbContext* context, InterchangeRecord* record);
int16_t dldbReadNext(DldbContext* context, InterchangeRecord* record);
int dldbNextField(DldbContext* context);
int dldbGetChar(DldbContext* context);
void dldbUngetChar(DldbContext* context);

// writer.cpp
int16_t dldbWriteBegin(DldbContext* context, InterchangeRecord* record);
int16_t dldbWriteNext(DldbContext* context, InterchangeRecord* record);
int16_t dldbWriteEnd(DldbContext* context);

// numbers.cpp: number texts.
std::string dldbFixedText(double value, int decimals);
std::string dldbSciText(double value);
std::string dldbCutDecimals(const std::string& text, int places);
std::string dldbStripZeros(const std::string& text);
std::string dldbGroupedText(double value, int decimals);
std::string dldbGeneralText(double value, int fieldLength);
// By display style (formatted variant) or in the general form.
std::string dldbNumberText(double value, const InterchangeField& field, bool formatted);
// The date text by style; an empty date gives an empty text.
std::string dldbFormatDate(const InterchangeDateTime& date, int style);
