// The Word for Windows 2.0 reader's own state, shared by its files only. One
// conversion runs at a time, so the document's state is one instance,
// `wfw2`, made at open and emptied at close.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"
#include "readers/word/common/word_emit.h"
#include "readers/word/common/word_fkp.h"
#include "readers/word/common/word_para_end.h"
#include "readers/word/common/word_pieces.h"
#include "readers/word/common/word_plc.h"
#include "readers/word/common/word_positions.h"
#include "readers/word/common/word_source.h"
#include "readers/word/common/word_story.h"
#include "readers/word/common/word_tabs.h"
#include "readers/word/common/word_tap.h"
#include "readers/word/common/word_text.h"
#include "readers/word/common/word_win_attributes.h"

// ---- The file information block (FIB): offsets into the file's first 384 bytes.
inline constexpr uint16_t WFW2_IDENT = 0xA5DB;
inline constexpr int WFW2_FIB_SIZE = 384;

// A table is named by its 32-bit file offset and, 4 bytes on, its 16-bit length.
enum : int {
  FIB_IDENT = 0,
  FIB_FLAGS = 10,
  FIB_FC_MIN = 24,
  FIB_CCP_TEXT = 52,
  FIB_CCP_FTN = 56,
  FIB_CCP_HDD = 60,
  FIB_STSH = 94,
  FIB_FOOTNOTE_REF = 100,
  FIB_FOOTNOTE_TEXT = 106,
  FIB_SECTIONS = 124,
  FIB_HEADERS = 154,
  FIB_BIN_CHPX = 160,
  FIB_BIN_PAPX = 166,
  FIB_FONTS = 178,
  FIB_FIELDS_MAIN = 184,
  FIB_FIELDS_HEADER = 190,
  FIB_FIELDS_FOOTNOTE = 196,
  FIB_DOP = 274,
  FIB_CLX = 286,
  FIB_PAPX_PAGES = 324,
};
inline constexpr int FIB_TABLE_LENGTH = 4;  // from a table's offset field to its length
enum : uint16_t { FIB_FLAG_COMPLEX = 0x0004 };

// ---- The document properties (DOP).
inline constexpr int WFW2_DOP_SIZE = 52;
enum : int { DOP_FLAGS = 0, DOP_SEPARATORS = 1, DOP_TAB_WIDTH = 10 };
enum : uint8_t {
  DOP_FACING_PAGES = 0x01,
  DOP_NOTE_PLACE = 0x60,  // 0x20 and 0x40: at the foot of the page, else at the end
  DOP_NOTES_AT_FOOT_1 = 0x20,
  DOP_NOTES_AT_FOOT_2 = 0x40,
};

// ---- Property records.
inline constexpr int WFW2_MAX_TABS = WORD_MAX_TABS;
inline constexpr int WFW2_MAX_CELLS = WORD_MAX_CELLS;
inline constexpr int WFW2_CHPX_IMAGE = 18;  // the bytes of a CHP a character exception may give
inline constexpr int WFW2_STYLE_SLOTS = 256;
inline constexpr uint8_t WFW2_NULL_STYLE = 222;  // the based-on code of a style without base
inline constexpr int16_t WFW2_NULL_FONT = 2;
inline constexpr int16_t WFW2_NULL_SIZE = 24;  // half-points

// The packed word of a CHP: spacing (6 bits), colour index, underline kind.
enum : uint16_t { CHP2_SPACING_MASK = 0x003F, CHP2_COLOR_MASK = 0x1F00, CHP2_UNDERLINE_MASK = 0xE000 };
inline constexpr int CHP2_COLOR_SHIFT = 8;
inline constexpr int CHP2_UNDERLINE_SHIFT = 13;

// Two CHPs are the same when every field is.
struct Wfw2Chp {
  uint32_t attributes = 0;
  int16_t font = 0;
  int16_t size = 0;  // half-points
  uint16_t packed = 0;
  int8_t raised = 0;    // half-points, positive raised
  uint16_t word12 = 0;  // set only from character exceptions
  uint32_t pictureLocation = 0;
  bool operator==(const Wfw2Chp&) const = default;
};

struct Wfw2Pap {
  uint8_t istd = 0;           // the style code
  uint8_t justification = 0;  // 0 left, 1 centre, 2 right, 3 both
  // The flags of opcodes 6 to 11 and 14.
  uint8_t sideBySide = 0;
  uint8_t keep = 0;
  uint8_t keepNext = 0;
  uint8_t pageBreakBefore = 0;
  uint8_t brcl = 0;
  uint8_t brcp = 0;
  uint8_t noLineNumbers = 0;
  uint8_t position = 0;
  int16_t right = 0;
  int16_t left = 0;
  int16_t first = 0;        // relative to the left indent
  int16_t lineSpacing = 0;  // negative: an exact height
  int16_t before = 0;
  int16_t after = 0;
  uint8_t inTable = 0;
  uint8_t rowEnd = 0;
  int16_t frameX = 0, frameY = 0, frameWidth = 0;
  int16_t borders[6] = {};  // top, left, bottom, right, between, bar
  int16_t further[3] = {};
  int16_t tabCount = 0;
  int16_t tabPositions[WFW2_MAX_TABS] = {};
  uint8_t tabDescriptors[WFW2_MAX_TABS] = {};
};

// A cell's flags: the first of a merged group and the cells merged into it;
// the merge sprms set bits of their own.
enum : uint16_t { TC_FIRST_MERGED = 0x0001, TC_MERGED = 0x0002, TC_MERGE_FIRST = 0x8000, TC_MERGE_REST = 0x4000 };
enum : int { SIDE_TOP = 0, SIDE_LEFT = 1, SIDE_BOTTOM = 2, SIDE_RIGHT = 3 };

using Wfw2Tap = WordTap;

struct Wfw2Sep {
  uint8_t breakCode = 0;
  uint8_t byte1 = 0;
  uint16_t columnsMinusOne = 0;  // 65535 is 65536 columns
  int16_t columnGap = 0;
  uint8_t byte7 = 0;
  uint16_t firstPage = 0;
  uint8_t bytes12[3] = {};
  uint8_t headerFlags = 0;
  uint8_t orientation = 0;
  int16_t pageWidth = 0;
  int16_t pageHeight = 0;
  int16_t marginLeft = 0;
  int16_t marginRight = 0;
  int16_t marginTop = 0;
  int16_t marginBottom = 0;
  int16_t word7 = 0;
};

// A style's record; also the record a paragraph's properties are built in.
struct Wfw2Style {
  uint8_t next = 0;
  uint8_t basedOn = WFW2_NULL_STYLE;
  Wfw2Chp chp;
  Wfw2Pap pap;
};

// ---- Stories: the main text, the footnotes, the headers and footers.
inline constexpr int WFW2_STORY_COUNT = 3;

using Wfw2TableState = WordTableStateOf<Wfw2Tap>;

// The field a story is in: fields do not nest, so there is one.
struct Wfw2Field {
  bool inside = false;
  uint8_t type = 0;
  bool showing = false;     // the result of a table of contents, after its separator
  bool collecting = false;  // a date, time, page or file-name field up to its end
  std::string collected;
};
inline constexpr size_t WFW2_FIELD_TEXT = 32;  // what a collected field keeps of itself

struct Wfw2Cursor {
  WordStoryKind kind = STORY_MAIN;
  bool present = false;
  int32_t base = 0;  // the story's first position
  int32_t pos = 0;
  int32_t last = -1;  // the last position to read (inclusive): the story's, a note's or a header's
  int32_t storyLast = -1;
  Wfw2Chp chp;       // in force
  Wfw2Chp markChp;   // the last paragraph mark's
  Wfw2Chp startChp;  // what the story starts with
  int previousIstd = -1;
  bool paraPending = false;
  int pushback = -1;  // the character read after a 13 that did not pair with it
  WordTextCursor text;
  WordPlc fields;  // positions relative to the story's first
  Wfw2Field field;
  Wfw2Style para;       // the paragraph's record
  Wfw2Style paraStyle;  // its style's
  Wfw2TableState table;
  uint8_t pending = PENDING_NONE;
  // The character run in force: the next lookup is needed only once it is left.
  int32_t runFirst = 0;
  int32_t runLim = 0;
  int32_t runPiece = -1;
  bool runFound = false;  // in this paragraph
  bool runHadException = false;
};

// A part of the file read ahead: the text is read in order, and the pages
// of properties and the pictures elsewhere, a window each.
inline constexpr int32_t WFW2_WINDOW_SIZE = 8192;
struct Wfw2Window {
  uint32_t start = 0;
  int32_t size = 0;
  uint32_t used = 0;  // when it was last read from
  uint8_t bytes[WFW2_WINDOW_SIZE] = {};
};

struct Wfw2State {
  SizedHandle file = 0;  // the source FileObject
  WordSource source;
  Wfw2Window windows[2];
  uint32_t windowClock = 0;  // counts the reads, to find the window used longest ago

  uint8_t fib[WFW2_FIB_SIZE] = {};
  uint8_t dop[WFW2_DOP_SIZE] = {};
  bool complex = false;
  int32_t fcMin = 0;
  int32_t ccpText = 0, ccpFtn = 0, ccpHdd = 0;
  int16_t defaultTabWidth = 720;
  bool facingPages = false;

  WordPieceTable pieces;
  WordText text;              // where the stories' text lies
  uint8_t charset[256] = {};  // each byte as the text's character: ANSI, ASCII below 128
  WordPlc binChpx, binPapx;
  WordPageCache chpxPage, papxPage;
  WordPlc sections;
  WordPlc headers;  // positions in the header story
  // Footnotes.
  WordPlc noteRefs;      // positions in the main text
  WordPlc noteTexts;     // positions in the footnote story
  int32_t nextNote = 0;  // index of the next reference
  bool inNote = false;
  int32_t notesRead = 0;
  int32_t noteCount = 0;

  // Styles, by slot: (style code + bias) mod 256.
  std::vector<uint8_t> stsh;
  uint8_t bias = 0;
  Wfw2Style styles[WFW2_STYLE_SLOTS];
  bool styleBuilt[WFW2_STYLE_SLOTS] = {};
  bool styleEmitted[WFW2_STYLE_SLOTS] = {};
  Wfw2Style nullStyle;
  // The interpreter's document-wide settings.
  Wfw2Chp toggleBase;  // the paragraph style's CHP
  int16_t pictureBorders[4] = {};

  // Sections.
  Wfw2Sep sep;
  int32_t nextSection = 0;
  int32_t sectionEnd = -1;  // where the section after the current one starts
  bool columnsActive = false;
  int32_t headerIndex = 0;  // the next header story

  Wfw2Cursor cursors[WFW2_STORY_COUNT];
  int depth = 0;  // notes and headers read inside a paragraph
  bool finished = false;
};

extern Wfw2State wfw2;

inline constexpr WordFkpLayout WFW2_CHPX_LAYOUT = {1, false};
inline constexpr WordFkpLayout WFW2_PAPX_LAYOUT = {1, true};

// --- entry.cpp
int16_t wfw2Identify(SizedHandle file);

// --- open.cpp: open and close, the FIB, the DOP, the tables and the fonts
int16_t wfw2Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t wfw2Close(int16_t topLevel);
void wfw2ReadFib(uint8_t* block);
void wfw2EmitFonts(const std::vector<uint8_t>& table);

// --- input.cpp: the file, its tables and the text
int32_t wfw2FileRead(void* context, uint32_t offset, void* buf, int32_t count);
std::vector<uint8_t> wfw2LoadTable(int fibOffset);
WordPlc wfw2LoadPlc(int fibOffset, int entrySize);
void wfw2LoadPieceTable();
int32_t wfw2FcFromPos(int32_t pos);
void wfw2PositionCursor(Wfw2Cursor* c, int32_t pos);
int wfw2NextChar(int32_t pos, Wfw2Cursor* c);

// --- document.cpp: the document loop
int16_t wfw2ReadNext(void* pointer);
void wfw2Progress();

// --- text.cpp: paragraphs and characters
inline constexpr int WFW2_MAX_DEPTH = 4;  // notes and headers read inside one another
int32_t wfw2Paragraph(Wfw2Cursor* c);
void wfw2CloseGroups(Wfw2Cursor* c);
// A character of the text as a Windows character; runs of plain text go
// out through the same table (its lower half leaves them as they are).
void wfw2EmitChar(int ch);

// --- runs.cpp: paragraph and run properties
// Found: a run describes the paragraph.
struct Wfw2ParaEnd : WordParaEnd {
  int32_t next = -1;  // where the next paragraph starts, as far as the runs say
};
Wfw2ParaEnd wfw2FindParaEnd(int32_t pos);
void wfw2ParagraphProps(const Wfw2ParaEnd& end, Wfw2Style* record, Wfw2Tap* tap);
bool wfw2FindChpx(int32_t fc, WordFkpRun* run);
bool wfw2ApplyPiecePrm(int32_t piece, Wfw2Chp* chp, Wfw2Pap* pap, Wfw2Sep* sep);

// --- fields.cpp
uint8_t wfw2FieldType(int32_t pos, const Wfw2Cursor& c);
// At a 19: the field it begins, by its type at pos.
void wfw2FieldBegin(Wfw2Cursor* c, int32_t pos);
// Whether a character inside a field was taken by it (and is not to be shown).
bool wfw2FieldChar(Wfw2Cursor* c, int ch);
void wfw2EmitField(uint8_t type, const std::string& text);

// --- notes.cpp
void wfw2Footnote(Wfw2Cursor* from, int32_t pos);

// --- tables.cpp
void wfw2TableStructure(Wfw2Cursor* c);
// At a cell mark: true when the paragraph ends there.
bool wfw2CellMark(Wfw2Cursor* c, bool* rowEnd);

// --- pictures.cpp
void wfw2InlinePicture(const Wfw2Cursor& c);

// --- sections.cpp: sections, headers and footers, page setup, columns
void wfw2StartSection();

// --- sprms.cpp: the exceptions and the two interpreters
void wfw2ApplyChpx(Wfw2Chp* chp, const uint8_t* chpx, int32_t length);
// The quick path: a paragraph exception from the byte after its count byte
// (style code, six bytes, then its sprms) on a paragraph's or a style's
// PAP, and a TAP when one is given.
void wfw2ApplyPapx(Wfw2Pap* pap, Wfw2Tap* tap, const uint8_t* papx, int32_t length);
void wfw2ApplySprms(const uint8_t* grpprl, int32_t length, Wfw2Chp* chp, Wfw2Pap* pap, Wfw2Tap* tap, Wfw2Sep* sep);

// --- output.cpp: property differences as EMIT_ codes
void wfw2EmitParaDiff(const Wfw2Pap& now, const Wfw2Pap& before, bool defaultTabs);
void wfw2EmitCharDiff(const Wfw2Chp& now, const Wfw2Chp& before);
bool wfw2ColorValue(int index, int32_t* rgb);

// --- styles.cpp: the style sheet
void wfw2BuildStyles();
void wfw2EmitStyles();
const Wfw2Style* wfw2StyleHandle(int32_t code);
