// PLAINR, the plain-text reader: every line becomes one paragraph in a fixed
// format (Courier 10 points, twelve left tabs), form feeds become page
// breaks, and the upper characters go to Windows ANSI through the table the
// reader variant picks. The library's own state, shared by its files only.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"

// Reader variants as the shell sends them; 4 is the IBM PC table again.
enum : int32_t {
  PLAIN_VARIANT_MAC = 1,
  PLAIN_VARIANT_PC = 2,
  PLAIN_VARIANT_ANSI = 3,
  PLAIN_VARIANT_PC_ALT = 4,
};

// The bytes a line is cut at and what it holds that is not text.
inline constexpr uint8_t PLAIN_LF = 10;
inline constexpr uint8_t PLAIN_FF = 12;  // a page break
inline constexpr uint8_t PLAIN_CR = 13;  // the paragraph mark

inline constexpr int PLAIN_BUFFER_SIZE = 2048;  // the source is read in blocks of this
inline constexpr int PLAIN_LINE_MAX = 2048;     // a longer line goes on in the next paragraph
inline constexpr int PLAIN_PUSHBACK_MAX = 10;

struct PlainState {
  SizedHandle source;  // kept from open; 0 when none
  uint8_t buffer[PLAIN_BUFFER_SIZE];
  int16_t bufferCount;
  int16_t bufferPos;
  int16_t pushCount;
  uint8_t pushed[PLAIN_PUSHBACK_MAX];
  CharProps chars;
  ParaProps para;
  int32_t sourceSize;
  int16_t endOfInput;
  int16_t paraOpen;
  int32_t consumed;  // bytes taken from the source so far
  void* openValue;   // the open handler's pointer argument, kept unused
  // What a byte of a line is written as: the character table's byte, the
  // paragraph mark 13 as it is. Made at open.
  uint8_t textTable[256];
  int16_t formatSent;  // the first paragraph has set the fixed format
};

struct PlainLine {
  uint8_t text[PLAIN_LINE_MAX];
  int16_t length;
};

// The conversion's state (cleared at open) and the character table the
// variant chose (a CHRSET_ id; 0 when the library is loaded).
PlainState& plainState();
int16_t& plainCharTable();

// Handlers.
int16_t plainIdentify(SizedHandle source);
int16_t plainOpen(SizedHandle source, void* value, int16_t topLevel);
int16_t plainClose(int16_t topLevel);
int16_t plainReadNext(void* pointer);
int16_t plainSetVariant(const int32_t* selector, const int32_t* variant);

// Input: the next byte (-1 at the end of the input), one byte pushed back,
// and one line. Failures are thrown.
int16_t plainGetByte();
void plainUngetByte(uint8_t byte);
void plainReadLine(PlainLine* line);
// How many of the n bytes come before the first byte a or b.
int plainBytesBefore(const uint8_t* bytes, int n, uint8_t a, uint8_t b);

// Output: one line as one paragraph (nothing for an empty line).
void plainEmitLine(const PlainLine& line);
