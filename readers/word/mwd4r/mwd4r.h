// The Macintosh Word 4.0 and 5.x reader's own state, shared by its files
// only. A document is one file, the data fork, every number in it
// big-endian. One conversion runs at a time, so the document's state is one
// instance, `mwd4`, made at open and emptied at close.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"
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

// ---- The file information block (FIB): the file's first 256 bytes.
inline constexpr uint16_t MWD4_IDENT = 0xFE37;
inline constexpr int MWD4_FIB_SIZE = 256;
inline constexpr uint16_t MWD4_VERSION_WORD4 = 28;  // any other version word is Word 5.x

// Offsets in the FIB; a table is named by a 32-bit offset and a 16-bit length.
enum : int {
  MFIB_IDENT = 0,
  MFIB_VERSION = 2,
  MFIB_FLAGS = 10,
  MFIB_FC_MIN = 20,
  MFIB_CCP_TEXT = 36,
  MFIB_CCP_FTN = 40,
  MFIB_CCP_HDD = 44,
  MFIB_STSH = 70,
  MFIB_FOOTNOTE_REF = 76,
  MFIB_FOOTNOTE_TEXT = 82,
  MFIB_SECTIONS = 88,
  MFIB_HEADERS = 112,
  MFIB_BIN_CHPX = 118,
  MFIB_BIN_PAPX = 124,
  MFIB_DOP = 154,
  MFIB_CLX = 172,
  MFIB_PAPX_PAGES = 186,
};
inline constexpr uint16_t MFIB_FLAG_COMPLEX = 0x2000;  // fast-saved: a piece table is present

// ---- The document properties (DOP): 32 bytes wherever fcDop points.
inline constexpr int MWD4_DOP_SIZE = 32;
struct Mwd4Dop {
  int16_t pageHeight = 0, pageWidth = 0;
  int16_t marginTop = 0, marginLeft = 0, marginBottom = 0, marginRight = 0;  // top and bottom may be negative
  int16_t gutter = 0;
  int16_t tabWidth = 0;
  uint8_t flags = 0;       // 0x80 facing pages; bits 1-2 where notes stand
  uint8_t separators = 0;  // bits 0-2: the note separator stories ahead of the headers
  int16_t firstPage = 0;
};
inline constexpr uint8_t DOP_FACING_PAGES = 0x80;
inline constexpr uint8_t DOP_NOTE_PLACE = 0x06;  // 2 or 4: footnotes, else endnotes
inline constexpr uint8_t DOP_SEPARATOR_STORIES = 0x07;

// ---- Property records.
// A CHP has the 12-byte layout of a CHPX image.
enum : uint16_t {
  CHP_BOLD = 0x8000,
  CHP_ITALIC = 0x4000,
  CHP_STRIKE = 0x2000,
  CHP_OUTLINE = 0x1000,
  CHP_SHADOW = 0x0800,
  CHP_SMALL_CAPS = 0x0400,
  CHP_CAPS = 0x0200,
  CHP_HIDDEN = 0x0100,
  CHP_CARRIED = 0x0080,  // kept, never sent
  CHP_SPECIAL = 0x0040,
  CHP_TOGGLES = 0xFFC0,  // the bits a CHPX flips
};
// The style word of a CHP.
enum : uint16_t { CHP_UNDERLINE_MASK = 0x000E, CHP_COLOR_MASK = 0x00F0, CHP_SPACING_MASK = 0xFC00 };
inline constexpr int CHP_UNDERLINE_SHIFT = 1;
inline constexpr int CHP_COLOR_SHIFT = 4;
inline constexpr int CHP_SPACING_SHIFT = 10;
inline constexpr uint8_t CHP_SIZE_IN_WORD = 254;  // Word 5.x: the size word holds the size
inline constexpr uint32_t CHP_PICTURE_MASK = 0x00FFFFFF;
inline constexpr int CHP_IMAGE_SIZE = 12;

struct Mwd4Chp {
  uint16_t attributes = 0;
  uint16_t font = 0;       // Macintosh font number
  uint8_t size = 0;        // half-points
  int8_t position = 0;     // half-points raised (positive) or lowered
  uint16_t style = 0;      // underline kind, colour, character spacing
  uint32_t extension = 0;  // a picture's file offset; the size word in its high half
  uint16_t sizeWord() const { return static_cast<uint16_t>(extension >> 16); }
  void setSizeWord(uint16_t w) { extension = (extension & 0xFFFF) | static_cast<uint32_t>(w) << 16; }
  int spacing() const { return static_cast<int16_t>(style) >> CHP_SPACING_SHIFT; }
  int underline() const { return (style & CHP_UNDERLINE_MASK) >> CHP_UNDERLINE_SHIFT; }
  int color() const { return (style & CHP_COLOR_MASK) >> CHP_COLOR_SHIFT; }
  bool operator==(const Mwd4Chp&) const = default;
};

inline constexpr int MWD4_MAX_TABS = WORD_MAX_TABS;
inline constexpr int MWD4_MAX_CELLS = WORD_MAX_CELLS;

// Tab descriptors: the file's descriptor byte in the high byte.
enum : uint16_t { TAB_ALIGN_MASK = 0xE000, TAB_LEADER_MASK = 0x1C00 };
inline constexpr int TAB_ALIGN_SHIFT = 13;
inline constexpr int TAB_LEADER_SHIFT = 10;

enum : int { BORDER_TOP = 0, BORDER_LEFT = 1, BORDER_BOTTOM = 2, BORDER_RIGHT = 3, BORDER_BETWEEN = 4, BORDER_BAR = 5 };

struct Mwd4Pap {
  uint8_t style = 0;
  uint8_t justification = 0;
  uint8_t sideBySide = 0;
  uint8_t keep = 0;
  uint8_t keepNext = 0;
  uint8_t pageBreakBefore = 0;
  uint8_t positionCode = 0;
  uint8_t borderLineStyle = 0;
  uint8_t borderLineKind = 0;
  uint8_t flag14 = 0;
  int16_t right = 0;
  int16_t left = 0;
  int16_t first = 0;        // relative to the left indent
  int16_t lineSpacing = 0;  // twips
  uint16_t before = 0;
  uint16_t after = 0;
  uint8_t inTable = 0;
  uint8_t rowEnd = 0;
  int16_t frameX = 0, frameY = 0, frameWidth = 0;
  int16_t borders[6] = {};  // top, left, bottom, right, between, bar
  int16_t distance = 0;
  int16_t shading = 0;
  int16_t tabCount = 0;
  int16_t tabPositions[MWD4_MAX_TABS] = {};
  uint16_t tabDescriptors[MWD4_MAX_TABS] = {};
};

enum : uint16_t { CELL_FIRST_MERGED = 0x8000, CELL_MERGED = 0x4000 };
inline constexpr uint16_t BORDER_SHADOW_BIT = 0x4000;  // bit 14 of a border code

using Mwd4Tap = WordTap;

struct Mwd4Sep {
  uint8_t breakKind = 2;  // 0, 1 no page break (1 a column break while columns run); 2 and up a new page
  uint8_t titlePage = 0;
  uint16_t columnsMinusOne = 0;
  int16_t columnSpacing = 0;
  uint8_t byte121 = 0;
  uint8_t pageNumberFormat = 0;
  uint8_t pageNumberRestart = 0;
  uint8_t byte126 = 0, byte127 = 0;
  uint8_t headerBits = 0;  // which header and footer stories the section has
};

// The style sheet's tables, each as the offsets in stsh of its entries'
// length bytes; at most one entry per style slot.
struct Mwd4Sheet {
  int32_t standard = 0;  // cstcStd: entry e holds style code (e - standard) & 0xFF
  std::vector<int32_t> names, chpxs, papxs;
  int32_t basedOn = -1;  // the based-on table's pairs
};

// A style's block: its properties expanded along its based-on chain.
struct Mwd4Style {
  int16_t basedOn = 0;
  Mwd4Chp chp;
  Mwd4Pap pap;  // pap.style is the style's own code
};

inline constexpr int MWD4_STYLE_SLOTS = 256;
inline constexpr uint8_t MWD4_NULL_STYLE = 222;      // the base of styles that have none
inline constexpr uint8_t MWD4_FIRST_BUILT_IN = 223;  // codes from here on are Word's built-in styles
inline constexpr int MWD4_STYLE_NAME_MAX = 63;
inline constexpr uint16_t MWD4_DEFAULT_FONT = 2;  // New York
inline constexpr uint8_t MWD4_DEFAULT_SIZE = 24;  // half-points
inline constexpr uint8_t MWD4_NOTE_SIZE = 18;

// ---- Stories: the main text, the footnotes, the headers and footers.
inline constexpr int MWD4_STORY_COUNT = 3;

struct Mwd4TableState {
  bool open = false;
  bool rowOpen = false;
  bool cellOpen = false;
  int16_t nextCell = 0;
  int16_t span = 0;  // marks still to drop in a merged cell
  Mwd4Tap tap;
};

struct Mwd4Cursor {
  WordStoryKind kind = STORY_MAIN;
  bool present = false;
  int32_t start = 0;  // the story's first position
  int32_t pos = 0;
  int32_t last = -1;  // the story's last position (inclusive)
  Mwd4Chp chp;        // in force
  Mwd4Chp savedChp;   // at the last paragraph end
  bool paraEnded = false;
  int16_t previousStyle = -1;
  Mwd4TableState table;
  bool pendingBreak = false;  // the last paragraph was a section mark
  WordTextCursor text;
  // The last search for a row's end: from rowFrom with the story ending at
  // rowLast, it found the row ending with the mark at rowMark (or none).
  int32_t rowFrom = -1;
  int32_t rowLast = -1;
  int32_t rowMark = -1;
  bool rowFound = false;
  Mwd4Tap rowTap;
  // The character run in force, [runFirst, runLim) of the file, in piece runPiece.
  int32_t runFirst = 0;
  int32_t runLim = 0;
  int32_t runPiece = -1;
};

inline constexpr int MWD4_HEADER_SLOTS = 6;
enum : int {
  SLOT_EVEN_HEADER,
  SLOT_ODD_HEADER,
  SLOT_EVEN_FOOTER,
  SLOT_ODD_FOOTER,
  SLOT_FIRST_HEADER,
  SLOT_FIRST_FOOTER
};
inline constexpr int MWD4_MAX_COLUMNS = 31;

struct Mwd4State {
  SizedHandle file = 0;
  void* openPointer = nullptr;  // the caller's, kept and not used
  WordSource source;
  int32_t fileSize = 0;

  uint8_t fib[MWD4_FIB_SIZE] = {};  // in host order
  bool word5 = false;
  bool complex = false;
  int32_t fcMin = 0;
  int32_t ccpText = 0, ccpFtn = 0, ccpHdd = 0;
  Mwd4Dop dop;

  WordPieceTable pieces;
  std::vector<uint8_t> stsh;
  WordPlc binChpx, binPapx;
  WordPageCache chpxPage, papxPage;
  WordPlc sections;
  WordPlc headers;

  // Footnotes: references in the main text, texts in the footnote story.
  WordPlc noteRefs, noteTexts;
  int32_t noteCount = 0;
  int32_t notesEmitted = 0;
  int32_t nextNote = 0;
  bool noteReading = false;
  bool autoReference = false;  // the note just met numbers itself
  bool superscript = false;    // raised text is running
  bool noteSeen = false;

  // Styles, by entry number.
  Mwd4Sheet sheet;
  std::vector<Mwd4Style> styles;
  std::vector<bool> styleLoaded, styleEmitted;
  int32_t stylesLoaded = 0;
  Mwd4Style nullStyle;
  Mwd4Chp paraStyleChp;  // the paragraph style's CHP, the base of the sprm toggles

  // Pictures.
  bool scaleFlag1 = false, scaleFlag2 = false;
  int16_t scale[4] = {};         // horizontal numerator, denominator, vertical numerator, denominator
  int64_t pictureBytesLeft = 0;  // what pictures may still send: each holds its own bytes of the file

  // Sections.
  Mwd4Sep sep;
  int32_t nextSection = 0;
  int32_t sectionEnd = -1;
  uint8_t breakKind = 2;
  bool titlePage = false, pageRestart = false;
  uint8_t pageNumberFormat = 0;
  int32_t slots[MWD4_HEADER_SLOTS] = {};
  int32_t headerEntries = 0;  // header stories given out so far
  bool columnsActive = false;
  int32_t columnCount = 0;

  Mwd4Cursor cursors[MWD4_STORY_COUNT];
  bool finished = false;
};

extern Mwd4State mwd4;

inline constexpr WordFkpLayout MWD4_CHPX_LAYOUT = {1, false};
inline constexpr WordFkpLayout MWD4_PAPX_LAYOUT = {1, true};

// --- entry.cpp
int16_t mwd4Identify(SizedHandle file);

// --- open.cpp: open and close, the FIB, the DOP, the tables and fonts
int16_t mwd4Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t mwd4Close(int16_t topLevel);
void mwd4ReadFib(const uint8_t* raw, uint8_t* fib);
Mwd4Dop mwd4UnpackDop(const uint8_t* raw);

// --- input.cpp: the file, positions and text
int32_t mwd4FileRead(void* context, uint32_t offset, void* buf, int32_t count);
std::vector<uint8_t> mwd4LoadTable(int fibOffset);
WordPlc mwd4LoadPlc(int fibOffset, int entrySize);
void mwd4LoadPieceTable();
int32_t mwd4PosToFc(int32_t pos);
void mwd4PositionCursor(Mwd4Cursor* c, int32_t pos);
int mwd4NextChar(int32_t pos, Mwd4Cursor* c);

// --- document.cpp: the document loop
int16_t mwd4ReadNext(void* pointer);
void mwd4Progress();

// --- text.cpp: paragraphs and characters
int32_t mwd4Paragraph(Mwd4Cursor* c);
void mwd4EmitText(int ch);
void mwd4EmitField(int ch);
void mwd4CloseTable(Mwd4Cursor* c);

// --- runs.cpp: paragraph and run properties
// A paragraph's exception and where it ends; its piece is the one whose
// PRM applies (complex).
using Mwd4ParaRun = WordParaEnd;
Mwd4ParaRun mwd4FindPapx(const Mwd4Cursor& c, int32_t pos);
void mwd4ParagraphProps(const Mwd4ParaRun& run, Mwd4Pap* pap, Mwd4Tap* tap);
// The character run at fc: its offset byte (0: none; the CHPX in run), or
// -1 when no run qualifies. A run holding fc is looked up; without range, in
// a non-complex document, it qualifies only where it starts at fc. The
// run's bounds are in run whenever one holds fc.
int mwd4FindChpx(int32_t fc, bool range, WordFkpRun* run);
void mwd4ApplyPiecePrm(int32_t piece, Mwd4Chp* chp, Mwd4Pap* pap, Mwd4Tap* tap, Mwd4Sep* sep);

// --- notes.cpp
void mwd4EmitNote(int32_t pos);

// --- tables.cpp
void mwd4TableStructure(Mwd4Cursor* c, const Mwd4Pap& pap);
// What a cell mark does: dropped (a merged cell's), the row's last cell
// closed at once and reading on, the paragraph ended with its cell, the row
// ended, or a plain character (no cell or row open).
enum class Mwd4CellMark { Dropped, ReadOn, ParagraphEnds, RowEnds, Character };
Mwd4CellMark mwd4CellMark(Mwd4Cursor* c);

// --- sections.cpp
void mwd4LoadSections();
void mwd4BeginSection(Mwd4Cursor* main);

// --- pictures.cpp
void mwd4InlinePicture(Mwd4Cursor* c);

// --- sprms.cpp: the property interpreter
void mwd4ApplySprms(const uint8_t* run, int32_t length, Mwd4Chp* chp, Mwd4Pap* pap, Mwd4Tap* tap, Mwd4Sep* sep);
// A PAPX from its style code on (the bytes after its length byte).
void mwd4ApplyPapx(Mwd4Pap* pap, Mwd4Tap* tap, const uint8_t* papx, int32_t length);
// A CHPX's bytes after its length byte.
void mwd4ApplyChpx(Mwd4Chp* chp, const uint8_t* chpx, int32_t length);

// --- output.cpp: property differences as EMIT_ codes
void mwd4EmitCharDiff(const Mwd4Chp& now, const Mwd4Chp& before);
// A paragraph's differences come with the default tab stops and its page
// break before; a style's with neither.
enum class Mwd4DiffFor { Paragraph, Style };
void mwd4EmitParaDiff(const Mwd4Pap& now, const Mwd4Pap& before, Mwd4DiffFor what);
uint8_t mwd4BorderStyle(int16_t code, bool paragraph);
int16_t mwd4BorderBits(const int16_t* fourCodes);

// --- styles.cpp: the style sheet
void mwd4LoadStyles();
void mwd4EmitStyles();
// The style's block; style 0's (or the null style's) for a code with none.
const Mwd4Style& mwd4StyleHandle(int32_t code);
bool mwd4StyleExists(int32_t code);
void mwd4StyleName(int32_t code, char* buffer);
