// The WordStar 5.5 to 7.0 reader's own state, shared by its files only. One
// conversion runs at a time, so the whole reading state is one instance,
// `wst6`; headers, footers and notes save and restore the parts they change.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"

// The header: 0x1D 0x7D 0x00 0x00 and the version byte, then 123 bytes of
// which only the style library's offset is read. It has the form of an
// extended sequence of type 0, so the text stream reads it from offset 0.
inline constexpr int WST6_HEADER_SIZE = 128;
inline constexpr uint8_t WST6_HEADER_SEQUENCE_LENGTH = WST6_HEADER_SIZE - 3;
inline constexpr int WST6_VERSION_OFFSET = 4;
inline constexpr int WST6_LIBRARY_OFFSET = 16;
enum : uint8_t { WST6_VERSION_55 = 0x55, WST6_VERSION_60 = 0x60, WST6_VERSION_70 = 0x70 };

inline constexpr int WST6_BUFFER_SIZE = 16384;
inline constexpr int WST6_PUSHBACK_SIZE = 64;
// Sequences longer than this are skipped whole; the buffer holds the data
// bytes of the longest one read.
inline constexpr int32_t WST6_SEQUENCE_MAX = 1024;
inline constexpr int WST6_SEQUENCE_DATA_MAX = WST6_SEQUENCE_MAX - 1;
inline constexpr int WST6_TYPEFACE_COUNT = 245;

// Bytes of the text stream.
enum : uint8_t {
  WS_ALTERNATE_SIZE = 0x01,
  WS_BOLD = 0x02,
  WS_LF = 0x0A,
  WS_CR = 0x0D,
  WS_UNDERLINE = 0x13,
  WS_SUPERSCRIPT = 0x14,
  WS_SUBSCRIPT = 0x16,
  WS_STRIKEOUT = 0x18,
  WS_ITALIC = 0x19,
  WS_END = 0x1A,
  WS_ESCAPE = 0x1B,  // 0x1B x 0x1C: extended character x
  WS_ESCAPE_END = 0x1C,
  WS_SEQUENCE = 0x1D,     // extended sequence
  WS_SOFT_RETURN = 0x8D,  // dropped with the byte after it
  WS_HARD_SPACE = 0xA0,
};

// Extended sequence types.
enum : uint8_t {
  WS_SEQ_COLOR = 1,
  WS_SEQ_FONT = 2,
  WS_SEQ_FOOTNOTE = 3,
  WS_SEQ_ENDNOTE = 4,
  WS_SEQ_NOTE = 5,  // read as a footnote
  WS_SEQ_TAB = 9,
  WS_SEQ_STYLE = 17,
  WS_SEQ_SIZE = 21,
};

// wst6CharCommand's kinds.
enum : int16_t { WST6_CHAR_COLOR = 1, WST6_CHAR_ALTERNATE = 16, WST6_CHAR_SIZE = 21 };

enum : int16_t { WST6_NOTE_FOOTNOTE = 3, WST6_NOTE_ENDNOTE = 4 };
enum : int16_t { WST6_SWAP_NONE = 0, WST6_SWAP_TO_FOOTNOTES = 1, WST6_SWAP_TO_ENDNOTES = 2 };
enum class Wst6Break { Page, Column };
enum class Wst6HfKind { Header, Footer };

// The document's defaults (twips).
inline constexpr int16_t WST6_DEFAULT_FONT = 3;  // "Courier"
inline constexpr int16_t WST6_DEFAULT_SIZE = 240;
inline constexpr int16_t WST6_LEFT_MARGIN = 1440;  // what right indents are measured against
inline constexpr uint32_t WST6_WORD_UNDERLINE = ATTR_WORD_UNDERLINE;
inline constexpr uint32_t WST6_CONTINUOUS_UNDERLINE = ATTR_UNDERLINE;
inline constexpr int32_t WST6_WHITE = 0x00FFFFFF;
inline constexpr uint16_t WST6_STYLE_ADDS = STYLEDEF_CHANGES_ONLY;  // the style adds to what is there
inline constexpr int16_t WST6_FIRST_STYLE_ID = 512;

#pragma pack(push, 1)
struct Wst6StyleEntry {
  int16_t id;
  int16_t kind;  // STYLE_KIND_CHAR or STYLE_KIND_PARA
  uint16_t flags;
  uint32_t attributes;
};
struct Wst6Change {
  int16_t code;
  int32_t value;
};
#pragma pack(pop)
static_assert(sizeof(Wst6StyleEntry) == 10 && sizeof(Wst6Change) == 6);

// Byte input: the file through a 512-byte buffer, and a stack of bytes put
// back in front of it.
struct Wst6Input {
  SizedHandle file = 0;
  uint8_t buffer[WST6_BUFFER_SIZE] = {};
  int32_t start = 0;  // the file offset of buffer[0]
  int32_t length = 0;
  int32_t position = 0;
  uint8_t stack[WST6_PUSHBACK_SIZE] = {};
  int16_t count = 0;
};

struct Wst6State {
  Wst6Input in;
  int32_t size = 0;           // what progress is measured against
  int32_t libraryOffset = 0;  // L

  CharProps chars = {};
  int16_t normalSize = WST6_DEFAULT_SIZE;
  int16_t alternateSize = WST6_DEFAULT_SIZE;
  uint32_t underlineKind = WST6_WORD_UNDERLINE;

  ParaProps para = {};
  int16_t savedRightIndent = 0;
  bool paragraphMargin = false;  // set by .PM, never cleared

  PageSetup page = {};
  bool pageSetupSent = false;

  bool lineConsumed = false;
  bool endOfParagraph = false;  // a "!" or "]" tab sequence asks for it
  bool centrePending = false;
  bool rightPending = false;
  bool inHeader = false;
  bool inFooter = false;
  bool inNote = false;
  bool inColumns = false;
  bool styleLibraryPresent = false;
  bool endMet = false;    // a paragraph met 0x1A or the end of the input
  bool finished = false;  // the document group has ended

  int16_t pageCounter = 1;
  int16_t noteSwap = WST6_SWAP_NONE;

  int16_t currentStyle = 0;  // 0: none
  int16_t paragraphStyle = 0;
  uint32_t styleAttributes = 0;
  SizedHandle styleTable = 0;
  int16_t styleCount = 0;
  SizedHandle changeList = 0;
  int16_t changeCount = 0;

  uint8_t sequence[WST6_SEQUENCE_DATA_MAX] = {};
  int32_t sequenceLength = 0;  // data bytes the last sequence read
};

extern Wst6State wst6;

// --- entry.cpp
int16_t wst6Identify(SizedHandle file);

// --- open.cpp
int16_t wst6Open(SizedHandle file, int16_t zero1, int16_t zero2, int16_t flag);
int16_t wst6Close(int16_t flag);
void wst6FreeStyles();

// --- typefaces.cpp
void wst6EmitTypefaces();

// --- input.cpp
int wst6NextByte();
int wst6PeekByte();
void wst6UnreadByte(int byte);
// The bytes of the input buffer that wst6NextByte hands out next (none
// while bytes put back wait before them), and taking n of them.
int32_t wst6BufferedBytes(const uint8_t** at);
void wst6TakeBuffered(int32_t n);
void wst6Seek(int32_t offset);
int32_t wst6Position();
int32_t wst6ReadBounded(SizedHandle file, void* buffer, int32_t count);
void wst6Progress();
void wst6CheckFile(SizedHandle file);
void wst6CheckAlloc(SizedHandle handle);
// Reads and drops bytes through the next LF (or to the end of the input).
void wst6SkipPastLf();
// Reads bytes while they are spaces; the first other byte.
int wst6SkipSpaces();

// --- document.cpp
int16_t wst6ReadNext(void* pointer);
int16_t wst6ReadParagraph();
int16_t wst6Sequence(bool top);
void wst6TabSequence(int kind);
void wst6Toggle(int byte);
void wst6CharCommand(int16_t type, int value);
CharProps wst6FontProps(const uint8_t* block, int32_t offset);
void wst6SetColor(int index);
bool wst6IsToggle(int byte);
// 0x01 (alternate size) and the toggles, the same wherever they stand:
// true when the byte was one of them.
bool wst6CharacterControl(int byte);
// 0x1B x 0x1C, the 0x1B read: the translated character, or -1 when x is
// not followed by 0x1C (x is then put back).
int wst6ExtendedChar();

// --- output.cpp
void wst6PutChar(int c);
// A run of text characters, each as its lower seven bits: the top bit
// WordStar sets on some (a word's last letter, a soft space) is dropped.
void wst6PutText(const uint8_t* bytes, int32_t count);
void wst6PutPageNumber();
void wst6EmitCharProps();
void wst6EmitParaProps();
void wst6EmitTabs(const ParaProps& para);
void wst6EmitPageSetup();
void wst6BeginParagraph();
void wst6RecordChange(int16_t code, int32_t value);
void wst6ReplayChanges();
void wst6ClearChanges();

// --- dot_commands.cpp
void wst6DotCommand();
void wst6Break(Wst6Break kind);

// --- measures.cpp
int16_t wst6Measure();
int16_t wst6PitchSize();
void wst6TabStops();

// --- styles.cpp
int16_t wst6ReadStyleLibrary();
int16_t wst6BuiltinStyle(const uint8_t name[24]);
int16_t wst6StyleId(int32_t index);
Wst6StyleEntry wst6FindStyle(int16_t id);
void wst6ApplyStyle(int16_t id, bool reapply);

// --- notes.cpp
void wst6HeaderFooter(Wst6HfKind kind);
void wst6PageNumberFooter();
void wst6OmitPageNumber();
void wst6NoteSwap();
void wst6Note(int16_t kind, int32_t n, const uint8_t* data, int32_t dataLength);
