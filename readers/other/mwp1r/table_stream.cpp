// The table stream from block 3: paragraph and character styles, the
// character formats, rulers and sections, and after them the object list
// that locates every text, picture and table. Record sets are read whole
// (their length says how many bytes follow), so what comes after a set
// whose length is not a multiple of its record size is still found.
#include <algorithm>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "readers/other/mwp1r/mwp1r.h"

namespace {

// Items of the table stream passed over: two with 32-bit lengths after the
// styles; after the sections, two with 16-bit lengths, a gap, a counted run
// of bytes and the end before the object list.
constexpr int LONG_ITEMS = 2;
constexpr int SHORT_ITEMS = 2;
constexpr int32_t TAIL_GAP = 29;
constexpr int32_t TAIL_END = 8;

// An item of a known length: skipped.
void skipLengthItem(MwpStream* s) { mwp1StreamSkip(mwp1StreamLength(s), s); }

// A section record.
enum : size_t {
  SECTION_START_KIND = 8,     // then the page-number option and its flag byte
  SECTION_COLUMN_COUNT = 21,  // the low byte of the word at 20; the gap follows
  SECTION_COLUMN_EDGES = 26,  // per column its left and right edge
  SECTION_HEADERS = 200,      // second header and footer, first header and footer
};

MwpSection parseSection(const uint8_t* record) {
  ByteCursor r(record, MWP1_SECTION_SIZE);
  MwpSection sec;
  r.seek(SECTION_START_KIND);
  sec.startKind = r.s16be();
  sec.pageNumberOption = r.s16be();
  sec.pageNumberFlag = r.u8();
  r.seek(SECTION_COLUMN_COUNT);
  sec.columns = r.u8();
  sec.gap = r.s32be();
  r.seek(SECTION_COLUMN_EDGES);
  for (int i = 0; i < MWP1_MAX_SECTION_COLUMNS; ++i) {
    sec.left[i] = r.s32be();
    sec.right[i] = r.s32be();
  }
  r.seek(SECTION_HEADERS);
  sec.secondHeader = r.s32be();
  sec.secondFooter = r.s32be();
  sec.firstHeader = r.s32be();
  sec.firstFooter = r.s32be();
  return sec;
}

// ---- Object-list entries ----

inline constexpr int32_t OTHER_SHORT = 160;  // bytes an unknown record is passed over by
inline constexpr int32_t OTHER_LONG = 172;

// A stretch of a record's body and where its entry keeps it.
struct Piece {
  int at;  // entry offset
  int count;
};

// The entries of frames, pictures, tables and cells start with the page
// group they came in and a cleared processed flag; their bodies follow.
enum : size_t { ENTRY_GROUP = 0, ENTRY_PROCESSED = 2 };
constexpr int ENTRY_BODY = 4;

constexpr int FRAME_ENTRY = 102;
constexpr Piece FRAME_BODY = {ENTRY_BODY, 86};
constexpr Piece FRAME_TAIL = {90, 12};    // when the body is longer
enum : size_t { FRAME_TEXT_BLOCK = 40 };  // then the id

constexpr int TEXT_ENTRY = 100;
constexpr Piece TEXT_BODY = {0, 84};
constexpr Piece TEXT_SHORT_TAIL = {84, 2};  // a body of exactly 86 bytes
constexpr Piece TEXT_LONG_TAIL = {86, 14};  // a longer one
enum : size_t { TEXT_BLOCK = 36 };

constexpr int HEADER_FOOTER_ENTRY = 100;
constexpr Piece HEADER_FOOTER_BODY = {0, 86};
constexpr Piece HEADER_FOOTER_SHORT_TAIL = {98, 2};  // a body of 88 bytes or fewer
constexpr Piece HEADER_FOOTER_LONG_TAIL = {86, 14};
enum : size_t { HEADER_FOOTER_TEXT_BLOCK = 36 };  // then the id

constexpr int NOTE_ENTRY = 98;
constexpr Piece NOTE_BODY = {0, 98};
enum : size_t { NOTE_TEXT_BLOCK = 36 };  // then the id

constexpr int PICTURE_ENTRY = 128;
constexpr Piece PICTURE_BODY = {ENTRY_BODY, 124};
enum : size_t {
  PICTURE_DATA_BLOCK = 40,  // then the id
  PICTURE_BORDER = 70,      // style and flag words, the rectangle flag, the rectangle
};

constexpr int TABLE_ENTRY = MWP1_TABLE_ENTRY_SIZE;
constexpr Piece TABLE_BODY = {ENTRY_BODY, 84};
// The table counter numbers a table's entry and those of its cells.
enum : size_t {
  TABLE_LEFT_EDGE = 8,
  TABLE_ID = 44,
  TABLE_GRID = 82,  // rows, columns
  TABLE_NUMBER = 102,
};

constexpr int CELL_ENTRY = MWP1_TABLE_ENTRY_SIZE;
constexpr Piece CELL_BODY = {ENTRY_BODY, 86};
constexpr Piece CELL_EXTRA = {90, 12};  // when the record holds more than body and tail
constexpr Piece CELL_TAIL = {104, 56};
enum : size_t {
  CELL_LEFT_EDGE = 8,
  CELL_RIGHT_EDGE = 16,
  CELL_TEXT_BLOCK = 40,  // then the id
  CELL_BORDERS = 108,    // four sides, each a (p, q) pair
  CELL_SPAN = 144,       // first and last row, first and last column
};
constexpr size_t CELL_BORDER_STEP = 10;

// An entry is built as the program keeps it: filled with 0xFF, the body's
// bytes copied to their places, each of which lies inside it.
template <int SIZE>
struct Entry {
  uint8_t bytes[SIZE];
  Entry() { std::memset(bytes, 0xFF, sizeof bytes); }
  explicit Entry(int16_t group) : Entry() {
    put(ENTRY_GROUP, group);
    put(ENTRY_PROCESSED, 0);
  }
  template <Piece P>
  void take(MwpStream* s) {
    static_assert(P.at >= 0 && P.count > 0 && P.at + P.count <= SIZE, "a piece lies inside its entry");
    mwp1StreamRead(bytes + P.at, P.count, s);
  }
  void put(size_t offset, int16_t value) {
    if (offset + 2 <= sizeof bytes) putBe16(bytes + offset, static_cast<uint16_t>(value));
  }
  // A cursor over the entry from a field on.
  ByteCursor at(size_t offset) const { return ByteCursor(bytes, sizeof bytes).from(offset); }
};

void readFrame(int32_t length, int16_t group, MwpStream* s) {
  Entry<FRAME_ENTRY> e(group);
  e.take<FRAME_BODY>(s);
  if (length > FRAME_BODY.count) e.take<FRAME_TAIL>(s);
  ByteCursor f = e.at(FRAME_TEXT_BLOCK);
  int32_t block = f.s32be();
  mwp1.frames.push_back({block, f.s16be(), false});
}

void readText(int32_t length, MwpStream* s) {
  Entry<TEXT_ENTRY> e;
  e.take<TEXT_BODY>(s);
  constexpr int32_t SHORT = TEXT_BODY.count + TEXT_SHORT_TAIL.count;
  if (length == SHORT)
    e.take<TEXT_SHORT_TAIL>(s);
  else if (length > SHORT)
    e.take<TEXT_LONG_TAIL>(s);
  mwp1.texts.push_back({e.at(TEXT_BLOCK).s32be(), 0, false});
}

void readHeaderFooter(int32_t length, MwpStream* s) {
  Entry<HEADER_FOOTER_ENTRY> e;
  e.take<HEADER_FOOTER_BODY>(s);
  if (length <= HEADER_FOOTER_BODY.count + HEADER_FOOTER_SHORT_TAIL.count)
    e.take<HEADER_FOOTER_SHORT_TAIL>(s);
  else
    e.take<HEADER_FOOTER_LONG_TAIL>(s);
  ByteCursor f = e.at(HEADER_FOOTER_TEXT_BLOCK);
  int32_t block = f.s32be();
  mwp1.headerFooters.push_back({block, f.s16be(), false});
}

void readNote(MwpStream* s) {
  Entry<NOTE_ENTRY> e;
  e.take<NOTE_BODY>(s);
  ByteCursor f = e.at(NOTE_TEXT_BLOCK);
  int32_t block = f.s32be();
  mwp1.notes.push_back({block, f.s16be(), false});
}

void readPicture(int16_t group, MwpStream* s) {
  Entry<PICTURE_ENTRY> e(group);
  e.take<PICTURE_BODY>(s);
  MwpPictureEntry p;
  ByteCursor f = e.at(PICTURE_DATA_BLOCK);
  p.dataBlock = f.s32be();
  p.id = f.s16be();
  f = e.at(PICTURE_BORDER);
  p.borderStyle = f.s16be();
  p.borderFlag = f.s16be();
  p.rectFlag = f.u8();
  f.skip(1);
  for (int32_t& side : p.rect) side = f.s32be();
  mwp1.pictures.push_back(p);
}

void readTable(int16_t group, MwpStream* s) {
  ++mwp1.tableCounter;
  Entry<TABLE_ENTRY> e(group);
  e.take<TABLE_BODY>(s);
  e.put(TABLE_NUMBER, mwp1.tableCounter);
  MwpTableItem t;
  t.isTable = true;
  t.left = e.at(TABLE_LEFT_EDGE).s32be();
  t.id = e.at(TABLE_ID).s16be();
  ByteCursor grid = e.at(TABLE_GRID);
  t.rows = grid.s16be();
  t.columns = grid.s16be();
  t.tableNumber = e.at(TABLE_NUMBER).s16be();
  mwp1.tableItems.push_back(t);
}

void readCell(int32_t length, int16_t group, MwpStream* s) {
  Entry<CELL_ENTRY> e(group);
  e.take<CELL_BODY>(s);
  if (length > CELL_BODY.count + CELL_TAIL.count) e.take<CELL_EXTRA>(s);
  e.take<CELL_TAIL>(s);
  e.put(TABLE_NUMBER, mwp1.tableCounter);
  MwpTableItem c;
  c.left = e.at(CELL_LEFT_EDGE).s32be();
  c.right = e.at(CELL_RIGHT_EDGE).s32be();
  ByteCursor text = e.at(CELL_TEXT_BLOCK);
  c.textBlock = text.s32be();
  c.id = text.s16be();
  for (size_t side = 0; side < 4; ++side) {
    ByteCursor pair = e.at(CELL_BORDERS + CELL_BORDER_STEP * side);
    c.borders[2 * side] = pair.s16be();
    c.borders[2 * side + 1] = pair.s16be();
  }
  ByteCursor span = e.at(CELL_SPAN);
  c.firstRow = span.s16be();
  c.lastRow = span.s16be();
  c.firstColumn = span.s16be();
  c.lastColumn = span.s16be();
  c.tableNumber = e.at(TABLE_NUMBER).s16be();
  mwp1.tableItems.push_back(c);
}

void readObject(uint16_t kind, int32_t length, int16_t group, MwpStream* s) {
  switch (kind) {
    case MWP1_OBJ_FRAME: readFrame(length, group, s); break;
    case MWP1_OBJ_TEXT: readText(length, s); break;
    case MWP1_OBJ_HEADER_FOOTER: readHeaderFooter(length, s); break;
    case MWP1_OBJ_NOTE: readNote(s); break;
    case MWP1_OBJ_PICTURE: readPicture(group, s); break;
    case MWP1_OBJ_TABLE: readTable(group, s); break;
    case MWP1_OBJ_CELL: readCell(length, group, s); break;
    default: mwp1StreamSkip(length <= OTHER_SHORT ? OTHER_SHORT : OTHER_LONG, s); break;
  }
}

// A ruler: three indents and three spacings (16.16), their units, the
// alignment, the tab slots, the paragraph style.
enum : size_t { RULER_LEFT = 2, RULER_TAB_SLOTS = 30, RULER_PARA_STYLE = 190 };
// A character block: font, size, style bits, colour.
enum : size_t { CHAR_BLOCK_FONT = 2, CHAR_BLOCK_SIZE = 11 };
// A character format: its block, then the character style.
enum : size_t { FORMAT_CHAR_STYLE = 14 };

}  // namespace

MwpRuler mwp1ParseRuler(const uint8_t* image) {
  ByteCursor r(image, MWP1_RULER_SIZE);
  MwpRuler ruler;
  r.seek(RULER_LEFT);
  ruler.left = r.s32be();
  ruler.first = r.s32be();
  ruler.right = r.s32be();
  ruler.spacing = r.s32be();
  ruler.before = r.s32be();
  ruler.after = r.s32be();
  ruler.spacingUnit = r.u8();
  ruler.beforeUnit = r.u8();
  ruler.afterUnit = r.u8();
  ruler.align = r.u8();
  r.seek(RULER_TAB_SLOTS);
  for (MwpTabSlot& tab : ruler.tabs) {
    ByteCursor slot = r.sub(MWP1_TAB_SLOT_SIZE);
    tab.kind = slot.u8();
    tab.leader = slot.u8();
    tab.position = slot.s32be();
    tab.alignChar = slot.u8();
  }
  r.seek(RULER_PARA_STYLE);
  ruler.paraStyle = r.s16be();
  return ruler;
}

MwpCharBlock mwp1ParseCharBlock(const uint8_t* block) {
  ByteCursor b(block, CHAR_BLOCK_SIZE);
  b.seek(CHAR_BLOCK_FONT);
  MwpCharBlock chars;
  chars.font = b.s16be();
  chars.size = b.s16be();
  chars.style = b.u32be();
  chars.color = b.u8();
  return chars;
}

void mwp1ReadTables(MwpStream* s) {
  std::vector<uint8_t> paraStyles, charStyles;
  int32_t paraCount = mwp1StreamEntries(s, MWP1_PARA_STYLE_SIZE, [&](const uint8_t* r, int32_t) {
    paraStyles.insert(paraStyles.end(), r, r + MWP1_PARA_STYLE_SIZE);
  });
  int32_t charCount = mwp1StreamEntries(s, MWP1_CHAR_STYLE_SIZE, [&](const uint8_t* r, int32_t) {
    charStyles.insert(charStyles.end(), r, r + MWP1_CHAR_STYLE_SIZE);
  });
  mwp1StreamWord(s);
  for (int i = 0; i < LONG_ITEMS; ++i) skipLengthItem(s);

  recEmitFontDef(0, "Helvetica");
  macFontEmitAll();
  mwp1.paraStyleCount = paraCount;
  for (int32_t i = 0; i < paraCount; ++i) mwp1EmitParaStyle(&paraStyles[size_t(i) * MWP1_PARA_STYLE_SIZE]);
  for (int32_t i = 0; i < charCount; ++i) mwp1EmitCharStyle(&charStyles[size_t(i) * MWP1_CHAR_STYLE_SIZE]);

  uint16_t items = mwp1StreamWord(s);
  for (uint16_t i = 0; i < items; ++i) {
    mwp1StreamWord(s);
    skipLengthItem(s);
  }
  mwp1StreamEntries(s, MWP1_CHAR_FORMAT_SIZE, [](const uint8_t* r, int32_t) {
    mwp1.formats.push_back(
        {mwp1ParseCharBlock(r), ByteCursor(r, MWP1_CHAR_FORMAT_SIZE).window(FORMAT_CHAR_STYLE, 2).s16be()});
  });
  mwp1StreamEntries(s, MWP1_RULER_SIZE, [](const uint8_t* r, int32_t) { mwp1.rulers.push_back(mwp1ParseRuler(r)); });
  mwp1StreamEntries(s, MWP1_UNUSED_SET_SIZE, [](const uint8_t*, int32_t) {});
  mwp1StreamEntries(s, MWP1_SECTION_SIZE, [](const uint8_t* r, int32_t) { mwp1.sections.push_back(parseSection(r)); });
  for (int i = 0; i < SHORT_ITEMS; ++i) {
    int16_t length = static_cast<int16_t>(mwp1StreamWord(s));
    if (length > 0) mwp1StreamSkip(length, s);
  }
  mwp1StreamSkip(TAIL_GAP, s);
  mwp1StreamSkip(mwp1StreamByte(s), s);
  mwp1StreamSkip(TAIL_END, s);
}

void mwp1ReadObjectList(MwpStream* s) {
  int32_t groups = std::max<int32_t>(0, int32_t{mwp1.pageCount} + 1);
  for (int32_t k = 0; k < groups; ++k) {
    for (;;) {
      uint16_t tag = mwp1StreamWord(s);
      if (tag == MWP1_GROUP_END_TAG) break;
      int32_t length = static_cast<int32_t>(mwp1StreamLong(s));
      mwp1StreamWord(s);
      uint16_t kind = mwp1StreamWord(s);
      mwp1StreamWord(s);
      readObject(kind, length, static_cast<int16_t>(k), s);
    }
  }
}
