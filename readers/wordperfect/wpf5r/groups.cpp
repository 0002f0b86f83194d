// The variable-length groups that change formatting or put out something
// small: format (0xD0), font (0xD1), definition (0xD2), set (0xD3), page
// (0xD4), field (0xD8) and style (0xDB). Each is read whole into memory, so
// an offset a handler takes can only reach inside the group; what lies past
// its bytes reads as 0.
#include <algorithm>
#include <cstring>

#include "framework/common/util.h"
#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "readers/wordperfect/common/wp5_skip.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

uint8_t Wpf5Group::byteAt(int32_t offset) const {
  return offset >= 0 && offset < static_cast<int32_t>(data.size()) ? data[static_cast<size_t>(offset)] : 0;
}

uint16_t Wpf5Group::wordAt(int32_t offset) const {
  if (offset < 0 || offset + 2 > static_cast<int32_t>(data.size())) return 0;
  return le16(data.data() + offset);
}

int16_t Wpf5Group::twipsAt(int32_t offset) const { return wpUnitsToTwips(static_cast<int16_t>(wordAt(offset))); }

void wpf5ReadGroup(int lead, Wpf5Group* group) {
  int sub = wpf5NextByte();
  // The definition group may repeat its lead byte before the subfunction.
  if (lead == WP5_DEFINITION_GROUP)
    while (sub == WP5_DEFINITION_GROUP) sub = wpf5NextByte();
  group->sub = sub < 0 ? -1 : sub;
  group->n = wpf5ReadWord();
  group->data.assign(static_cast<size_t>(group->n), 0);
  if (group->n > 0) wpf5ReadBytes(group->data.data(), group->n);
}

namespace {

// Subfunctions of the format group.
enum : int {
  FORMAT_LINE_HEIGHT = 0,
  FORMAT_MARGINS = 1,
  FORMAT_LINE_SPACING = 2,
  FORMAT_TAB_SET = 4,
  FORMAT_TOP_BOTTOM = 5,
  FORMAT_JUSTIFICATION = 6,
  FORMAT_PAGE_SIZE = 11,
};

// Where the page size group of WordPerfect 5.1 keeps the new size.
constexpr int32_t PAGE_HEIGHT = 142;
constexpr int32_t PAGE_WIDTH = 144;

// The tab set of WordPerfect 5.1: 40 positions from 100, their types as
// nibbles from 180, and the margin they count from at 202.
constexpr int32_t TAB_SET_SIZE = 208;
constexpr int32_t TAB_POSITIONS = 100;
constexpr int32_t TAB_TYPES = 180;
constexpr int32_t TAB_MARGIN = 202;
constexpr int TAB_SET_MAX = 40;
constexpr uint16_t TAB_LIST_END = 0xFFFF;

struct TabType {
  int16_t kind;
  int8_t leader;
};

// Types 0 to 7; the others are left tabs.
constexpr TabType TAB_TYPES_TABLE[8] = {{TAB_LEFT, 0},   {TAB_CENTER, 0},   {TAB_RIGHT, 0},   {TAB_DECIMAL, 0},
                                        {TAB_LEFT, '.'}, {TAB_CENTER, '.'}, {TAB_RIGHT, '.'}, {TAB_DECIMAL, 0}};

void dropIntoDefaults(int16_t position, const TabType& type) {
  Wpf5TabTable& t = wpf5.tabTable;
  // The default table holds what a paragraph can: the rest is dropped.
  if (t.count >= WPF5_TAB_TABLE_SIZE) return;
  t.tabs[t.count++] = {position, type.kind, 0, type.leader};
}

// With text columns on, a tab offset past the first column counts from the
// current column.
void offsetIntoColumn() {
  const Wpf5Columns& c = wpf5.columns;
  int current = std::min<int>(c.current, std::min<int>(c.count, WPF5_MAX_TEXT_COLUMNS));
  if (c.active <= 0 || current <= 1 || c.count <= 0 || wpf5.tabOffset <= c.columns[0].width) return;
  int32_t offset = wpf5.tabOffset;
  for (int i = 0; i + 1 < current; ++i)
    offset -= c.columns[i].spaceBefore + c.columns[i].width + c.columns[i].spaceAfter;
  offset -= c.columns[current - 1].spaceBefore;
  wpf5.tabOffset = clamp16(offset);
}

void tabSet(const Wpf5Group& g) {
  int16_t marginLeft = wpf5.page.marginLeft;
  if (g.n == TAB_SET_SIZE) {
    int16_t m = g.twipsAt(TAB_MARGIN);
    if (m == -1) {
      wpf5.tabsAbsolute = true;
      wpf5.tabBase = 0;
      wpf5.tabOffset = clamp16(-marginLeft);
    } else {
      wpf5.tabsAbsolute = false;
      wpf5.tabBase = m;
      wpf5.tabOffset = m == 0 ? clamp16(wpf5.tabOffset + marginLeft) : clamp16(m - marginLeft);
    }
    offsetIntoColumn();
  } else {
    wpf5.tabBase = marginLeft;
    wpf5.tabsAbsolute = false;
  }
  wpf5SetProperty(EMIT_TABS_CLEAR, 0);
  if (wpf5.initialCodes) wpf5.tabTable.count = 0;
  uint8_t types[TAB_SET_MAX / 2];
  for (int i = 0; i < TAB_SET_MAX / 2; ++i) types[i] = g.byteAt(TAB_TYPES + i);
  for (int i = 0; i < TAB_SET_MAX; ++i) {
    if (g.wordAt(TAB_POSITIONS + 2 * i) == TAB_LIST_END) break;
    int16_t p = g.twipsAt(TAB_POSITIONS + 2 * i);
    if (p < 0) break;
    int type = wpf5TabTypeNibble(types, i);
    TabType t = type < 8 ? TAB_TYPES_TABLE[type] : TabType{TAB_LEFT, 0};
    int16_t position = clamp16(p - wpf5.tabBase);
    wpf5SetTab(position, t.kind, t.leader);
    if (wpf5.initialCodes) dropIntoDefaults(position, t);
  }
}

void margins(const Wpf5Group& g) {
  wpf5.absLeft = g.twipsAt(4);
  wpf5.absRight = g.twipsAt(6);
  int16_t left = clamp16(wpf5.absLeft - wpf5.page.marginLeft);
  wpf5SetProperty(EMIT_LEFT_INDENT, left);
  wpf5SetProperty(EMIT_FIRST_INDENT, left);
  wpf5SetProperty(EMIT_RIGHT_INDENT, clamp16(wpf5.absRight - wpf5.page.marginRight));
  if (!wpf5.tabsAbsolute) {
    wpf5.tabOffset = left;
    if (!wpf5ReadingStyle()) wpf5EmitTabList(wpf5.work.para);
  }
  if (wpf5.initialCodes) {
    const ParaProps& b = wpf5.base.para;
    wpf5.page.marginLeft = clamp16(wpf5.page.marginLeft + std::min(b.leftIndent, b.firstIndent));
    wpf5.page.marginRight = clamp16(wpf5.page.marginRight + b.rightIndent);
  }
}

// Lines x 256 into thousandths of a line, in 16.16 fixed point.
int16_t lineSpacing(uint16_t word) {
  Fixed lines = utilFixRatio(static_cast<int16_t>(word), 256);
  return utilFixRound(utilFixMul(lines, static_cast<Fixed>(WPF5_SINGLE_SPACING) << 16));
}

int16_t justification(uint8_t value) {
  switch (value) {
    case 1: return ALIGN_JUSTIFY;
    case 2: return ALIGN_CENTER;
    case 3: return ALIGN_RIGHT;
    default: return ALIGN_LEFT;
  }
}

}  // namespace

void wpf5FormatGroup() {
  Wpf5Group g;
  wpf5ReadGroup(WP5_FORMAT_GROUP, &g);
  switch (g.sub) {
    case FORMAT_LINE_HEIGHT: wpf5SetProperty(EMIT_LINE_HEIGHT, g.twipsAt(2)); break;
    case FORMAT_MARGINS: margins(g); break;
    case FORMAT_LINE_SPACING: wpf5SetProperty(EMIT_LINE_SPACING, lineSpacing(g.wordAt(2))); break;
    case FORMAT_TAB_SET: tabSet(g); break;
    case FORMAT_TOP_BOTTOM:
      if (wpf5ReadingStyle()) break;
      wpf5SetProperty(EMIT_MARGIN_TOP, g.twipsAt(4));
      wpf5SetProperty(EMIT_MARGIN_BOTTOM, g.twipsAt(6));
      break;
    case FORMAT_JUSTIFICATION: {
      int16_t align = justification(g.byteAt(1));
      wpf5SetProperty(EMIT_ALIGN, align);
      if (wpf5.initialCodes) wpf5.defaultAlign = align;
      break;
    }
    case FORMAT_PAGE_SIZE: {
      if (wpf5ReadingStyle()) break;
      // A group without the size there (that of WordPerfect 5.0 is laid out
      // otherwise) leaves the page as it is: a page of no size is none.
      int16_t height = g.twipsAt(PAGE_HEIGHT);
      int16_t width = g.twipsAt(PAGE_WIDTH);
      if (height <= 0 || width <= 0) break;
      wpf5SetProperty(EMIT_PAGE_HEIGHT, height);
      wpf5SetProperty(EMIT_PAGE_WIDTH, width);
      break;
    }
    default: break;
  }
}

namespace {

enum : int { FONT_COLOR = 0, FONT_CHANGE = 1 };

// The font change of WordPerfect 5.1: the size at 28, the name's hash at 19,
// a font number at 25. Sizes are in 1/3600 inch.
constexpr int32_t FONT_CHANGE_51_SIZE = 35;
constexpr int32_t FONT_SIZE_51 = 28;
constexpr int32_t FONT_SIZE_OTHER = 1 + 75;
constexpr int32_t FONT_HASH = 19;
constexpr int32_t FONT_NUMBER = 25;

// A colour channel this strong, with the others at 0, is the pure colour.
constexpr uint8_t PURE_CHANNEL = 0xAA;

int32_t color(uint8_t r, uint8_t g, uint8_t b) {
  if (r >= PURE_CHANNEL && g == 0 && b == 0) return 0x00FF0000;
  if (g >= PURE_CHANNEL && r == 0 && b == 0) return 0x0000FF00;
  if (b >= PURE_CHANNEL && r == 0 && g == 0) return 0x000000FF;
  return r << 16 | g << 8 | b;
}

void fontChange(const Wpf5Group& g) {
  int32_t at = g.n == FONT_CHANGE_51_SIZE ? FONT_SIZE_51 : FONT_SIZE_OTHER;
  // A size the group does not hold leaves the size as it is.
  bool hasSize = at + 2 <= g.n;
  int16_t size = static_cast<int16_t>(g.wordAt(at) * 2 / 5);
  int16_t font = wpf5FontByHash(g.wordAt(FONT_HASH));
  if (font < 0) {
    uint8_t number = g.byteAt(FONT_NUMBER);
    font = number != 0 ? static_cast<int16_t>(number + 1) : wpf5.defaultFont;
  }
  wpf5SetProperty(EMIT_FONT, font);
  if (hasSize) wpf5SetProperty(EMIT_SIZE, size);
  if (wpf5.initialCodes) {
    wpf5.defaultFont = font;
    if (hasSize) wpf5.defaultSize = size;
  }
}

}  // namespace

void wpf5FontGroup() {
  Wpf5Group g;
  wpf5ReadGroup(WP5_FONT_GROUP, &g);
  if (g.sub == FONT_COLOR)
    wpf5SetProperty(EMIT_COLOR, color(g.byteAt(3), g.byteAt(4), g.byteAt(5)));
  else if (g.sub == FONT_CHANGE)
    fontChange(g);
}

namespace {

enum : int { DEFINE_COLUMNS = 1, DEFINE_FIGURE = 5, DEFINE_TABLE = 11 };

constexpr int32_t COLUMN_COUNT = 97;  // low 5 bits; 0x40 and 0x80 the type
constexpr int32_t COLUMN_EDGES = 98;  // per column its left and right edge

void columnDefinition(const Wpf5Group& g) {
  Wpf5Columns& c = wpf5.columns;
  uint8_t flags = g.byteAt(COLUMN_COUNT);
  c.count = static_cast<int16_t>(flags & 0x1F);
  c.type = (flags & 0x80) ? 3 : (flags & 0x40) ? 2 : 1;
  std::fill(std::begin(c.columns), std::end(c.columns), Wpf5TextColumn{});
  if (c.count == 0) return;
  for (int i = 0; i < c.count; ++i) {
    int16_t left = g.twipsAt(COLUMN_EDGES + 4 * i);
    int16_t right = g.twipsAt(COLUMN_EDGES + 2 + 4 * i);
    c.columns[i].width = clamp16(right - left);
    if (i + 1 < c.count) {
      int16_t half = clamp16((g.twipsAt(COLUMN_EDGES + 4 + 4 * i) - right) / 2);
      c.columns[i].spaceAfter = half;
      c.columns[i + 1].spaceBefore = half;
    }
  }
  PageSetup& page = wpf5.page;
  Wpf5TextColumn& first = c.columns[0];
  Wpf5TextColumn& last = c.columns[c.count - 1];
  first.spaceBefore = clamp16(g.twipsAt(COLUMN_EDGES) - page.marginLeft);
  last.spaceAfter = clamp16(page.width - page.marginRight - g.twipsAt(COLUMN_EDGES - 2 + 4 * c.count));
  // Columns reaching past a margin move the margin.
  if (first.spaceBefore < 0) {
    page.marginLeft = clamp16(page.marginLeft + first.spaceBefore);
    first.spaceBefore = 0;
    wpf5.pageChanged = true;
  }
  if (last.spaceAfter < 0) {
    page.marginRight = clamp16(page.marginRight + last.spaceAfter);
    last.spaceAfter = 0;
    wpf5.pageChanged = true;
  }
}

void figureOptions(const Wpf5Group& g) {
  uint8_t* f = wpf5.figureBorder;
  uint8_t a = g.byteAt(64);
  uint8_t b = g.byteAt(65);
  f[0] = a >> 4;
  f[1] = b >> 4;
  f[2] = a & 0x0F;
  f[3] = b & 0x0F;
  f[4] = f[5] = 0;
  putLe16(f + 6, g.byteAt(63));
}

// The table definition: after the word at 2, a list of 5-byte entries from
// 24 that it counts, then the definition itself.
constexpr size_t TABLE_SKIPPED = 2;
constexpr size_t TABLE_DEFINITION = 24;
constexpr size_t TABLE_SKIPPED_ENTRY = 5;
// Inside the definition.
enum : size_t {
  TD_FLAGS = 0,
  TD_COLUMN_COUNT = 2,
  TD_MARGINS = 8,  // left, right, top, bottom: four words
  TD_LEFT_EDGE = 22,
  TD_WIDTHS = 24,  // count words, then count attribute words, then count alignment bytes
};
constexpr uint8_t TABLE_AT_LEFT_EDGE = 0x04;  // flags: the left edge word places the table

int16_t twipsOf(ByteCursor* c) { return wpUnitsToTwips(c->s16le()); }

void tableDefinition(const Wpf5Group& g) {
  Wpf5Table& t = wpf5.table;
  ByteCursor group(g.data.data(), g.data.size());
  size_t skipped = group.window(TABLE_SKIPPED, 2).u16le();
  ByteCursor def = group.from(TABLE_DEFINITION + TABLE_SKIPPED_ENTRY * skipped);
  t.flags = def.peekU8(TD_FLAGS);
  // The count as the group gives it places the lists; the table keeps the
  // columns a row can hold.
  int32_t count = def.window(TD_COLUMN_COUNT, 2).u16le();
  t.columnCount = static_cast<int16_t>(std::min<int32_t>(count, WPF5_MAX_TABLE_COLUMNS));
  ByteCursor margins = def.from(TD_MARGINS);
  t.marginLeft = twipsOf(&margins);
  t.marginRight = twipsOf(&margins);
  t.marginTop = twipsOf(&margins);
  t.marginBottom = twipsOf(&margins);
  ByteCursor edge = def.from(TD_LEFT_EDGE);
  t.leftOffset =
      (t.flags & TABLE_AT_LEFT_EDGE) ? clamp16(twipsOf(&edge) - wpf5.page.marginLeft) : wpf5.work.para.leftIndent;
  ByteCursor widths = def.from(TD_WIDTHS);
  ByteCursor attributes = def.from(TD_WIDTHS + 2 * size_t(count));
  ByteCursor alignments = def.from(TD_WIDTHS + 4 * size_t(count));
  for (int i = 0; i < WPF5_MAX_TABLE_COLUMNS; ++i) {
    bool used = i < t.columnCount;
    t.widths[i] = used ? twipsOf(&widths) : int16_t{0};
    t.attributes[i] = used ? attributes.u16le() : uint16_t{0};
    t.alignments[i] = used ? alignments.u8() : uint8_t{0};
  }
}

}  // namespace

void wpf5DefinitionGroup() {
  Wpf5Group g;
  wpf5ReadGroup(WP5_DEFINITION_GROUP, &g);
  switch (g.sub) {
    case DEFINE_COLUMNS: columnDefinition(g); break;
    case DEFINE_FIGURE: figureOptions(g); break;
    case DEFINE_TABLE: tableDefinition(g); break;
    default: break;
  }
}

namespace {

enum : int { SET_UNDERLINE = 1, SET_PAGE_NUMBER = 4 };

}  // namespace

void wpf5SetGroup() {
  Wpf5Group g;
  wpf5ReadGroup(WP5_SET_GROUP, &g);
  if (g.sub == SET_UNDERLINE) {
    wpf5.underlineBit = (g.byteAt(1) & 1) ? ATTR_UNDERLINE : ATTR_WORD_UNDERLINE;
  } else if (g.sub == SET_PAGE_NUMBER) {
    uint8_t number[2];
    putLe16(number, g.wordAt(2) & 0x7FFF);
    FieldHeader field = {FIELD_PAGE_RESTART, 0, sizeof number};
    recEmitField(&field, number);
  }
}

void wpf5PageGroup() {
  int sub = wpf5NextByte();
  int32_t n = wpf5ReadWord();
  wpf5SkipBytes(n);
  Wpf5Columns& c = wpf5.columns;
  if (sub == 0 && c.active > 0 && ++c.current > c.count) c.current = 1;
}

namespace {

enum : int { FIELD_DATE_FORMAT = 0, FIELD_TEXT = 1, FIELD_PAGE = 3 };

// The text a field puts out lies from 17 up to its fifth-last byte.
constexpr int32_t FIELD_TEXT_START = 17;
constexpr int32_t FIELD_TEXT_TAIL = 5;

void dateFormat(const Wpf5Group& g) {
  bool date = false;
  bool time = false;
  for (int32_t i = 0; i < g.n && g.byteAt(i) != 0; ++i) {
    uint8_t c = g.byteAt(i);
    date |= c >= '1' && c <= '6';
    time |= c >= '7' && c <= '9';
  }
  if (date) {
    wpf5OpenPara();
    FieldHeader f = {FIELD_DATE, 1, 0};
    recEmitField(&f, nullptr);
  }
  if (time) {
    wpf5OpenPara();
    FieldHeader f = {FIELD_TIME, 3, 0};
    recEmitField(&f, nullptr);
  }
}

}  // namespace

int16_t wpf5FieldGroup() {
  Wpf5Group g;
  wpf5ReadGroup(WP5_FIELD_GROUP, &g);
  switch (g.sub) {
    case FIELD_DATE_FORMAT: dateFormat(g); return 1;
    case FIELD_TEXT: {
      if (g.n <= FIELD_TEXT_START + FIELD_TEXT_TAIL - 1) return 0;
      wpf5OpenPara();
      for (int32_t i = FIELD_TEXT_START; i <= g.n - FIELD_TEXT_TAIL; ++i) wpf5PutChar(g.byteAt(i));
      return clamp16(g.n - (FIELD_TEXT_START + FIELD_TEXT_TAIL - 1));
    }
    case FIELD_PAGE: {
      wpf5OpenPara();
      FieldHeader f = {FIELD_PAGE_NUMBER, 0, 0};
      recEmitField(&f, nullptr);
      return 1;
    }
    default: return 0;
  }
}

namespace {

enum : int { STYLE_ON = 0, STYLE_OFF = 1, STYLE_END = 3 };
constexpr int32_t STYLE_ON_NUMBER = 9;
constexpr int32_t STYLE_OFF_NUMBER = 7;

}  // namespace

void wpf5StyleCode(int16_t count) {
  Wpf5Group g;
  wpf5ReadGroup(WP5_STYLE_GROUP, &g);
  Wpf5StyleRecord style;
  switch (g.sub) {
    case STYLE_ON: {
      int16_t number = g.byteAt(STYLE_ON_NUMBER);
      if (!wpf5FindStyle(number, &style) || style.head[WPF5_STYLE_TYPE] == 0) return;
      if (wpf5StyleIsParagraph(style.codes, style.codeLength)) {
        if (count > 0) {
          wpf5ClosePara();
          wpf5OpenPara();
        }
        recEmit(EMIT_PARA_STYLE, number);
        wpf5.paraStyle = number;
        wpf5.styleApplied = true;
        wpf5.styleInForce = true;
      } else {
        if (wpf5.paraOpen) recEmit(EMIT_CHAR_STYLE_ON, number);
        wpf5PushCharStyle(number);
      }
      return;
    }
    case STYLE_OFF: {
      wpf5.paraStyle = -1;
      int16_t number = g.byteAt(STYLE_OFF_NUMBER);
      if (!wpf5FindStyle(number, &style) || style.head[WPF5_STYLE_TYPE] == 0) return;
      if (wpf5StyleIsParagraph(style.codes, style.codeLength)) {
        wpf5.work.para = wpf5.base.para;
        wpf5.paraChanged = true;
        wpf5.styleInForce = true;
      } else {
        if (wpf5.paraOpen) recEmit(EMIT_CHAR_STYLE_OFF, number);
        wpf5PopCharStyle(number);
      }
      return;
    }
    case STYLE_END:
      wpf5.styleApplied = false;
      wpf5.styleInForce = false;
      wpf5.work.leftAdd = wpf5.work.firstAdd = wpf5.work.rightAdd = 0;
      return;
    default: return;
  }
}
