// RICHR, the RTF reader: the lexer turns the source into tokens, two token
// loops (the document's and that of headers, footers, notes and field
// results) keep a stack of RTF property levels, and what the groups mean
// reaches the record stream through a small set of output functions. The
// library's own state, shared by its files only.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"
#include "readers/other/richr/keywords.h"

inline constexpr int RICH_BUFFER_SIZE = 512;     // source bytes read at a time
inline constexpr int RICH_WORD_MAX = 31;         // letters of a control word kept
inline constexpr int RICH_LEVELS = 16;           // property levels 0..15, output levels 0..15
inline constexpr int RICH_TABLE_LEVELS = 4;      // definitions per table level; 1..3 are used
inline constexpr int RICH_MAX_TABLE_LEVEL = 3;   // a fourth nested table is not opened
inline constexpr int RICH_MAX_CELLS = 32;        // cells of a row
inline constexpr int RICH_MAX_COLUMNS = 32;      // section columns
inline constexpr int RICH_STYLE_DEPTHS = 64;     // brace depths with a style-applied flag
inline constexpr int RICH_STYLE_NUMBERS = 4095;  // style numbers 0..4094 are stored
inline constexpr int RICH_NAME_MAX = 255;        // font and style names while read
inline constexpr int RICH_FIELD_TEXT_MAX = 127;  // field instruction text kept

// The control characters that are text: tab, line break, page break,
// paragraph mark.
enum : int16_t { RICH_TAB = 9, RICH_LF = 10, RICH_FF = 12, RICH_CR = 13 };

// RichLevelFlags: one word per output level; a new level starts with its
// parent's word.
enum : uint16_t {
  RICH_IN_PARA = 0x01,
  RICH_IN_CELL = 0x02,
  RICH_IN_ROW = 0x04,
  RICH_IN_TABLE = 0x08,
  RICH_IN_NOTE = 0x10,
  RICH_IN_HEADER = 0x20,
  RICH_IN_COLUMNS = 0x40,
  RICH_IN_FRAME = 0x80,
};

// Attribute changes that the document's words and the style sheet's share.
inline constexpr uint32_t RICH_SUPER_SUB = ATTR_SUPERSCRIPT | ATTR_SUBSCRIPT;
// \ulnone: every underline kind, and everything above the 16 attribute bits.
inline constexpr uint32_t RICH_UNDERLINE_NONE =
    ATTR_UNDERLINE | ATTR_DOUBLE_UNDERLINE | ATTR_DOTTED_UNDERLINE | ATTR_WORD_UNDERLINE | 0x8000 | 0xFFFF0000;
inline constexpr uint32_t richRaised(uint32_t a) { return (a & ~RICH_SUPER_SUB) | ATTR_SUPERSCRIPT; }
inline constexpr uint32_t richLowered(uint32_t a) { return (a & ~RICH_SUPER_SUB) | ATTR_SUBSCRIPT; }

// Character tables of the hexadecimal escapes (CHRSET_ ids).
enum : int16_t { RICH_CHARS_ANSI = 0, RICH_CHARS_MAC = 6, RICH_CHARS_PC = 10 };

// Frame kinds and the two references kept only for comparing frames.
enum : int16_t { RICH_FRAME_NONE = 0, RICH_FRAME_ABSOLUTE = 1, RICH_FRAME_PARAGRAPH = 2 };

// Picture kinds of the picture frame.
enum : int16_t { RICH_PICT_MAC = 1, RICH_PICT_BITMAP = 3, RICH_PICT_METAFILE = 4 };

#pragma pack(push, 2)

// A row definition: the record head of REC_ROW_DEF, then the cells' right
// edges (twips from the left margin), which become widths when it goes out.
struct RichRowDef {
  RowDefHeader head;
  int16_t edges[RICH_MAX_CELLS];
};

// A positioned frame as described by the paragraph's words.
struct RichFrameSpec {
  BorderBlock borders;
  int16_t width;    // \absw
  int16_t height;   // \absh
  int16_t hRef;     // which of \phmrg, \phpg, \phcol came last
  int16_t hOffset;  // \posx, \posnegx
  int16_t vRef;     // which of \pvmrg, \pvpg, \pvpara came last
  int16_t vOffset;  // \posy, \posnegy
  int16_t noWrap;   // \nowrap
};

// One style of the style sheet, as stored in the style records.
struct RichStyle {
  char name[STYLE_NAME_SIZE];  // at most 63 characters, NUL-ended
  int16_t number;
  int16_t charStyle;
  int16_t fontGiven;
  int16_t sizeGiven;
  int16_t colorGiven;
  int16_t backGiven;
  int16_t kind;    // STYLE_KIND_CHAR, STYLE_KIND_PARA
  uint16_t flags;  // STYLEDEF_RELATIVE: based-on given; STYLEDEF_CHANGES_ONLY: additive
  int16_t basedOn;
  uint16_t attrClear;  // attribute bits the style clears
  int16_t emitted;     // 0, 1 being emitted, 2 emitted
  ParaProps para;
  CharProps chars;
  TabStop tab;  // the stop being built
};

struct RichState {
  SizedHandle ownHandle;
  int16_t propLevel;  // 0 document defaults, 1 the body, +1 per group
  int16_t outLevel;   // index of the level flags
  int16_t sectionCount;
  int16_t pendingSections;
  int16_t stop;
  int16_t pageBreaks;
  int16_t leftHfSeen;
  int16_t charTable;
  int16_t tableLevel;
  // Byte input.
  int16_t bufferPos;
  int32_t bufferCount;
  uint8_t buffer[RICH_BUFFER_SIZE];
  int32_t consumed;
  int16_t inputEnded;  // a read found no byte: every byte is "}" from now on
  // The current control word.
  int16_t nameLength;
  char word[RICH_WORD_MAX + 1];
  int16_t param;
  int32_t longParam;  // the same number unwrapped, saturated (\bin lengths)
  int16_t tokenPushed;
  int16_t pushedToken;
  PageSetup page;
  int16_t colorCount;
  SizedHandle colors;
  int16_t columnCount;
  int16_t columnGap;
  int16_t pageChanged;
  int16_t columnsChanged;
  int16_t charStylePending;
  int16_t charStyle;
  int16_t charStyleDepth;
  int16_t braceDepth;
  int32_t charsEmitted;
  SizedHandle styleNumbers;  // int16 per stored style, in the order stored
  SizedHandle styleRecords;  // RichStyle per stored style
  SizedHandle styleIndex;    // int16 record index per style number, -1 none
  uint32_t spacingBits;      // set by the last \expnd
  int16_t noteStarting;
  int16_t endnotes;
  int16_t currentColumn;
  int16_t columnFlags[RICH_MAX_COLUMNS];
  int16_t columnWidths[RICH_MAX_COLUMNS];
  int16_t columnSpacings[RICH_MAX_COLUMNS];
  RichFrameSpec frame;      // being described
  RichFrameSpec openFrame;  // of the open frame group
  int16_t frameChanged;
  int16_t frameDepth;
  int16_t frameOpen;
  int16_t frameRequest;
  int16_t frameKind;
  int16_t wrap;
  Rect16 frameRect;  // top and left are the running positions
  ParaProps framePara;
  ParaProps para[RICH_LEVELS];
  CharProps chars[RICH_LEVELS];
  RichRowDef rows[RICH_TABLE_LEVELS];
  CellDef cells[RICH_TABLE_LEVELS][RICH_MAX_CELLS];
  int16_t currentCell[RICH_TABLE_LEVELS];
  uint8_t styleApplied[RICH_STYLE_DEPTHS];
  int16_t version;
  uint16_t levelFlags[RICH_LEVELS];
  int16_t levelKinds[RICH_LEVELS];  // the group kind that opened each output level
  int16_t emittedLevel;             // 0 forces the next emission
  CharProps emittedChars;
  int16_t suppress;
  int16_t pageBreakBefore;
  int16_t documentBegun;
  int16_t documentEnded;
  void* picture;  // the picture being read, for \bin data
};

#pragma pack(pop)

// The conversion's state, locked for its whole life; null while none.
extern RichState* gRich;
inline RichState& rich() { return *gRich; }

// The source and what the open command kept beside the state.
struct RichSource {
  SizedHandle file;
  int32_t size;
  void* openValue;
};
extern RichSource gRichSource;

// ---- Handlers (entry.cpp, open.cpp, document.cpp) ----
int16_t richIdentify(SizedHandle source);
int16_t richOpen(SizedHandle source, void* value, int16_t topLevel);
int16_t richClose(int16_t topLevel);
int16_t richReadNext(void* pointer);
void richProgress();
int16_t richAtEnd();

// ---- Byte input and lexer (input.cpp, lexer.cpp) ----
int16_t richGetByte();
void richUngetByte();
// Consumes the data of \binN: handed to the picture being read, else dropped.
void richTakeBinary(int32_t count);
// The bytes of plain text that follow in the buffer, taken at once: their
// count, 0 when a token is pushed back or the next byte is no such text.
int richTakeTextRun(const uint8_t** run);
void richPushToken(int16_t token);
int16_t richNextToken();
int16_t richReadControlWord(int16_t firstLetter);
int16_t richLookupKeyword();
// Tokens that are characters.
inline bool richIsChar(int16_t token) { return token >= 0 && token <= 255; }

// ---- Token loops (document.cpp) ----
enum class RichLoop { Main, Sub };
void richReadSubDocument();
void richSkipDestination();
// The rules of a control word that both loops share; false when the word
// has none there.
bool richControlWord(int16_t token, RichLoop loop);
// The character, paragraph and page words, on the current level.
bool richPropertyWord(int16_t token);
// Alignment, indents, spacing: the paragraph values that the document's
// words and the style sheet's set alike; false for any other word.
bool richParagraphValue(ParaProps& p, int16_t token, int16_t n);

// ---- Property levels (properties.cpp) ----
int16_t richPushLevel();
void richPopLevel();
void richParaDefaults(ParaProps* para);
void richSetAttr(uint32_t bits, int16_t parameter);
int32_t richColor(int16_t n);
// A level whose records are copies of the document defaults (headers,
// footers, notes).
void richPushDefaultLevel();
inline ParaProps& richPara() { return gRich->para[gRich->propLevel]; }
inline CharProps& richChars() { return gRich->chars[gRich->propLevel]; }
// Style-applied flags by brace depth; a depth outside the table has none.
inline bool richStyleApplied(int16_t depth) {
  return depth >= 0 && depth < RICH_STYLE_DEPTHS && gRich->styleApplied[depth] != 0;
}
inline void richSetStyleApplied(int16_t depth, bool on) {
  if (depth >= 0 && depth < RICH_STYLE_DEPTHS) gRich->styleApplied[depth] = on ? 1 : 0;
}

// ---- Output (output.cpp) ----
void richPutChar(int16_t character);
// A character of text and the plain text that follows it in the source.
void richPutText(int16_t first);
void richParaEnd();
int16_t richEmitGroup(int16_t code, int32_t value);
inline uint16_t richFlags() { return gRich->levelFlags[gRich->outLevel]; }
inline void richSetFlags(uint16_t bits) { gRich->levelFlags[gRich->outLevel] |= bits; }
inline void richClearFlags(uint16_t bits) { gRich->levelFlags[gRich->outLevel] &= uint16_t(~bits); }
// Ends the innermost open group of a kind (GROUP_PARAGRAPH for a
// paragraph) and every group opened inside it, within the current header,
// footer or note; false when there is none.
bool richCloseGroup(int16_t kind);
// Ends every group down to the document, then the document.
void richEndDocument();
// A page break that opens no paragraph.
void richEmitBreak();

// ---- Tables, columns, frames (tables.cpp, frames.cpp) ----
bool richTableWord(int16_t token);
void richCellBegin();
void richSectionColumns();
bool richColumnWord(int16_t token, RichLoop loop);
bool richFrameWord(int16_t token, RichLoop loop);
void richFrameCheck();
void richFrameFlush();

// ---- Destinations (fonts_styles.cpp, notes.cpp, fields.cpp, pictures.cpp) ----
void richReadFontTable();
void richReadColorTable();
void richReadStyleSheet();
void richEmitStyle(int16_t recordIndex);
int16_t richReadBorderKind(uint8_t* kind);
void richReadHeader(int16_t pages);
void richReadFooter(int16_t pages);
// The pages word of a header or footer word.
int16_t richHeaderPages(int16_t token);
void richReadNote();
void richEmitField(int16_t kind, int16_t option);
void richReadField();
void richReadPicture();
void richPictureByte(uint8_t byte);
void richReadObject();
