// The Ami Pro 2.0 and 3.x reader's own state, shared by its files only.
// An Ami Pro document is text: bracketed header sections, then after
// "[edoc]" the body, paragraphs of marked-up text. One conversion runs at a
// time, so the state is one block reached through `amp3`; what a nested text
// (a note, a header, a text frame, a table and its cells) changes it saves
// and restores, and whatever it reads it reads with readers of its own.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"

inline constexpr int AMP3_BUFFER_SIZE = 512;  // bytes read at a time
inline constexpr int AMP3_PUSHBACK_MAX = 32;
inline constexpr int AMP3_NAME_SIZE = 14;          // tag and layout names: 13 characters
inline constexpr int AMP3_FONT_NAME_SIZE = 33;     // 32 characters
inline constexpr int AMP3_SECTION_NAME_SIZE = 32;  // 31 characters
inline constexpr int AMP3_PATH_TOKEN_SIZE = 256;   // the style sheet named in "[sty]"
inline constexpr int AMP3_NUMBER_DIGITS = 19;      // characters of a number kept

inline constexpr int AMP3_MAX_FRAMES = 256;
inline constexpr int AMP3_MAX_LAYOUTS = 13;
inline constexpr int AMP3_MAX_TAGS = 256;
inline constexpr int AMP3_MAX_FONTS = 256;
inline constexpr int AMP3_MAX_TABS = 22;    // of a ruler, a column or a tag
inline constexpr int AMP3_MAX_COLUMNS = 8;  // of a page
inline constexpr int AMP3_TABLE_COLUMNS = 32;
inline constexpr int AMP3_CELL_NUMBERS = 9;

// Notes, headers, frames and tables hold texts, which may hold more of them;
// a frame whose text anchors the frame itself would nest without end.
inline constexpr int AMP3_MAX_NESTING = 8;
// Positions in the file send readers back over what was read (frames at
// every anchor, header texts at every layout, the sections of a table), and
// a table's empty cells cost nothing in the file: a small hostile file could
// make the work grow with the square of its size or more. A document may
// read this many bytes for each of its own (and its style sheet's), with an
// allowance for a small one, and an emitted table cell counts as a kilobyte
// read. Tags and layouts are read once each, so real documents read their
// bytes a few times at most.
inline constexpr int64_t AMP3_WORK_PER_BYTE = 64;
inline constexpr int64_t AMP3_WORK_BASE = 4 << 20;
inline constexpr int64_t AMP3_CELL_WORK = 1024;

// A style sheet is a few kilobytes of text, with a picture or two in its
// frames at most: a file larger than this is no style sheet, and is left
// out unread.
inline constexpr int32_t AMP3_MAX_STYLE_SHEET = 16 << 20;

inline constexpr int32_t AMP3_SECTION_BACKUP = 8;

inline constexpr int AMP3_LF = '\n';
inline constexpr int AMP3_CR = '\r';
inline constexpr int AMP3_EOF_MARK = 26;  // the body may end with it
inline constexpr int16_t AMP3_END = -1;   // amp3RawChar at the end of the file

// Section names and their codes.
enum AmiSection : int16_t {
  AMI_SECTION_OTHER = 0,
  AMI_SECTION_VER = 1,
  AMI_SECTION_STY = 2,
  AMI_SECTION_TAG = 13,
  AMI_SECTION_FNT = 14,
  AMI_SECTION_ALGN = 15,
  AMI_SECTION_SPC = 16,
  AMI_SECTION_BRK = 17,
  AMI_SECTION_LINE = 18,
  AMI_SECTION_SPEC = 19,
  AMI_SECTION_NFMT = 20,
  AMI_SECTION_FRM = 21,
  AMI_SECTION_FRMLAY = 22,
  AMI_SECTION_TXT = 23,
  AMI_SECTION_TBL = 28,
  AMI_SECTION_H = 29,
  AMI_SECTION_W = 31,
  AMI_SECTION_LAY = 32,
  AMI_SECTION_RGHT = 33,
  AMI_SECTION_LFT = 34,
  AMI_SECTION_HRGHT = 35,
  AMI_SECTION_FRGHT = 36,
  AMI_SECTION_HLFT = 37,
  AMI_SECTION_FLFT = 38,
  AMI_SECTION_DATA = 42,
  AMI_SECTION_EDOC = 43,
  AMI_SECTION_LYFRM = 44,
  AMI_SECTION_ELAY = 45,
  AMI_SECTION_EMBEDDED = 49,
};

struct AmiSectionName {
  int16_t code;
  const char* name;
};

// Laid out like the table of section names; the names are case-sensitive,
// and both spellings of "ISD" give 27. Code 46 is not used.
inline constexpr AmiSectionName AMI_SECTIONS[] = {
    {1, "ver"},       {2, "sty"},      {3, "files"},   {4, "recfiles"}, {5, "toc"},      {6, "desc"},
    {7, "prn"},       {8, "stpg"},     {9, "lang"},    {10, "fopts"},   {11, "lnopts"},  {12, "docopts"},
    {13, "tag"},      {14, "fnt"},     {15, "algn"},   {16, "spc"},     {17, "brk"},     {18, "line"},
    {19, "spec"},     {20, "nfmt"},    {21, "frm"},    {22, "frmlay"},  {23, "txt"},     {24, "btmap"},
    {25, "draw"},     {26, "newwave"}, {27, "ISD"},    {27, "isd"},     {28, "tbl"},     {29, "h"},
    {30, "e"},        {31, "w"},       {32, "lay"},    {33, "rght"},    {34, "lft"},     {35, "hrght"},
    {36, "frght"},    {37, "hlft"},    {38, "flft"},   {39, "repfrm"},  {40, "l1"},      {41, "pg"},
    {42, "data"},     {43, "edoc"},    {44, "lyfrm"},  {45, "elay"},    {47, "charset"}, {48, "revisions"},
    {49, "Embedded"}, {50, "frmname"}, {51, "frmmac"},
};

// Tag attribute flags.
enum : uint32_t {
  AMI_ATTR_BOLD = 0x1,
  AMI_ATTR_ITALIC = 0x2,
  AMI_ATTR_UNDERLINE = 0x4,
  AMI_ATTR_WORD_UNDERLINE = 0x8,
  AMI_ATTR_CAPS = 0x10,
  AMI_ATTR_SMALL_CAPS = 0x20,
  AMI_ATTR_DOUBLE_UNDERLINE = 0x40,
  AMI_ATTR_STRIKE = 0x80,
  AMI_ATTR_SUPERSCRIPT = 0x100,
  AMI_ATTR_SUBSCRIPT = 0x200,
};

// Tag alignment, spacing, break and line flags.
enum : int16_t {
  AMI_ALIGN_LEFT = 0x1,
  AMI_ALIGN_RIGHT = 0x2,
  AMI_ALIGN_CENTRE = 0x4,
  AMI_ALIGN_JUSTIFIED = 0x8,
  AMI_ALIGN_RIGHT_AT_BASE = 0x10,  // the right indent is the base indent
  AMI_ALIGN_AUTO_TAB = 0x200,      // a tab at a hanging indent
  AMI_SPACING_SINGLE = 0x1,
  AMI_SPACING_ONE_HALF = 0x2,
  AMI_SPACING_DOUBLE = 0x4,
  AMI_SPACING_CUSTOM = 0x8,
  AMI_BREAK_OWN_RULER = 0x20,
  AMI_LINE_ABOVE = 0x1,
  AMI_LINE_BELOW = 0x2,
};

// Tab entry flags (rulers and tags).
enum : int32_t {
  AMI_TAB_KIND = 0x3,  // 1 left, 2 centre, 3 right
  AMI_TAB_DECIMAL = 0x4,
  AMI_TAB_LEADER_DASH = 0x4000,
  AMI_TAB_LEADER_DOT = 0x8000,
};

// Frame flags.
enum : int32_t {
  AMI_FRAME_TABLE = 0x4,
  AMI_FRAME_NOT_FREE = 0x20,  // a free picture frame with it is not emitted
  AMI_FRAME_TEXT = 0x200,
  AMI_FRAME_BORDERS = 0x10000,
  AMI_FRAME_ANCHORED = 0x80000,
  AMI_FRAME_PICTURE = 0x20000000,
};

// Layout flags: an empty header (footer) with pages code 7 after one with text.
enum : int16_t { AMI_LAYOUT_EMPTY_HEADER = 0x800, AMI_LAYOUT_EMPTY_FOOTER = 0x1000 };

// Pages codes of headers and footers: all pages, left pages, right pages,
// each with text or empty, and the empty one that follows a header.
enum : int16_t {
  AMI_PAGES_ALL_EMPTY = 0,
  AMI_PAGES_ALL = 1,
  AMI_PAGES_LEFT = 2,
  AMI_PAGES_RIGHT = 3,
  AMI_PAGES_LEFT_EMPTY = 4,
  AMI_PAGES_RIGHT_EMPTY = 5,
  AMI_PAGES_TRAILING_EMPTY = 7,
};

// Table cells.
enum : int32_t { AMI_CELL_SECOND_TEXT = 0x40, AMI_CELL_MERGED = 0x80, AMI_CELL_MERGE_START = 0x100 };
enum : int16_t { AMI_TABLE_NO_HEIGHTS = 0x1 };

// The table header's nine numbers, by their place.
enum : int {
  AMI_TABLE_ROWS = 0,
  AMI_TABLE_COLUMNS = 1,
  AMI_TABLE_ROW_HEIGHT = 2,
  AMI_TABLE_CELL_MARGIN = 3,
  AMI_TABLE_COLUMN_WIDTH = 4,
  AMI_TABLE_GUTTER = 5,
  AMI_TABLE_FLAGS = 6,
  AMI_TABLE_HEADER_NUMBERS = 9,
};

// A placeable metafile starts D7 CD C6 9A and a 22-byte header that the
// picture leaves out.
inline constexpr uint8_t AMI_PLACEABLE_MARK[2] = {0xD7, 0xCD};
inline constexpr int32_t AMI_PLACEABLE_HEADER = 22;
inline constexpr char AMI_METAFILE_TYPE[] = ".wmf";
inline constexpr int AMI_PICTURE_TYPE_SIZE = 6;

inline constexpr char AMI_BODY_TEXT[] = "Body Text";
inline constexpr char AMI_STANDARD[] = "Standard";

// The state lies in a memory block, whose payload is only 2-byte aligned.
#pragma pack(push, 2)

// A buffered character reader over one file, with characters put back.
struct AmiTextReader {
  SizedHandle file;
  uint8_t buffer[AMP3_BUFFER_SIZE];
  int16_t index;           // of the next byte in the buffer
  int32_t nextBlock;       // file position of the next block
  int32_t bufferPosition;  // file position of the buffer's first byte
  int16_t count;           // bytes in the buffer
  int16_t pushed;
  uint8_t stack[AMP3_PUSHBACK_MAX];  // the last pushed is read first
  int16_t endFlag;                   // 0, or ERR_EOF once a read found the end
};

struct AmiTab {
  int32_t flags;
  int16_t position;
};

// A column of a page, and also the shape of a ruler.
struct AmiColumnEntry {
  int16_t left;
  int16_t right;
  int16_t tabCount;
  AmiTab tabs[AMP3_MAX_TABS];
};

// The columns in force and their count.
struct AmiColumns {
  int16_t count;
  AmiColumnEntry entries[AMP3_MAX_COLUMNS];
};

struct AmiPageRecord {
  int16_t height;
  int16_t width;
  int16_t marginLeft;
  int16_t marginBottom;
  int16_t marginTop;
  int16_t marginRight;
  AmiColumns columns;
  int16_t present;
};

struct AmiFrameRecord {
  int32_t flags;
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  int16_t borderSides;
  int16_t lineStyle;
  int16_t borderFlags[4];
  int16_t frameId;
  AmiPageRecord inner;    // the frame's columns
  int32_t textPosition;   // of a text frame's "[txt]"
  int32_t tablePosition;  // of a table frame's "[tbl]"
  int16_t tableHeader[AMI_TABLE_HEADER_NUMBERS];
  SizedHandle file;  // the file it came from
  int16_t present;
};

struct AmiLayoutBlock {
  char name[AMP3_NAME_SIZE];
  int16_t flags;
  AmiPageRecord rightPage;
  AmiPageRecord leftPage;
  AmiFrameRecord headerRight;
  AmiFrameRecord headerLeft;
  AmiFrameRecord footerRight;
  AmiFrameRecord footerLeft;
};

// The fields of a tag that the reader uses.
struct AmiTagRecord {
  char name[AMP3_NAME_SIZE];
  char font[AMP3_FONT_NAME_SIZE];
  int16_t size;
  int32_t colour;  // 0x00BBGGRR
  int32_t attributes;
  int16_t alignFlags;
  int16_t baseIndent;
  int16_t firstIndent;  // added to the base
  int16_t otherIndent;  // added to the base
  int16_t spacingFlags;
  int16_t customSpacing;
  int16_t spaceBefore;
  int16_t spaceAfter;
  int16_t breakFlags;
  int16_t lineFlags;
  int16_t lineAboveStyle;
  int16_t lineBelowStyle;
  char nextStyle[AMP3_NAME_SIZE];
  AmiColumnEntry ruler;
  int16_t rightIndent;
  int16_t styleId;
  int16_t autoTab;
};

struct AmiFrameEntry {
  int32_t position;  // of the "[frm]" section
  int8_t anchored;
  int16_t ordinal;
  int16_t frameId;
  char pictureType[AMI_PICTURE_TYPE_SIZE];
  int32_t dataPosition;
  int32_t dataLength;
};

struct AmiNameEntry {
  char name[AMP3_NAME_SIZE];
  int32_t position;  // of the defining section
  SizedHandle file;  // the document or the style sheet
  SizedHandle read;  // the tag or layout as read from there; 0 until it is
};

// The indents of the paragraph being built: base, first line and other
// lines (both added to the base).
struct AmiIndents {
  int16_t base;
  int16_t first;
  int16_t other;
};

// What a nested text saves and gives back.
struct AmiContext {
  ParaProps para;
  CharProps chars;
  AmiPageRecord page;
  AmiColumns columns;
  int16_t styleFont;
  int16_t styleSize;
  int32_t styleColour;
  AmiColumnEntry ruler;
  AmiIndents indents;
  char layoutName[AMP3_NAME_SIZE];
  int16_t paraOpen;
};

struct AmiReaderState {
  SizedHandle ownHandle;
  SizedHandle document;
  SizedHandle styleSheet;  // 0 when there is none
  int16_t styleSheetOpen;

  AmiFrameEntry frames[AMP3_MAX_FRAMES];
  int16_t frameCount;
  int16_t anchorCounter;
  AmiNameEntry layouts[AMP3_MAX_LAYOUTS];
  int16_t layoutCount;
  AmiNameEntry tags[AMP3_MAX_TAGS];
  int16_t tagCount;
  char fonts[AMP3_MAX_FONTS][AMP3_FONT_NAME_SIZE];
  int16_t fontCount;

  AmiTextReader body;
  AmiTextReader sheetReader;
  AmiTextReader documentReader;  // the header pass
  // Tags, layouts and frames are loaded with a reader of their own: a tag of
  // the style sheet is loaded while the header pass stands in the document.
  AmiTextReader loadReader;

  AmiTagRecord tag;       // current
  AmiFrameRecord frame;   // current
  AmiLayoutBlock layout;  // current
  ParaProps para;         // what the next paragraph begins with
  CharProps chars;
  AmiLayoutBlock defaultLayout;
  AmiTagRecord defaultTag;

  int32_t bodyStart;
  int32_t progressEnd;

  AmiPageRecord page;    // the page in force
  AmiColumns columns;    // the columns in force
  AmiColumnEntry ruler;  // the ruler in force
  int16_t pageCounter;

  int16_t styleFont;  // as last set from a tag
  int16_t styleSize;
  int32_t styleColour;
  AmiIndents indents;

  int16_t paraOpen;
  int16_t inCell;
  int16_t openColumnSections;
  int16_t inTextFrame;

  int16_t nesting;    // nested texts open
  int64_t workLeft;   // bytes the readers may still read
  uint8_t ansi[256];  // each character as it goes out
};

#pragma pack(pop)

static_assert(sizeof(AmiReaderState) <= MEM_MAX_ALLOC);

// The state of the conversion in progress; null while none is.
extern AmiReaderState* amp3;

// A nested text open for its scope: the nesting depth is bounded.
class AmiNesting {
 public:
  AmiNesting();
  ~AmiNesting();
  AmiNesting(const AmiNesting&) = delete;
  AmiNesting& operator=(const AmiNesting&) = delete;
};

// --- entry.cpp
int16_t amp3Identify(SizedHandle file);

// --- open.cpp
int16_t amp3Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t amp3Close(int16_t topLevel);
int16_t amp3ReadNext(void* pointer);
void amp3Progress(const AmiTextReader& reader);
// Reads count more bytes of the budget, throwing ERR_DAMAGED past it.
void amp3Work(int64_t count);

// --- header.cpp
void amp3ReadHeader();
void amp3ReadSections(AmiTextReader& reader);
void amp3ReadTrailer();
// The plain file name of a "[sty]" path: its last component after ':', '\' or
// '/'; empty when that is no name ("", "." or "..").
void amp3StyleSheetName(const char* path, char* name, int capacity);

// --- scanner.cpp
void amp3ReaderPosition(AmiTextReader& reader, int32_t position, SizedHandle file);
void amp3ReaderFill(AmiTextReader& reader);
int32_t amp3ReaderOffset(const AmiTextReader& reader);  // of the next character
// Where a section whose head line was just read is found again: the
// position taken AMP3_SECTION_BACKUP bytes before the end of the head line,
// which is before its "[" for CR CR LF line ends (and a scan forward finds
// it again for CR LF).
int32_t amp3SectionPosition(const AmiTextReader& reader);
int16_t amp3RawChar(AmiTextReader& reader);
int16_t amp3NextChar(AmiTextReader& reader);
int16_t amp3PushBack(AmiTextReader& reader, int16_t character);
void amp3SkipLine(AmiTextReader& reader);
int32_t amp3ReadLong(AmiTextReader& reader);
int16_t amp3ReadShort(AmiTextReader& reader);
int16_t amp3ReadNumberLine(AmiTextReader& reader);
int32_t amp3ReadLongLine(AmiTextReader& reader);
void amp3SkipNumberLines(AmiTextReader& reader, int count);
int16_t amp3ReadTokenUntil(AmiTextReader& reader, char* buffer, int capacity, int delimiter);
int16_t amp3ReadToken(AmiTextReader& reader, char* buffer, int capacity);
// A token, then the rest of its line.
void amp3ReadTokenLine(AmiTextReader& reader, char* buffer, int capacity);
int16_t amp3ReadFirstChar(AmiTextReader& reader);
int16_t amp3ScanSection(AmiTextReader& reader);
void amp3ExpectSection(int16_t code, AmiTextReader& reader);
// One amp3ScanSection that must give the code, else ERR_IO.
void amp3RequireSection(int16_t code, AmiTextReader& reader);
int16_t amp3SectionCode(const char* name);
// Skips markup after its "<" up to the ">" that closes it.
void amp3SkipMarkup(AmiTextReader& reader);
// Reads through the first stop character outside markup, passing markup
// whole ("<<" is a plain "<").
void amp3SkipTo(AmiTextReader& reader, int16_t stop);
// count tab entries of two lines each (flags, position): the first 22 are
// kept in the column, whose tab count is cut to them.
void amp3ReadTabLines(AmiTextReader& reader, int16_t count, AmiColumnEntry* column);
// The next character that is not a blank, tab or line end, left unread;
// AMP3_END at the end of the file.
int16_t amp3PeekPastSpace(AmiTextReader& reader);
bool amp3IsPrintable(int16_t character);

// --- fonts_styles.cpp
void amp3LoadTag(const char* name);
// A "[tag]" section with its sub-sections, from the reader's position.
void amp3ReadTag(AmiTextReader& reader, AmiTagRecord* tag);
int16_t amp3FontId(const char* name);
int16_t amp3FindFont(const char* name);
void amp3CharPropsFromTag(const char* name, CharProps* chars);
void amp3ParaPropsFromTag(const char* name, ParaProps* para);
void amp3ParaPropsAndTabs(const char* name, ParaProps* para);
uint8_t amp3LineKind(int16_t style);
int16_t amp3SpacingFromRatio(int32_t twips, int16_t styleSize);
void amp3BuildTabs(ParaProps* para);
void amp3EmitStyle();
void amp3ApplyStyle();
// The current CharProps and ParaProps (with tabs) from "Body Text".
void amp3ResetToBodyText();
int16_t amp3FindName(const AmiNameEntry* table, int16_t count, const char* name);
// Points the entry at a defining section, forgetting what was read before.
void amp3SetNameEntry(AmiNameEntry* entry, const char* name, int32_t position, SizedHandle file);
// What was read of the entry's definition into record (size bytes): false
// when nothing is kept yet. amp3KeepRead keeps it; without memory it keeps
// nothing, and the definition is read again when it is next used.
bool amp3TakeRead(const AmiNameEntry& entry, void* record, size_t size);
void amp3KeepRead(AmiNameEntry* entry, const void* record, size_t size);
void amp3FreeReads(AmiNameEntry* table, int16_t count);

// --- output.cpp
// The table amp3EmitChar translates by, made once a conversion.
void amp3MakeCharTable();
void amp3EmitChar(int16_t character);
void amp3BeginParagraph();
void amp3EndParagraph();
void amp3EndParagraphBare();
void amp3EmitParaProps(const ParaProps* para);
void amp3EmitCharProps(const CharProps* chars);
void amp3EmitTabs(const ParaProps* para);
void amp3EmitGroupBegin(int16_t kind);
void amp3EmitGroupEnd(int16_t kind);
void amp3EmitPages(int16_t pages);

// --- document.cpp
void amp3ConvertBody(AmiTextReader& reader);
void amp3ConvertBlock(AmiTextReader& reader);
void amp3ConvertParagraph(AmiTextReader& reader);
void amp3SaveContext(AmiContext* context);
void amp3RestoreContext(const AmiContext* context);

// --- markup.cpp
int16_t amp3Markup(AmiTextReader& reader);
int16_t amp3EscapeValue(AmiTextReader& reader);
int16_t amp3StyleNameChar(AmiTextReader& reader);

// --- notes.cpp
void amp3Footnote(AmiTextReader& reader);
void amp3HeaderFooter(AmiTextReader& reader, int16_t group);

// --- layouts.cpp
void amp3LoadLayout(const char* name);
// A "[lay]" section through its "[elay]", from the reader's position.
void amp3ReadLayout(AmiTextReader& reader, AmiLayoutBlock* layout);
void amp3ReadPageRecord(AmiPageRecord* record, AmiTextReader& reader);
void amp3EmitPageSetup(const AmiPageRecord* page);
void amp3EmitLayout(const char* name);
void amp3EmitColumns(const AmiColumns& old);
// The page record in force and its columns: the right page's, else the
// left page's.
void amp3UsePageOf(const AmiLayoutBlock& layout);

// --- frames.cpp
void amp3ReadFrameRecord(AmiFrameRecord* record, AmiTextReader& reader);
void amp3LoadFrame(int16_t index);
void amp3AnchoredFrame(AmiTextReader& reader);
void amp3AnchoredTable(AmiTextReader& reader);
void amp3EmitFrames();
void amp3FrameBorders(const AmiFrameRecord& frame, BorderBlock* borders);
void amp3TextFrame(const AmiFrameRecord& frame);
// The index of the anchored frame with the ordinal; ERR_IO when none has it.
int16_t amp3FindAnchor(int16_t ordinal);

// --- pictures.cpp
void amp3Picture(int16_t index, const AmiFrameRecord& frame);

// --- tables.cpp
void amp3EmitTable(const AmiFrameRecord& frame);
