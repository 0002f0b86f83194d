// Headers and footers (the .HE and .FO lines and their continuations), the
// page-number footers of .PG and .OP, and footnotes and endnotes, whose text
// the note sequence carries. Each is read whole within the command that
// meets it, and leaves the character state as it found it.
#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

// Page kinds of EMIT_HF_PAGES.
enum : int16_t {
  HF_KIND_NONE = 0,
  HF_KIND_ALL = 1,
  HF_KIND_EVEN = 2,
  HF_KIND_ODD = 3,
  HF_KIND_EVEN_EMPTY = 4,
  HF_KIND_ODD_EMPTY = 5,
};
// .H2, .H3 and .H4 lines that follow at once continue .HE (.F2 ... .FO).
constexpr int HF_LAST_CONTINUATION = 4;

struct HfState {
  CharProps chars;
  int16_t alignment;
  bool centrePending, rightPending;
  int16_t currentStyle, paragraphStyle;
};

HfState saveHf() {
  return {wst6.chars,        wst6.para.alignment, wst6.centrePending,
          wst6.rightPending, wst6.currentStyle,   wst6.paragraphStyle};
}

// The font, size, attributes and colour come back; nothing else of the
// character state is touched by a header, footer or note.
void restoreChars(const CharProps& saved) {
  wst6.chars.font = saved.font;
  wst6.chars.size = saved.size;
  wst6.chars.attributes = saved.attributes;
  wst6.chars.color = saved.color;
}

void restoreHf(const HfState& s) {
  restoreChars(s.chars);
  wst6.para.alignment = s.alignment;
  wst6.centrePending = s.centrePending;
  wst6.rightPending = s.rightPending;
  wst6.currentStyle = s.currentStyle;
  wst6.paragraphStyle = s.paragraphStyle;
}

void plainChars() {
  wst6.chars.attributes = 0;
  wst6.chars.font = WST6_DEFAULT_FONT;
  wst6.chars.size = WST6_DEFAULT_SIZE;
}

bool isLetter(int c, char letter) { return c == letter || c == letter + ('a' - 'A'); }

// The rest of the line is empty: CR LF, or a space and CR LF, which are
// consumed; otherwise nothing is.
bool lineEnds() {
  int c = wst6NextByte();
  bool space = c == ' ';
  int n = space ? wst6NextByte() : c;
  if (n == WS_CR) {
    wst6NextByte();  // the LF
    return true;
  }
  if (space) wst6UnreadByte(n);
  wst6UnreadByte(c);
  return false;
}

// The pages from what follows the command letters: "E" or "O", and whether
// the line holds text.
int16_t pageKind() {
  int c = wst6NextByte();
  if (isLetter(c, 'E')) return lineEnds() ? HF_KIND_EVEN_EMPTY : HF_KIND_EVEN;
  if (isLetter(c, 'O')) return lineEnds() ? HF_KIND_ODD_EMPTY : HF_KIND_ODD;
  wst6UnreadByte(c);
  return lineEnds() ? HF_KIND_NONE : HF_KIND_ALL;
}

// The group's lines: the rest of the command line, then each continuation
// line that follows at once, with its text.
void hfText(Wst6HfKind kind) {
  char letter = kind == Wst6HfKind::Footer ? 'F' : 'H';
  for (int i = 2;;) {
    int c = wst6NextByte();
    if (c < 0 || c == WS_END) {
      // The document ends inside the group.
      wst6UnreadByte(c);
      return;
    }
    if ((c >= 0x20 && c <= 0x7E) || c == WS_CR) {
      wst6UnreadByte(c);
      if (wst6ReadParagraph() == 0) return;
      if (wst6.endOfParagraph) continue;
      if (i > HF_LAST_CONTINUATION) return;
      int x = wst6NextByte(), y = wst6NextByte(), z = wst6NextByte();
      if (x == '.' && isLetter(y, letter) && z == '0' + i) {
        ++i;
        int e = wst6PeekByte();
        if (isLetter(e, 'E') || isLetter(e, 'O')) wst6NextByte();
        continue;
      }
      wst6UnreadByte(z);
      wst6UnreadByte(y);
      wst6UnreadByte(x);
      return;
    }
    if (!wst6CharacterControl(c) && c == WS_SEQUENCE) wst6Sequence(false);
  }
}

int16_t noteGroup(int16_t kind) {
  if (kind == WST6_NOTE_FOOTNOTE) return wst6.noteSwap == WST6_SWAP_TO_ENDNOTES ? GROUP_ENDNOTE : GROUP_FOOTNOTE;
  return wst6.noteSwap == WST6_SWAP_TO_FOOTNOTES ? GROUP_FOOTNOTE : GROUP_ENDNOTE;
}

// Where the note's text starts in its data, given there or through a word
// it points at; -1 when that lies outside the data.
int32_t noteTextStart(const uint8_t* data, int32_t length) {
  if (length < 4) return -1;
  int32_t w = (data[2] + 256 * (data[3] & 0x7F)) - 1;
  if ((data[3] & 0x80) == 0) return 5;
  if (w - 2 < 0 || w > length) return -1;
  return w + le16(data + w - 2);
}

// A sequence inside a note's text, at data[t] (its length bytes): what it
// needs must lie inside the text.
int32_t noteSequence(int32_t t, int32_t end, const uint8_t* data) {
  if (t + 3 > end) return end;
  int32_t length = data[t] + 256 * data[t + 1];
  uint8_t type = data[t + 2];
  int32_t next = t + length + 2;
  int32_t available = (next < end ? next : end) - (t + 3);
  auto has = [&](int32_t n) { return available >= n; };
  switch (type) {
    case WS_SEQ_COLOR:
      if (has(1)) wst6CharCommand(WST6_CHAR_COLOR, data[t + 3]);
      break;
    case WS_SEQ_FONT:
      if (has(5)) {
        wst6.chars = wst6FontProps(data, t + 3);
        wst6EmitCharProps();
      }
      break;
    case WS_SEQ_TAB: wst6PutChar(9); break;
    case WS_SEQ_STYLE:
      if (has(2)) {
        wst6ApplyStyle(static_cast<int16_t>(le16(data + t + 3)), false);
        wst6ClearChanges();
      }
      break;
    case WS_SEQ_SIZE:
      if (has(1)) wst6CharCommand(WST6_CHAR_SIZE, data[t + 3]);
      break;
    default: break;
  }
  return next;
}

// One paragraph of a note's text from data[t], below end. The byte that
// ends a paragraph is consumed, so each paragraph moves on.
int32_t noteParagraph(int32_t t, int32_t end, const uint8_t* data) {
  wst6BeginParagraph();
  while (t < end) {
    uint8_t c = data[t++];
    if (c >= 0x20 && c <= 0x7E) {
      int32_t run = t;
      while (run < end && data[run] >= 0x20 && data[run] <= 0x7E) ++run;
      wst6PutText(data + t - 1, run - t + 1);
      t = run;
    } else if (wst6CharacterControl(c)) {
    } else if (c == WS_CR) {
      bool lf = t < end && data[t] == WS_LF;
      ++t;
      if (lf) {
        wst6PutChar(WS_CR);
        break;
      }
    } else if (c == WS_SEQUENCE) {
      t = noteSequence(t, end, data);
    } else if (c == WS_SOFT_RETURN) {
      ++t;
    } else if (c == WS_ESCAPE && t + 1 < end && data[t + 1] == WS_ESCAPE_END) {
      // An extended character, as in the text.
      wst6PutChar(chrTranslate(data[t], CHRSET_PC850_TO_ANSI));
      t += 2;
    } else if (c != WS_HARD_SPACE) {
      break;
    }
  }
  recEmit(EMIT_PARA_END);
  return t;
}

}  // namespace

void wst6HeaderFooter(Wst6HfKind kind) {
  HfState saved = saveHf();
  plainChars();
  wst6.para.alignment = 4;
  bool footer = kind == Wst6HfKind::Footer;
  int16_t group = footer ? GROUP_FOOTER : GROUP_HEADER;
  (footer ? wst6.inFooter : wst6.inHeader) = true;
  recEmit(EMIT_GROUP_BEGIN, group);
  int16_t pages = pageKind();
  int16_t words[2] = {pages, wst6.pageCounter};
  recEmitWords(EMIT_HF_PAGES, words);
  if (pages == HF_KIND_ALL || pages == HF_KIND_EVEN || pages == HF_KIND_ODD) hfText(kind);
  (footer ? wst6.inFooter : wst6.inHeader) = false;
  recEmit(EMIT_GROUP_END, group);
  restoreHf(saved);
  wst6.lineConsumed = true;
}

void wst6PageNumberFooter() {
  CharProps chars = wst6.chars;
  int16_t alignment = wst6.para.alignment;
  plainChars();
  wst6.para.alignment = 2;
  recEmit(EMIT_GROUP_BEGIN, GROUP_FOOTER);
  int16_t words[2] = {HF_KIND_ALL, 1};
  recEmitWords(EMIT_HF_PAGES, words);
  recEmit(EMIT_PARA_BEGIN);
  wst6EmitParaProps();
  wst6EmitCharProps();
  wst6PutPageNumber();
  recEmit(EMIT_PARA_END);
  recEmit(EMIT_GROUP_END, GROUP_FOOTER);
  wst6.chars.font = chars.font;
  wst6.chars.size = chars.size;
  wst6.chars.attributes = chars.attributes;
  wst6.para.alignment = alignment;
}

void wst6OmitPageNumber() {
  recEmit(EMIT_GROUP_BEGIN, GROUP_FOOTER);
  int16_t words[2] = {HF_KIND_NONE, 1};
  recEmitWords(EMIT_HF_PAGES, words);
  recEmit(EMIT_GROUP_END, GROUP_FOOTER);
}

void wst6NoteSwap() {
  wst6.lineConsumed = true;
  int got[3] = {-1, -1, -1};
  int c = wst6SkipSpaces();
  // The command's own line, through its LF, and nothing of the next.
  for (int i = 0; i < 3 && c >= 0; ++i) {
    got[i] = c;
    if (c == WS_LF) break;
    if (i < 2) c = wst6NextByte();
  }
  if (isLetter(got[0], 'E') && got[1] == '>' && isLetter(got[2], 'F'))
    wst6.noteSwap = WST6_SWAP_TO_FOOTNOTES;
  else if (isLetter(got[0], 'F') && got[1] == '>' && isLetter(got[2], 'E'))
    wst6.noteSwap = WST6_SWAP_TO_ENDNOTES;
  bool lfRead = got[0] == WS_LF || got[1] == WS_LF || got[2] == WS_LF;
  if (!lfRead) wst6SkipPastLf();
}

void wst6Note(int16_t kind, int32_t n, const uint8_t* data, int32_t dataLength) {
  struct {
    CharProps chars;
    int16_t currentStyle, paragraphStyle;
  } saved = {wst6.chars, wst6.currentStyle, wst6.paragraphStyle};
  wst6.chars.font = WST6_DEFAULT_FONT;
  wst6.chars.size = WST6_DEFAULT_SIZE;
  wst6.currentStyle = 0;
  if (saved.currentStyle != 0 && saved.currentStyle != wst6.paragraphStyle)
    recEmit(EMIT_CHAR_STYLE_OFF, saved.currentStyle);
  int16_t group = noteGroup(kind);
  recEmit(EMIT_GROUP_BEGIN, group);
  // The text ends before the last three data bytes; no offset in the data
  // reaches past what the sequence held.
  int32_t end = n - 4;
  if (end > dataLength) end = dataLength;
  int32_t t = noteTextStart(data, dataLength);
  if (t < 0) t = end;
  wst6.inNote = true;
  while (t < end) {
    if (data[t] == '.') {
      while (t < end && data[t] != WS_LF) ++t;
      if (t < end) ++t;
      if (t >= end) break;
    }
    t = noteParagraph(t, end, data);
  }
  recEmit(EMIT_GROUP_END, group);
  wst6.inNote = false;
  restoreChars(saved.chars);
  wst6.currentStyle = saved.currentStyle;
  wst6.paragraphStyle = saved.paragraphStyle;
  if (wst6.currentStyle != 0 && wst6.currentStyle != wst6.paragraphStyle)
    recEmit(EMIT_CHAR_STYLE_ON, wst6.currentStyle);
  else if (wst6.currentStyle == 0)
    wst6EmitCharProps();
}
