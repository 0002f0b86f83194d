// The reading machine of the WordPerfect for Macintosh readers (WPM3R for
// versions 3.0 and 3.1, WPM2R for 2.0 and 2.1): byte input, the document
// loop, the character, paragraph and page codes, headers, footers, notes and
// columns. Both libraries compile it in; each supplies its own open, its
// resources and styles, pictures and (version 3) tables through WpmHooks, and
// the few rules in which version 2 differs are tested on `wpm.v2`.
//
// One conversion runs at a time, so the reading state is one instance,
// `wpm`, which headers, footers and notes save and restore as a whole. What
// a conversion holds in memory (styles, the table's row spans) lives beside
// it in `wpmHeld`, which a restore leaves alone.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"
#include "readers/wordperfect/common/wp_prefix.h"

inline constexpr int WPM_BUFFER_SIZE = 512;  // document bytes read at a time
inline constexpr int WPM_MAX_TABS = 40;
inline constexpr int WPM_MAX_COLUMNS = 32;  // text and table columns
// Headers, footers and notes read inside one another.
inline constexpr int WPM_MAX_SUBDOC_DEPTH = 4;
inline constexpr int16_t WPM_DEFAULT_SIZE = 240;
inline constexpr int16_t WPM_DEFAULT_MARGIN = 1440;
inline constexpr int16_t WPM_DEFAULT_PAGE_WIDTH = 12240;
inline constexpr int16_t WPM_DEFAULT_PAGE_HEIGHT = 15840;
inline constexpr int16_t WPM_POINT = 20;  // twips
inline constexpr int16_t WPM_TAB = 9;
inline constexpr int16_t WPM_CR = 13;

// Lead bytes.
enum : uint8_t {
  WPM_FIXED_FIRST = 0xC0,
  WPM_EXTENDED_CHAR = 0xC0,
  WPM_TAB_INDENT = 0xC1,
  WPM_INDENT = 0xC2,
  WPM_ATTRIBUTE = 0xC3,
  WPM_SUPPRESS = 0xCD,
  WPM_GROUP_FIRST = 0xD0,
  WPM_FORMAT_GROUP = 0xD0,
  WPM_FONT_GROUP = 0xD1,
  WPM_COLUMN_GROUP = 0xD2,
  WPM_FIELD_OPTIONS = 0xD3,
  WPM_HEADER_FOOTER = 0xD5,
  WPM_NOTE_GROUP = 0xD6,
  WPM_DATE_GROUP = 0xD8,
  WPM_BOX_GROUP = 0xDA,
  WPM_STYLE_GROUP = 0xDB,
  WPM_EOL_GROUP = 0xDC,
  WPM_EOL_GROUP_2 = 0xDD,
  WPM_BORDER_GROUP = 0xDF,
  WPM_TABLE_GROUP = 0xE2,
};

// A graphic box code's data.
inline constexpr int32_t WPM_BOX_CONTENT = 48;
inline constexpr int32_t WPM_BOX_RESOURCE_ID = 50;
inline constexpr int32_t WPM_BOX_WIDTH = 60;
inline constexpr int32_t WPM_BOX_HEIGHT = 64;
enum : int { WPM_BOX_TEXT = 0, WPM_BOX_PICTURE = 1, WPM_BOX_WBOX = 2, WPM_BOX_UNKNOWN = 3, WPM_BOX_MOVIE = 6 };
inline constexpr int32_t WPM_PICTURE_PIECE = 512;  // picture bytes put out at a time

// One variable-length code: lead, subfunction, length word and its bytes
// (which end with the closing copy of the length, the subfunction and the
// lead). Reads inside the data; anything past its end reads as 0.
struct WpmCode {
  int lead = 0;
  int sub = 0;
  std::vector<uint8_t> data;

  int32_t length() const { return static_cast<int32_t>(data.size()); }
  uint8_t byteAt(int32_t offset) const;
  int8_t signedAt(int32_t offset) const { return static_cast<int8_t>(byteAt(offset)); }
  uint16_t wordAt(int32_t offset) const;  // big-endian
  uint32_t longAt(int32_t offset) const;  // big-endian
  int16_t twipsAt(int32_t offset) const;  // a 16.16 point value at offset
  // The length-prefixed string at offset, its length byte first, cut where
  // the data ends.
  std::string pascalAt(int32_t offset) const;
};

struct WpmTabStop {
  int16_t position;  // twips from the tab origin
  int8_t kind;
  int8_t alignChar;
  int8_t leader;
};

// Byte input: a style's codes in memory (the packet), or the document file
// through a buffer, with a byte limit inside a header, footer or note.
struct WpmInput {
  SizedHandle file = 0;
  uint32_t fileSize = 0;
  uint32_t documentStart = 0;
  uint32_t position = 0;  // bytes taken from the file, counted from its start
  uint8_t buffer[WPM_BUFFER_SIZE];
  int16_t index = 0;
  int16_t count = 0;
  const uint8_t* packet = nullptr;  // in use while set
  int32_t packetIndex = 0;
  int32_t packetEnd = 0;
  bool subDocument = false;
  uint32_t subLimit = 0;
  uint32_t subTaken = 0;
  // Reads that met the file's end, and those of them that looked for the
  // next character or code: any other one was inside a code cut short.
  uint32_t endsMet = 0;
  uint32_t endsBetweenCodes = 0;
};

// A cell of a table's row as EMIT_CELL_DEF carries it.
struct WpmCell {
  int16_t span;
  uint8_t top, left, bottom, right;
  int16_t zero;
  int16_t shading;
};
static_assert(sizeof(WpmCell) == sizeof(CellDef));

// The table being read (version 3).
struct WpmTable {
  bool inTable = false;
  bool rowOpen = false;
  bool cellOpen = false;
  int16_t columns = 0;  // n
  int16_t rowHeight = 0;
  int16_t positionKind = 1;  // 1 left, 2 centre, 3 right
  int16_t widths[WPM_MAX_COLUMNS] = {};
  int16_t row = 0;
  int16_t column = 0;
  int16_t lastRow = 0;
  int16_t leftEdge = 0;  // twips from the page's edge
  int16_t leftInset = 0;
  int16_t rightInset = 0;
  WpmCell cell = {};
  WpmCell defaults = {};
  uint8_t outer[4] = {};  // top, left, bottom, right
  int16_t rowSpans = 0;   // cells spanning rows started in this row
  bool spansColumns = false;
};

// Style state while a style is current, and the local changes made under it.
enum : uint16_t {
  WPM_CHANGE_ALIGN = 0x01,
  WPM_CHANGE_FIRST = 0x02,
  WPM_CHANGE_INDENTS = 0x04,
  WPM_CHANGE_SPACING = 0x08,
  WPM_CHANGE_BORDERS = 0x10,
  WPM_CHANGE_SIZE = 0x20,
  WPM_CHANGE_FONT = 0x40,
  WPM_CHANGE_COLOR = 0x80,
  WPM_CHANGE_TABS = 0x100,
};

struct WpmState {
  bool v2 = false;
  WpmInput in;

  // paragraph
  int16_t align = ALIGN_LEFT;
  int16_t firstIndent = 0, leftIndent = 0, rightIndent = 0;  // as margin codes set them
  int16_t curFirst = 0, curLeft = 0, curRight = 0;           // in force for this paragraph
  bool indentsByCodes = false;
  int16_t firstOffset = 0;
  int16_t spaceBefore = 0, spaceAfter = 0;
  int16_t lineHeight = 0;
  int16_t tabOrigin = 0;
  bool tabsRelative = false;
  WpmTabStop tabs[WPM_MAX_TABS] = {};
  int16_t tabCount = 0;
  bool tabsPending = false;
  BorderBlock paraBorder = {}, cellBorder = {}, boxBorder = {};
  bool paraOpen = false;

  // character
  int16_t font = 0;
  int16_t defaultFont = 0;
  int16_t size = WPM_DEFAULT_SIZE;
  uint32_t attributes = 0;
  uint16_t sizeBits = 0;
  int32_t color = 0;
  uint32_t underline = ATTR_UNDERLINE;    // the bit the underline attribute sets
  uint32_t underlineOn = ATTR_UNDERLINE;  // the bit it set when switched on
  int16_t pageNumberOption = 1;

  // page
  PageSetup page = {WPM_DEFAULT_PAGE_WIDTH,
                    WPM_DEFAULT_PAGE_HEIGHT,
                    WPM_DEFAULT_MARGIN,
                    WPM_DEFAULT_MARGIN,
                    WPM_DEFAULT_MARGIN,
                    WPM_DEFAULT_MARGIN,
                    0,
                    0};
  bool pageSent = false;

  // headers and footers
  int16_t hfSlots[4] = {-1, -1, -1, -1};
  int16_t headers = 0, footers = 0;
  int16_t lineCounter = 0;
  int16_t subDepth = 0;

  // columns
  int16_t columnKind = 0;  // 0 off
  uint8_t columnCount = 0;
  TableColumn columnCells[WPM_MAX_COLUMNS] = {};
  BorderBlock columnBorders[WPM_MAX_COLUMNS] = {};
  bool columnsSent = false;
  bool columnBreakPending = false;

  WpmTable table;

  // styles
  int16_t styleId = 0;       // the current document style, 0 none
  bool styleCodes = false;   // inside a style's repeated codes
  int16_t definingBase = 0;  // the base of the definition in progress
  bool defining = false;
  uint16_t changes = 0;  // WPM_CHANGE_ bits made under the style
  uint32_t localOn = 0, localOff = 0;
  int16_t defaultsNamed = 0;  // styles named "{WP}01" met so far

  // suppressed text
  bool suppressed = false;
  int16_t suppressId = 0;

  bool finished = false;  // the document group has ended
};

// What the reader holds in memory for the conversion.
struct WpmStyleEntry {
  int16_t id;
  std::string name;  // v3: the characters; v2: the length byte and the characters
};

struct WpmSpan {  // a cell spanning rows: where the covered cells continue
  int16_t row, column, rows;
  WpmCell cell;
};

struct WpmHeld {
  std::vector<WpmStyleEntry> styles;
  std::vector<WpmSpan> spans;
};

// What each library supplies; null entries do nothing.
struct WpmHooks {
  // The font id of a font group's subfunction 1.
  int16_t (*fontOfCode)(const WpmCode& code) = nullptr;
  // The id of the defined style of a length-prefixed name, 0 for none.
  int16_t (*styleIdByName)(const std::string& name) = nullptr;
  void (*boxCode)(const WpmCode& code) = nullptr;
  void (*tableCode)(const WpmCode& code) = nullptr;
  // Steps of the paragraph open and the end-of-line group inside a table.
  void (*tableOpenParagraph)() = nullptr;
  void (*tableLineEnd)(int sub) = nullptr;
  // While a style is defined: whether its base has a first-line indent of
  // its own, and tabs.
  bool (*baseHasOwnFirstIndent)() = nullptr;
  bool (*baseHasTabs)() = nullptr;
};

extern WpmState wpm;
extern WpmHeld wpmHeld;
extern WpmHooks wpmHooks;

// --- wpm_input.cpp: byte input
int wpmNextByte();
// wpmNextByte for the first byte of a character or code.
int wpmNextLead();
// True when the file ended inside a code.
bool wpmCutShort();
// wpmNextByte as the framework's reader table takes it.
int16_t wpmFrameworkByte();
void wpmUnreadByte(int byte);
uint16_t wpmReadWord();
uint32_t wpmReadLong();
void wpmSkipBytes(int32_t n);
bool wpmAtEnd();
void wpmSeek(uint32_t offset);
void wpmCheckFile(SizedHandle file);
void wpmCheckAlloc(SizedHandle handle);
// The bytes wpmNextByte would give next without a refill, in place, and
// taking n of them as n calls would.
int32_t wpmPeekBuffered(const uint8_t** bytes);
void wpmTakeBuffered(int32_t n);
void wpmUsePacket(const uint8_t* bytes, int32_t count);
void wpmEndPacket();
void wpmLeaveSubDocument();
// The subfunction, length and data of a code whose lead was read.
void wpmReadCode(int lead, WpmCode* code);
void wpmSkipCode(int lead);
// Reads count bytes at a file offset, the document input left where it was.
// The number read.
int32_t wpmReadAt(uint32_t offset, void* out, int32_t count);

// --- wpm_document.cpp: the document loop
void wpmDocumentStep();
int16_t wpmTextRun();
void wpmOpenParagraph();
void wpmCloseParagraph();
bool wpmLineEndCode(int lead);
void wpmEmitField(int16_t kind, int16_t option);
void wpmEmitString(const char* text);
void wpmReportProgress();

// --- wpm_codes.cpp: character, paragraph and page codes
void wpmTabIndentCode(int16_t* count);
void wpmIndentCode(int16_t* count);
void wpmAttributeCode(int attribute, int flags);
void wpmAttributeOn(int attribute);
void wpmAttributeOff(int attribute);
void wpmFontCode(const WpmCode& code);
void wpmFormatCode(const WpmCode& code);
void wpmBorderCode(const WpmCode& code);
void wpmParseBorder(BorderBlock* block, const WpmCode& code);
void wpm2ParseBorder(BorderBlock* block, const WpmCode& code);
void wpmApplyCellBorder();
int16_t wpmEmittedSize();
void wpmEmitRelativeSize();
// The style code loop over a style's codes (the packet).
void wpmReadStyleCodes();
// The property codes a style carries, and whether they are ignored now.
bool wpmIgnoringProperties();

// --- wpm_output.cpp: state, page setup, tabs and style replays
void wpmResetParagraphState();
void wpmEmitPageSetup();
void wpmEmitTabs();
void wpmClearStyleChanges();
void wpmReplayStyleChanges();
void wpmMarkChange(uint16_t change);
// A box that cannot be translated: a paragraph saying what it held.
void wpmBoxPlaceholder(int content);
// The frame of a picture box: its size from the code, the box borders.
void wpmEmitPictureFrame(const WpmCode& code);
int16_t wpmFixedToTwips(const uint8_t* p);
int16_t wpmPointsToTwips(int32_t points);
// The document's text starts: the state a new document reads with.
void wpmBeginState(SizedHandle file, uint32_t fileSize, uint32_t documentStart, bool v2);
// Reads the 16-byte prefix from the start of the file; a file too short, or
// not of the major version, is damaged.
WpPrefix wpmReadPrefix(uint8_t majorVersion);
// What a document starts with once fonts and styles are out: left
// alignment, the default font, the page, the tabs.
void wpmEmitStartingProps();
void wpmFreeHeld();

// --- wpm_styles.cpp: style definitions and the style code of the document
// A style resource's data, in both versions' style and table-style types.
inline constexpr size_t WPM_STYLE_BASE_NAME = 264;  // length-prefixed, in 22 bytes
inline constexpr size_t WPM_STYLE_BASE_NAME_MAX = 21;
inline constexpr size_t WPM_STYLE_CODE_LENGTH = 310;  // version 3: the codes' length word
inline constexpr size_t WPM_STYLE_CODES = 312;
// Styles based on styles based on styles ...: a chain is followed this deep.
inline constexpr size_t WPM_MAX_BASE_DEPTH = 16;
// The stored name of the defaults style, "WP Defaults".
inline constexpr char WPM_DEFAULTS_STYLE[] = "{WP}01";

// A style name as a resource stores it and the name a reader gives it.
struct WpmLocalName {
  const char* stored;
  const char* used;
};
// The name a table gives a stored one; null when it leaves it as it is.
const char* wpmNameIn(std::span<const WpmLocalName> table, std::string_view stored);
// The name a version gives a stored style name: its own table's, else the
// name both versions give the numbered styles {WP}11 to {WP}22; null when
// neither renames it.
const char* wpmLocalName(std::span<const WpmLocalName> own, std::string_view stored);

// The based-on field of a style's data: its length byte and characters (at
// most 21 of them); empty when there is no base.
std::string wpmStyleBaseField(const std::vector<uint8_t>& data);

// Whether a style's base is defined before it: there is one, it is not
// defined yet, it is not one of the styles being defined (a chain of bases
// that comes back) and the chain is not too deep. `inProgress` lists the
// styles being defined, the one asking last.
bool wpmBaseWanted(int16_t base, const std::vector<int16_t>& inProgress);
// Defines the base of the style `id` first, by defineBase(), when it is
// wanted.
template <class DefineBase>
void wpmDefineBaseFirst(int16_t id, int16_t base, std::vector<int16_t>* inProgress, DefineBase&& defineBase) {
  inProgress->push_back(id);
  if (wpmBaseWanted(base, *inProgress)) defineBase();
  inProgress->pop_back();
}

// A style to define, as its resource gives it.
struct WpmStyleDef {
  int16_t id = 0;
  int16_t base = 0;
  std::string tableName;           // as the style table keeps it
  std::string name;                // as the definition gives it
  const uint8_t* codes = nullptr;  // its codes, read while it is defined; null: none
  int32_t codeLength = 0;
};
// Enters the style in the style table and puts out its group: the
// definition, its codes through the style code loop; the paragraph state is
// reset after it.
void wpmEmitStyle(const WpmStyleDef& def);

enum class WpmNameMatch { WHOLE, PREFIX };
// The first defined style whose name is the one given, or (PREFIX) starts
// with it; null for none.
const WpmStyleEntry* wpmStyleByName(std::string_view name, WpmNameMatch match);
// The index + 1 of the defined style of an id, 0 when none is.
int16_t wpmStyleIndexById(int16_t id);
void wpmStyleCode(const WpmCode& code);

// --- wpm_subdocs.cpp: headers, footers, notes, columns
void wpmHeaderFooterCode();
void wpmNoteCode();
void wpmColumnCode(const WpmCode& code);
