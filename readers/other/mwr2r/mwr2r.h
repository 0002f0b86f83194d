// MWR2R, the MacWrite II reader: its records, its reading state and the
// functions its files share. A MacWrite II file is a Macintosh data fork,
// big-endian throughout, counted in 256-byte blocks numbered from 1. The
// document header fills the first two blocks; the tables and each zone's
// lists are chains of linked blocks, a zone's text lies in blocks that its
// text block list names.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/byte_source.h"
#include "framework/common/memblock.h"

// ---- Blocks and the document header ----

inline constexpr int MWR2_BLOCK_SIZE = 256;
inline constexpr int MWR2_LINK_AT = 254;       // a linked block's next-block word
inline constexpr int MWR2_LAST_LINKED = 253;   // last data byte of a linked block
inline constexpr int MWR2_LAST_IN_RUN = 255;   // a block inside a run is all data
inline constexpr int MWR2_RUN_DATA_START = 2;  // after the run's block count
inline constexpr int MWR2_HEADER_SIZE = 512;
inline constexpr int32_t MWR2_TABLES_OFFSET = 512;
// The first bytes of every MacWrite II document; some readers of the format
// took the two words in the other byte order.
inline constexpr uint8_t MWR2_SIGNATURE[4] = {0x00, 0x2E, 0x00, 0x2E};
inline constexpr uint8_t MWR2_SIGNATURE_SWAPPED[4] = {0x2E, 0x00, 0x2E, 0x00};

enum : int {
  MWR2_HDR_ZONE_TABLES = 148,
  MWR2_HDR_PAGE_HEIGHT = 150,
  MWR2_HDR_PAGE_WIDTH = 154,
  MWR2_HDR_MARGIN_TOP = 158,
  MWR2_HDR_MARGIN_BOTTOM = 162,
  MWR2_HDR_MARGIN_LEFT = 166,
  MWR2_HDR_MARGIN_RIGHT = 170,
  MWR2_HDR_NOTE_FLAGS = 196,
};
inline constexpr uint16_t MWR2_ENDNOTES = 0x4000;
inline constexpr int32_t MWR2_PAGE_EDGE = 2;  // points taken off the page's height and width

// ---- Tables ----

inline constexpr int MWR2_UNUSED_ENTRY_SIZE = 42;
inline constexpr int MWR2_STYLE_SIZE = 10;
inline constexpr int MWR2_RULER_SIZE = 202;
inline constexpr int MWR2_TAB_SLOTS = 16;
inline constexpr int MWR2_TAB_AT = 42;
inline constexpr int MWR2_TAB_SIZE = 8;
inline constexpr int16_t MWR2_TAB_LAST_POSITION = 611;  // points; beyond it the list has ended

enum : int {
  MWR2_RULER_ALIGN = 2,
  MWR2_RULER_LEFT = 6,
  MWR2_RULER_FIRST = 10,
  MWR2_RULER_RIGHT = 14,
  MWR2_RULER_SPACING = 18,
  MWR2_RULER_BEFORE = 22,
  MWR2_RULER_AFTER = 26,
  MWR2_RULER_SPACING_UNIT = 30,
  MWR2_RULER_BEFORE_UNIT = 34,
  MWR2_RULER_AFTER_UNIT = 38,
};
inline constexpr int32_t MWR2_UNIT_LINES = -1;

struct Mwr2Style {
  int16_t font = 0;  // the font number, as in the font table
  int16_t size = 0;  // quarter points
  uint16_t flags = 0;
  uint8_t color = 1;  // black
};

// ---- Zone tables ----

inline constexpr int MWR2_ZONE_HEAD_SIZE = 10;
inline constexpr int MWR2_ZONE_ENTRY_SIZE = 76;  // the marker and 74 bytes
inline constexpr int MWR2_ZONE_TAIL_EMPTY = 15;  // after an entry without a first block
inline constexpr int MWR2_ZONE_TAIL = 3;
inline constexpr uint16_t MWR2_ZONE_END_MARKER = 2;
inline constexpr int MWR2_MAX_ZONE_ENTRIES = 32;
inline constexpr uint8_t MWR2_ZONE_TEXT = 3;

enum : int { MWR2_ZONE_KIND = 2, MWR2_ZONE_FLAGS = 4, MWR2_ZONE_FIRST_BLOCK = 28, MWR2_ZONE_USED = 72 };
enum : uint8_t {
  MWR2_ZONE_RIGHT_PAGES = 0x20,
  MWR2_ZONE_HEADER = 0x40,
  MWR2_ZONE_FOOTER = 0x80,
  MWR2_ZONE_NOTE = MWR2_ZONE_HEADER | MWR2_ZONE_FOOTER,
};

struct Mwr2ZoneEntry {
  uint8_t kind = 0;
  uint8_t flags = 0;
  int16_t firstBlock = 0;
  int32_t used = 0;  // nonzero: the zone is not read
};

inline constexpr int MWR2_MAX_NOTES = 256;

// What the open found of a zone table's headers and footers.
struct Mwr2HeaderFooter {
  int16_t header = 0;  // first block, 0 none
  uint8_t headerFlags = 0;
  int16_t footer = 0;
  uint8_t footerFlags = 0;
};

// ---- Chains ----

// A chain of the first kind: linked blocks and runs of consecutive ones.
struct Mwr2Chain {
  int64_t position = 0;  // file offset of the next block to read
  uint8_t buffer[MWR2_BLOCK_SIZE] = {};
  int16_t index = 0, last = -1;
  bool started = false;
  bool inRun = false, nextStartsRun = false;
  int32_t blocksLeft = 0;
  int32_t blocksRead = 0;  // more blocks than the file holds: the chain loops
};

struct Mwr2TextBlock {
  int16_t block;
  int16_t used;
};

struct Mwr2Run {
  int16_t index;  // a style or a ruler
  int32_t count;  // characters
};

inline constexpr int MWR2_PICTURE_RECORD_SIZE = 62;
inline constexpr int MWR2_OBJECT_ENTRY_SIZE = 8;
inline constexpr uint8_t MWR2_OBJECT_PICTURE = 4;
inline constexpr int MWR2_PICTURE_PIECE = 512;

struct Mwr2Picture {
  int32_t firstBlock = 0;
  int16_t top = 0, left = 0, bottom = 0, right = 0;  // points
};

// One zone being read: the main text, a header, a footer or a note.
struct Mwr2Zone {
  bool main = false;
  int32_t textLength = 0;
  std::vector<Mwr2TextBlock> blocks;
  std::vector<Mwr2Run> styleRuns;
  std::vector<Mwr2Run> paragraphs;
  size_t blockIndex = 0, runIndex = 0, paraIndex = 0;
  int32_t runLeft = 0;
  int16_t style = -1;  // the style run in force, -1 none yet
  uint8_t text[MWR2_BLOCK_SIZE] = {};
  int32_t textPos = 0, textEnd = 0;
  int32_t charsRead = 0;
};

// Text codes with a meaning of their own.
enum : uint8_t {
  MWR2_CH_PAGE_NUMBER = 2,
  MWR2_CH_PICTURE = 4,
  MWR2_CH_NOTE = 5,
  MWR2_CH_LINE_BREAK = 7,
  MWR2_CH_TAB = 9,
  MWR2_CH_PAGE_BREAK = 12,
  MWR2_CH_RETURN = 13,
  MWR2_CH_DATE_LONG = 21,
  MWR2_CH_DATE_ABBREVIATED = 22,
  MWR2_CH_DATE_SHORT = 23,
  MWR2_CH_DATE_ABBREVIATED_2 = 24,
  MWR2_CH_DATE_SHORT_2 = 25,
  MWR2_CH_TIME = 26,
  MWR2_CH_HYPHEN = 31,
};

// ---- The reading state ----

struct Mwr2State {
  SizedHandle file = 0;
  int32_t fileSize = 0;
  int16_t zoneTables = 0;
  bool endnotes = false;
  std::vector<Mwr2Style> styles;
  std::vector<std::vector<uint8_t>> rulers;
  std::vector<int16_t> notes;  // first blocks, in the order met
  size_t notesUsed = 0;
  std::vector<Mwr2Picture> pictures;
  int32_t picturesUsed = 0;
  Mwr2Zone mainZone;
  bool hasMain = false;
  bool endFlag = false;
  Mwr2Style mainStyle;  // the main text's style run in force, for after a note
  // Bytes the reader may still take from the file. A document reads each of
  // its bytes about once; one whose pictures or notes all name the same
  // long chain would read it over and over, and is cut short.
  int64_t readBudget = 0;
};

inline constexpr int64_t MWR2_READ_BUDGET_FACTOR = 16;
inline constexpr int64_t MWR2_READ_BUDGET_BASE = 1 << 20;

extern Mwr2State mwr2;

// ---- entry.cpp ----
int16_t mwr2Identify(SizedHandle file);

// ---- open.cpp: open, close, the main step ----
int16_t mwr2Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t mwr2Close(int16_t topLevel);
int16_t mwr2ReadNext(void* pointer);
// The integer part of a 16.16 value.
int16_t mwr2FixInt(int32_t value);
int64_t mwr2BlockOffset(int32_t block);

// ---- chain.cpp: both kinds of chain ----
void mwr2ChainStart(int64_t offset, Mwr2Chain* chain);
// The next byte of a chain of the first kind; what a chain runs into that
// is not in the file throws ERR_DAMAGED.
uint8_t mwr2NextByte(Mwr2Chain* chain);
// The chain as a byte source for mwr2ReadBytes and mwr2ReadLongBE.
Mwr2ByteSource mwr2ChainSource(Mwr2Chain* chain);
// A table length read from a chain: no table can be longer than the file.
int32_t mwr2ReadLength(Mwr2ByteSource* source);
void mwr2Skip(Mwr2ByteSource* source, int64_t count);
// Reads a list: its byte length, then length / size entries of size bytes
// (at most MWR2_MAX_ENTRY), each handed to take(); the rest is passed over.
inline constexpr int MWR2_MAX_ENTRY = MWR2_RULER_SIZE;
template <class Take>
void mwr2ReadEntries(Mwr2ByteSource* source, int size, Take&& take) {
  int32_t length = mwr2ReadLength(source);
  int32_t count = length / size;
  uint8_t entry[MWR2_MAX_ENTRY];
  for (int32_t i = 0; i < count; ++i) {
    mwr2ReadBytes(source, entry, size);
    take(static_cast<const uint8_t*>(entry));
  }
  mwr2Skip(source, length - int64_t{count} * size);
}
// The next text byte of a zone (chain of the second kind), or -1 when its
// text blocks are used up.
int16_t mwr2NextTextByte(Mwr2Zone* zone);
// Reads count bytes at a file offset; a short read throws.
void mwr2ReadAt(int64_t offset, uint8_t* buffer, int32_t count);

// ---- zones.cpp: zone tables and a zone's lists ----
// Reads one zone table; false when its head is not one (the open then ends
// with 1). Notes are collected; the table's headers and footers returned.
bool mwr2ReadZoneTable(Mwr2ByteSource* source, std::vector<Mwr2ZoneEntry>* entries);
// Starts a zone on the chain at its first block: text length and lists;
// the main text's object list and picture records too.
void mwr2ZoneStart(int16_t firstBlock, bool main, Mwr2Zone* zone);

// ---- text.cpp: paragraphs, characters, styles ----
int16_t mwr2ReadParagraph(Mwr2Zone* zone);
int32_t mwr2BeginParagraph(Mwr2Zone* zone);
int16_t mwr2NextChar(Mwr2Zone* zone);
void mwr2EmitStyleFlags(uint16_t flags);
void mwr2EmitStyle(const Mwr2Style& style);
int16_t mwr2UnitToTwips(int32_t value, int32_t unit);
uint32_t mwr2ColorOf(uint8_t color);
// Every paragraph of a zone of its own (a header, a footer, a note).
void mwr2EmitZone(int16_t firstBlock);

// ---- objects.cpp: pictures and notes ----
int16_t mwr2Picture();
void mwr2Note();
