// The text stream: what stands between paragraphs (dot commands, toggles,
// extended sequences), one paragraph up to its hard return, the toggles and
// the sequences with their colour table.
#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

// wst6IsToggle and wst6Toggle both search the table of these, so a row added there is honoured
// inside a paragraph and between paragraphs.
struct Toggle {
  uint8_t byte;
  uint32_t bit;  // 0: the underline kind in force
};

constexpr Toggle WST6_TOGGLES[] = {
    {WS_BOLD, ATTR_BOLD},
    {WS_UNDERLINE, 0},
    {WS_SUPERSCRIPT, ATTR_SUPERSCRIPT},
    {WS_SUBSCRIPT, ATTR_SUBSCRIPT},
    {WS_STRIKEOUT, ATTR_STRIKETHROUGH},
    {WS_ITALIC, ATTR_ITALIC},
};

struct Colour {
  int32_t color;
  int32_t background;
};

constexpr int WST6_COLOURS = 16;
constexpr Colour WST6_COLOUR_TABLE[WST6_COLOURS] = {
    {0x000000, WST6_WHITE}, {0x0000FF, WST6_WHITE}, {0x00FF00, WST6_WHITE}, {0x00FFFF, WST6_WHITE},
    {0xFF0000, WST6_WHITE}, {0xFF00FF, WST6_WHITE}, {0xAF5F00, WST6_WHITE}, {0xBFBFBF, WST6_WHITE},
    {0x3F3F3F, WST6_WHITE}, {0x0066FF, WST6_WHITE}, {0x66FF00, WST6_WHITE}, {0x007F7F, WST6_WHITE},
    {0xFF6600, WST6_WHITE}, {0x660066, WST6_WHITE}, {0xFFFF00, WST6_WHITE}, {0xFFFFFF, 0x000000},
};

// Data bytes a sequence type reads; a shorter sequence has no effect.
int32_t dataNeeded(uint8_t type) {
  // The counts reach the last byte the handlers read: a style takes its word from bytes 0 and 1, a
  // font its number and a tab its kind from byte 4. wst6Sequence relies on this before it indexes
  // the data.
  switch (type) {
    case WS_SEQ_COLOR:
    case WS_SEQ_SIZE: return 1;
    case WS_SEQ_STYLE: return 2;
    case WS_SEQ_FONT:
    case WS_SEQ_TAB: return 5;
    default: return 0;
  }
}

// Tab sequence sub-kinds that put a tab; "!" centres and "]" right-aligns
// the rest of the line.
bool isTabKind(int k) { return k == ' ' || k == '#' || k == '.'; }

// A byte the paragraph loop puts out as its lower seven bits and nothing
// else: a character once its top bit is dropped, but in a footer the "#"
// that stands for the page number.
bool plainText(uint8_t b) {
  int c = b & 0x7F;
  return c >= 0x20 && c <= 0x7E && !(c == '#' && wst6.inFooter);
}

// The plain text that follows in the input buffer, in one run.
void takeTextRun() {
  const uint8_t* at;
  // The count is 0 while put-back bytes wait, since those come first; the paragraph loop then
  // reads them singly.
  int32_t n = wst6BufferedBytes(&at);
  int32_t k = 0;
  while (k < n && plainText(at[k])) ++k;
  if (k == 0) return;
  wst6PutText(at, k);
  wst6TakeBuffered(k);
}

void endDocument() {
  wst6FreeStyles();
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  wst6.finished = true;
}

}  // namespace

bool wst6IsToggle(int byte) {
  for (const Toggle& t : WST6_TOGGLES)
    if (t.byte == byte) return true;
  return false;
}

bool wst6CharacterControl(int byte) {
  if (byte == WS_ALTERNATE_SIZE)
    wst6CharCommand(WST6_CHAR_ALTERNATE, 0);
  else if (wst6IsToggle(byte))
    wst6Toggle(byte);
  else
    return false;
  return true;
}

void wst6SetColor(int index) {
  // Reset before the range test, so an index outside 0 to 15 keeps the text colour but not the
  // background: 16 after 15 turns a black background white.
  wst6.chars.backColor = WST6_WHITE;
  if (index < 0 || index >= WST6_COLOURS) return;
  wst6.chars.color = WST6_COLOUR_TABLE[index].color;
  wst6.chars.backColor = WST6_COLOUR_TABLE[index].background;
}

CharProps wst6FontProps(const uint8_t* block, int32_t offset) {
  CharProps c = {};
  c.attributes = wst6.chars.attributes;
  c.color = wst6.chars.color;
  c.backColor = wst6.chars.backColor;
  c.size = static_cast<int16_t>(le16(block + offset + 2));
  // A number past the typeface table names no font: the font stays.
  uint8_t font = block[offset + 4];
  c.font = font < WST6_TYPEFACE_COUNT ? int16_t{font} : wst6.chars.font;
  return c;
}

void wst6CharCommand(int16_t type, int value) {
  switch (type) {
    case WST6_CHAR_COLOR:
      wst6SetColor(value);
      wst6RecordChange(EMIT_COLOR, wst6.chars.color);
      wst6RecordChange(EMIT_BACK_COLOR, wst6.chars.backColor);
      return;
    case WST6_CHAR_ALTERNATE: wst6.chars.size = wst6.alternateSize; break;
    case WST6_CHAR_SIZE: wst6.chars.size = value == 0 ? wst6.normalSize : wst6.alternateSize; break;
    default: return;
  }
  wst6RecordChange(EMIT_SIZE, wst6.chars.size);
}

void wst6Toggle(int byte) {
  uint32_t bit = 0;
  for (const Toggle& t : WST6_TOGGLES)
    if (t.byte == byte) bit = t.bit != 0 ? t.bit : wst6.underlineKind;
  if (bit == 0) return;
  bool styled = wst6.currentStyle != 0;
  // Under a style the on or off decision goes by the style's attributes, and the character
  // attributes are made to follow at the end. Without one, tested is the character attributes
  // themselves.
  uint32_t& tested = styled ? wst6.styleAttributes : wst6.chars.attributes;
  uint32_t onMask = byte == WS_UNDERLINE ? ATTR_UNDERLINE_KINDS : bit;
  bool off = (tested & onMask) != 0;
  if (off)
    tested &= ~bit;
  else
    tested |= bit;
  int16_t code = off ? EMIT_ATTR_OFF : EMIT_ATTR_ON;
  recEmit(code, static_cast<int32_t>(bit));
  // Recorded so that wst6ReadParagraph can replay it after applying the style again at the next
  // paragraph.
  wst6RecordChange(code, static_cast<int32_t>(bit));
  if (styled) {
    if (off)
      wst6.chars.attributes &= ~bit;
    else
      wst6.chars.attributes |= bit;
  }
}

void wst6TabSequence(int kind) {
  if (isTabKind(kind)) {
    wst6PutChar(9);
  } else if (kind == '!') {
    // Ends the paragraph in progress, so that the rest of the line becomes one of its own with the
    // new alignment; the pending flag tells the hard return to set alignment 4 again.
    wst6.endOfParagraph = true;
    wst6.para.alignment = 2;
    wst6.centrePending = true;
  } else if (kind == ']') {
    wst6.endOfParagraph = true;
    wst6.para.alignment = 3;
    wst6.rightPending = true;
  }
}

// Called with the WS_SEQUENCE byte already read. Returns 0 only when the sequence has to be read
// again inside a paragraph; 1 means it was consumed, with or without effect.
int16_t wst6Sequence(bool top) {
  int32_t p = wst6Position();
  int lo = wst6NextByte();
  int hi = wst6NextByte();
  int type = wst6NextByte();
  if (lo < 0 || hi < 0 || type < 0) return 1;  // cut short by the end of the input
  int32_t n = lo | hi << 8;
  // The length counts the type byte: 6 leaves five data bytes, and 0 or 1 leaves none.
  int32_t count = n > 1 ? n - 1 : 0;
  if (n > WST6_SEQUENCE_MAX) {
    for (int32_t i = 0; i < count; ++i)
      if (wst6NextByte() < 0) break;
    return 1;
  }
  int32_t got = 0;
  for (; got < count; ++got) {
    int b = wst6NextByte();
    if (b < 0) break;
    wst6.sequence[got] = static_cast<uint8_t>(b);
  }
  wst6.sequenceLength = got;
  const uint8_t* data = wst6.sequence;
  if (got < dataNeeded(static_cast<uint8_t>(type))) return 1;

  // The length check above guarantees data[4] for a tab. Centring and right-aligning tabs are not
  // sent back, as they set state for the paragraph to come.
  if (top && ((type == WS_SEQ_TAB && isTabKind(data[4])) || type == WS_SEQ_STYLE)) {
    // Read again inside the paragraph that starts with it.
    wst6Seek(p);
    return 0;
  }
  switch (type) {
    case WS_SEQ_COLOR: wst6CharCommand(WST6_CHAR_COLOR, data[0]); break;
    case WS_SEQ_FONT:
      wst6.chars = wst6FontProps(data, 0);
      wst6RecordChange(EMIT_FONT, wst6.chars.font);
      wst6RecordChange(EMIT_SIZE, wst6.chars.size);
      wst6EmitCharProps();
      break;
    case WS_SEQ_FOOTNOTE:
    case WS_SEQ_NOTE: wst6Note(WST6_NOTE_FOOTNOTE, n, data, got); break;
    case WS_SEQ_ENDNOTE: wst6Note(WST6_NOTE_ENDNOTE, n, data, got); break;
    case WS_SEQ_TAB: wst6TabSequence(data[4]); break;
    case WS_SEQ_STYLE:
      wst6ApplyStyle(static_cast<int16_t>(le16(data)), false);
      // Changes made under the previous style must not be replayed over the new one.
      wst6ClearChanges();
      break;
    case WS_SEQ_SIZE: wst6CharCommand(WST6_CHAR_SIZE, data[0]); break;
    default: break;
  }
  return 1;
}

int wst6ExtendedChar() {
  int x = wst6NextByte();
  if (x < 0) return -1;
  // Without the closing byte the escape alone is dropped, and the byte after it goes back to be
  // read as ordinary input.
  if (wst6PeekByte() != WS_ESCAPE_END) {
    wst6UnreadByte(x);
    return -1;
  }
  wst6NextByte();
  return chrTranslate(x, CHRSET_PC850_TO_ANSI);
}

int16_t wst6ReadParagraph() {
  int c = wst6NextByte();
  if (c < 0) {
    wst6.endMet = true;
    return 0;
  }
  wst6BeginParagraph();
  if (wst6.currentStyle != 0) {
    wst6ApplyStyle(wst6.currentStyle, true);
    wst6ReplayChanges();
  }
  // A centring tab met between paragraphs has set the flag already; left set, it would end this
  // paragraph at its first sequence.
  wst6.endOfParagraph = false;
  bool documentEnds = false;
  for (;;) {
    if (c < 0) {
      documentEnds = true;
      break;
    }
    // The soft return is told apart by its top bit, so it is tested before that bit is dropped.
    if (c != WS_SOFT_RETURN) c &= 0x7F;
    if (c >= 0x20 && c <= 0x7E) {
      if (c == '#' && wst6.inFooter) {
        // In a footer ## gives one # and a single # the page number.
        if (wst6PeekByte() == '#') {
          wst6NextByte();
          wst6PutChar('#');
        } else {
          wst6PutPageNumber();
        }
      } else {
        wst6PutChar(c);
        takeTextRun();
      }
    } else if (wst6CharacterControl(c)) {
    } else if (c == WS_CR) {
      if (wst6NextByte() == WS_LF) {
        // Without a pending tab the alignment is left alone here, so one set by a dot command is
        // not undone.
        if (wst6.centrePending || wst6.rightPending) {
          wst6.centrePending = wst6.rightPending = false;
          wst6.para.alignment = 4;
        }
        wst6PutChar(WS_CR);
        break;
      }
    } else if (c == WS_SOFT_RETURN) {
      wst6NextByte();
    } else if (c == WS_SEQUENCE) {
      wst6Sequence(false);
      if (wst6.endOfParagraph) break;
    } else if (c == WS_ESCAPE) {
      int x = wst6ExtendedChar();
      if (x >= 0) wst6PutChar(x);
    } else if (c == WS_END) {
      documentEnds = true;
      break;
    }
    c = wst6NextByte();
  }
  // Each way out of the loop comes here, so a paragraph cut off by the end of the input is closed
  // too.
  recEmit(EMIT_PARA_END);
  if (documentEnds) wst6.endMet = true;
  return documentEnds ? 0 : 1;
}

// One call converts at most one paragraph, after acting on what stands before it. The result is 0
// in either case; wst6.finished makes later calls return at once.
int16_t wst6ReadNext([[maybe_unused]] void* pointer) {
  if (wst6.finished) return 0;
  for (;;) {
    if (wst6.endMet) {
      endDocument();
      return 0;
    }
    int b = wst6NextByte();
    if (wst6CharacterControl(b)) {
    } else if (b == WS_END || b < 0) {
      endDocument();
      return 0;
    } else if (b == WS_SEQUENCE) {
      if (wst6Sequence(true)) continue;
      // wst6Sequence has gone back to just after the introducing byte, so with that byte put back
      // the paragraph starts at the whole sequence.
      wst6UnreadByte(WS_SEQUENCE);
      break;
    } else if (b == '.') {
      wst6DotCommand();
    } else if (b == WS_SOFT_RETURN) {
      wst6NextByte();
    } else {
      // The byte is not masked yet, so a toggle or point with its top bit set starts a paragraph,
      // which then drops the bit.
      wst6UnreadByte(b);
      break;
    }
  }
  if (wst6ReadParagraph() == 0) endDocument();
  wst6Progress();
  return 0;
}
