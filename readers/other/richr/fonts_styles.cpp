// The table destinations of the document head: fonts (defined at once),
// colours (the list \cf and \cb index) and the style sheet (read whole,
// then emitted one style group each, bases first); and the border kind
// that paragraph, cell and style borders share.
#include <algorithm>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

constexpr int16_t NO_BASE = 222;       // \sbasedon222: based on nothing
constexpr uint16_t SHADOW_FLAGS = 12;  // a shadowed border
constexpr int16_t STYLE_NOT_EMITTED = 0;
constexpr int16_t STYLE_EMITTING = 1;
constexpr int16_t STYLE_DONE = 2;
constexpr uint8_t COLOR_BYTE = 0xFF;

// Appends to a growing list. A list at the most a block holds takes no more
// entries (false); a failed allocation ends the conversion.
bool appendTo(SizedHandle* list, const void* bytes, int32_t count) {
  if (int32_t(memSize(*list)) + count > MEM_MAX_APPENDED) return false;
  SizedHandle grown = memAppend(bytes, *list, count);
  errThrowNoMemory(grown, rdrCatchPoint());
  *list = grown;
  return true;
}

// A group inside a table destination that starts with "\*": dropped whole.
// False, with the token handed back, for any other group.
bool skipStarGroup() {
  int16_t next = richNextToken();
  if (next != RICH_TOK_STAR) {
    richPushToken(next);
    return false;
  }
  for (int count = 1; count > 0;) {
    int16_t t = richNextToken();
    if (t == RICH_TOK_GROUP_BEGIN) count++;
    if (t == RICH_TOK_GROUP_END) count--;
  }
  return true;
}

// The style being read, with its whole name.
struct StyleBuilder {
  RichStyle style;
  char name[RICH_NAME_MAX + 1];
  int16_t length;
};

void newStyle(StyleBuilder* b) {
  std::memset(b, 0, sizeof *b);
  RichStyle& st = b->style;
  st.chars.size = 240;
  st.chars.backColor = 0x00FFFFFF;
  st.para.alignment = 1;
  st.para.lineSpacing = 1000;
}

int16_t recordOf(int16_t number) {
  if (number < 0 || number >= RICH_STYLE_NUMBERS) return -1;
  MemLock index(rich().styleIndex);
  return index.as<int16_t>()[number];
}

void storeStyle(StyleBuilder* b) {
  RichState& s = rich();
  RichStyle& st = b->style;
  // A number out of range, or one already stored, is dropped.
  if (st.number < 0 || st.number >= RICH_STYLE_NUMBERS || recordOf(st.number) >= 0) return;
  size_t n = std::min<size_t>(size_t(b->length), STYLE_NAME_SIZE - 1);
  std::memcpy(st.name, b->name, n);
  st.name[n] = 0;
  auto position = static_cast<int16_t>(memSize(s.styleRecords) / sizeof(RichStyle));
  if (int32_t(memSize(s.styleNumbers)) + 2 > MEM_MAX_APPENDED) return;
  if (!appendTo(&s.styleRecords, &st, sizeof st)) return;
  appendTo(&s.styleNumbers, &st.number, sizeof st.number);
  MemLock index(s.styleIndex);
  index.as<int16_t>()[st.number] = position;
}

void setStyleAttr(RichStyle& st, uint32_t bits, bool on) {
  if (on)
    st.chars.attributes |= bits;
  else
    st.attrClear |= static_cast<uint16_t>(bits);
}

// One token of a style entry; false when it has no rule here.
bool styleWord(StyleBuilder* b, int16_t token) {
  const RichState& s = rich();
  RichStyle& st = b->style;
  ParaProps& p = st.para;
  int16_t n = s.param;
  switch (token) {
    case RICH_TOK_S:
    case RICH_TOK_CS:
      st.number = n;
      b->length = 0;
      st.chars = s.chars[0];
      st.para = s.para[0];
      st.charStyle = token == RICH_TOK_CS;
      return true;
    case RICH_TOK_SBASEDON:
      if (n != NO_BASE && n != st.number) {
        st.basedOn = n;
        st.flags |= STYLEDEF_RELATIVE;
      }
      b->length = 0;
      return true;
    case RICH_TOK_F:
      st.chars.font = static_cast<int16_t>(n + 1);
      st.fontGiven = 1;
      return true;
    case RICH_TOK_FS:
      st.chars.size = static_cast<int16_t>(n * 10);
      st.sizeGiven = 1;
      return true;
    case RICH_TOK_CF:
      st.chars.color = richColor(n);
      st.colorGiven = 1;
      return true;
    case RICH_TOK_CB:
      st.chars.backColor = richColor(n);
      st.backGiven = 1;
      return true;
    // Exactly 1 sets these; any other value clears them.
    case RICH_TOK_B: setStyleAttr(st, ATTR_BOLD, n == 1); return true;
    case RICH_TOK_I: setStyleAttr(st, ATTR_ITALIC, n == 1); return true;
    case RICH_TOK_OUTL: setStyleAttr(st, ATTR_OUTLINE, n == 1); return true;
    case RICH_TOK_SHAD: setStyleAttr(st, ATTR_SHADOW, n == 1); return true;
    case RICH_TOK_CAPS: setStyleAttr(st, ATTR_CAPS, n == 1); return true;
    case RICH_TOK_STRIKE: setStyleAttr(st, ATTR_STRIKETHROUGH, n == 1); return true;
    case RICH_TOK_SCAPS: setStyleAttr(st, ATTR_SMALL_CAPS, n != 0); return true;
    // These set, whatever the parameter.
    case RICH_TOK_UL: st.chars.attributes |= ATTR_UNDERLINE; return true;
    case RICH_TOK_ULD: st.chars.attributes |= ATTR_DOTTED_UNDERLINE; return true;
    case RICH_TOK_ULDB: st.chars.attributes |= ATTR_DOUBLE_UNDERLINE; return true;
    case RICH_TOK_V: st.chars.attributes |= ATTR_HIDDEN; return true;
    case RICH_TOK_ULW: st.chars.attributes |= ATTR_WORD_UNDERLINE; return true;
    case RICH_TOK_UP: st.chars.attributes = richRaised(st.chars.attributes); return true;
    case RICH_TOK_DN: st.chars.attributes = richLowered(st.chars.attributes); return true;
    case RICH_TOK_ULNONE: st.chars.attributes &= ~RICH_UNDERLINE_NONE; return true;
    case RICH_TOK_TQL: st.tab.kind = TAB_LEFT; return true;
    case RICH_TOK_TQC: st.tab.kind = TAB_CENTER; return true;
    case RICH_TOK_TQR: st.tab.kind = TAB_RIGHT; return true;
    case RICH_TOK_TQDEC: st.tab.kind = TAB_DECIMAL; return true;
    case RICH_TOK_TLHYPH: st.tab.leader = '-'; return true;
    case RICH_TOK_TLDOT: st.tab.leader = '.'; return true;
    case RICH_TOK_TLUL: st.tab.leader = '_'; return true;
    case RICH_TOK_TLEQ: st.tab.leader = '='; return true;
    case RICH_TOK_TX:
      if (st.tab.kind == 0) st.tab.kind = TAB_LEFT;
      st.tab.position = n;
      paraInsertTab(&st.tab, &p);
      st.tab.leader = 0;
      return true;
    case RICH_TOK_BOX: {
      uint8_t kind = 0;
      p.borders.sides = richReadBorderKind(&kind);
      for (uint8_t& k : p.borders.kinds) k = kind;
      return true;
    }
    case RICH_TOK_BRDRT: richReadBorderKind(&p.borders.kinds[0]); return true;
    case RICH_TOK_BRDRL: richReadBorderKind(&p.borders.kinds[1]); return true;
    case RICH_TOK_BRDRB: richReadBorderKind(&p.borders.kinds[2]); return true;
    case RICH_TOK_BRDRR: richReadBorderKind(&p.borders.kinds[3]); return true;
    case RICH_TOK_BRDRSH: p.borders.sides = SHADOW_FLAGS; return true;
    case RICH_TOK_ADDITIVE: st.flags |= STYLEDEF_CHANGES_ONLY; return true;
    default: return richParagraphValue(p, token, n);
  }
}

// An additive style sends only what it gives.
void emitAdditive(const RichStyle& st) {
  const CharProps& c = st.chars;
  if (st.fontGiven) recEmit(EMIT_FONT, c.font);
  if (st.sizeGiven) recEmit(EMIT_SIZE, c.size);
  if (st.colorGiven) recEmit(EMIT_COLOR, c.color);
  if (st.backGiven) recEmit(EMIT_BACK_COLOR, c.backColor);
  for (uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
    if (c.attributes & bit)
      recEmit(EMIT_ATTR_ON, static_cast<int32_t>(bit));
    else if (st.attrClear & bit)
      recEmit(EMIT_ATTR_OFF, static_cast<int32_t>(bit));
  }
}

}  // namespace

void richReadFontTable() {
  const RichState& s = rich();
  int16_t number = 0;
  char name[RICH_NAME_MAX + 1];
  int length = 0;
  for (int count = 1; count > 0;) {
    int16_t token = richNextToken();
    if (token == RICH_TOK_F) {
      number = s.param;
      length = 0;
    } else if (token == ';') {
      name[length] = 0;
      recEmitFontDef(static_cast<int16_t>(number + 1), name);
    } else if (richIsChar(token)) {
      if (length < RICH_NAME_MAX) name[length++] = static_cast<char>(token);
    } else if (token == RICH_TOK_GROUP_BEGIN) {
      // An alternative or a panose number is no part of the name.
      if (!skipStarGroup()) count++;
    } else if (token == RICH_TOK_GROUP_END) {
      count--;
    }
  }
}

void richReadColorTable() {
  RichState& s = rich();
  uint32_t color = 0;
  for (int count = 1; count > 0;) {
    int16_t token = richNextToken();
    uint32_t n = static_cast<uint16_t>(s.param) & COLOR_BYTE;
    switch (token) {
      case RICH_TOK_RED: color |= n << 16; break;
      case RICH_TOK_GREEN: color |= n << 8; break;
      case RICH_TOK_BLUE: color |= n; break;
      case ';':
        if (appendTo(&s.colors, &color, sizeof color)) s.colorCount++;
        color = 0;
        break;
      // A group inside the table cannot end it.
      case RICH_TOK_GROUP_BEGIN: count++; break;
      case RICH_TOK_GROUP_END: count--; break;
      default: break;
    }
  }
}

void richReadStyleSheet() {
  RichState& s = rich();
  StyleBuilder b;
  newStyle(&b);
  for (int count = 1; count > 0;) {
    int16_t token = richNextToken();
    if (token == ';') {
      storeStyle(&b);
      newStyle(&b);
    } else if (richIsChar(token)) {
      if (token >= ' ' && b.length < RICH_NAME_MAX) b.name[b.length++] = static_cast<char>(token);
    } else if (token == RICH_TOK_GROUP_BEGIN) {
      count++;
    } else if (token == RICH_TOK_GROUP_END) {
      count--;
    } else {
      styleWord(&b, token);
    }
  }
  int16_t stored = static_cast<int16_t>(memSize(s.styleRecords) / sizeof(RichStyle));
  for (int16_t i = 0; i < stored; ++i) richEmitStyle(i);
}

void richEmitStyle(int16_t recordIndex) {
  RichState& s = rich();
  MemLock records(s.styleRecords);
  auto* all = records.as<RichStyle>();
  RichStyle* st = &all[recordIndex];
  if (st->emitted != STYLE_NOT_EMITTED) return;
  st->emitted = STYLE_EMITTING;
  // Bases first; a cycle stops at the style already under way. The chain
  // is at most as long as the styles stored.
  if (st->flags & STYLEDEF_RELATIVE) {
    int16_t base = recordOf(st->basedOn);
    if (base >= 0 && all[base].emitted == STYLE_NOT_EMITTED) richEmitStyle(base);
  }
  ParaProps para = st->para;
  para.firstIndent = static_cast<int16_t>(para.firstIndent + para.leftIndent);
  int16_t kind = st->charStyle ? STYLE_KIND_CHAR : STYLE_KIND_PARA;
  richEmitGroup(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(st->number, st->name, st->basedOn, kind, st->flags);
  if (kind == STYLE_KIND_PARA) recEmitParaProps(&para);
  if (st->flags & STYLEDEF_CHANGES_ONLY)
    emitAdditive(*st);
  else
    recEmitCharProps(&st->chars);
  richEmitGroup(EMIT_GROUP_END, GROUP_STYLE);
  st->emitted = STYLE_DONE;
}

int16_t richReadBorderKind(uint8_t* kind) {
  int16_t flags = 0;
  for (;;) {
    int16_t token = richNextToken();
    switch (token) {
      case RICH_CR:
      case RICH_LF: continue;
      case RICH_TOK_BRDRSH: flags = SHADOW_FLAGS; continue;
      case RICH_TOK_BRDRS:
      case RICH_TOK_BRDRHAIR: *kind = 1; return flags;
      case RICH_TOK_BRDRDB: *kind = 2; return flags;
      case RICH_TOK_BRDRDASH: *kind = 3; return flags;
      case RICH_TOK_BRDRDOT: *kind = 4; return flags;
      case RICH_TOK_BRDRTH: *kind = 5; return flags;
      default:
        // No kind given: the token belongs to what follows.
        *kind = 0;
        richPushToken(token);
        return flags;
    }
  }
}
