// DLMSS: comma and tab separated text as a spreadsheet. The library's own
// state, shared by its files only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"

inline constexpr int DLSS_FIELD_BUFFER = 1024;
inline constexpr int DLSS_READ_BUFFER = 1024;
inline constexpr int DLSS_WRITE_BUFFER = 512;
// A field keeps its first 254 characters.
inline constexpr int DLSS_FIELD_MAX = 254;
// The sheet holds columns 0 to 255 and rows 0 to 8,191.
inline constexpr int DLSS_LAST_COLUMN = 255;
inline constexpr int DLSS_ROW_MASK = 8191;

// Macintosh type and creator of the files the writer makes: 'TEXT', 'Anon'.
inline constexpr OSType DLSS_TYPE = makeOSType("TEXT");
inline constexpr OSType DLSS_CREATOR = makeOSType("Anon");

inline constexpr uint8_t DLSS_CR = 13;
inline constexpr uint8_t DLSS_LF = 10;
inline constexpr uint8_t DLSS_TAB = 9;
inline constexpr uint8_t DLSS_COMMA = 44;
inline constexpr uint8_t DLSS_QUOTE = 34;

// Variants, the option's low word: 1 comma, 2 and 3 tab, any other comma.
inline constexpr int16_t DLSS_VARIANT_TAB = 2;
inline constexpr int16_t DLSS_VARIANT_TAB_TEXT = 3;
inline constexpr uint8_t dlssSeparator(int16_t variant) {
  return variant == DLSS_VARIANT_TAB || variant == DLSS_VARIANT_TAB_TEXT ? DLSS_TAB : DLSS_COMMA;
}

// Every column is this many characters wide.
inline constexpr int16_t DLSS_COLUMN_WIDTH = 9;

// Results of dlssNextField besides the CellKinds 1, 2, 3 and 6.
inline constexpr int DLSS_NO_MORE = -1;
inline constexpr int DLSS_LINE_END = 7;

// Contexts live in SizedHandles, whose payload is only 2-byte aligned.
#pragma pack(push, 2)

// The buffered source, able to step back one byte.
struct DlssByteReader {
  SizedHandle file;
  int32_t position;      // bytes delivered so far (reads past the end count too)
  int32_t filePosition;  // where the next refill starts
  int16_t index;
  int16_t count;
  int32_t size;  // the file's size, fixed when set up
  uint8_t buffer[DLSS_READ_BUFFER];
};

struct DlssContext {
  SizedHandle file;  // the source or destination
  SizedHandle ownHandle;
  int32_t fileSize;    // reader: for SS_CMD_PROGRESS
  int16_t writeFill;   // writer: bytes waiting in writeBuffer
  uint8_t lineEnd;     // reader: CR or LF as found; writer: CR
  uint8_t separator;   // tab for variants 2 and 3, else comma
  uint8_t crlf;        // the option's high word is not 0
  int16_t lastRow;     // writer: row of the line being written
  int16_t lastColumn;  // writer: column of the last cell written in it
  int16_t rowFlag;     // writer: a cell of the current line was written
  int16_t charset;     // CHRSET_ id texts pass through
  int16_t variant;     // 1 comma, 2 and 3 tab, other comma
  int16_t lineCount;   // reader: rows counted by READ_BEGIN
  SizedHandle fieldHandle;
  char* field;          // the field buffer, locked while the context lives
  uint8_t isWriter;     // made by SS_CMD_OPEN_WRITER: close may delete the file
  uint8_t pastLastRow;  // reader: the line ends have passed the last row
  DlssByteReader reader;
  uint8_t writeBuffer[DLSS_WRITE_BUFFER];
};
#pragma pack(pop)
static_assert(offsetof(DlssContext, file) == 0);
static_assert(offsetof(DlssContext, ownHandle) == 2);

extern const SheetHooks DLSS_HOOKS;

// entry.cpp
void* dlssNewContext();
void dlssFreeContext(DlssContext* context);
int16_t dlssTest(SizedHandle file);

// reader.cpp
int16_t dlssReadBegin(DlssContext* context, CellBlock* block);
int16_t dlssReadNext(DlssContext* context, CellBlock* block);
int dlssNextField(DlssContext* context, CellBlock* block);
void dlssReaderInit(SizedHandle file, int32_t position, DlssByteReader* reader);
void dlssReaderSeek(DlssByteReader* reader, int32_t position);
int dlssReadByte(DlssByteReader* reader);
void dlssUnreadByte(DlssByteReader* reader);

// numbers.cpp
// 0 empty, 1 a 16-bit integer, 2 a number (value set), 3 not a number.
int dlssIsNumber(const char* text, double* value);
int16_t dlssIntegerValue(const char* text);

// text.cpp
// Translates a NUL-ended text in place through the context's character
// set; with quoting (the writer) a text holding the separator, a comma, a
// quote or a line end is put in quotes with its quotes doubled. The buffer
// holds bufferSize bytes.
void dlssFieldText(const DlssContext* context, char* text, size_t bufferSize, bool quoting);

// writer.cpp
int16_t dlssWriteBegin(DlssContext* context);
int16_t dlssWriteNext(DlssContext* context, CellBlock* block);
int16_t dlssWriteEnd(DlssContext* context);
void dlssWriteByte(DlssContext* context, uint8_t byte);
void dlssFlush(DlssContext* context);

// dates.cpp
struct DlssDate {
  int year, month, day, hours, minutes, seconds;
};
bool dlssLeapYear(int yearIndex);
int dlssYearDays(int yearIndex);
// The serial in whole seconds, to the nearest one (a half rounds up); the
// serial is at least 0.
int64_t dlssRoundedSeconds(double value);
// The date and time of a serial (0 to the last day), to the nearest second.
void dlssSerialToDate(double value, DlssDate* out);
// The text of a date or time format (18 to 20, 23 to 28) for the serial.
bool dlssDateText(int16_t format, double value, char* out, size_t outSize);
