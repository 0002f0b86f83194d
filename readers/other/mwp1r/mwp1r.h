// MWP1R, the MacWrite Pro 1.0 and 1.5 reader: its records, its reading
// state and the functions its files share. A MacWrite Pro file is a
// Macintosh data fork, big-endian throughout, cut into 256-byte blocks
// numbered from 1; every stream beyond the header is a chain of blocks.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/chrset.h"
#include "framework/common/memblock.h"
#include "framework/reader/records.h"

// Lengths are 16.16 points.
inline constexpr int32_t MWP1_POINT_TWIPS = 20;

// ---- Blocks and the document header ----

inline constexpr int MWP1_BLOCK_SIZE = 256;
inline constexpr int MWP1_LINK_SIZE = 4;
inline constexpr int MWP1_BLOCK_DATA = MWP1_BLOCK_SIZE - MWP1_LINK_SIZE;  // a block with a link
inline constexpr int MWP1_RUN_COUNT_SIZE = 4;                             // the count that opens a run of blocks
inline constexpr int32_t MWP1_MIN_RUN_BLOCKS = 2;

inline constexpr int MWP1_HEADER_SIZE = 250;
inline constexpr int32_t MWP1_TABLE_STREAM_BLOCK = 3;  // paragraph styles onwards
inline constexpr uint8_t MWP1_SIGNATURE[4] = {0x00, 0x04, 0x00, 0x04};

enum : int {
  MWP1_HDR_PAGE_COUNT = 136,
  MWP1_HDR_PAGE_HEIGHT = 148,
  MWP1_HDR_PAGE_WIDTH = 152,
  MWP1_HDR_MARGIN_TOP = 156,
  MWP1_HDR_MARGIN_BOTTOM = 160,
  MWP1_HDR_MARGIN_LEFT = 164,
  MWP1_HDR_MARGIN_RIGHT = 168,
};

// ---- Records of the table stream ----

inline constexpr int MWP1_PARA_STYLE_SIZE = 262;
inline constexpr int MWP1_CHAR_STYLE_SIZE = 66;
inline constexpr int MWP1_CHAR_FORMAT_SIZE = 20;
inline constexpr int MWP1_RULER_SIZE = 192;
inline constexpr int MWP1_SECTION_SIZE = 216;
inline constexpr int MWP1_UNUSED_SET_SIZE = 216;  // the set read before the sections
inline constexpr int MWP1_TAB_SLOTS = 19;
inline constexpr int MWP1_TAB_SLOT_SIZE = 8;
inline constexpr int MWP1_STYLE_NAME_MAX = 39;  // a paragraph style's name field
inline constexpr int MWP1_CHAR_STYLE_NAME_MAX = 45;
inline constexpr int MWP1_PALETTE_SIZE = 81;
inline constexpr uint8_t MWP1_UNIT_LINES = 255;  // spacing unit byte; anything else is points

// The character block of a format, a character style or a paragraph style.
struct MwpCharBlock {
  int16_t font = 0;    // Macintosh font number
  int16_t size = 0;    // quarter points
  uint32_t style = 0;  // style bits
  uint8_t color = 0;   // MWP1_PALETTE index
};

struct MwpCharFormat {
  MwpCharBlock chars;
  int16_t styleNumber = -1;  // character style, -1 none
};

struct MwpTabSlot {
  uint8_t kind = 0;
  uint8_t leader = 0;
  int32_t position = -1;  // 16.16; -1 an empty slot
  uint8_t alignChar = 0;
};

struct MwpRuler {
  int32_t left = 0, first = 0, right = 0;      // 16.16; first relative to left
  int32_t spacing = 0, before = 0, after = 0;  // 16.16, in their units
  uint8_t spacingUnit = 0, beforeUnit = 0, afterUnit = 0;
  uint8_t align = 0;
  MwpTabSlot tabs[MWP1_TAB_SLOTS];
  int16_t paraStyle = -1;
};

inline constexpr int MWP1_MAX_SECTION_COLUMNS = 23;  // the column edges a record holds

struct MwpSection {
  int16_t startKind = 0;
  int16_t pageNumberOption = 0;
  uint8_t pageNumberFlag = 0;
  uint8_t columns = 0;
  int32_t gap = 0;                              // 16.16
  int32_t left[MWP1_MAX_SECTION_COLUMNS] = {};  // 16.16 column edges
  int32_t right[MWP1_MAX_SECTION_COLUMNS] = {};
  int32_t firstHeader = 0, secondHeader = 0, firstFooter = 0, secondFooter = 0;
};

enum : int16_t { MWP1_START_NEW_LINE = 1, MWP1_START_NEW_PAGE = 2 };

// ---- The object list ----

inline constexpr uint16_t MWP1_GROUP_END_TAG = 0x7FFF;

enum : uint16_t {
  MWP1_OBJ_FRAME = 4,
  MWP1_OBJ_TEXT = 5,
  MWP1_OBJ_HEADER_FOOTER = 6,
  MWP1_OBJ_NOTE = 7,
  MWP1_OBJ_PICTURE = 8,
  MWP1_OBJ_TABLE = 10000,
  MWP1_OBJ_CELL = 10100,
};

// What the text, header and footer, note and frame entries give.
struct MwpTextEntry {
  int32_t textBlock = 0;
  int16_t id = 0;
  bool processed = false;
};

struct MwpPictureEntry {
  int32_t dataBlock = 0;
  int16_t id = 0;
  int16_t borderStyle = 0;
  int16_t borderFlag = 0;
  uint8_t rectFlag = 0;
  int32_t rect[4] = {};  // 16.16: top, left, bottom, right
  bool processed = false;
};

// A table and the cells that follow it share one list.
struct MwpTableItem {
  bool isTable = false;
  bool processed = false;
  int16_t id = 0;
  int16_t tableNumber = 0;
  int32_t left = 0, right = 0;    // 16.16 edges
  int16_t rows = 0, columns = 0;  // a table's grid
  int32_t textBlock = 0;          // a cell's text
  int16_t borders[8] = {};        // a cell's four (p, q) pairs
  int16_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
};

// ---- Text streams ----

struct MwpPiece {
  int32_t offset;  // file offset of its first character
  int32_t length;  // characters, cut at the end of the file
};

struct MwpFormatRun {
  int16_t format;
  int32_t length;
};

struct MwpObjectRun {
  uint8_t kind;
  int32_t id;
};

// Object characters of a text.
enum : uint8_t {
  MWP1_RUN_PAGE_NUMBER = 1,
  MWP1_RUN_FOOTNOTE = 2,
  MWP1_RUN_FOOTNOTE_2 = 3,
  MWP1_RUN_ANCHOR = 4,
  MWP1_RUN_DATE = 6,
  MWP1_RUN_TIME = 7,
  MWP1_RUN_FILE_NAME = 8,
};

// Text characters with a meaning of their own.
enum : uint8_t {
  MWP1_CH_OBJECT = 0,
  MWP1_CH_BELL_BREAK = 7,
  MWP1_CH_TAB = 9,
  MWP1_CH_LINE_BREAK = 10,
  MWP1_CH_COLUMN_BREAK = 11,
  MWP1_CH_PAGE_BREAK = 12,
  MWP1_CH_RETURN = 13,
  MWP1_CH_SECTION_BREAK = 14,
  MWP1_CH_HYPHEN = 31,
};

enum : int32_t { MWP1_ANCHOR_FRAME = 2, MWP1_ANCHOR_TABLE = 3 };

inline constexpr int MWP1_PIECE_BUFFER = 4096;

// The chained block reader of one stream.
struct MwpChain {
  // What the next block is: one with a link, the first block of a run (its
  // count, then data), or a block inside a run (all data).
  enum Next : uint8_t { LINKED, RUN_FIRST, RUN_MIDDLE };
  int64_t nextOffset = 0;  // file offset of the next block to read
  Next next = LINKED;      // the stream's first block has a link
  int32_t runLeft = 0;     // blocks of the current run still to read
  int32_t blocksRead = 0;  // a chain that reads more blocks than the file holds loops
  uint8_t buffer[MWP1_BLOCK_SIZE];
  int16_t pos = 0, end = 0;
};

// One text stream being read: the main text's lives as long as the
// document, the others on the stack of whatever emits them.
struct MwpStream {
  MwpChain chain;
  bool main = false;
  bool endsWithReturn = false;  // text frames: a last return even without one
  bool paraOpen = false;
  bool reapply = false;  // properties again at the paragraph's first character
  uint8_t lastChar = 0;

  int32_t textLength = 0;
  std::vector<MwpPiece> pieces;
  std::vector<MwpFormatRun> formatRuns;
  std::vector<int16_t> rulerRuns;
  std::vector<MwpObjectRun> objectRuns;

  size_t pieceIndex = 0;
  int32_t pieceRead = 0;     // characters of the piece delivered
  int32_t pieceFetched = 0;  // characters of the piece read from the file
  bool needPiece = true;
  uint8_t text[MWP1_PIECE_BUFFER];
  int32_t textPos = 0, textEnd = 0;

  size_t formatRunIndex = 0;
  int32_t runLength = 0, runRead = 0;
  int32_t format = -1;  // the format in force, -1 none yet
  bool charStyleOpen = false;
  int16_t charStyle = -1;
  bool formatsExhausted = false;

  size_t paragraphIndex = 0;
  int16_t paraStyle = -1;
  size_t objectRunIndex = 0;

  std::vector<int32_t> pendingFrames;
  std::vector<int32_t> pendingTables;
  std::vector<int32_t> anchorOrder;
};

// Streams read inside others (a note in a cell of a table in a cell ...);
// a text that anchors itself would otherwise nest without end. The main
// text is not counted.
inline constexpr int32_t MWP1_MAX_NESTED_STREAMS = 3;
// The longest grid a table lays out: no more rows than it has cells, and
// never more than this; cells past it keep their text as paragraphs after
// the table.
inline constexpr int32_t MWP1_MAX_TABLE_ROWS = 4096;
inline constexpr int32_t MWP1_TABLE_ENTRY_SIZE = 160;

// ---- The reading state ----

struct Mwp1State {
  SizedHandle file = 0;
  int32_t fileSize = 0;
  void* openPointer = nullptr;
  int32_t pageWidth = 0, pageHeight = 0;  // twips
  int32_t marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
  int16_t pageCount = 0;
  bool endFlag = false;
  bool multiColumn = false;
  int32_t paraStyleCount = 0;  // P: character style ids are shifted by it
  std::vector<int32_t> usedCharStyles;

  std::vector<MwpCharFormat> formats;
  std::vector<MwpRuler> rulers;
  std::vector<MwpSection> sections;
  int32_t sectionIndex = 0;

  std::vector<MwpTextEntry> texts;
  std::vector<MwpTextEntry> headerFooters;
  std::vector<MwpTextEntry> notes;
  std::vector<MwpTextEntry> frames;
  std::vector<MwpPictureEntry> pictures;
  std::vector<MwpTableItem> tableItems;
  int16_t tableCounter = 0;

  MwpStream mainStream;
  bool mainStarted = false;
  int32_t streamDepth = 0;

  int64_t progressTotal = 1;
  int64_t progressDone = 0;
  // Bytes the reader may still take from the file. A legitimate document
  // reads each of its bytes about once; one whose objects name the same
  // bytes over and over (a frame anchored a million times) is cut short.
  int64_t readBudget = 0;

  // The part of the file read last: blocks and pieces mostly follow one
  // another, so most reads are served from here.
  std::vector<uint8_t> window;
  int64_t windowStart = 0;
  int32_t windowFill = 0;

  uint8_t ansiText[CHRSET_TABLE_SIZE] = {};  // mwp1AnsiOf of every byte
};

inline constexpr int32_t MWP1_WINDOW_SIZE = 64 * 1024;

inline constexpr int64_t MWP1_READ_BUDGET_FACTOR = 16;
inline constexpr int64_t MWP1_READ_BUDGET_BASE = 1 << 20;

extern Mwp1State mwp1;

// ---- entry.cpp ----
int16_t mwp1Identify(SizedHandle file);

// ---- open.cpp: open, close, progress, the main step ----
int16_t mwp1Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t mwp1Close(int16_t topLevel);
int16_t mwp1ReadNext(void* pointer);
void mwp1Progress();
// Twips of a 16.16 length: its integer part (rounding down) x 20.
int32_t mwp1Twips(int32_t fixed);
// Whether a block number starts something inside the file.
bool mwp1BlockNamesSomething(int32_t block);
int64_t mwp1BlockOffset(int32_t block);

// ---- table_stream.cpp: the document's tables and the object list ----
void mwp1ReadTables(MwpStream* s);
void mwp1ReadObjectList(MwpStream* s);
MwpRuler mwp1ParseRuler(const uint8_t* image);
MwpCharBlock mwp1ParseCharBlock(const uint8_t* block);

// ---- styles.cpp ----
void mwp1EmitParaStyle(const uint8_t* record);
void mwp1EmitCharStyle(const uint8_t* record);
bool mwp1CharStyleUsed(int32_t id);

// ---- input.cpp: chained blocks and plain pieces ----
void mwp1StreamSeek(int64_t offset, MwpStream* s);
uint8_t mwp1StreamByte(MwpStream* s);
uint16_t mwp1StreamWord(MwpStream* s);
uint32_t mwp1StreamLong(MwpStream* s);
void mwp1StreamRead(uint8_t* buffer, int32_t count, MwpStream* s);
void mwp1StreamSkip(int64_t count, MwpStream* s);
// A length read from a stream, which no file of this size can exceed.
int32_t mwp1StreamLength(MwpStream* s);
// A table of a stream: its byte length, then length / size entries of size
// bytes (at most MWP1_MAX_ENTRY), each handed to take() with its index;
// bytes past the last whole entry are passed over. The number of entries.
inline constexpr int MWP1_MAX_ENTRY = MWP1_PARA_STYLE_SIZE;
template <class Take>
int32_t mwp1StreamEntries(MwpStream* s, int size, Take&& take) {
  int32_t length = mwp1StreamLength(s);
  int32_t count = length / size;
  uint8_t entry[MWP1_MAX_ENTRY];
  for (int32_t i = 0; i < count; ++i) {
    mwp1StreamRead(entry, size, s);
    take(static_cast<const uint8_t*>(entry), i);
  }
  mwp1StreamSkip(length - count * size, s);
  return count;
}
// Counts bytes against the read budget as if read again (a table emitted
// at each of its anchors); ERR_DAMAGED once it is spent.
void mwp1SpendBudget(int64_t bytes);
// Refills the piece buffer from the current piece; false when it is used up.
bool mwp1FillText(MwpStream* s);

// ---- document.cpp: text streams ----
void mwp1StreamInit(MwpStream* s);
void mwp1StreamStart(int32_t block, MwpStream* s);
void mwp1StreamReadTables(MwpStream* s);
void mwp1StreamParagraph(MwpStream* s);
bool mwp1StreamDone(const MwpStream& s);
void mwp1StreamFree(MwpStream* s);
// Reads a whole text stream of its own: every paragraph.
void mwp1EmitStream(int32_t block, bool endsWithReturn);
void mwp1ParagraphEnd(MwpStream* s, bool withReturn);
void mwp1CloseCharStyle(MwpStream* s);
// Streams inside streams: false (nothing entered) past the depth limit.
// A group around a stream is only opened while there is room for it.
bool mwp1StreamRoom();
bool mwp1EnterStream();
void mwp1LeaveStream();
class MwpNested {
 public:
  MwpNested() : entered_(mwp1EnterStream()) {}
  ~MwpNested() {
    if (entered_) mwp1LeaveStream();
  }
  MwpNested(const MwpNested&) = delete;
  MwpNested& operator=(const MwpNested&) = delete;
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

// ---- output.cpp: properties and text ----
void mwp1ApplyRuler(const MwpRuler& ruler);
void mwp1ApplyCharFormat(const MwpCharBlock& chars);
int32_t mwp1SpacingTwips(int32_t fixed, uint8_t unit);
void mwp1DefaultProps();
// Every character of the document's text goes out here, Macintosh bytes
// turned into Windows ANSI through the table mwp1MakeTextTable makes at open.
void mwp1EmitText(const uint8_t* macText, int32_t count);
void mwp1MakeTextTable();
// The Windows ANSI character of a Macintosh one (the discretionary hyphen
// shows as a hyphen).
uint8_t mwp1AnsiOf(uint8_t mac);
void mwp1EmitChar(uint8_t ansi);
extern const uint32_t MWP1_PALETTE[MWP1_PALETTE_SIZE];

// ---- sections.cpp ----
int16_t mwp1StartSection();
int16_t mwp1EmitHeaderFooter(int32_t id, int16_t pages, bool footer);
const MwpSection* mwp1CurrentSection();

// ---- objects.cpp: object characters, notes, frames, pictures, fields ----
void mwp1ObjectChar(MwpStream* s);
void mwp1EmitFootnote(int16_t id);
void mwp1AnchorObject(int16_t id, MwpStream* s);
void mwp1EmitFrameText(int32_t index);
void mwp1EmitPicture(int32_t index);
void mwp1FlushPending(MwpStream* s);
void mwp1EmitLeftovers(MwpStream* s);
void mwp1ClosePara(MwpStream* s);
void mwp1EmitFieldCode(int16_t kind, int16_t option);

// ---- tables.cpp ----
int16_t mwp1EmitTable(int32_t index);
// The text of a cell no table lays out, as paragraphs of their own.
void mwp1EmitCellText(int32_t index);
