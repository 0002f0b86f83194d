// Markup after a "<" in body text: escaped characters, character
// attributes, alignment, and the "<:" tags (fields, indents, rulers, line
// spacing, fonts, page and column breaks, notes, headers, anchored frames
// and tables). Markup letters and escapes not listed are skipped.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

// Differs from 0, which attrCode gives for letters that are no attribute at all. It has all bits
// set, so it must be sorted out before it reaches the attribute mask.
constexpr uint32_t AMI_ATTR_IGNORED = 0xFFFFFFFFu;
constexpr int AMI_SPACING_DIGITS = 10;    // 9 characters
constexpr int16_t AMI_NEW_LAYOUT = 0x80;  // escape value bit: a layout name follows

struct AttrCode {
  char code;
  uint32_t bits;
};

constexpr AttrCode AMI_ATTR_CODES[] = {
    {'!', ATTR_BOLD},           {'"', ATTR_ITALIC},        {'#', ATTR_UNDERLINE},
    {'$', ATTR_WORD_UNDERLINE}, {'%', ATTR_STRIKETHROUGH}, {'&', ATTR_SUPERSCRIPT},
    {'\'', ATTR_SUBSCRIPT},     {'(', ATTR_SMALL_CAPS},    {')', ATTR_DOUBLE_UNDERLINE},
    {'+', ATTR_CAPS},           {' ', AMI_ATTR_IGNORED},   {'*', AMI_ATTR_IGNORED},
    {',', AMI_ATTR_IGNORED},    {'-', AMI_ATTR_IGNORED},   {'P', AMI_ATTR_IGNORED},
    {'Q', AMI_ATTR_IGNORED},    {'R', AMI_ATTR_IGNORED},
};

// The alignment that "<+x>" sets for x of "@", "A", "B" and "C".
constexpr char AMI_ALIGN_CODES[] = "@ABC";
constexpr int16_t AMI_ALIGN_VALUES[] = {1, 3, 2, 4};

uint32_t attrCode(int16_t x) {
  for (const AttrCode& a : AMI_ATTR_CODES)
    if (a.code == x) return a.bits;
  return 0;
}

// The rest of the markup once its character x was read: when x is its
// closing ">" there is nothing left.
void skipAfter(AmiTextReader& r, int16_t x) {
  // amp3SkipMarkup starts one level deep and looks for a closing ">". Called after that ">" was
  // read, it would swallow body text up to a later one.
  if (x == '>') return;
  amp3SkipMarkup(r);
}

// "<*x>", "</x>" and "<\\x>" stand for x - 32, x + 64 and x + 128.
bool isShift(int16_t c) { return c == '*' || c == '/' || c == '\\'; }

// The character of such an escape, its kind c read: the rest is skipped.
int16_t shiftedChar(AmiTextReader& r, int16_t c) {
  int16_t x = amp3NextChar(r);
  skipAfter(r, x);
  // With x = "A" (65) the three kinds give 33, 129 and 193.
  return static_cast<int16_t>(c == '*' ? x - 32 : c == '/' ? x + 64 : x + 128);
}

// A character of the markup, or 0 at its ">", which stays unread.
int16_t markupChar(AmiTextReader& r) {
  // Because the ">" stays unread, a caller can read a fixed number of characters from markup that
  // ends early: further calls give 0 again, and the closing skip still finds the ">".
  int16_t c = amp3NextChar(r);
  if (c != '>') return c;
  amp3PushBack(r, c);
  return 0;
}

void attrOn(AmiTextReader& r, int16_t x) {
  uint32_t bits = attrCode(x);
  if (bits == AMI_ATTR_IGNORED) {
    skipAfter(r, x);
    return;
  }
  if (bits == 0) {
    // strchr also matches the terminating NUL, so x = 0 would give index 4, past the end of
    // AMI_ALIGN_VALUES.
    if (const char* p = x > 0 ? std::strchr(AMI_ALIGN_CODES, x) : nullptr)
      amp3->para.alignment = AMI_ALIGN_VALUES[p - AMI_ALIGN_CODES];
    skipAfter(r, x);
    recEmit(EMIT_ALIGN, amp3->para.alignment);
    return;
  }
  amp3->chars.attributes |= bits;
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(bits));
  skipAfter(r, x);
}

void attrOff(AmiTextReader& r, int16_t x) {
  uint32_t bits = attrCode(x);
  // AMI_ATTR_IGNORED must not get through: its complement is 0 and would clear the whole mask.
  if (bits != 0 && bits != AMI_ATTR_IGNORED) {
    amp3->chars.attributes &= ~bits;
    recEmit(EMIT_ATTR_OFF, static_cast<int32_t>(bits));
  }
  skipAfter(r, x);
}

// The c > 0 tests matter at the end of the markup: markupChar gives 0 there, and strchr would find
// that as the first list's terminator and return 1 instead of 0.
int16_t dateOption(int16_t c) {
  if (c > 0 && std::strchr("BDFbdf", c)) return 1;
  if (c > 0 && std::strchr("CIJcij", c)) return 5;
  if (c > 0 && std::strchr("EKLekl", c)) return 3;
  if (c > 0 && std::strchr("agh", c)) return 4;
  return 0;
}

int16_t pageOption(int16_t c) {
  switch (c) {
    case '1': return 1;
    case 'I': return 2;
    case 'i': return 3;
    case 'A': return 4;
    case 'a': return 5;
    default: return 0;
  }
}

// "<:D", "<:P", "<:b" and "<:d": a field without text.
void field(AmiTextReader& r, int16_t letter) {
  FieldHeader header = {0, 0, 0};
  bool skip = true;
  switch (letter) {
    case 'D': header = {FIELD_DATE, dateOption(markupChar(r)), 0}; break;
    case 'P': {
      header = {FIELD_PAGE_NUMBER, pageOption(markupChar(r)), 0};
      // Two numbers, each with the character after it, are read only to get to the text behind
      // them. Neither reader passes the ">", so shorter markup arrives at it below.
      amp3ReadShort(r);
      markupChar(r);
      amp3ReadShort(r);
      markupChar(r);
      // Text before the closing ">" goes out ahead of the number.
      int16_t c = amp3NextChar(r);
      if (c != '>') {
        amp3ResetToBodyText();
        amp3BeginParagraph();
        for (; c != '>'; c = amp3NextChar(r)) amp3EmitChar(c);
      }
      // The closing ">" has been taken already, by the test or by the loop.
      skip = false;
      break;
    }
    case 'b': header = {FIELD_TIME, 3, 0}; break;
    default: {  // 'd'
      int16_t chars[4];
      for (int16_t& c : chars) c = markupChar(r);
      int16_t kind = chars[2] == '*' && chars[3] == '!' ? int16_t(FIELD_FILE_NAME) : int16_t(0);
      header = {kind, 0, 0};
      for (int i = 0; i < 5; ++i) markupChar(r);
      break;
    }
  }
  if (skip) amp3SkipMarkup(r);
  amp3BeginParagraph();
  recEmitField(&header, nullptr);
}

void indents(AmiTextReader& r) {
  int16_t base = amp3ReadShort(r);
  int16_t first = amp3ReadShort(r);
  int16_t other = amp3ReadShort(r);
  int16_t right = amp3ReadShort(r);
  amp3SkipMarkup(r);
  amp3->indents = {base, first, other};
  // A paragraph opened here sends the old indents, so this must come before the three records that
  // replace them. Base 720, first 360 and other 0 give a first indent of 1080 and a left indent of
  // 720.
  amp3BeginParagraph();
  ParaProps& para = amp3->para;
  para.firstIndent = static_cast<int16_t>(base + first);
  para.leftIndent = static_cast<int16_t>(base + other);
  para.rightIndent = right;
  recEmit(EMIT_FIRST_INDENT, para.firstIndent);
  recEmit(EMIT_LEFT_INDENT, para.leftIndent);
  recEmit(EMIT_RIGHT_INDENT, para.rightIndent);
  amp3BuildTabs(&para);
  amp3EmitTabs(&para);
}

void lineSpacing(AmiTextReader& r) {
  int16_t c = amp3NextChar(r);
  if (c != '+') {
    skipAfter(r, c);
    return;
  }
  int16_t spacing = 1000;
  c = amp3NextChar(r);
  if (c == '-') {
    int16_t n = amp3NextChar(r);
    // "<:S+-2>" gives 1500 and "<:S+-3>" gives 2000.
    spacing = static_cast<int16_t>(n == '2' ? 1500 : n == '3' ? 2000 : 1000);
    skipAfter(r, n);
  } else {
    char digits[AMI_SPACING_DIGITS];
    int length = 0;
    // Characters that do not fit are read but dropped. The loop takes the closing ">" itself, so
    // no skip follows.
    for (; c != '>'; c = amp3NextChar(r))
      if (length < AMI_SPACING_DIGITS - 1) digits[length++] = static_cast<char>(c);
    digits[length] = '\0';
    spacing = amp3SpacingFromRatio(std::atoi(digits), amp3->styleSize);
  }
  amp3->para.lineHeight = 0;
  amp3->para.lineSpacing = spacing;
  recEmit(EMIT_LINE_HEIGHT, 0);
  recEmit(EMIT_LINE_SPACING, spacing);
}

void ruler(AmiTextReader& r) {
  int16_t c = amp3NextChar(r);
  AmiColumnEntry& ruler = amp3->ruler;
  if (c == '>') {
    // "<:R>": the page's ruler again, or none inside a frame or a cell.
    if (amp3->inTextFrame || amp3->inCell)
      std::memset(&ruler, 0, sizeof ruler);
    else
      ruler = amp3->page.columns.entries[0];
  } else {
    amp3PushBack(r, c);
    std::memset(&ruler, 0, sizeof ruler);
    amp3ReadShort(r);
    int16_t count = amp3ReadShort(r);
    // A negative count reads no tabs. Tabs beyond AMP3_MAX_TABS are left to amp3SkipMarkup.
    count = static_cast<int16_t>(std::clamp<int>(count, 0, AMP3_MAX_TABS));
    for (int16_t i = 0; i < count; ++i) {
      int32_t flags = amp3ReadLong(r);
      ruler.tabs[i] = {flags, amp3ReadShort(r)};
    }
    ruler.tabCount = count;
    amp3SkipMarkup(r);
  }
  amp3BuildTabs(&amp3->para);
  amp3EmitTabs(&amp3->para);
}

// Traced for "<:f240,2Arial,255,0,0>": size 240, its comma, the "2" dropped by the second
// markupChar, the name "Arial" with its comma, then the colour 0xFF0000. With
// "<:f,2Arial,255,0,0>" the size comes from the style, and the bare "<:f>" takes all three from
// it.
void fontChange(AmiTextReader& r) {
  CharProps& chars = amp3->chars;
  int16_t c = amp3NextChar(r);
  if (c == '>') {
    chars.font = amp3->styleFont;
    chars.size = amp3->styleSize;
    chars.color = amp3->styleColour;
  } else {
    if (c == ',') {
      chars.size = amp3->styleSize;
    } else {
      amp3PushBack(r, c);
      chars.size = amp3ReadShort(r);
      markupChar(r);  // the separator
    }
    markupChar(r);
    // The ">" must be looked for before the name is read: it is printable, so amp3ReadToken would
    // take it into the name.
    c = amp3NextChar(r);
    amp3PushBack(r, c);
    chars.font = amp3->styleFont;
    if (c != '>') {
      char name[AMP3_FONT_NAME_SIZE];
      amp3ReadToken(r, name, sizeof name);
      if (name[0] != '\0') chars.font = amp3FontId(name);
    }
    int32_t red = amp3ReadShort(r) & 0xFF;
    int32_t green = amp3ReadShort(r) & 0xFF;
    int32_t blue = amp3ReadShort(r) & 0xFF;
    chars.color = (red << 16) | (green << 8) | blue;
    amp3SkipMarkup(r);
  }
  recEmit(EMIT_FONT, chars.font);
  recEmit(EMIT_SIZE, chars.size);
  recEmit(EMIT_COLOR, chars.color);
}

// "<:p": a page break, perhaps into a new page layout: 1 when the
// paragraph ended with it.
int16_t pageBreak(AmiTextReader& r) {
  char layout[AMP3_NAME_SIZE] = "";
  int16_t c = amp3NextChar(r);
  // amp3EscapeValue takes the whole escape, up to its ">". For "</A>" the value is 65 + 64 = 129,
  // which has bit 0x80 set, so a name follows.
  if (c == '<' && (amp3EscapeValue(r) & AMI_NEW_LAYOUT)) {
    // The name runs to the markup's ">"; markup inside it is kept whole.
    int length = 0;
    int32_t depth = 0;
    auto keep = [&](int16_t ch) {
      if (length < AMP3_NAME_SIZE - 1) layout[length++] = static_cast<char>(ch);
    };
    // In "A<;>B>" the inner ">" comes at depth 1 and is kept; the last one, at depth 0, ends the
    // name. "<<" is kept as two characters and opens no level.
    for (c = amp3NextChar(r); c != '>' || depth > 0; c = amp3NextChar(r)) {
      keep(c);
      if (c == '>') {
        --depth;
      } else if (c == '<') {
        int16_t next = amp3NextChar(r);
        if (next == '<')
          keep(next);
        else
          ++depth, amp3PushBack(r, next);
      }
    }
    layout[length] = '\0';
  } else if (c != '<') {
    skipAfter(r, c);
  } else {
    amp3SkipMarkup(r);
  }

  // What comes after the markup tells whether the paragraph ends here: a line end followed by an
  // empty line ends it, and the break then goes out inside the paragraph before that is closed.
  c = amp3NextChar(r);
  if (c == AMP3_CR) {
    amp3SkipLine(r);
    int16_t next = amp3NextChar(r);
    if (next == AMP3_CR) {
      amp3SkipLine(r);
      amp3BeginParagraph();
      recEmit(EMIT_PAGE_BREAK);
      amp3EndParagraph();
      if (layout[0] != '\0') amp3EmitLayout(layout);
      amp3ResetToBodyText();
      ++amp3->pageCounter;
      return 1;
    }
    // Text follows on the next line: put the line end back in front of it.
    amp3PushBack(r, next);
    // The stack gives back the last character first: next, LF and CR, pushed in this order, are
    // read as CR, LF, next.
    amp3PushBack(r, AMP3_LF);
  }
  amp3PushBack(r, c);
  recEmit(EMIT_PAGE_BREAK);
  if (layout[0] != '\0') amp3EmitLayout(layout);
  ++amp3->pageCounter;
  return 0;
}

// The result goes straight back to amp3Markup's caller: 1 from a table and from a page break that
// ended its paragraph, 0 from the other tags.
int16_t tag(AmiTextReader& r, int16_t letter) {
  switch (letter) {
    case 'A': amp3AnchoredFrame(r); return 0;
    case 'D':
    case 'P':
    case 'b':
    case 'd':
      amp3BeginParagraph();
      field(r, letter);
      return 0;
    case 'F': amp3Footnote(r); return 0;
    case 'H': amp3HeaderFooter(r, GROUP_HEADER); return 0;
    case 'h': amp3HeaderFooter(r, GROUP_FOOTER); return 0;
    case 'I': indents(r); return 0;
    case 'O': {
      int16_t c = amp3NextChar(r);
      if (c == '+') {
        amp3->chars.attributes |= ATTR_STRIKETHROUGH;
        recEmit(EMIT_ATTR_ON, ATTR_STRIKETHROUGH);
      } else if (c == '-') {
        amp3->chars.attributes &= ~ATTR_STRIKETHROUGH;
        recEmit(EMIT_ATTR_OFF, ATTR_STRIKETHROUGH);
      }
      skipAfter(r, c);
      return 0;
    }
    case 'R': ruler(r); return 0;
    case 'S': lineSpacing(r); return 0;
    case 'c':
      if (amp3->columns.count > 1) recEmit(EMIT_COLUMN_BREAK);
      amp3SkipMarkup(r);
      return 0;
    case 'f': fontChange(r); return 0;
    case 'p': return pageBreak(r);
    case 't': amp3AnchoredTable(r); return 1;
    default:  // "?", "M", "N" and letters not known
      // The letter may itself be the closing ">" or a "<" that opens a level, so amp3SkipMarkup
      // has to see it.
      amp3PushBack(r, letter);
      amp3SkipMarkup(r);
      return 0;
  }
}

}  // namespace

int16_t amp3Markup(AmiTextReader& r) {
  int16_t c = amp3NextChar(r);
  switch (c) {
    case '<': amp3EmitChar('<'); return 0;
    case '*': {
      // "<**>" would come to 42 - 32 = 10, a line feed, but goes out as a line break record, so
      // shiftedChar does not fit here.
      int16_t x = amp3NextChar(r);
      if (x == '*')
        recEmit(EMIT_LINE_BREAK);
      else
        amp3EmitChar(static_cast<int16_t>(x - 32));
      skipAfter(r, x);
      return 0;
    }
    case '/':
    case '\\': amp3EmitChar(shiftedChar(r, c)); return 0;
    case '[':
      amp3EmitChar('[');
      amp3SkipMarkup(r);
      return 0;
    case ';':
      amp3EmitChar('>');
      amp3SkipMarkup(r);
      return 0;
    case '+': {
      int16_t x = amp3NextChar(r);
      // Opened before the mask changes: opening sends the attributes as they were, and attrOn then
      // sends the change alone.
      amp3BeginParagraph();
      attrOn(r, x);
      return 0;
    }
    case '-': {
      int16_t x = amp3NextChar(r);
      amp3BeginParagraph();
      attrOff(r, x);
      return 0;
    }
    case ':': return tag(r, amp3NextChar(r));
    default:
      amp3PushBack(r, c);
      amp3SkipMarkup(r);
      return 0;
  }
}

// Reads from behind the "<" through the ">". Escapes other than the three shifts give 0, so a
// caller testing bits finds none set.
int16_t amp3EscapeValue(AmiTextReader& r) {
  int16_t c = amp3NextChar(r);
  if (isShift(c)) return shiftedChar(r, c);
  skipAfter(r, c);
  return 0;
}

// "<;>" gives ">", "<[>" gives "[", and "<<" gives "<" at once, since it has no ">" of its own.
// Markup that stands for no character gives 0.
int16_t amp3StyleNameChar(AmiTextReader& r) {
  int16_t c = amp3NextChar(r);
  if (c == '<') return '<';
  if (isShift(c)) return shiftedChar(r, c);
  skipAfter(r, c);
  return static_cast<int16_t>(c == ';' ? '>' : c == '[' ? '[' : 0);
}
