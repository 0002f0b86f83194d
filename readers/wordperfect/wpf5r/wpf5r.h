// The WordPerfect 5.0/5.1 reader's own state, shared by its files only. One
// conversion runs at a time, so the whole reading state is one instance,
// `wpf5`, which headers, footers and notes save and restore as a whole.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/records.h"
#include "platform/bytes/cursor.h"
#include "readers/wordperfect/common/wp_prefix.h"
#include "readers/wordperfect/common/wp_units.h"

// WordPerfect 5.0 and 5.1 for DOS and WordPerfect for Windows 5.x: product
// 1, file type 10, major version 0, minor version 0 or 1.
inline constexpr WpIdentity WPF5_IDENTITY = {1, 10, 0, 0, 1};

inline constexpr int WPF5_BUFFER_SIZE = 512;     // document bytes read at a time
inline constexpr int32_t WPF5_MAX_READ = 32767;  // the most one file read takes
inline constexpr int WPF5_TAB_TABLE_SIZE = 24;
inline constexpr int WPF5_MAX_TEXT_COLUMNS = 31;  // what a column definition's 5 bits hold
inline constexpr int WPF5_MAX_TABLE_COLUMNS = TABLE_MAX_COLUMNS;
inline constexpr int WPF5_STYLE_HEAD_SIZE = 88;
// Headers, footers and notes read inside one another (a note in a header);
// a file could otherwise nest them as deep as its bytes allow.
inline constexpr int WPF5_MAX_NESTING = 2;
// What a document starts with: letter paper with margins of an inch, text
// of 12 points, justified, tab stops every half inch (all in twips).
inline constexpr PageSetup WPF5_DEFAULT_PAGE = {12240, 15840, 1440, 1440, 1440, 1440, 0, 0};
inline constexpr int16_t WPF5_DEFAULT_MARGIN = 1440;
inline constexpr int16_t WPF5_DEFAULT_SIZE = 240;
inline constexpr int16_t WPF5_DEFAULT_TAB_STEP = 720;
inline constexpr int16_t WPF5_SINGLE_SPACING = 1000;  // thousandths of a line
// The characters put out for a paragraph's end, a tab and a space.
inline constexpr int16_t WPF5_CR = 13;
inline constexpr int16_t WPF5_TAB = 9;
inline constexpr int16_t WPF5_SPACE = 32;

// The attribute number of underline, whose kind the set group chooses.
inline constexpr int WPF5_UNDERLINE = 14;

// The temporary alignment of one paragraph, a property code of the reader's
// own beside the EMIT_ codes.
inline constexpr int16_t WPF5_TEMP_ALIGN = -EMIT_ALIGN;

// Lead bytes of the document area.
enum : uint8_t {
  // Control codes 0x00 to 0x1F.
  WP5_PAGE_NUMBER = 0x02,
  WP5_TAB_CHAR = 0x09,
  WP5_HARD_RETURN = 0x0A,
  WP5_SOFT_PAGE = 0x0B,
  WP5_HARD_PAGE = 0x0C,
  WP5_SOFT_RETURN = 0x0D,
  WP5_TEXT_FIRST = 0x20,  // 0x20 to 0x7E stand for themselves
  WP5_TEXT_LAST = 0x7E,
  // Single-byte function codes 0x80 to 0xBF.
  WP5_SINGLE_FIRST = 0x80,
  WP5_JUSTIFY_ON = 0x81,
  WP5_JUSTIFY_OFF = 0x82,
  WP5_END_ALIGNMENT = 0x83,  // the end of centred or flush-right text
  WP5_COLUMNS_ON = 0x87,
  WP5_COLUMNS_OFF = 0x88,
  WP5_WIDOW_ON = 0x8A,
  WP5_WIDOW_OFF = 0x8B,
  WP5_HARD_RETURN_SOFT_PAGE = 0x8C,
  WP5_CODE_8F = 0x8F,  // met only as a paragraph code of a style
  WP5_DELETABLE_RETURN = 0x90,
  WP5_CANCEL_HYPHENATION = 0x9A,
  WP5_HYPHENATION_OFF = 0x9E,
  WP5_HYPHENATION_ON = 0x9F,
  WP5_HARD_SPACE = 0xA0,
  WP5_MATH_ON = 0xA7,
  WP5_MATH_OFF = 0xA8,
  WP5_HARD_HYPHEN = 0xA9,
  WP5_HARD_HYPHEN_EOL = 0xAA,
  WP5_HARD_HYPHEN_EOP = 0xAB,
  WP5_COLUMNS_OFF_EOL = 0xAF,
  WP5_COLUMNS_OFF_EOP = 0xB0,
  WP5_FIXED_FIRST = 0xC0,  // fixed-length codes 0xC0 to 0xC7
  WP5_EXTENDED_CHAR = 0xC0,
  WP5_TAB_CODE = 0xC1,
  WP5_INDENT_CODE = 0xC2,
  WP5_ATTRIBUTE_ON = 0xC3,
  WP5_ATTRIBUTE_OFF = 0xC4,
  WP5_END_INDENT = 0xC6,
  WP5_FIXED_LAST = 0xC7,
  WP5_GROUP_FIRST = 0xD0,  // variable-length groups 0xD0 to 0xFF
  WP5_FORMAT_GROUP = 0xD0,
  WP5_FONT_GROUP = 0xD1,
  WP5_DEFINITION_GROUP = 0xD2,
  WP5_SET_GROUP = 0xD3,
  WP5_PAGE_GROUP = 0xD4,
  WP5_HEADER_FOOTER_GROUP = 0xD5,
  WP5_NOTE_GROUP = 0xD6,
  WP5_FIELD_GROUP = 0xD8,
  WP5_BOX_GROUP = 0xDA,
  WP5_STYLE_GROUP = 0xDB,
  WP5_TABLE_GROUP = 0xDC,
  WP5_TABLE_GROUP_2 = 0xDD,
};

#pragma pack(push, 1)

// A style packet as kept: its header, the length of its codes, the codes.
struct Wpf5StyleRecord {
  uint8_t head[WPF5_STYLE_HEAD_SIZE];
  int16_t codeLength;
  SizedHandle codes;
};

#pragma pack(pop)

// Where the style header keeps what the reader uses.
enum : int {
  WPF5_STYLE_NAME = 0,  // NUL-terminated, before the type byte
  WPF5_STYLE_TYPE = 21,
  WPF5_STYLE_NUMBER = 77,
  WPF5_STYLE_LEADING = 78,  // word: the codes that apply to a style of type nonzero
};
inline constexpr uint8_t WPF5_STYLE_HIDDEN = 0x7F;  // a name's first byte: not emitted

struct Wpf5TabTable {
  int16_t count = 0;
  TabStop tabs[WPF5_TAB_TABLE_SIZE] = {};
};

// Byte input: a style's codes held in memory, or the file through a buffer,
// with an end of its own while a header, footer or note is read.
struct Wpf5Input {
  SizedHandle file = 0;
  uint32_t fileSize = 0;
  uint32_t documentStart = 0;
  uint32_t readPos = 0;  // file offset of the next byte to deliver
  uint8_t buffer[WPF5_BUFFER_SIZE];
  int16_t index = 0;
  int16_t fill = 0;
  const uint8_t* styleCodes = nullptr;  // style-reading mode while set
  int32_t styleIndex = 0;
  int32_t styleLength = 0;
  bool nested = false;  // a header, footer or note: nothing past nestedEnd
  uint32_t nestedEnd = 0;
};

// One of the two property sets: the working set or the base set.
struct Wpf5PropSet {
  ParaProps para = {};
  CharProps chars = {};
  uint16_t sizeBits = 0;
  // What holds for one paragraph only.
  int16_t tempAlign = 0;  // 0: none
  int16_t leftAdd = 0;
  int16_t firstAdd = 0;
  int16_t rightAdd = 0;
};

struct Wpf5TextColumn {
  int16_t width = 0;  // twips
  int16_t spaceBefore = 0;
  int16_t spaceAfter = 0;
};

struct Wpf5Columns {
  uint8_t type = 1;  // 1, 2 or 3
  int16_t count = 0;
  Wpf5TextColumn columns[WPF5_MAX_TEXT_COLUMNS] = {};
  int16_t active = 0;   // column-on codes met and not yet ended
  int16_t current = 0;  // from 1
};

struct Wpf5Table {
  // The definition.
  uint8_t flags = 0;
  int16_t columnCount = 0;
  int16_t leftOffset = 0;
  // The cell margins, in twips: left and right go out as the row's half
  // gaps, top and bottom beside them.
  int16_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  int16_t widths[WPF5_MAX_TABLE_COLUMNS] = {};
  uint16_t attributes[WPF5_MAX_TABLE_COLUMNS] = {};
  uint16_t alignments[WPF5_MAX_TABLE_COLUMNS] = {};
  // The groups open and the current cell.
  bool tableOpen = false;
  bool rowOpen = false;
  int16_t cellColumn = 0;  // columns of the row used so far; 0: no cell
  int16_t cellFirst = 0;   // the current cell's first column
  uint16_t cellAttributes = 0;
  uint16_t cellAlignment = 0;
  uint16_t borders[WPF5_MAX_TABLE_COLUMNS] = {};
};

// The whole reading state.
struct Wpf5State {
  Wpf5Input in;

  // Prefix tables.
  SizedHandle fontPool = 0;  // NUL-terminated names one after the other
  int16_t fontCount = 0;
  SizedHandle fontHashes = 0;  // fontCount + 1 words; entry i for font i
  SizedHandle styles = 0;      // Wpf5StyleRecord, in packet order
  int16_t styleCount = 0;
  SizedHandle graphicSizes = 0;  // 32-bit byte sizes, little-endian
  int16_t graphicCount = 0;
  uint32_t graphicStart = 0;  // file offset of graphic 0
  int16_t nextGraphic = 0;
  bool initialCodesSeen = false;
  uint32_t initialCodesAt = 0;
  uint32_t initialCodesLength = 0;

  // Defaults, changed by the initial codes.
  int16_t defaultAlign = ALIGN_JUSTIFY;
  int16_t defaultFont = 0;
  int16_t defaultSize = WPF5_DEFAULT_SIZE;
  Wpf5TabTable tabTable;

  Wpf5PropSet work;
  Wpf5PropSet base;
  PageSetup page = WPF5_DEFAULT_PAGE;
  bool paraChanged = false;
  bool charChanged = false;
  bool pageChanged = false;
  int16_t absLeft = WPF5_DEFAULT_MARGIN;  // margins as positions on the page
  int16_t absRight = WPF5_DEFAULT_MARGIN;
  int16_t tabOffset = 0;
  int16_t tabBase = 0;
  bool tabsAbsolute = false;
  uint32_t underlineBit = ATTR_UNDERLINE;

  bool paraOpen = false;
  int16_t paraStyle = -1;      // -1: none
  bool styleApplied = false;   // flag A: a paragraph style stops the char state
  bool styleInForce = false;   // flag B: changes stay out of the base set
  SizedHandle charStyles = 0;  // int16 style numbers, bottom first
  int16_t charStyleCount = 0;

  bool initialCodes = false;  // reading the initial codes packet
  int16_t nesting = 0;        // headers, footers and notes being read
  bool inHeader = false;

  int16_t pageCounter = 0;
  int16_t lastChar = 0;
  int16_t pendingLineBreak = 0;
  int16_t restoreFirst = 0;  // 0 none, -1 stands for 0
  Wpf5Columns columns;
  uint8_t figureBorder[8] = {};
  Wpf5Table table;
  int16_t hfKinds[4] = {};  // pages code last emitted: header A, B, footer A, B
  bool finished = false;    // the document group has ended
};

extern Wpf5State wpf5;

inline bool wpf5InCell() { return wpf5.table.cellColumn > 0; }
inline bool wpf5ReadingStyle() { return wpf5.in.styleCodes != nullptr; }

// --- entry.cpp
int16_t wpf5Identify(SizedHandle file);

// --- open.cpp: open, close and the prefix
int16_t wpf5Open(SizedHandle file, void* pointer, int16_t flag);
int16_t wpf5Close(int16_t flag);
void wpf5ResetState();
void wpf5ReadPrefix(uint32_t firstBlock);

// --- fonts_styles.cpp: the font pool, styles and the initial codes
uint16_t wpf5FontNameHash(const char* name, int32_t length);
void wpf5EmitFonts();
int16_t wpf5FontByHash(uint16_t hash);
void wpf5AddStyle(uint32_t offset, uint32_t length);
void wpf5EmitStyles();
bool wpf5StyleIsParagraph(SizedHandle codes, int16_t length);
// The record of a style number, copied to found; false when there is none.
bool wpf5FindStyle(int16_t number, Wpf5StyleRecord* found);
void wpf5ParseStyleCodes();
void wpf5InitialCodes(uint32_t start, uint32_t end);
void wpf5FreeStyles();

// --- input.cpp: byte input, code lengths and progress
int wpf5NextByte();
int wpf5PeekByte();
void wpf5UnreadByte();
uint16_t wpf5ReadWord();
void wpf5ReadBytes(void* destination, int32_t count);
void wpf5SkipCode(int lead);
// The bytes the code at the start of a cursor over codes held in memory
// takes, its lead byte included: a group by its length word, the fixed
// codes by the skip rule's lengths, any other byte 1. A group too short for
// its word counts 4.
size_t wpf5CodeSize(ByteCursor code);
bool wpf5AtEnd();
bool wpf5NestedEnded();
int32_t wpf5ReadBounded(SizedHandle file, void* buffer, int32_t count);
void wpf5Seek(uint32_t offset);
// Reads up to count bytes (at most WPF5_MAX_READ) at a file offset, as far
// as the file holds them; the input goes on after them. The count read.
int32_t wpf5ReadAt(uint32_t offset, void* buffer, int32_t count);
void wpf5DropBuffer();
void wpf5Progress();
int wpf5TabTypeNibble(const uint8_t* bytes, int i);
// The bytes wpf5NextByte would give next without a refill, in place (a
// count, which may be 0), and taking n of them as n calls would.
int32_t wpf5PeekBuffered(const uint8_t** bytes);
void wpf5TakeBuffered(int32_t n);
void wpf5UseStyleCodes(const uint8_t* codes, int32_t length);
void wpf5EndStyleCodes();
void wpf5CheckAlloc(SizedHandle handle);

// --- document.cpp: the document loop and the text run
int16_t wpf5ReadNext(void* pointer);
int16_t wpf5TextRun();
void wpf5TabCode(int16_t* count);
void wpf5IndentCode(int16_t count);
void wpf5EndIndent();
void wpf5EndDocument();

// --- output.cpp: property state and text output
void wpf5InitProps(Wpf5PropSet* set);
void wpf5SetProperty(int16_t code, int32_t value, const void* data = nullptr);
void wpf5SetTab(int16_t position, int16_t kind, int8_t leader);
void wpf5PutChar(int16_t c);
// True while a character of text would go out as it is, with nothing
// written before it (the checks of wpf5PutChar); wpf5PutText then puts out a
// run of plain characters as wpf5PutChar would each.
bool wpf5TextGoesStraightOut();
void wpf5PutText(const uint8_t* chars, int32_t count);
void wpf5OpenPara();
void wpf5ClosePara();
void wpf5EmitCharState();
void wpf5EmitTabList(const ParaProps& para);
// The CharProps bit of an attribute: underline takes the kind in force.
uint32_t wpf5AttributeBit(const WpAttribute& attribute);
void wpf5AttrOn(int number);
void wpf5AttrOff(int number);
void wpf5ExtendedChar();
void wpf5PushCharStyle(int16_t number);
void wpf5PopCharStyle(int16_t number);
void wpf5NewCharStyleStack();
void wpf5FreeCharStyleStack();

// --- groups.cpp: the formatting groups
// One group as its handler reads it: the subfunction, the length n and the
// n bytes that follow (ending in the length and the lead byte again).
struct Wpf5Group {
  int sub = 0;
  int32_t n = 0;
  std::vector<uint8_t> data;

  // Reads inside the n bytes; anything past them reads as 0.
  uint8_t byteAt(int32_t offset) const;
  uint16_t wordAt(int32_t offset) const;
  int16_t twipsAt(int32_t offset) const;
};
void wpf5ReadGroup(int lead, Wpf5Group* group);
void wpf5FormatGroup();
void wpf5FontGroup();
void wpf5DefinitionGroup();
void wpf5SetGroup();
void wpf5PageGroup();
int16_t wpf5FieldGroup();
void wpf5StyleCode(int16_t count);

// --- notes.cpp: headers, footers and notes
void wpf5HeaderFooter();
void wpf5Note();

// --- tables.cpp: table codes
void wpf5TableCode(int lead);
void wpf5EndTable();

// --- boxes.cpp: boxes and their graphics
void wpf5Box();
void wpf5EmitGraphic(int16_t index);
