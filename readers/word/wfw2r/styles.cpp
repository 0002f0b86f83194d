// The style sheet: every style expanded along its based-on chain into a
// full record at open, Word's own defaults for the standard styles the
// file leaves empty, and the styles emitted as style groups before the
// text, each after its base.
#include <string>

#include "framework/reader/emit.h"
#include "platform/bytes/cursor.h"
#include "readers/word/common/word_styles.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

constexpr char NULL_STYLE_NAME[] = "Word222Null";
constexpr uint8_t ABSENT = 255;  // the length byte of an entry the sheet does not have

// The standard styles' names by 256 - style code; 0 is Normal's.
constexpr const char* STANDARD_NAMES[] = {
    // clang-format off
    "Normal",        "Normal Indent",      "Heading 1",   "Heading 2",   "Heading 3",  "Heading 4",    "Heading 5",
    "Heading 6",     "Heading 7",          "Heading 8",   "Heading 9",   "Footnote text", "Footnote reference",
    "Header",        "Footer",             "Index Heading", "Line Number", "Index 1",  "Index 2",      "Index 3",
    "Index 4",       "Index 5",            "Index 6",     "Index 7",     "Toc 1",      "Toc 2",        "Toc 3",
    "Toc 4",         "Toc 5",              "Toc 6",       "Toc 7",       "Toc 8",      "Annot Text",   "Annot Ref",
    // clang-format on
};
constexpr int FIRST_STANDARD = 256 - static_cast<int>(std::size(STANDARD_NAMES)) + 1;  // 223

// Standard style codes the defaults name.
enum : int {
  STC_ANNOT_REF = 223,
  STC_ANNOT_TEXT = 224,
  STC_TOC_8 = 225,
  STC_TOC_1 = 232,
  STC_INDEX_7 = 233,
  STC_INDEX_1 = 239,
  STC_FOOTER = 242,
  STC_HEADER = 243,
  STC_FOOTNOTE_REF = 244,
  STC_FOOTNOTE_TEXT = 245,
  STC_HEADING_9 = 246,
  STC_HEADING_7 = 248,
  STC_HEADING_6 = 249,
  STC_HEADING_5 = 250,
  STC_HEADING_4 = 251,
  STC_HEADING_3 = 252,
  STC_HEADING_2 = 253,
  STC_HEADING_1 = 254,
  STC_NORMAL_INDENT = 255,
};

enum : uint8_t { TAB_LEFT_DOTS = 0x08, TAB_RIGHT_PLAIN = 0x02, TAB_CENTRE_PLAIN = 0x01 };
constexpr int16_t TOC_DOTS_AT = 8280, TOC_RIGHT_AT = 8640, TOC_RIGHT_INDENT = 720, TOC_STEP = 720;
constexpr int16_t INDEX_STEP = 360;
constexpr int16_t HEADER_CENTRE_AT = 4320, HEADER_RIGHT_AT = 8640;
constexpr int16_t HEADING_INDENT = 720, HEADING_INDENT_SMALL = 360;
constexpr uint16_t SINGLE_UNDERLINE = 1 << CHP2_UNDERLINE_SHIFT;

// The sheet's four tables by entry index: what each entry holds, after its
// length byte.
struct Sheet {
  WordSpan names[WFW2_STYLE_SLOTS], chpx[WFW2_STYLE_SLOTS], papx[WFW2_STYLE_SLOTS];
  bool hasName[WFW2_STYLE_SLOTS] = {}, hasChpx[WFW2_STYLE_SLOTS] = {}, hasPapx[WFW2_STYLE_SLOTS] = {};
  bool hasLinks[WFW2_STYLE_SLOTS] = {};
  uint8_t next[WFW2_STYLE_SLOTS] = {}, basedOn[WFW2_STYLE_SLOTS] = {};
};

// One string table: a 16-bit length counting itself, then entries {length
// byte n, n bytes}, 255 for an absent one. Entries past the 256 that style
// codes reach, or past the table, are absent.
void readStrings(ByteCursor* c, WordSpan* spans, bool* present) {
  uint16_t total = c->u16le();
  ByteCursor t = c->sub(total >= 2 ? total - 2u : 0u);
  for (int e = 0; e < WFW2_STYLE_SLOTS && t.has(1); ++e) {
    uint8_t n = t.u8();
    if (n == ABSENT) continue;
    ByteCursor entry = t.sub(n);
    if (!t.ok()) break;
    spans[e] = {entry.data(), static_cast<int32_t>(entry.size())};
    present[e] = true;
  }
}

Sheet readSheet(const std::vector<uint8_t>& stsh) {
  Sheet s;
  ByteCursor c(stsh.data(), stsh.size());
  wfw2.bias = static_cast<uint8_t>(c.u16le());
  readStrings(&c, s.names, s.hasName);
  readStrings(&c, s.chpx, s.hasChpx);
  readStrings(&c, s.papx, s.hasPapx);
  uint16_t count = c.u16le();
  for (int e = 0; e < count && e < WFW2_STYLE_SLOTS && c.has(2); ++e) {
    s.next[e] = c.u8();
    s.basedOn[e] = c.u8();
    s.hasLinks[e] = true;
  }
  return s;
}

int slotOf(int32_t code) { return (code + wfw2.bias) & 0xFF; }
int codeOf(int slot) { return (slot - wfw2.bias) & 0xFF; }

Wfw2Chp nullChp() {
  Wfw2Chp chp;
  chp.font = WFW2_NULL_FONT;
  chp.size = WFW2_NULL_SIZE;
  return chp;
}

void addTab(Wfw2Pap* pap, int16_t position, uint8_t descriptor) {
  pap->tabPositions[pap->tabCount] = position;
  pap->tabDescriptors[pap->tabCount] = descriptor;
  ++pap->tabCount;
}

// A standard style's paragraph properties on a zeroed PAP.
void standardPap(int code, Wfw2Pap* pap) {
  if (code >= STC_TOC_8 && code <= STC_TOC_1) {
    addTab(pap, TOC_DOTS_AT, TAB_LEFT_DOTS);
    addTab(pap, TOC_RIGHT_AT, TAB_RIGHT_PLAIN);
    pap->right = TOC_RIGHT_INDENT;
    pap->left = static_cast<int16_t>((STC_TOC_1 - code) * TOC_STEP);
  } else if (code >= STC_INDEX_7 && code <= STC_INDEX_1) {
    pap->left = static_cast<int16_t>((STC_INDEX_1 - code) * INDEX_STEP);
  } else if (code == STC_FOOTER || code == STC_HEADER) {
    addTab(pap, HEADER_CENTRE_AT, TAB_CENTRE_PLAIN);
    addTab(pap, HEADER_RIGHT_AT, TAB_CENTRE_PLAIN);
  } else if ((code >= STC_HEADING_9 && code <= STC_HEADING_5) || code == STC_NORMAL_INDENT) {
    pap->left = HEADING_INDENT;
  } else if (code == STC_HEADING_4 || code == STC_HEADING_3) {
    pap->left = HEADING_INDENT_SMALL;
  } else if (code == STC_HEADING_2) {
    pap->before = 120;
  } else if (code == STC_HEADING_1) {
    pap->before = 240;
  }
}

// A standard style's character properties; other styles keep their base's.
void standardChp(int code, Wfw2Chp* chp) {
  struct Default {
    int code;
    int16_t font, size;
    uint32_t attributes;
    uint16_t packed;
    int8_t raised;
  };
  constexpr Default DEFAULTS[] = {
      {STC_ANNOT_REF, 0, 16, 0, 0, 0},
      {STC_ANNOT_TEXT, 0, 20, 0, 0, 0},
      {STC_FOOTNOTE_REF, 0, 16, 0, 0, 6},
      {STC_FOOTNOTE_TEXT, 0, 20, 0, 0, 0},
      {STC_HEADING_9, 0, 20, CHP_ITALIC, 0, 0},
      {STC_HEADING_9 + 1, 0, 20, CHP_ITALIC, 0, 0},
      {STC_HEADING_7, 0, 20, CHP_ITALIC, 0, 0},
      {STC_HEADING_6, 2, 20, 0, SINGLE_UNDERLINE, 0},
      {STC_HEADING_5, 0, 20, CHP_BOLD, 0, 0},
      {STC_HEADING_4, 0, 24, 0, SINGLE_UNDERLINE, 0},
      {STC_HEADING_3, 0, 24, CHP_BOLD, 0, 0},
      {STC_HEADING_2, 2, 24, CHP_BOLD, 0, 0},
      {STC_HEADING_1, 2, 24, CHP_BOLD, SINGLE_UNDERLINE, 0},
  };
  if (code == WFW2_NULL_STYLE) {
    chp->font = WFW2_NULL_FONT;
    chp->size = WFW2_NULL_SIZE;
    return;
  }
  for (const Default& d : DEFAULTS) {
    if (d.code != code) continue;
    *chp = Wfw2Chp{};
    chp->font = d.font;
    chp->size = d.size;
    chp->attributes = d.attributes;
    chp->packed = d.packed;
    chp->raised = d.raised;
    return;
  }
}

// The style a style is built on: none (-1) for Normal, for a style based
// on the null style, and for a base the sheet has no name for.
int32_t baseOf(const Sheet& s, int32_t code) {
  int l = slotOf(code);
  if (code == 0 || !s.hasLinks[l] || s.basedOn[l] == WFW2_NULL_STYLE) return -1;
  int32_t m = s.basedOn[l];
  return s.hasName[slotOf(m)] ? m : -1;
}

// A style's own part, over its base's properties in the record.
void applyOwn(const Sheet& s, int32_t code, uint8_t basedOn, Wfw2Style* r) {
  int l = slotOf(code);
  r->basedOn = basedOn;
  r->next = s.hasLinks[l] ? s.next[l] : 0;
  if (!s.hasPapx[l]) {
    r->pap = Wfw2Pap{};
    standardPap(code, &r->pap);
  } else {
    wfw2ApplyPapx(&r->pap, nullptr, s.papx[l].bytes, s.papx[l].length);
  }
  r->pap.istd = static_cast<uint8_t>(code);
  if (!s.hasChpx[l])
    standardChp(code, &r->chp);
  else
    wfw2ApplyChpx(&r->chp, s.chpx[l].bytes, s.chpx[l].length);
}

void buildStyle(const Sheet& s, int32_t code) {
  // A chain that loops ends where it would repeat; its first style is
  // built on the null style.
  std::vector<int32_t> chain = wordBasedOnChain(code, WFW2_STYLE_SLOTS, -1, [&](int32_t k) { return baseOf(s, k); });
  Wfw2Style r;
  r.chp = nullChp();
  uint8_t base = WFW2_NULL_STYLE;
  for (int32_t k : chain) {
    applyOwn(s, k, base, &r);
    base = static_cast<uint8_t>(k);
  }
  int slot = slotOf(code);
  wfw2.styles[slot] = r;
  wfw2.styleBuilt[slot] = true;
}

std::string nameOf(const Sheet& s, int code) {
  const WordSpan& name = s.names[slotOf(code)];
  if (name.length > 0) return std::string(reinterpret_cast<const char*>(name.bytes), static_cast<size_t>(name.length));
  if (code == 0) return STANDARD_NAMES[0];
  if (code >= FIRST_STANDARD) return STANDARD_NAMES[256 - code];
  return "Style " + std::to_string(code);
}

void emitNullStyle() {
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(WFW2_NULL_STYLE, NULL_STYLE_NAME, 0, STYLE_KIND_PARA, 0);
  // The null record's font, which the styles built on it keep unless they
  // name another.
  wordEmitStartingProperties(WFW2_NULL_SIZE * 10, WFW2_NULL_FONT + WORD_FONT_BASE);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

void emitOne(const Sheet& s, int code, const Wfw2Style& base, int16_t basedOn) {
  const Wfw2Style& r = wfw2.styles[slotOf(code)];
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(static_cast<int16_t>(code), nameOf(s, code).c_str(), basedOn, STYLE_KIND_PARA, STYLEDEF_RELATIVE);
  wfw2EmitParaDiff(r.pap, base.pap, false);
  wfw2EmitCharDiff(r.chp, base.chp);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  wfw2.styleEmitted[slotOf(code)] = true;
}

// The based-on code a style's group names, as the emission follows it.
int32_t emittedBaseOf(int32_t code) {
  const Wfw2Style& r = wfw2.styles[slotOf(code)];
  return r.basedOn == WFW2_NULL_STYLE || !wfw2.styleBuilt[slotOf(r.basedOn)] ? -1 : r.basedOn;
}

// The style after its bases; the first of a chain that loops is based on
// the null style.
void emitStyle(const Sheet& s, int32_t code) {
  std::vector<int32_t> chain = wordBasedOnChain(code, WFW2_STYLE_SLOTS, -1, emittedBaseOf);
  for (size_t i = 0; i < chain.size(); ++i) {
    int32_t k = chain[i];
    if (wfw2.styleEmitted[slotOf(k)] || k == WFW2_NULL_STYLE) continue;
    if (i == 0)
      emitOne(s, k, wfw2.nullStyle, WFW2_NULL_STYLE);
    else
      emitOne(s, k, wfw2.styles[slotOf(chain[i - 1])], static_cast<int16_t>(chain[i - 1]));
  }
}

}  // namespace

void wfw2BuildStyles() {
  Sheet s = readSheet(wfw2.stsh);
  wfw2.nullStyle = Wfw2Style{};
  wfw2.nullStyle.chp = nullChp();
  wfw2.nullStyle.pap.istd = WFW2_NULL_STYLE;
  for (int e = 0; e < WFW2_STYLE_SLOTS; ++e)
    if (s.hasName[e]) buildStyle(s, codeOf(e));
}

void wfw2EmitStyles() {
  Sheet s = readSheet(wfw2.stsh);
  emitNullStyle();
  // A sheet without Normal gives it the null record's values.
  const Wfw2Style& normal = wfw2StyleHandle(0) ? *wfw2StyleHandle(0) : wfw2.nullStyle;
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(0, STANDARD_NAMES[0], WFW2_NULL_STYLE, STYLE_KIND_PARA, STYLEDEF_RELATIVE);
  wfw2EmitParaDiff(normal.pap, wfw2.nullStyle.pap, false);
  wfw2EmitCharDiff(normal.chp, wfw2.nullStyle.chp);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  wfw2.styleEmitted[slotOf(0)] = true;
  for (int e = 0; e < WFW2_STYLE_SLOTS; ++e)
    if (wfw2.styleBuilt[e]) emitStyle(s, codeOf(e));
}

const Wfw2Style* wfw2StyleHandle(int32_t code) {
  if (code < 0 || code >= WFW2_STYLE_SLOTS) return nullptr;
  int slot = slotOf(code);
  return wfw2.styleBuilt[slot] ? &wfw2.styles[slot] : nullptr;
}
