// The Works word-processing document layout, read by the readers of Works
// for Windows 3.0 (inside a compound file's "MN0" stream) and of Works for
// DOS and Works for Windows 2.0 (the whole file): the 256-byte document
// header, the fonts, the formatted disk pages of the character and
// paragraph runs, the footnote and object tables, the running header and
// footer, and the text loop over it all.
//
// The two readers differ in how they reach the bytes (a stream, a file) and
// in a few rules; each library states its own in one WorksDialect, as it
// states its handlers in rdrHandlers. One document is open at a time, so
// the document's state is one instance, `works`, made at open and emptied
// at close.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/chrset.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/records.h"

// ---- The document header: offsets into its first 256 bytes, little-endian.
inline constexpr int WORKS_HEADER_SIZE = 256;
enum : int {
  WH_SIGNATURE = 0,
  WH_VERSION = 2,   // bits 13-15: 2 when the document has an object table
  WH_HF_KIND = 18,  // nonzero: header and footer are paragraphs of the text
  WH_TAB_INTERVAL = 20,
  WH_TAB_KIND = 22,
  WH_TAB_LEADER = 24,
  WH_HEADER_PARA = 26,  // int32 text positions, when WH_HF_KIND is nonzero
  WH_FOOTER_PARA = 30,
  WH_TEXT_START = 34,
  WH_TEXT_END = 38,
  WH_CHAR_BINS = 46,  // block references {int32 offset, int16 length}
  WH_PARA_BINS = 52,
  WH_HEADER_TEXT = 58,
  WH_FOOTER_TEXT = 64,
  WH_NOTE_REFS = 76,
  WH_NOTE_TEXTS = 82,
  WH_FONTS = 94,
  WH_MARGIN_TOP = 100,
  WH_MARGIN_BOTTOM = 102,
  WH_MARGIN_LEFT = 104,
  WH_MARGIN_RIGHT = 106,
  WH_PAGE_HEIGHT = 108,
  WH_PAGE_WIDTH = 110,
  WH_FIRST_PAGE = 112,
  WH_OBJECTS = 128,
  WH_COLUMNS = 142,  // bits 1-7: newspaper columns
  WH_COLUMN_SPACE = 144,
};
inline constexpr uint16_t WORKS_VERSION_OBJECTS = 2;
inline constexpr int WORKS_VERSION_SHIFT = 13;

// A table of the document: where it lies and how long it is (0: none).
struct WorksBlockRef {
  int32_t offset;
  int16_t length;
};

// ---- Formatted disk pages: int32 positions from byte 0, crun + 1 of them,
// a byte per run after them (the offset of the run's record in the page,
// 0 for none), the run count in the last byte.
inline constexpr int WORKS_PAGE = 128;
inline constexpr int WORKS_PAGE_RUNS = WORKS_PAGE - 1;
// 4 (crun + 1) + crun bytes fit before the count: at most 24 runs.
inline constexpr int WORKS_MAX_RUNS = (WORKS_PAGE_RUNS - 4) / 5;
// A store is one memory block of pages in the system's blocks of 64 KB.
inline constexpr int32_t WORKS_MAX_PAGES = 511;
inline constexpr int WORKS_BIN_ENTRY = 6;  // an int32 position and an int16 page

// ---- Text.
enum : uint8_t {
  WC_PAGE_NUMBER = 2,
  WC_DATE = 3,
  WC_TIME = 4,
  WC_FILE_NAME = 5,
  WC_OBJECT = 7,
  WC_TAB = 9,
  WC_LINE_FEED = 10,
  WC_LINE_BREAK = 11,
  WC_PAGE_BREAK = 12,
  WC_RETURN = 13,
  WC_FIRST_TEXT = 32,
};
inline constexpr int WORKS_WINDOW_MAX = 2048;

// The character record: five words, the run's bytes over these defaults.
inline constexpr int WORKS_CHAR_WORDS = 5;
inline constexpr int WORKS_CHAR_RECORD = 2 * WORKS_CHAR_WORDS;
inline constexpr uint16_t WORKS_CHAR_DEFAULT[WORKS_CHAR_WORDS] = {0, 0, 0x1800, 0, 0};
enum : uint16_t {
  WCF_BOLD = 0x0001,
  WCF_ITALIC = 0x0002,
  WCF_STRIKE = 0x0004,
  WCF_OBJECT = 0x0200,      // word 0: the run holds object characters
  WCF_SIZE_GIVEN = 0x1000,  // word 0: word 2's low byte is the size
  WCF_FONT = 0x1FFF,        // word 1
  WCF_UNDERLINE = 0xE000,   // word 1
  WCF_SIZE = 0x00FF,        // word 2, half points
  WCF_SUPERSCRIPT = 0x0100,
  WCF_SUBSCRIPT = 0x8000,
  WCF_COLOR = 0x0F00,      // word 3
  WCF_LONG_DATE = 0x0001,  // word 4
};
inline constexpr int WCF_COLOR_SHIFT = 8;
inline constexpr int16_t WORKS_DEFAULT_SIZE = 240;  // twips
inline constexpr int WORKS_MAX_TABS = 20;

// ---- The object table: n + 1 positions, then n entries.
inline constexpr int WORKS_OBJECT_ENTRY = 36;
inline constexpr int WORKS_OBJECT_STRIDE = 40;  // an entry and its position
enum : int16_t { WORKS_OBJECT_PICTURE = 3, WORKS_OBJECT_EMBEDDED = 4 };
inline constexpr int32_t WORKS_PICTURE_HEADER = 8;

struct WorksObject {
  int16_t kind;
  int16_t pictureHeight, pictureWidth;
  int16_t frameHeight, frameWidth;
  int32_t length, offset;  // of its data in the document, inside it
  int16_t flags, page;
  int16_t top, left;
};

// What the Works readers do differently.
struct WorksDialect {
  int charset;           // of text bytes and header texts
  int32_t window;        // bytes the text is read in
  char leaders[8];       // leader characters by a tab's leader index
  bool colors;           // character runs carry a colour
  bool reapply;          // the run in force is set again after the running paragraphs
  bool fileNameField;    // code 5 is the file-name field
  bool defaultTabs;      // paragraphs get the hanging-indent tab and the default tabs
  bool upperCaseCodes;   // header codes in either case ("&P" as "&p"), and "&f"
  bool centredHeaders;   // a header text starts at the centre tab unless it begins with "&l"
  void (*emitObject)();  // at an object character
};
extern const WorksDialect worksDialect;

// Reads count bytes at a document offset into buf: the number read, fewer
// at the end and 0 past it. A failing read is thrown.
using WorksReadProc = int32_t (*)(int32_t offset, void* buf, int32_t count);

// One kind's runs: the pages of its store, and the page and run in force.
struct WorksRuns {
  std::vector<uint8_t> pages;  // WORKS_PAGE bytes each
  int32_t count = 0;
  int32_t page = 0;
  int16_t run = 0;
};

struct WorksState {
  WorksReadProc read = nullptr;
  int32_t size = 0;  // bytes of the document
  uint8_t header[WORKS_HEADER_SIZE] = {};

  WorksRuns chars, paras;
  int32_t textStart = 0;
  int32_t textEnd = 0;  // of the text being read: the body's or a footnote's
  int32_t bodyEnd = 0;
  int32_t pos = 0;

  uint8_t window[WORKS_WINDOW_MAX] = {};
  int32_t windowCount = -1;  // -1: empty
  int32_t windowStart = 0;
  uint8_t textTable[CHRSET_TABLE_SIZE] = {};  // text bytes through the dialect's set

  std::vector<int32_t> noteRefs, noteTexts;  // from the text start
  int32_t noteCount = 0;
  int32_t noteIndex = 0;
  bool inNote = false;

  std::vector<uint8_t> objects;  // the object table
  int32_t objectCount = 0;
  int32_t objectIndex = 0;

  bool longDate = false;
  uint16_t lastChar[WORKS_CHAR_WORDS] = {};  // the character record last applied
  bool reapply = false;
};

extern WorksState works;

// ---- layout.cpp: the header, its tables and the preamble.
int16_t worksWord(int offset);
int32_t worksLong(int offset);
WorksBlockRef worksBlock(int offset);
// The block's bytes; a block that does not lie inside the document is damage.
std::vector<uint8_t> worksReadBlock(const WorksBlockRef& block);
// Starts a document: the header from offset 0, checked and kept.
void worksReadHeader(WorksReadProc read, int32_t size);
void worksEmitFonts();
void worksEmitPageSetup();
// The runs, footnotes and objects, and the runs in force at the text start.
void worksLoadTables();
// The running header and footer: short texts with codes, and paragraphs.
void worksEmitHeaderFooterTexts();
void worksEmitHeaderFooterParagraphs();

// ---- runs.cpp: the formatted disk pages.
void worksLoadRuns(const WorksBlockRef& bins, WorksRuns* runs);
void worksLocate(WorksRuns* runs, int32_t pos);
bool worksRunValid(const WorksRuns& runs);
int32_t worksRunFirst(const WorksRuns& runs);
int32_t worksRunEnd(const WorksRuns& runs);
// Moves to the next run, on the next page when the page's are used up;
// false when there is none.
bool worksNextRun(WorksRuns* runs);
// The property record of the run in force and its length; null for none.
const uint8_t* worksRunRecord(const WorksRuns& runs, int* length);

// ---- text.cpp: the text loop.
// One paragraph run at most; 1 when it emitted no character.
int16_t worksTextLoop();
int16_t worksReadNext(void* pointer);
void worksProgress();

// A Works reader's handler table: its own identification, open and close,
// the shared text loop, and no variants (answered 0 at once).
constexpr RdrHandlers worksHandlers(int16_t (*identify)(SizedHandle), int16_t (*open)(SizedHandle, void*, int16_t),
                                    int16_t (*close)(int16_t)) {
  return {.identify = identify, .open = open, .close = close, .convert = worksReadNext, .setVariant = nullptr};
}

// ---- formats.cpp: the runs' properties.
void worksCharFormat();
void worksParaFormat();
void worksSetBorders(BorderBlock* block, int16_t style, int16_t top, int16_t bottom, int16_t left, int16_t right);
void worksEmitField(int16_t kind, int16_t option);

// ---- pictures.cpp: the object table's entries and pictures in the document.
// The entry of the object character at hand, or false when it converts
// nothing (no table, not an object run, past the table).
bool worksObjectAtHand(WorksObject* object);
// The bytes [from, from + length) of the document as picture data, in
// pieces of at most chunk bytes.
void worksEmitPictureBytes(int32_t from, int32_t length, int32_t chunk);
