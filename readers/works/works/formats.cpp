// The properties of a character run and of a paragraph run, from their
// records in the formatted disk pages.
#include <algorithm>
#include <cstring>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/works/works/works.h"

namespace {

// Colour indexes as 0x00RRGGBB.
constexpr int32_t COLORS[16] = {0x000000, 0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00,
                                0x7F7F7F, 0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x7F7F7F};
constexpr int32_t WHITE = 0xFFFFFF;

struct TabKind {
  int16_t kind;
  char align;
};
// By the low three bits of a tab descriptor.
constexpr TabKind TAB_KINDS[8] = {{TAB_LEFT, 0}, {TAB_CENTER, 0}, {TAB_RIGHT, 0}, {TAB_DECIMAL, '.'},
                                  {TAB_LEFT, 0}, {TAB_LEFT, 0},   {TAB_LEFT, 0},  {TAB_LEFT, 0}};
constexpr int TAB_KIND_MASK = 0x07;
constexpr int TAB_LEADER_SHIFT = 3;

// Paragraph record opcodes with an operand.
enum : uint8_t {
  PO_RESET = 2,
  PO_ALIGN = 5,
  PO_UNUSED_6 = 6,
  PO_UNUSED_7 = 7,
  PO_UNUSED_8 = 8,
  PO_BORDER_STYLE = 9,
  PO_BORDER_TOP = 10,
  PO_BORDER_BOTTOM = 11,
  PO_BORDER_LEFT = 12,
  PO_BORDER_RIGHT = 13,
  PO_TABS = 15,
  PO_RIGHT = 17,
  PO_LEFT = 18,
  PO_UNUSED_19 = 19,
  PO_FIRST = 20,
  PO_LINE_HEIGHT = 21,
  PO_BEFORE = 22,
  PO_AFTER = 23,
};
constexpr int PARA_RECORD_SKIP = 3;  // bytes before the first opcode

enum : uint8_t { PA_CENTER = 1, PA_RIGHT = 2, PA_JUSTIFY = 3 };
enum : int16_t { BORDER_SINGLE = 1, BORDER_WIDE = 6 };

struct ParaItems {
  uint8_t align = 0;
  int16_t left = 0, first = 0, right = 0, height = 0, before = 0, after = 0;
  uint8_t borderStyle = 0, top = 0, bottom = 0, leftSide = 0, rightSide = 0;
  int tabCount = 0;
  int16_t tabPositions[WORKS_MAX_TABS] = {};
  uint8_t tabDescriptors[WORKS_MAX_TABS] = {};
};

constexpr int PAST_RECORD = WORKS_PAGE;  // more than any record holds

// The operand's length; PAST_RECORD when it cannot be measured inside the
// record's n bytes. A tab change: a byte, d and d removed tabs (words),
// then c and c tabs: c positions and c descriptors.
int operandSize(uint8_t op, const uint8_t* r, int at, int n) {
  switch (op) {
      // clang-format off
    case PO_RESET: case PO_ALIGN: case PO_UNUSED_6: case PO_UNUSED_7: case PO_UNUSED_8:
    case PO_BORDER_STYLE: case PO_BORDER_TOP: case PO_BORDER_BOTTOM: case PO_BORDER_LEFT: case PO_BORDER_RIGHT:
      return 1;
    case PO_RIGHT: case PO_LEFT: case PO_UNUSED_19: case PO_FIRST: case PO_LINE_HEIGHT: case PO_BEFORE: case PO_AFTER:
      return 2;
      // clang-format on
    case PO_TABS: {
      if (at + 1 >= n) return PAST_RECORD;
      int countAt = at + 2 + 2 * r[at + 1];
      return countAt < n ? countAt + 1 - at + 3 * r[countAt] : PAST_RECORD;
    }
    default: return 0;
  }
}

// A tab change measured inside its record; the first WORKS_MAX_TABS count.
void tabChange(const uint8_t* v, ParaItems* p) {
  int removed = v[1];
  int count = v[2 + 2 * removed];
  const uint8_t* list = v + 3 + 2 * static_cast<size_t>(removed);
  p->tabCount = std::min(count, WORKS_MAX_TABS);
  for (int k = 0; k < p->tabCount; ++k) {
    p->tabPositions[k] = static_cast<int16_t>(le16(list + 2 * static_cast<size_t>(k)));
    p->tabDescriptors[k] = list[2 * count + k];
  }
}

void applyItem(uint8_t op, const uint8_t* v, int size, ParaItems* p) {
  int16_t word = size == 2 ? static_cast<int16_t>(le16(v)) : int16_t{0};
  switch (op) {
    case PO_RESET: p->right = p->left = p->first = 0, p->tabCount = 0; break;
    case PO_ALIGN: p->align = v[0]; break;
    case PO_BORDER_STYLE: p->borderStyle = v[0]; break;
    case PO_BORDER_TOP: p->top = v[0]; break;
    case PO_BORDER_BOTTOM: p->bottom = v[0]; break;
    case PO_BORDER_LEFT: p->leftSide = v[0]; break;
    case PO_BORDER_RIGHT: p->rightSide = v[0]; break;
    case PO_TABS: tabChange(v, p); break;
    case PO_RIGHT: p->right = word; break;
    case PO_LEFT: p->left = word; break;
    case PO_FIRST: p->first = word; break;
    case PO_LINE_HEIGHT: p->height = word; break;
    case PO_BEFORE: p->before = word; break;
    case PO_AFTER: p->after = word; break;
    default: break;
  }
}

// The record's items, read while they lie inside it; an item that would
// pass its end is left out with all after it.
ParaItems paraItems() {
  ParaItems p;
  int n = 0;
  const uint8_t* r = worksRunRecord(works.paras, &n);
  if (r == nullptr) return p;
  for (int at = PARA_RECORD_SKIP; at < n;) {
    uint8_t op = r[at++];
    int size = operandSize(op, r, at, n);
    if (size > n - at) break;
    applyItem(op, r + at, size, &p);
    at += size;
  }
  return p;
}

char leader(int index) { return index >= 0 && index < 8 ? worksDialect.leaders[index] : '\0'; }

// The tab stops go out as they come; a list of its own, kept as the record
// writer keeps the paragraph's, tells when later stops can no longer enter.
class Tabs {
 public:
  void emit(int16_t position, int16_t kind, char align, char lead) {
    recEmitTab(position, kind, align, lead);
    TabStop stop = {position, kind, static_cast<int8_t>(align), static_cast<int8_t>(lead)};
    paraInsertTab(&stop, &list_);
  }
  // A full list takes no stop past its last, nor any after it.
  bool closedFrom(int32_t position) const {
    return list_.tabCount == PARA_MAX_TABS && position > list_.tabs[PARA_MAX_TABS - 1].position;
  }

 private:
  ParaProps list_ = {};
};

void storedTabs(const ParaItems& p, Tabs* tabs, int32_t hanging, char lead, int32_t* last) {
  for (int k = 0; k < p.tabCount; ++k) {
    int16_t at = p.tabPositions[k];
    if (hanging != 0 && *last < hanging && at > hanging) {
      tabs->emit(static_cast<int16_t>(hanging), TAB_LEFT, 0, lead);
      *last = hanging;
    }
    const TabKind& kind = TAB_KINDS[p.tabDescriptors[k] & TAB_KIND_MASK];
    tabs->emit(at, kind.kind, kind.align, leader(p.tabDescriptors[k] >> TAB_LEADER_SHIFT));
    *last = at;
  }
}

// The hanging-indent stop and the stops of the default interval across
// the text width, each past the last stop emitted.
void defaultTabs(const ParaItems& p, Tabs* tabs) {
  int32_t hanging = p.first < 0 ? p.left : 0;
  int32_t last = 0;
  char lead = leader(worksWord(WH_TAB_LEADER));
  const TabKind& kind = TAB_KINDS[worksWord(WH_TAB_KIND) & TAB_KIND_MASK];
  storedTabs(p, tabs, hanging, lead, &last);
  int32_t step = worksWord(WH_TAB_INTERVAL);
  if (step <= 0) return;  // no interval: no default stops
  int32_t width = int32_t(worksWord(WH_PAGE_WIDTH)) - worksWord(WH_MARGIN_LEFT) - worksWord(WH_MARGIN_RIGHT) - p.right;
  // Only stops past both the last one and the hanging indent are emitted.
  int32_t from = std::max(last, hanging);
  for (int32_t t = from < 0 ? 0 : (from / step + 1) * step; t < width; t += step) {
    if (hanging != 0 && last < hanging && t > hanging) {
      tabs->emit(static_cast<int16_t>(hanging), TAB_LEFT, 0, lead);
      last = hanging;
    }
    if (tabs->closedFrom(t)) break;
    tabs->emit(static_cast<int16_t>(t), kind.kind, kind.align, lead);
    last = t;
  }
}

void emitTabs(const ParaItems& p) {
  Tabs tabs;
  if (worksDialect.defaultTabs) {
    defaultTabs(p, &tabs);
    return;
  }
  for (int k = 0; k < p.tabCount; ++k) {
    const TabKind& kind = TAB_KINDS[p.tabDescriptors[k] & TAB_KIND_MASK];
    tabs.emit(p.tabPositions[k], kind.kind, kind.align, leader(p.tabDescriptors[k] >> TAB_LEADER_SHIFT));
  }
}

void emitBorders(const ParaItems& p) {
  int16_t style = p.borderStyle;
  if (style == 0 && (p.top || p.bottom || p.leftSide || p.rightSide))
    style = BORDER_SINGLE;
  else if (style == BORDER_SINGLE)
    style = BORDER_WIDE;
  BorderBlock block = {};
  if (style != 0) worksSetBorders(&block, style, p.top, p.bottom, p.leftSide, p.rightSide);
  recEmitStruct(EMIT_BORDERS, &block);
}

int16_t alignment(uint8_t align) {
  switch (align) {
    case PA_CENTER: return ALIGN_CENTER;
    case PA_RIGHT: return ALIGN_RIGHT;
    case PA_JUSTIFY: return ALIGN_JUSTIFY;
    default: return ALIGN_LEFT;
  }
}

}  // namespace

void worksCharFormat() {
  works.longDate = false;
  uint8_t bytes[WORKS_CHAR_RECORD];
  for (int i = 0; i < WORKS_CHAR_WORDS; ++i) putLe16(bytes + 2 * static_cast<size_t>(i), WORKS_CHAR_DEFAULT[i]);
  int n = 0;
  if (const uint8_t* r = worksRunRecord(works.chars, &n))
    std::memcpy(bytes, r, static_cast<size_t>(std::min(n, WORKS_CHAR_RECORD)));
  uint16_t* w = works.lastChar;
  for (int i = 0; i < WORKS_CHAR_WORDS; ++i) w[i] = le16(bytes + 2 * static_cast<size_t>(i));

  recEmit(EMIT_ATTR_OFF, -1);
  if (w[0] & WCF_BOLD) recEmit(EMIT_ATTR_ON, ATTR_BOLD);
  if (w[0] & WCF_ITALIC) recEmit(EMIT_ATTR_ON, ATTR_ITALIC);
  if (w[0] & WCF_STRIKE) recEmit(EMIT_ATTR_ON, ATTR_STRIKETHROUGH);
  if (worksDialect.colors) {
    recEmit(EMIT_BACK_COLOR, WHITE);
    recEmit(EMIT_COLOR, COLORS[(w[3] & WCF_COLOR) >> WCF_COLOR_SHIFT]);
  }
  if (w[1] & WCF_UNDERLINE) recEmit(EMIT_ATTR_ON, ATTR_UNDERLINE);
  if (w[2] & WCF_SUBSCRIPT)
    recEmit(EMIT_ATTR_ON, ATTR_SUBSCRIPT);
  else if (w[2] & WCF_SUPERSCRIPT)
    recEmit(EMIT_ATTR_ON, ATTR_SUPERSCRIPT);
  recEmit(EMIT_SIZE, w[0] & WCF_SIZE_GIVEN ? (w[2] & WCF_SIZE) * 10 : WORKS_DEFAULT_SIZE);
  recEmit(EMIT_FONT, (w[1] & WCF_FONT) + 1);
  if (w[4] & WCF_LONG_DATE) works.longDate = true;
}

void worksParaFormat() {
  ParaItems p = paraItems();
  recEmit(EMIT_ALIGN, alignment(p.align));
  recEmit(EMIT_FIRST_INDENT, std::clamp<int32_t>(int32_t(p.left) + p.first, INT16_MIN, INT16_MAX));
  recEmit(EMIT_LEFT_INDENT, p.left);
  recEmit(EMIT_RIGHT_INDENT, p.right);
  recEmit(EMIT_LINE_HEIGHT, p.height);
  recEmit(EMIT_TABS_CLEAR);
  emitTabs(p);
  emitBorders(p);
  recEmit(EMIT_SPACE_BEFORE, p.before);
  recEmit(EMIT_SPACE_AFTER, p.after);
}

void worksSetBorders(BorderBlock* block, int16_t style, int16_t top, int16_t bottom, int16_t left, int16_t right) {
  uint8_t kind = static_cast<uint8_t>(style);
  if (top) block->kinds[0] = kind;
  if (bottom) block->kinds[2] = kind;
  if (left) block->kinds[1] = kind;
  if (right) block->kinds[3] = kind;
}

void worksEmitField(int16_t kind, int16_t option) {
  FieldHeader header = {kind, option, 0};
  recEmitField(&header, nullptr);
}
