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
#include "readers/other/mwp1r/mwp1r.h"

namespace {

// An item of a known length: skipped.
void skipLengthItem(MwpStream* s) { mwp1StreamSkip(mwp1StreamLength(s), s); }

MwpSection parseSection(const uint8_t* r) {
  MwpSection sec;
  sec.startKind = static_cast<int16_t>(be16(r + 8));
  sec.pageNumberOption = static_cast<int16_t>(be16(r + 10));
  sec.pageNumberFlag = r[12];
  sec.columns = r[21];  // the low byte of the word at 20
  sec.gap = static_cast<int32_t>(be32(r + 22));
  for (int i = 0; i < MWP1_MAX_SECTION_COLUMNS; ++i) {
    sec.left[i] = static_cast<int32_t>(be32(r + 26 + 8 * static_cast<size_t>(i)));
    sec.right[i] = static_cast<int32_t>(be32(r + 30 + 8 * static_cast<size_t>(i)));
  }
  sec.secondHeader = static_cast<int32_t>(be32(r + 200));
  sec.secondFooter = static_cast<int32_t>(be32(r + 204));
  sec.firstHeader = static_cast<int32_t>(be32(r + 208));
  sec.firstFooter = static_cast<int32_t>(be32(r + 212));
  return sec;
}

// ---- Object-list entries ----

inline constexpr int ENTRY_MAX = 160;
inline constexpr int32_t OTHER_SHORT = 160;  // bytes an unknown record is passed over by
inline constexpr int32_t OTHER_LONG = 172;

// An entry is built as the program keeps it: filled with 0xFF, the body's
// bytes copied to their places.
struct Entry {
  uint8_t bytes[ENTRY_MAX];
  Entry() { std::memset(bytes, 0xFF, sizeof bytes); }
  // The entries of frames, pictures, tables and cells start with the page
  // group they came in and a cleared processed flag.
  explicit Entry(int16_t group) : Entry() {
    word(0, group);
    word(2, 0);
  }
  void take(int at, int count, MwpStream* s) { mwp1StreamRead(bytes + at, count, s); }
  void word(int at, int16_t value) { putBe16(bytes + at, static_cast<uint16_t>(value)); }
  int16_t s16(int at) const { return static_cast<int16_t>(be16(bytes + at)); }
  int32_t s32(int at) const { return static_cast<int32_t>(be32(bytes + at)); }
};

void readFrame(int32_t length, int16_t group, MwpStream* s) {
  Entry e(group);
  e.take(4, 86, s);
  if (length > 86) e.take(90, 12, s);
  mwp1.frames.push_back({e.s32(40), e.s16(44), false});
}

void readText(int32_t length, MwpStream* s) {
  Entry e;
  e.take(0, 84, s);
  if (length == 86)
    e.take(84, 2, s);
  else if (length > 86)
    e.take(86, 14, s);
  mwp1.texts.push_back({e.s32(36), 0, false});
}

void readHeaderFooter(int32_t length, MwpStream* s) {
  Entry e;
  e.take(0, 86, s);
  if (length <= 88)
    e.take(98, 2, s);
  else
    e.take(86, 14, s);
  mwp1.headerFooters.push_back({e.s32(36), e.s16(40), false});
}

void readNote(MwpStream* s) {
  Entry e;
  e.take(0, 98, s);
  mwp1.notes.push_back({e.s32(36), e.s16(40), false});
}

void readPicture(int16_t group, MwpStream* s) {
  Entry e(group);
  e.take(4, 124, s);
  MwpPictureEntry p;
  p.dataBlock = e.s32(40);
  p.id = e.s16(44);
  p.borderStyle = e.s16(70);
  p.borderFlag = e.s16(72);
  p.rectFlag = e.bytes[74];
  for (int i = 0; i < 4; ++i) p.rect[i] = e.s32(76 + 4 * i);
  mwp1.pictures.push_back(p);
}

void readTable(int16_t group, MwpStream* s) {
  ++mwp1.tableCounter;
  Entry e(group);
  e.take(4, 84, s);
  e.word(102, mwp1.tableCounter);
  MwpTableItem t;
  t.isTable = true;
  t.left = e.s32(8);
  t.id = e.s16(44);
  t.rows = e.s16(82);
  t.columns = e.s16(84);
  t.tableNumber = e.s16(102);
  mwp1.tableItems.push_back(t);
}

void readCell(int32_t length, int16_t group, MwpStream* s) {
  Entry e(group);
  e.take(4, 86, s);
  if (length > 142) e.take(90, 12, s);
  e.take(104, 56, s);
  e.word(102, mwp1.tableCounter);
  MwpTableItem c;
  c.left = e.s32(8);
  c.right = e.s32(16);
  c.id = e.s16(44);
  c.textBlock = e.s32(40);
  static constexpr int BORDER_AT[8] = {108, 110, 118, 120, 128, 130, 138, 140};
  for (int i = 0; i < 8; ++i) c.borders[i] = e.s16(BORDER_AT[i]);
  c.firstRow = e.s16(144);
  c.lastRow = e.s16(146);
  c.firstColumn = e.s16(148);
  c.lastColumn = e.s16(150);
  c.tableNumber = e.s16(102);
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

}  // namespace

MwpRuler mwp1ParseRuler(const uint8_t* r) {
  MwpRuler ruler;
  ruler.left = static_cast<int32_t>(be32(r + 2));
  ruler.first = static_cast<int32_t>(be32(r + 6));
  ruler.right = static_cast<int32_t>(be32(r + 10));
  ruler.spacing = static_cast<int32_t>(be32(r + 14));
  ruler.before = static_cast<int32_t>(be32(r + 18));
  ruler.after = static_cast<int32_t>(be32(r + 22));
  ruler.spacingUnit = r[26];
  ruler.beforeUnit = r[27];
  ruler.afterUnit = r[28];
  ruler.align = r[29];
  for (int i = 0; i < MWP1_TAB_SLOTS; ++i) {
    const uint8_t* t = r + 30 + 8 * static_cast<size_t>(i);
    ruler.tabs[i] = {t[0], t[1], static_cast<int32_t>(be32(t + 2)), t[6]};
  }
  ruler.paraStyle = static_cast<int16_t>(be16(r + 190));
  return ruler;
}

MwpCharBlock mwp1ParseCharBlock(const uint8_t* b) {
  return {static_cast<int16_t>(be16(b + 2)), static_cast<int16_t>(be16(b + 4)), be32(b + 6), b[10]};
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
  skipLengthItem(s);
  skipLengthItem(s);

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
    mwp1.formats.push_back({mwp1ParseCharBlock(r), static_cast<int16_t>(be16(r + 14))});
  });
  mwp1StreamEntries(s, MWP1_RULER_SIZE, [](const uint8_t* r, int32_t) { mwp1.rulers.push_back(mwp1ParseRuler(r)); });
  mwp1StreamEntries(s, MWP1_UNUSED_SET_SIZE, [](const uint8_t*, int32_t) {});
  mwp1StreamEntries(s, MWP1_SECTION_SIZE, [](const uint8_t* r, int32_t) { mwp1.sections.push_back(parseSection(r)); });
  for (int i = 0; i < 2; ++i) {
    int16_t length = static_cast<int16_t>(mwp1StreamWord(s));
    if (length > 0) mwp1StreamSkip(length, s);
  }
  mwp1StreamSkip(29, s);
  mwp1StreamSkip(mwp1StreamByte(s), s);
  mwp1StreamSkip(8, s);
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
