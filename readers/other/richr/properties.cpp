// The property levels that follow the RTF groups, and the control words
// that change the character, paragraph and page properties of a level.
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

constexpr int16_t EXPANDED_LIMIT = 32;  // \expnd below this widens, above it narrows

struct AttrWord {
  int16_t token;
  uint32_t bits;
};

// Attributes set by a nonzero parameter and cleared by 0.
constexpr AttrWord ATTRIBUTE_WORDS[] = {
    {RICH_TOK_B, ATTR_BOLD},
    {RICH_TOK_I, ATTR_ITALIC},
    {RICH_TOK_UL, ATTR_UNDERLINE},
    {RICH_TOK_ULD, ATTR_DOTTED_UNDERLINE},
    {RICH_TOK_ULDB, ATTR_DOUBLE_UNDERLINE},
    {RICH_TOK_OUTL, ATTR_OUTLINE},
    {RICH_TOK_SHAD, ATTR_SHADOW},
    {RICH_TOK_SCAPS, ATTR_SMALL_CAPS},
    {RICH_TOK_CAPS, ATTR_CAPS},
    {RICH_TOK_STRIKE, ATTR_STRIKETHROUGH},
    {RICH_TOK_V, ATTR_HIDDEN},
    {RICH_TOK_ULW, ATTR_WORD_UNDERLINE},
};

enum : int8_t { LEADER_NONE = 0 };

bool attributeWord(int16_t token, int16_t n) {
  for (const AttrWord& w : ATTRIBUTE_WORDS)
    if (w.token == token) {
      richSetAttr(w.bits, n);
      return true;
    }
  RichState& s = rich();
  CharProps& c = richChars();
  uint32_t a = c.attributes;
  switch (token) {
    case RICH_TOK_UP:
    case RICH_TOK_SUPER: a = richRaised(a); break;
    case RICH_TOK_DN:
    case RICH_TOK_SUB: a = richLowered(a); break;
    case RICH_TOK_NOSUPERSUB: a &= ~RICH_SUPER_SUB; break;
    case RICH_TOK_ULNONE: a &= ~RICH_UNDERLINE_NONE; break;
    case RICH_TOK_EXPND:
      if (n == 0) {
        a &= ~s.spacingBits;
      } else {
        s.spacingBits = n > 0 && n < EXPANDED_LIMIT ? ATTR_EXPANDED : ATTR_CONDENSED;
        a |= s.spacingBits;
      }
      break;
    default: return false;
  }
  c.attributes = a;
  return true;
}

bool characterWord(int16_t token, int16_t n) {
  RichState& s = rich();
  CharProps& c = richChars();
  switch (token) {
    case RICH_TOK_F: c.font = static_cast<int16_t>(n + 1); return true;
    case RICH_TOK_FS: c.size = static_cast<int16_t>(n * 10); return true;
    case RICH_TOK_CF: c.color = richColor(n); return true;
    case RICH_TOK_CB: c.backColor = richColor(n); return true;
    case RICH_TOK_DEFF: s.chars[0].font = static_cast<int16_t>(n + 1); return true;
    case RICH_TOK_PLAIN:
      c = s.chars[0];
      richSetStyleApplied(s.braceDepth, false);
      if (s.charStyle != 0) {
        recEmit(EMIT_CHAR_STYLE_OFF, s.charStyle);
        s.charStyle = 0;
      }
      recEmitCharProps(&c);
      return true;
    case RICH_TOK_CS:
      if (s.charStyle != 0) recEmit(EMIT_CHAR_STYLE_OFF, s.charStyle);
      s.charStyle = n;
      s.charStyleDepth = s.braceDepth;
      richSetStyleApplied(s.braceDepth, true);
      s.charStylePending = 1;
      return true;
    default: return attributeWord(token, n);
  }
}

void setLeader(ParaProps& p, char leader) {
  if (p.tabCount < PARA_MAX_TABS) p.tabs[p.tabCount].leader = leader;
}

void setTabKind(ParaProps& p, int16_t kind) {
  if (p.tabCount < PARA_MAX_TABS) p.tabs[p.tabCount].kind = kind;
}

bool tabWord(int16_t token, int16_t n) {
  ParaProps& p = richPara();
  switch (token) {
    case RICH_TOK_TX:
      // Stops stay in the order given; a 25th is not kept.
      if (p.tabCount < PARA_MAX_TABS) p.tabs[p.tabCount++].position = n;
      return true;
    case RICH_TOK_TQC: setTabKind(p, TAB_CENTER); return true;
    case RICH_TOK_TQR: setTabKind(p, TAB_RIGHT); return true;
    case RICH_TOK_TQDEC: setTabKind(p, TAB_DECIMAL); return true;
    case RICH_TOK_TLHYPH: setLeader(p, '-'); return true;
    case RICH_TOK_TLDOT: setLeader(p, '.'); return true;
    case RICH_TOK_TLUL: setLeader(p, '_'); return true;
    case RICH_TOK_TLEQ: setLeader(p, '='); return true;
    case RICH_TOK_TQL:
    case RICH_TOK_TLTH: return true;  // the slot keeps kind 1 and no leader
    default: return false;
  }
}

// The border block side each word sets: top, left, bottom, right.
int borderSide(int16_t token) {
  switch (token) {
    case RICH_TOK_BRDRT: return 0;
    case RICH_TOK_BRDRL: return 1;
    case RICH_TOK_BRDRB: return 2;
    case RICH_TOK_BRDRR: return 3;
    default: return -1;
  }
}

bool paragraphWord(int16_t token, int16_t n) {
  RichState& s = rich();
  ParaProps& p = richPara();
  switch (token) {
    case RICH_TOK_S:
      p.stylePresent = 1;
      p.styleId = n;
      if (s.version > 0) richSetStyleApplied(s.braceDepth, true);
      return true;
    case RICH_TOK_PARD:
      if (s.columnsChanged) richSectionColumns();
      richSetStyleApplied(s.braceDepth, false);
      richParaDefaults(&p);
      recEmitParaProps(&p);
      return true;
    case RICH_TOK_BOX: {
      uint8_t kind = 0;
      p.borders.sides = richReadBorderKind(&kind);
      for (uint8_t& k : p.borders.kinds) k = kind;
      s.frame.borders = p.borders;
      return true;
    }
    default: break;
  }
  if (richParagraphValue(p, token, n)) return true;
  int side = borderSide(token);
  if (side < 0) return tabWord(token, n);
  richReadBorderKind(&p.borders.kinds[side]);
  s.frame.borders = p.borders;
  return true;
}

bool pageWord(int16_t token, int16_t n) {
  RichState& s = rich();
  PageSetup& page = s.page;
  switch (token) {
    case RICH_TOK_PAPERW: page.width = n; break;
    case RICH_TOK_PAPERH: page.height = n; break;
    case RICH_TOK_MARGL: page.marginLeft = n; break;
    case RICH_TOK_MARGR: page.marginRight = n; break;
    case RICH_TOK_MARGT: page.marginTop = n; break;
    case RICH_TOK_MARGB: page.marginBottom = n; break;
    case RICH_TOK_FACINGP: return true;
    case RICH_TOK_ANSI: s.charTable = RICH_CHARS_ANSI; return true;
    case RICH_TOK_MAC: s.charTable = RICH_CHARS_MAC; return true;
    case RICH_TOK_PC: s.charTable = RICH_CHARS_PC; return true;
    default: return false;
  }
  s.pageChanged = 1;
  return true;
}

}  // namespace

bool richParagraphValue(ParaProps& p, int16_t token, int16_t n) {
  switch (token) {
    case RICH_TOK_QL: p.alignment = 1; return true;
    case RICH_TOK_QC: p.alignment = 2; return true;
    case RICH_TOK_QR: p.alignment = 3; return true;
    case RICH_TOK_QJ: p.alignment = 4; return true;
    case RICH_TOK_FI: p.firstIndent = n; return true;
    case RICH_TOK_LI: p.leftIndent = n; return true;
    case RICH_TOK_RI: p.rightIndent = n; return true;
    case RICH_TOK_SB: p.spaceBefore = n; return true;
    case RICH_TOK_SA: p.spaceAfter = n; return true;
    case RICH_TOK_SL: p.lineHeight = n; return true;
    case RICH_TOK_SLMULT:
      // Line height in twips to thousandths of a line: 240 twips is 1000.
      if (n != 0) {
        p.lineSpacing = static_cast<int16_t>(p.lineHeight / 6 * 25);
        p.lineHeight = 0;
      }
      return true;
    default: return false;
  }
}

int16_t richPushLevel() {
  RichState& s = rich();
  // Deeper groups are sound RTF past what the reader follows: a limit, told
  // as one, not a failing disk.
  if (s.propLevel + 1 >= RICH_LEVELS) rdrThrow(ERR_NESTING);
  s.propLevel++;
  s.para[s.propLevel] = s.para[s.propLevel - 1];
  s.chars[s.propLevel] = s.chars[s.propLevel - 1];
  s.emittedLevel = 0;
  return 0;
}

void richPushDefaultLevel() {
  RichState& s = rich();
  richPushLevel();
  s.para[s.propLevel] = s.para[0];
  s.chars[s.propLevel] = s.chars[0];
}

void richPopLevel() {
  RichState& s = rich();
  if (s.propLevel <= 1 && !s.documentEnded) {
    if (s.columnCount > 1) recEmit(EMIT_SECTION_BREAK);
    richEndDocument();
  }
  if (s.propLevel > 0) s.propLevel--;
  s.emittedLevel = 0;
}

void richParaDefaults(ParaProps* para) {
  *para = ParaProps{};
  para->alignment = 1;
  para->lineSpacing = 1000;
  for (TabStop& t : para->tabs) t.kind = TAB_LEFT;
}

void richSetAttr(uint32_t bits, int16_t parameter) {
  CharProps& c = richChars();
  c.attributes = parameter != 0 ? c.attributes | bits : c.attributes & ~bits;
}

int32_t richColor(int16_t n) {
  RichState& s = rich();
  if (n < 0 || n >= s.colorCount) return 0;
  MemLock colors(s.colors);
  if (!colors || int32_t(n + 1) * int32_t(sizeof(int32_t)) > memSize(s.colors)) return 0;
  int32_t color;
  std::memcpy(&color, colors.as<uint8_t>() + n * sizeof color, sizeof color);
  return color;
}

// The words of the property map, on the current level.
bool richPropertyWord(int16_t token) {
  int16_t n = rich().param;
  return characterWord(token, n) || paragraphWord(token, n) || pageWord(token, n);
}
