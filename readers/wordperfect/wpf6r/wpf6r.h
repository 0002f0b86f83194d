// The WordPerfect 6.0/6.1 reader's own state, shared by its files only. One
// conversion runs at a time, so the whole reading state is one instance,
// `wpf6`, which headers, footers and notes save and restore as a whole.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/catchpoint.h"
#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/records.h"
#include "readers/wordperfect/common/wp6_codes.h"
#include "readers/wordperfect/common/wp_prefix.h"

// WordPerfect 6.0 and 6.1 for DOS and Windows: product 1, file type 10,
// major version 2, minor version 0 or 1.
inline constexpr WpIdentity WPF6_IDENTITY = {1, 10, 2, 0, 1};

inline constexpr int WPF6_BUFFER_SIZE = 512;  // document bytes read at a time
inline constexpr int WPF6_TAB_TABLE_SIZE = 24;
inline constexpr int WPF6_MAX_COLUMNS = 32;      // table and text columns
inline constexpr int WPF6_FONT_NAME_SIZE = 256;  // 255 characters and a NUL
inline constexpr int WPF6_STYLE_NAME_SIZE = 26;  // 25 characters and a NUL
// Headers, footers and notes read inside one another; a packet that names
// itself would otherwise nest without end.
inline constexpr int WPF6_MAX_SUBDOC_DEPTH = 4;
// And what they read in all: each costs its packet's bytes and as many
// again for its group and defaults. A document reads each once or a few
// times; one whose notes name themselves over and over would multiply its
// size at every level, and is damaged.
inline constexpr int64_t WPF6_SUBDOC_BUDGET_FACTOR = 16;
inline constexpr int64_t WPF6_SUBDOC_BUDGET_BASE = 1 << 20;
inline constexpr int64_t WPF6_SUBDOC_COST = 256;
// The most a packet handler reads of one packet's data.
inline constexpr int32_t WPF6_MAX_PACKET_READ = 65530;
// The most stops one tab set puts out: a paragraph holds 24, and repeats of
// up to 127 from each of 255 entries would otherwise make thousands.
inline constexpr int WPF6_MAX_TAB_SET_STOPS = 256;
// What a document starts with: letter paper with margins of an inch, text
// of 12 points, tab stops every half inch (all in twips).
inline constexpr PageSetup WPF6_DEFAULT_PAGE = {12240, 15840, 1440, 1440, 1440, 1440, 0, 0};
inline constexpr int16_t WPF6_DEFAULT_MARGIN = 1440;
inline constexpr int16_t WPF6_DEFAULT_SIZE = 240;
inline constexpr int16_t WPF6_DEFAULT_TAB_STEP = 720;
// The characters put out for a paragraph's end and for a tab.
inline constexpr int16_t WPF6_CR = 13;
inline constexpr int16_t WPF6_TAB = 9;

#pragma pack(push, 1)

// Sub-document (0x08) and graphic data (0x6F) packets.
struct Wpf6PacketRef {
  int32_t offset;
  int16_t id;
  int32_t size;
};

struct Wpf6GraphicRef {  // packet 0x40
  int16_t id;
  int32_t dataId;  // prefix id of the graphic data packet
};

struct Wpf6BoxStyle {  // packet 0x41
  int16_t id;
  int16_t borderId;
  int16_t height;  // twips
  int16_t width;
};

struct Wpf6BoxEntry {
  int16_t id;
  uint8_t classes[4];  // top, left, bottom, right
  int16_t height;
  int16_t width;
};

// Packet 0x44. The slots are top, left, bottom, right (flag bits 4, 1, 8,
// 2); they hold line ids until open turns them into line classes.
struct Wpf6BorderEntry {
  int16_t id;
  int16_t slots[4];
};

struct Wpf6LineEntry {  // packet 0x42
  int16_t id;
  int32_t lineClass;  // 0 to 7
};

struct Wpf6FillEntry {  // packet 0x43
  int16_t id;
  int16_t value;
};

struct Wpf6FontDescriptor {  // packet 0x55
  int16_t id;
  uint8_t head[22];
  char name[WPF6_FONT_NAME_SIZE];
};

struct Wpf6FontName {
  char name[WPF6_FONT_NAME_SIZE];
  uint8_t head[22];
};

struct Wpf6StyleEntry {  // packet 0x30
  uint8_t head[32];
  int16_t codeLength;
  int16_t id;
  char name[WPF6_STYLE_NAME_SIZE];
  SizedHandle codes;
};

struct Wpf6DateRun {  // one entry of the date format list
  int16_t kind;       // 4 date, 5 time
  int16_t dateClass;
};

#pragma pack(pop)

// A list kept in one growing block.
struct Wpf6List {
  SizedHandle block = 0;
  int16_t count = 0;
};

struct Wpf6TabTable {
  int16_t count;
  int16_t positions[WPF6_TAB_TABLE_SIZE];  // twips
  int8_t kinds[WPF6_TAB_TABLE_SIZE];
  int8_t leaders[WPF6_TAB_TABLE_SIZE];
};

// Left tabs every WPF6_DEFAULT_TAB_STEP from 0.
constexpr Wpf6TabTable wpf6DefaultTabs() {
  Wpf6TabTable t = {};
  t.count = WPF6_TAB_TABLE_SIZE;
  for (int i = 0; i < WPF6_TAB_TABLE_SIZE; ++i) {
    t.positions[i] = static_cast<int16_t>(WPF6_DEFAULT_TAB_STEP * i);
    t.kinds[i] = TAB_LEFT;
  }
  return t;
}

// Byte input: style codes held in memory, or the file through a buffer,
// with a byte limit inside a header, footer or note.
struct Wpf6Input {
  SizedHandle file = 0;
  uint32_t documentStart = 0;
  uint32_t fileSize = 0;
  uint32_t readPos = 0;  // file offset of the next byte to deliver
  uint8_t buffer[WPF6_BUFFER_SIZE];
  int16_t index = 0;
  int16_t fill = 0;
  const uint8_t* styleCodes = nullptr;  // in use while set
  int32_t styleIndex = 0;
  int32_t styleLimit = 0;
  bool subDocument = false;
  bool subEnded = false;  // the limit was reached
  uint32_t subCount = 0;
  uint32_t subLimit = 0;
  uint32_t endsMet = 0;  // reads that found no byte: a code cut short shows here
};

// What a table cell's sides and span left for the rows below it.
struct Wpf6ColumnCell {
  uint8_t classes[4];  // top, left, bottom, right
  int16_t rowsSpanned;
  int16_t startRow;
};

struct Wpf6Table {
  bool tableOpen = false;
  bool rowOpen = false;
  int16_t cellOpen = 0;
  int16_t definitionCount = 0;
  int16_t columnCount = 0;
  int16_t widths[WPF6_MAX_COLUMNS] = {};
  int16_t leftCellMargin = 0;
  int16_t rightCellMargin = 0;
  uint8_t flags = 0;
  int16_t leftEdge = 0;
  uint8_t defaultLineClass = 0;
  int16_t fill = 0;
  ParaProps savedPara = {};
  bool paraSaved = false;  // a table definition saved the paragraph properties
  int16_t cellAlign = 0;
  uint16_t cellAttributes = 0;
  // Per-column arrays, made by the end of a table definition.
  int16_t arrayColumns = 0;  // 0: none made
  Wpf6ColumnCell columns[WPF6_MAX_COLUMNS] = {};
  int16_t cellIndex = 0;
  int16_t rowCounter = 0;
  int16_t rowHeight = 0;
};

// The whole reading state.
struct Wpf6State {
  Wpf6Input in;

  // Prefix lists.
  Wpf6List subDocuments;
  Wpf6List graphics;
  Wpf6List graphicRefs;
  Wpf6List boxStyles;
  Wpf6List boxes;
  Wpf6List borders;
  Wpf6List lines;
  Wpf6List fills;
  Wpf6List fontDescriptors;
  Wpf6List fontNames;
  Wpf6List styles;
  int16_t initialFontId = 0;  // prefix id of the initial font's descriptor (0x25)

  int16_t defaultAlign = ALIGN_LEFT;
  int16_t defaultFont = 0;
  int16_t defaultSize = WPF6_DEFAULT_SIZE;
  Wpf6TabTable tabTable = wpf6DefaultTabs();

  // Properties: without the paragraph style (base) and as they apply now.
  ParaProps basePara = {};
  CharProps baseChar = {};
  uint16_t baseSizeBits = 0;
  ParaProps curPara = {};
  CharProps curChar = {};
  uint16_t curSizeBits = 0;

  PageSetup page = WPF6_DEFAULT_PAGE;
  bool pageChanged = false;

  int16_t leftMargin = WPF6_DEFAULT_MARGIN;
  int16_t rightMargin = WPF6_DEFAULT_MARGIN;
  int16_t leftAdjust = 0;
  int16_t rightAdjust = 0;
  int16_t firstLineOffset = 0;
  int16_t tabBase = 0;
  bool tabBaseFixed = false;  // else it follows the margins

  bool paraChanged = false;
  bool charChanged = false;
  bool paraOpen = false;
  int16_t lastChar = 0;
  int16_t lastPut = 0;
  uint32_t underlineBit = ATTR_UNDERLINE;

  int16_t paraStyle = -1;  // -1: none
  bool paraStyleApplied = false;
  Wpf6List charStyles;  // int16 ids in force
  bool readingStyleCodes = false;
  bool emittingStyles = false;  // styles going out at open: no paragraph opens

  bool indentActive = false;
  bool indentPending = false;
  int16_t pendingTabs = 0;
  int16_t savedLeft = 0;
  int16_t savedFirst = 0;
  int16_t savedRight = 0;
  int16_t position = 0;  // estimated horizontal position of the text
  bool tracking = false;
  int16_t indentWidth = 0;
  int16_t restoreAlign = 0;  // 0: none remembered

  bool suppressed = false;  // group 0xDD between off and on again
  int16_t dateSuppress = 0;
  bool dropPeriod = false;
  bool ignoring = false;  // between 0xF1 type 0 and type 1
  int16_t pageBreaks = 0;
  int16_t lastRunCount = 0;  // ASCII characters of the last text run
  Wpf6List dateFormats;      // Wpf6DateRun entries

  Wpf6Table table;
  bool columnsOn = false;
  int16_t textColumns = 0;
  int16_t currentColumn = 0;
  BorderBlock columnBorder = {};

  int16_t hfSlots[4] = {};  // page selection last used: header A, B, footer A, B
  int16_t subDepth = 0;     // headers, footers and notes being read
  int64_t subBudget = 0;    // bytes they may still read; not restored after one
  bool finished = false;    // the document group has ended
};

extern Wpf6State wpf6;

// --- entry.cpp: the handlers the dispatcher calls
int16_t wpf6Identify(SizedHandle file);

// --- input.cpp: byte input and code lengths
int wpf6NextByte();
void wpf6UnreadByte(int byte);
// The bytes wpf6NextByte would give next without a refill, in place (a
// count, which may be 0), and taking n of them as n calls would.
int32_t wpf6PeekBuffered(const uint8_t** bytes);
void wpf6TakeBuffered(int32_t n);
uint16_t wpf6ReadWord();
int32_t wpf6ReadWordSkipWord();
void wpf6ReadBytes(void* destination, int32_t count);
void wpf6Skip(int32_t count);
void wpf6Seek(SizedHandle file, uint32_t offset);
bool wpf6AtEnd();
bool wpf6InputExhausted();
int32_t wpf6CodeLength(uint8_t lead);
void wpf6SkipCode(int lead);
void wpf6CheckAlloc(SizedHandle handle);
void wpf6CheckFile(SizedHandle file);
void wpf6UseStyleCodes(const uint8_t* codes, int32_t limit);
void wpf6EndStyleCodes();

// Lists.
void wpf6ListInit(Wpf6List* list);
void wpf6ListFree(Wpf6List* list);
// Appends one entry; a list that cannot hold more drops it. A failed
// allocation ends the command with ERR_NO_MEMORY.
void wpf6ListAppend(Wpf6List* list, const void* entry, int32_t size);
template <class T>
T* wpf6ListLock(const Wpf6List& list) {
  return static_cast<T*>(memLock(list.block));
}
inline void wpf6ListUnlock(const Wpf6List& list) { memUnlock(list.block); }
// The index of the first entry that matches, copied to found when given;
// -1 when none does. The list is locked only while it is searched.
template <class Entry, class Match>
int wpf6ListFind(const Wpf6List& list, Match matches, Entry* found = nullptr) {
  if (list.count == 0) return -1;
  const Entry* entries = wpf6ListLock<Entry>(list);
  int index = -1;
  for (int i = 0; i < list.count && index < 0; ++i)
    if (matches(entries[i])) index = i;
  if (index >= 0 && found) *found = entries[index];
  wpf6ListUnlock(list);
  return index;
}
// The entry whose prefix id is id, copied to found; false when none.
template <class Entry>
bool wpf6ListFindId(const Wpf6List& list, int16_t id, Entry* found) {
  return wpf6ListFind(
             list, [id](const Entry& e) { return e.id == id; }, found) >= 0;
}

// --- open.cpp: open, close, prefix packets and lookups
int16_t wpf6Open(SizedHandle file, void* pointer, int16_t flag);
int16_t wpf6Close(int16_t flag);
Wpf6PacketRef wpf6FindSubDocument(int16_t id);
int16_t wpf6FillValue(int16_t id);
int16_t wpf6LineClass(int16_t id);
void wpf6BorderClasses(int16_t id, BorderBlock* out);
int16_t wpf6FindStyle(int16_t id);
bool wpf6IsCharStyle(int16_t id);
bool wpf6FindBox(int16_t id, Wpf6BoxEntry* out);
bool wpf6FindGraphic(int16_t id, Wpf6PacketRef* out);
bool wpf6HasFill(int16_t id);

// --- fonts_styles.cpp
void wpf6FontPacket(const uint8_t* data, int32_t size, int16_t id);
void wpf6StylePacket(const uint8_t* data, int32_t size, int16_t id);
void wpf6BuildFonts();
int16_t wpf6FontIdForDescriptor(int16_t descriptorId);
void wpf6EmitStyles();
bool wpf6StyleHasParaGroup(int16_t index);
int16_t wpf6StyleKind(int16_t index);

// --- document.cpp
int16_t wpf6ReadNext(void* pointer);
int16_t wpf6TextRun();
void wpf6LowChar(int byte);
void wpf6ExtendedChar();
void wpf6AttributeOn(int number);
void wpf6AttributeOff(int number);
void wpf6StyleAttributeOn(int number);
void wpf6StyleAttributeOff(int number);
void wpf6IgnoreToggle();
void wpf6SkipThrough(int lead);
void wpf6ReadStyleCodes();
bool wpf6CodesHaveParaGroup(const uint8_t* buffer, int32_t length);

// --- groups.cpp
inline constexpr int WPF6_MAX_IDS = 10;
// One group as its handler reads it, the input left after its closing byte.
struct Wpf6Group {
  int lead = 0;
  int sub = 0;
  uint16_t size = 0;
  uint8_t flags = 0;
  int16_t idCount = 0;  // prefix ids kept
  int16_t ids[WPF6_MAX_IDS] = {};
  int16_t idsInGroup = 0;     // prefix ids the group holds
  std::vector<uint8_t> data;  // the fixed data
  bool usable = false;        // not deleted, and its header fits its size

  int32_t length() const { return static_cast<int32_t>(data.size()); }
  // Reads inside the data; anything past its end reads as 0.
  uint8_t byteAt(int32_t offset) const;
  uint16_t wordAt(int32_t offset) const;
  int16_t twipsAt(int32_t offset) const;
  int16_t id(int n) const { return n >= 1 && n <= idCount ? ids[n - 1] : 0; }
};
void wpf6ReadGroup(int lead, int keepIds, Wpf6Group* group);
int16_t wpf6EndOfLine();
void wpf6PageGroup();
void wpf6MarginGroup();
void wpf6ParagraphGroup();
void wpf6CharacterGroup();
void wpf6FieldGroup();
void wpf6StyleGroup(int16_t count);
void wpf6TabGroup(int16_t count);
void wpf6SetTabs(const Wpf6Group& group);
void wpf6AddTab(int16_t position, int16_t kind, int8_t leader);
void wpf6ParagraphBorder(const Wpf6Group& group);
void wpf6DateFormat(const Wpf6Group& group);
void wpf6DateFields();
int16_t wpf6NextTabStop(int16_t position);
int16_t wpf6PrevTabStop(int16_t position);

// --- notes.cpp
void wpf6HeaderFooter();
void wpf6Note();
void wpf6SkipNoteNumber();

// --- tables.cpp
void wpf6TableDefinition(const Wpf6Group& group);
void wpf6TableColumn(const Wpf6Group& group);
void wpf6TableDefinitionEnd();
void wpf6TableRow(const Wpf6Group& group);
void wpf6TableCell(const Wpf6Group& group);
void wpf6TableEnd();
void wpf6CloseRow();
void wpf6CloseCell();
void wpf6Columns(const Wpf6Group& group);
void wpf6ColumnBorder(const Wpf6Group& group);

// --- boxes.cpp
void wpf6Box();
void wpf6BoxSize(const Wpf6Group& group, int16_t* width, int16_t* height);
void wpf6CopyGraphic(uint32_t offset, uint32_t size);

// --- output.cpp
void wpf6DefaultProps(ParaProps* para, CharProps* chars);
void wpf6ResetProps();
void wpf6SetProperty(int16_t code, int32_t value, const void* data = nullptr);
void wpf6BeginParagraph();
void wpf6EndParagraph();
void wpf6PutChar(int16_t c);
// True while a character of text would go out as it is, with nothing
// written before it (the checks of wpf6PutChar); then wpf6PutText puts out
// a run of characters other than the tab as wpf6PutChar would each.
bool wpf6TextGoesStraightOut();
void wpf6PutText(const uint8_t* chars, int32_t count);
void wpf6EmitCharState();
void wpf6DropCharStyle(int16_t id);
void wpf6AddCharStyle(int16_t id);
int16_t wpf6CharWidth(int16_t c);
inline bool wpf6InCell() { return wpf6.table.cellOpen > 0; }
