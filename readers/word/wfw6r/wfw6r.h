// The Word for Windows 6.0 and Word 6.0 reader's own state, shared by its
// files only. One conversion runs at a time, so the document's state is one
// instance, `wfw6`, made at open and emptied at close.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/chrset.h"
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
#include "readers/word/common/word_win_attributes.h"

// ---- The file information block (FIB): offsets into the stream's first 682 bytes.
inline constexpr uint16_t WFW6_IDENT = 0xA5DC;
inline constexpr int WFW6_FIB_SIZE = 682;
inline constexpr char WFW6_STREAM[] = "WordDocument";
inline constexpr char WFW6_OBJECT_POOL[] = "ObjectPool";
inline constexpr int16_t WFW6_STREAM_SLOTS = 12;

enum : int {
  FIB_IDENT = 0x00,
  FIB_FLAGS = 0x0A,
  FIB_ENVIRONMENT = 0x12,
  FIB_CHARSET = 0x14,
  FIB_FC_MIN = 0x18,
  FIB_CCP_TEXT = 0x34,
  FIB_CCP_FTN = 0x38,
  FIB_CCP_HDD = 0x3C,
  FIB_CCP_ATN = 0x44,
  FIB_CCP_EDN = 0x48,
  FIB_STSH = 0x60,
  FIB_FOOTNOTE_REF = 0x68,
  FIB_FOOTNOTE_TEXT = 0x70,
  FIB_SECTIONS = 0x88,
  FIB_HEADERS = 0xB0,
  FIB_BIN_CHPX = 0xB8,
  FIB_BIN_PAPX = 0xC0,
  FIB_FONTS = 0xD0,
  FIB_FIELDS_MAIN = 0xD8,
  FIB_FIELDS_HEADER = 0xE0,
  FIB_FIELDS_FOOTNOTE = 0xE8,
  FIB_DOP = 0x150,
  FIB_CLX = 0x160,
  FIB_ENDNOTE_REF = 0x1D2,
  FIB_ENDNOTE_TEXT = 0x1DA,
  FIB_FIELDS_ENDNOTE = 0x1E2,
  FIB_PAGE_DESCRIPTIONS = 0x25A,
  FIB_BREAK_DESCRIPTIONS = 0x262,
};

enum : uint16_t {
  FIB_FLAG_COMPLEX = 0x0004,
  // Encrypted, read-only recommended, write reservation: the file is refused.
  FIB_FLAGS_LOCKED = 0x0D00,
};
enum : uint8_t { WFW6_ENV_WINDOWS = 0, WFW6_ENV_MAC = 1 };
enum : uint16_t { WFW6_CHARSET_ANSI = 0, WFW6_CHARSET_MAC = 256 };

inline constexpr int WFW6_DOP_SIZE = 52;
enum : int { DOP_FACING_PAGES = 0, DOP_HEADER_FLAGS = 1, DOP_TAB_WIDTH = 10 };

// ---- Property records.
inline constexpr int WFW6_MAX_TABS = WORD_MAX_TABS;
inline constexpr int WFW6_MAX_CELLS = WORD_MAX_CELLS;
inline constexpr int WFW6_STYLE_NAME_SIZE = 64;   // 63 characters and a NUL
inline constexpr int16_t WFW6_NULL_STYLE = 4095;  // the based-on istd of a style without base
inline constexpr int16_t WFW6_DEFAULT_CHAR_STYLE = 10;
inline constexpr int16_t WFW6_FONT_BASE = WORD_FONT_BASE;
// The packed word of a CHP.
enum : uint16_t { CHP_SUPER_SUB_MASK = 0x0007, CHP_COLOR_MASK = 0x1F00, CHP_UNDERLINE_MASK = 0xE000 };
inline constexpr int CHP_COLOR_SHIFT = 8;
inline constexpr int CHP_UNDERLINE_SHIFT = 13;

// Two CHPs are the same when every field is.
struct Wfw6Chp {
  uint32_t attributes;
  int16_t font;
  int16_t size;  // half-points
  int16_t spacing;
  uint16_t packed;  // super/subscript, colour index, underline kind
  int16_t raised;   // half-points
  int16_t language;
  int32_t pictureLocation;
  int16_t revisionAuthor;
  int32_t revisionDate;
  int16_t revisionReason;
  int16_t charStyle;
  int16_t symbolFont;
  uint8_t symbolChar;
  uint8_t charsetFlag;
  int16_t charset;
  int16_t kerning;
  uint8_t ole;
  uint8_t special;
  uint8_t object;
  bool operator==(const Wfw6Chp&) const = default;
};

struct Wfw6Pap {
  int16_t istd;
  uint8_t justification;
  uint8_t sideBySide;
  uint8_t keep;
  uint8_t keepNext;
  uint8_t pageBreakBefore;
  uint8_t verticalRef;
  uint8_t horizontalRef;
  uint8_t frameKind;  // 1 positioned, 2 not
  uint8_t brcp;
  uint8_t brcl;
  uint8_t noLineNumbers;
  int16_t right;
  int16_t left;
  int16_t first;  // relative to the left indent
  int16_t lineSpacing;
  int16_t multipleLine;
  int16_t before;
  int16_t after;
  uint8_t widowControl;
  uint8_t inTable;
  uint8_t rowEnd;
  int16_t frameX;
  int16_t frameY;
  int16_t frameWidth;
  int16_t borders[6];  // top, left, bottom, right, between, bar
  int16_t distanceV;
  int16_t distanceH;
  uint8_t wrap;
  uint8_t locked;
  int16_t frameHeight;
  int16_t shading;
  int16_t tabCount;
  int16_t tabPositions[WFW6_MAX_TABS];
  uint8_t tabDescriptors[WFW6_MAX_TABS];
};

enum : uint16_t { TC_FIRST_MERGED = 0x0001, TC_MERGED = 0x0002 };

struct Wfw6Tap : WordTapOf<uint8_t> {
  int16_t tableBorders[6] = {};  // top, left, bottom, right, inside horizontal, inside vertical
};

inline constexpr int WFW6_MAX_COLUMNS = 32;  // a table row of the record file holds 32

struct Wfw6Sep {
  uint8_t breakCode;
  uint8_t titlePage;
  uint16_t columnsMinusOne;  // 65535 is 65536 columns
  int16_t columnSpacing;
  uint8_t pageNumberFormat;
  int16_t pageNumberStart;
  uint8_t restartNumbering;
  uint8_t endnotesHere;
  uint8_t lineNumbering;
  uint8_t headerFlags;
  uint8_t orientation;
  int16_t pageWidth;
  int16_t pageHeight;
  int16_t marginLeft;
  int16_t marginRight;
  int16_t marginTop;
  int16_t marginBottom;
  int16_t gutter;
  int16_t columnWidths[WFW6_MAX_COLUMNS];
  int16_t columnSpacings[WFW6_MAX_COLUMNS];
  uint8_t evenlySpaced;
  uint8_t lineBetween;
  bool operator==(const Wfw6Sep&) const = default;
};

// A style's record; also the record a paragraph's properties are built in
// (opcode 2 replaces the whole of it by a style's).
struct Wfw6Style {
  int16_t sti;
  int16_t istd;
  int16_t next;
  int16_t basedOn;
  int16_t kind;  // 1 paragraph, 2 character, 0 empty entry
  Wfw6Chp chp;
  Wfw6Pap pap;
  char name[WFW6_STYLE_NAME_SIZE];
};

enum : int16_t { STYLE_SGC_PARA = 1, STYLE_SGC_CHAR = 2 };

// A run of bytes of a table held in the state, by offset.
struct WordTableSpan {
  uint32_t offset = 0;
  int32_t length = 0;
};

// ---- Stories: the main text, the footnotes, the headers and footers, the endnotes.
inline constexpr int WFW6_STORY_COUNT = 4;

struct Wfw6TableState : WordTableStateOf<Wfw6Tap> {
  int16_t rows = 0;
  int16_t row = 0;
  int16_t cell = 0;
  bool rowEndPending = false;
};

// One open field of a story: its type and whether its separator was read.
struct Wfw6FieldLevel {
  uint8_t type = 0;
  bool inResult = false;
};
inline constexpr int WFW6_MAX_FIELD_LEVELS = 32;  // deeper ones are counted, not kept
inline constexpr int WFW6_FIELD_TEXT = 64;        // what a date, time or page field keeps of itself

struct Wfw6Cursor {
  WordStoryKind kind = STORY_MAIN;
  int32_t start = 0;       // first position of the story
  int32_t pos = 0;         // current position
  int32_t last = -1;       // last position to read (inclusive): the story's, a note's or a header's
  int32_t storyLast = -1;  // the story's last position
  bool present = false;
  Wfw6Chp chp = {};      // in force
  Wfw6Chp markChp = {};  // the last paragraph mark's
  int16_t previousIstd = -1;
  bool paraPending = false;
  WordTextCursor text;  // where its characters are read
  // Fields of the story: positions relative to its start.
  WordPlc fields;
  int16_t fieldDepth = 0;
  Wfw6FieldLevel fieldLevels[WFW6_MAX_FIELD_LEVELS];
  bool collecting = false;  // a date, time, page or file-name field up to its end
  uint8_t collectType = 0;
  std::string collected;
  Wfw6Style para = {};       // the paragraph's record
  Wfw6Style paraStyle = {};  // its style's
  Wfw6TableState table;
  uint8_t pending = PENDING_NONE;
  int16_t charStyleOn = WFW6_DEFAULT_CHAR_STYLE;  // the character style switched on (10: none)
  // The run in force: the next lookup is needed only once it is left.
  int32_t runFirst = 0;
  int32_t runLim = 0;
  int32_t runPiece = -1;
};

// A note kind's tables.
struct Wfw6Notes {
  WordPlc references;  // positions in the main text
  WordPlc texts;       // positions in the note story
  int32_t next = 0;    // index of the next reference
  bool inside = false;
};

struct Wfw6State {
  SizedHandle file = 0;     // the source FileObject
  SizedHandle storage = 0;  // its StorageBlock
  int16_t slot = -1;        // the "WordDocument" stream's slot
  bool streamOpen = false;
  bool oleStarted = false;
  WordSource source;
  uint32_t streamPos = 0;  // where the stream was last read up to

  uint8_t fib[WFW6_FIB_SIZE] = {};
  uint8_t dop[WFW6_DOP_SIZE] = {};
  uint16_t flags = 0;
  uint8_t environment = 0;
  uint16_t charset = 0;
  int32_t fcMin = 0;
  int32_t ccpText = 0, ccpFtn = 0, ccpHdd = 0, ccpAtn = 0, ccpEdn = 0;
  int16_t defaultTabWidth = 720;
  bool facingPages = false;
  uint8_t headerStoryFlags = 0;

  bool complex = false;
  WordPieceTable pieces;
  std::vector<uint8_t> stsh;
  WordPlc binChpx, binPapx;
  WordPageCache chpxPage, papxPage;
  WordPlc sections;
  WordPlc headers;
  std::vector<int32_t> pageStarts;
  int32_t lastPage = 0;
  Wfw6Notes footnotes, endnotes;
  bool notesPresent = false;  // either kind has references

  // Styles.
  std::vector<Wfw6Style> styles;
  std::vector<bool> styleEmitted;
  std::vector<WordTableSpan> styleChpx;  // each style's character exceptions in stsh
  int16_t styleCount = 0;
  int16_t standardFont = 0;
  Wfw6Style nullStyle = {};
  // The interpreter's document-wide settings.
  Wfw6Chp toggleBase = {};  // the paragraph style's CHP
  bool piecePrmMode = false;
  bool tableBorders = false;
  int16_t pictureBorders[4] = {};

  // Sections.
  Wfw6Sep sep = {};
  int32_t nextSection = 0;
  int32_t sectionEnd = 0;
  bool columnsEmitted = false;
  int32_t headerIndex = 0;    // the next header story
  int32_t headerStories = 0;  // stories of the header PLC

  Wfw6Cursor cursors[WFW6_STORY_COUNT];
  // The text's bytes through each character set (chrByteTable), the lower
  // half as it stands.
  uint8_t ansiText[CHRSET_TABLE_SIZE] = {};
  uint8_t macText[CHRSET_TABLE_SIZE] = {};
  uint32_t charsRead = 0;
  uint32_t totalChars = 0;
  int depth = 0;  // notes and headers read inside a paragraph
  bool finished = false;
};

extern Wfw6State wfw6;

inline constexpr WordFkpLayout WFW6_CHPX_LAYOUT = {1, false};
inline constexpr WordFkpLayout WFW6_PAPX_LAYOUT = {7, true};

// --- entry.cpp
int16_t wfw6Identify(SizedHandle file);

// --- open.cpp: open and close, the FIB, the DOP, the tables and fonts
int16_t wfw6Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t wfw6Close(int16_t topLevel);
int16_t wfw6ReadFib(SizedHandle storage, const char* stream, int16_t* slot, uint8_t* buffer);
void wfw6EmitFonts(const std::vector<uint8_t>& table);

// --- input.cpp: the document stream
int32_t wfw6StreamRead(void* context, uint32_t offset, void* buf, int32_t count);
std::vector<uint8_t> wfw6LoadTable(int fibOffset);
WordPlc wfw6LoadPlc(int fibOffset, int entrySize);
void wfw6LoadPieceTable();
int32_t wfw6FcFromPos(int32_t pos);
// The document's text as the family's text reader takes it.
WordText wfw6Text();
void wfw6PositionCursor(Wfw6Cursor* c, int32_t pos);
int wfw6NextChar(int32_t pos, Wfw6Cursor* c);
// The bytes the cursor's buffer holds after what it handed out, which
// wfw6NextChar would hand out next; and taking n of them.

// --- document.cpp: the document loop
int16_t wfw6ReadNext(void* pointer);
void wfw6Progress();

// --- text.cpp: paragraphs and characters
inline constexpr int WFW6_MAX_DEPTH = 4;  // notes and headers read inside one another
int32_t wfw6Paragraph(Wfw6Cursor* c);
void wfw6StartText();
void wfw6CloseGroups(Wfw6Cursor* c);
void wfw6EmitText(Wfw6Cursor* c, int ch);

// --- runs.cpp: paragraph and run properties
using Wfw6ParaEnd = WordParaEnd;
Wfw6ParaEnd wfw6FindParaEnd(const Wfw6Cursor& c, int32_t pos);
void wfw6ParagraphProps(const Wfw6ParaEnd& end, Wfw6Style* record, Wfw6Tap* tap);
// The character run holding fc (a run of a non-complex document counts only
// where it starts: the caller compares its start).
bool wfw6FindChpx(int32_t fc, WordFkpRun* run);
void wfw6ApplyPiecePrm(int32_t piece, Wfw6Chp* chp, Wfw6Style* para, Wfw6Tap* tap, Wfw6Sep* sep);

// --- fields.cpp
uint8_t wfw6FieldType(int32_t pos, const Wfw6Cursor& c);
// Whether the character was taken by field handling (and not to be shown).
bool wfw6FieldChar(Wfw6Cursor* c, int ch, int32_t pos);
bool wfw6FieldShows(const Wfw6Cursor& c);
void wfw6EmitField(uint8_t type, const std::string& text);

// --- notes.cpp
void wfw6NoteReference(Wfw6Cursor* c, int32_t pos);
// The first position after pos where a note reference of the main text
// stands, INT32_MAX when none does.
int32_t wfw6NextNoteReference(int32_t pos);

// --- tables.cpp
void wfw6TableStructure(Wfw6Cursor* c);
// At a cell mark: true when the paragraph ends there.
bool wfw6CellMark(Wfw6Cursor* c, bool* rowEnd);

// --- pictures.cpp
void wfw6InlinePicture(Wfw6Cursor* c, int32_t pos);
void wfw6EmbeddedObject(Wfw6Cursor* c, int32_t pos);
int32_t wfw6PageOf(int32_t pos);

// --- sections.cpp: sections, headers and footers, page setup
void wfw6LoadHeaders();
void wfw6SectionStart();

// --- sprms.cpp: the property interpreter
void wfw6ApplySprms(const uint8_t* grpprl, int32_t length, Wfw6Chp* chp, Wfw6Style* para, Wfw6Tap* tap, Wfw6Sep* sep);
void wfw6InitChp(Wfw6Chp* chp);
void wfw6InitPap(Wfw6Pap* pap);

// --- output.cpp: property differences as EMIT_ codes
void wfw6EmitParaDiff(const Wfw6Style& now, const Wfw6Style& before, bool defaultTabs);
void wfw6EmitCharDiff(const Wfw6Chp& now, const Wfw6Chp& before);
bool wfw6ColorValue(int index, int32_t* rgb);

// --- styles.cpp: the style sheet
void wfw6StyleSheet();
void wfw6EmitStyles();
const Wfw6Style* wfw6StyleHandle(int32_t istd);
WordSpan wfw6CharStyleUpx(int32_t istd);
