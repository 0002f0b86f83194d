// MMT4R, the MultiMate 3.2 and 4.0 reader: a header block, page tables,
// chains of 512-byte text blocks, and text in code page 850 with one-byte
// control codes; format lines carry the layout, block definitions the
// headers and footers. The library's own state, shared by its files only;
// one conversion at a time.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"

inline constexpr int MMT4_BLOCK_SIZE = 512;         // block n lies at n x 512
inline constexpr int MMT4_TEXT_START = 2;           // a text block's first two bytes are not text
inline constexpr int32_t MMT4_WINDOW_SIZE = 16384;  // read from the file at once
static_assert(MMT4_WINDOW_SIZE >= MMT4_BLOCK_SIZE);
inline constexpr int MMT4_PUSHBACK_MAX = 32;
inline constexpr int MMT4_LINKS_PER_ALLOCATION = 255;  // 4.0 allocation blocks
inline constexpr int MMT4_ALLOCATION_NEXT_AT = 510;    // the next allocation block's number
inline constexpr int MMT4_ADDRESSABLE_PAGES = 254;     // 4.0 page table entries
inline constexpr int MMT4_PAGES_32 = 256;              // 3.2 page table entries
inline constexpr int MMT4_LINK_TABLE_SIZE = 256;       // 3.2 block links
inline constexpr int MMT4_FIRST_TEXT_BLOCK = 2;        // 0 is the header, 1 the page table
inline constexpr uint16_t MMT4_CHAIN_END = 0xFFFF;     // ends the allocation chain
inline constexpr int MMT4_FORMAT_LINE_MAX = 155;
inline constexpr int MMT4_MAX_COLUMNS = 8;
inline constexpr int MMT4_MAX_TAB_STOPS = 32;
inline constexpr int MMT4_SEARCHED_TAB_STOPS = 16;  // what the tab keys reach
inline constexpr int MMT4_GROUP_STACK_MAX = 16;
inline constexpr int MMT4_COLLECT_SIZE = 512;  // a definition's text is stored in pieces of this

// Fields of the header block.
enum : int {
  MM_HEADER_LEFT_MARGIN = 422,
  MM_HEADER_FIRST_PAGE = 428,
  MM_HEADER_PAGE_LENGTH = 434,
  MM_HEADER_PITCH = 440,
  MM_HEADER_LINES_PER_INCH = 450,
  MM_HEADER_TOP_MARGIN = 451,
  MM_HEADER_DECIMAL = 480,
  MM_HEADER_TEXT_LINES = 483,
  MM_HEADER_IDENTITY_40 = 492,
  MM_HEADER_PAGE_COUNT = 508,
  MM_HEADER_ONE = 510,
  MM_HEADER_VERSION = 511,
};

enum : uint8_t { MM_VERSION_32 = 0, MM_VERSION_40 = 4 };

// Control codes of the text.
enum : uint8_t {
  MM_BLOCK_END = 4,  // paragraph, row or column section
  MM_CELL_END = 17,  // cell, or a column break
  MM_BRACKET = 19,
  MM_DOUBLE_UNDERLINE = 23,
  MM_SCRIPT_UP = 24,
  MM_SCRIPT_DOWN = 25,
  MM_INDENT_TAB = 26,
  MM_CENTRE = 29,
  MM_FONT_SIZE = 158,
  MM_FOOTER = 159,
  MM_RETURN = 174,
  MM_TAB = 175,
  MM_BOLD = 178,
  MM_FORMAT_LINE = 179,
  MM_PAGE_BREAK = 193,
  MM_STRIKE = 197,
  MM_SHADOW = 199,
  MM_HEADER = 215,
  MM_E_CIRCUMFLEX = 237,  // the Windows character 202, untranslated
  MM_DECIMAL_TAB = 254,
  MM_ESCAPE = 255,
};

enum : int16_t { MM_MODE_PLAIN = 0, MM_MODE_TABLE = 1, MM_MODE_COLUMNS = 2 };

#pragma pack(push, 1)
// A stored header or footer definition.
struct BlockDefEntry {
  int16_t page;    // first page number + the index of its page
  int16_t code;    // MM_HEADER or MM_FOOTER
  int32_t start;   // in the content store
  int32_t length;  // -1 when a page end cut it
};
#pragma pack(pop)
static_assert(sizeof(BlockDefEntry) == 12);

struct MultiMateFormatLine {
  uint8_t buffer[MMT4_FORMAT_LINE_MAX + 2];  // "." at 0, the line from 1, a NUL
  int16_t length;                            // positions filled, 0 and the closing 174 included
  uint8_t spacing;
  int16_t mode;
  int16_t columnCount;
  int16_t starts[MMT4_MAX_COLUMNS];
  int16_t widths[MMT4_MAX_COLUMNS];
  int16_t tabs[MMT4_MAX_TAB_STOPS];
  int16_t tabCount;
};

struct Mmt4Attributes {
  bool bold, underline, subscript, superscript, shadow, strike, doubleUnderline;
};

struct Mmt4State {
  SizedHandle source = 0;
  int32_t fileBlocks = 0;

  // From the header.
  bool v40 = false;
  uint8_t decimalChar = '.';
  int16_t firstPage = 1;
  int16_t leftMargin = 0;  // character columns
  int16_t topMargin = 0;   // lines
  int16_t bottomMargin = 0;
  int16_t lineHeight = 240;
  int16_t textLines = 0;
  int16_t pageLength = 0;
  int16_t charWidth = 144;
  int16_t pitchSize = 240;
  int32_t pageCount = 0;
  int16_t rightLimit = 0;  // character columns from the left margin to the page's edge

  // The page tables and the block reader.
  uint8_t pageTable[MMT4_BLOCK_SIZE] = {};
  uint8_t links[MMT4_LINK_TABLE_SIZE] = {};
  std::vector<int32_t> allocations;  // file offsets of the allocation blocks (4.0)
  int32_t allocationLoaded = -1;     // which of them the buffer holds
  uint8_t allocation[MMT4_BLOCK_SIZE] = {};
  std::vector<uint16_t> chain;  // the current page's blocks (4.0)
  size_t chainNext = 0;
  std::vector<bool> blockUsed;  // text blocks read in this pass
  int32_t pageIndex = 0;
  int32_t currentBlock = 0;
  int16_t offset = 0;
  uint8_t buffer[MMT4_BLOCK_SIZE] = {};
  bool ended = false;
  bool newPage = false;
  int32_t blocksRead = 0;
  int32_t usedBlocks = 0;
  uint8_t pushed[MMT4_PUSHBACK_MAX] = {};
  int16_t pushCount = 0;
  // The part of the file read last: a page's blocks mostly follow one
  // another, so most blocks are served from here.
  std::vector<uint8_t> window;
  int32_t windowStart = 0;
  int32_t windowFill = 0;

  // Replay of a stored header or footer.
  bool replay = false;
  int32_t replayStart = 0;
  int32_t replayLength = 0;
  int32_t replayPos = 0;

  // Stored definitions.
  SizedHandle headers = 0;
  SizedHandle footers = 0;
  SizedHandle content = 0;
  int16_t headerCount = 0, footerCount = 0;
  int16_t headerNext = 0, footerNext = 0;
  bool alternatePages = false;
  bool alternationChoice = false;

  // Text state.
  Mmt4Attributes attributes = {};
  int16_t fontSize = 240;
  bool bracketOpen = false;
  // What the record stream was last given for characters at this level;
  // unknown after any group or paragraph begins or ends.
  bool charPropsKnown = false;
  Mmt4Attributes charAttributes = {};
  int16_t charSize = 0;
  MultiMateFormatLine line = {};
  int16_t currentColumn = 0;
  bool columnsOn = false;
  bool tableOpen = false, rowOpen = false, cellOpen = false;
  int16_t groups[MMT4_GROUP_STACK_MAX] = {};
  int16_t depth = 0;
};

extern Mmt4State mmt4;

// Handlers.
int16_t mmt4Identify(SizedHandle file);
int16_t mmt4Open(SizedHandle file, int16_t zero1, int16_t zero2, int16_t topLevel);
int16_t mmt4Close(int16_t topLevel);
int16_t mmt4ReadNext(void* pointer);

// The file structure (input.cpp).
void mmt4ReadPageTables();
void mmt4BuildAllocList();
void mmt4LoadPageChain(int32_t page);
void mmt4ResetReading();
int16_t mmt4NextByte();
void mmt4PushBack(int16_t byte);
// The index of the page being read, 0 for the first.
int32_t mmt4PageIndex();
void mmt4Progress();
// Reads n bytes (a block at most) at a file offset.
void mmt4ReadAt(int32_t offset, uint8_t* buffer, int32_t n);
// The text bytes of the block being read that mmt4NextByte hands out next
// (none while bytes put back or a stored header wait), and taking n.
int32_t mmt4BufferedText(const uint8_t** at);
void mmt4TakeText(int32_t n);

// Header and footer definitions (blockdefs.cpp).
void mmt4ScanBlockDefs();
void mmt4EmitBlockDef(int16_t kind);
void mmt4ReadBlockContent();
void mmt4FreeState();

// Text (document.cpp, output.cpp).
bool mmt4ReadParagraph();
bool mmt4IsAttributeCode(int16_t code);
void mmt4AttributeCode(int16_t code);
void mmt4EmitChar(int16_t character);
// A run of characters, each as the table shows it, with the attributes and
// the size in force.
void mmt4EmitText(const uint8_t* bytes, int32_t count, const uint8_t* table);
// EMIT_GROUP_BEGIN and _END of a kind, EMIT_PARA_BEGIN and _END: every
// group and paragraph boundary goes out here.
void mmt4EmitBoundary(int16_t code, int16_t kind = GROUP_DOCUMENT);
int16_t mmt4NextTab(int16_t column);

// Format lines, tables, columns (format_line.cpp, tables.cpp).
void mmt4ReadFormatLine();
void mmt4DefaultFormatLine();
void mmt4Push(int16_t kind);
void mmt4Pop();
int16_t mmt4Innermost();
void mmt4OpenTable();
void mmt4OpenRow();
void mmt4OpenCell();
void mmt4CloseCell();
void mmt4CloseRow();
void mmt4CloseTable();
void mmt4ClosePara();
void mmt4EmptyCell();
void mmt4StartColumns();
void mmt4EndDocument();
// Closes the innermost group when it is of the kind; true when it was.
bool mmt4CloseIfInnermost(int16_t kind);
// Closes groups until depth is left open.
void mmt4CloseDownTo(int16_t depth);

void mmt4CheckAlloc(SizedHandle handle);
