// The text loop: one paragraph of a story at a time, its properties, its
// runs and its characters. Notes and headers re-enter it on their own
// stories.
#include <algorithm>

#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_chars.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

enum : int {
  CH_UPPER_HALF = 128,  // read through the character set from here on
};
constexpr uint8_t CHARSET_OVERRIDE = 1;
constexpr int16_t SPRM_CHAR_STYLE = 80;

void charStyleSwitch(Wfw6Cursor* c, int16_t style) {
  if (style == c->charStyleOn) return;
  if (c->charStyleOn != WFW6_DEFAULT_CHAR_STYLE) recEmit(EMIT_CHAR_STYLE_OFF, c->charStyleOn);
  if (style != WFW6_DEFAULT_CHAR_STYLE) recEmit(EMIT_CHAR_STYLE_ON, style);
  c->charStyleOn = style;
}

// The run's properties before a character; true when they were rebuilt.
bool runProps(Wfw6Cursor* c, int32_t pos, bool paraStart, bool styleChanged, Wfw6Chp* out) {
  int32_t fc = wfw6FcFromPos(pos);
  int32_t piece = wfw6.complex ? wfw6.pieces.find(pos) : -1;
  // Inside the run in force nothing changes.
  if (!paraStart && fc > c->runFirst && fc < c->runLim && piece == c->runPiece) return false;
  WordFkpRun run;
  bool found = wfw6FindChpx(fc, &run);
  const Wfw6Chp& styleChp = c->paraStyle.chp;
  bool rebuilt = false;
  if (found) {
    c->runFirst = run.fcFirst;
    c->runLim = run.fcLim;
  } else {
    c->runFirst = c->runLim = fc;
  }
  c->runPiece = piece;
  // In a non-complex document runs are met in order: one counts only where
  // it starts.
  if (!wfw6.complex && found && run.fcFirst != fc) found = false;
  if (found && run.offsetByte != 0) {
    *out = styleChp;
    wfw6.toggleBase = styleChp;
    if (run.length >= 3 && run.exception[0] == SPRM_CHAR_STYLE) {
      int16_t style = static_cast<int16_t>(le16(run.exception + 1));
      WordSpan upx = wfw6CharStyleUpx(style);
      wfw6ApplySprms(upx.bytes, upx.length, out, nullptr, nullptr, nullptr);
      if (run.length > 3) {
        const Wfw6Style* s = wfw6StyleHandle(style);
        if (s == nullptr || s->kind == 0) s = wfw6StyleHandle(WFW6_DEFAULT_CHAR_STYLE);
        wfw6.toggleBase = s ? s->chp : *out;
        wfw6ApplySprms(run.exception + 3, run.length - 3, out, nullptr, nullptr, nullptr);
      } else {
        charStyleSwitch(c, style);
      }
    } else {
      wfw6ApplySprms(run.exception, run.length, out, nullptr, nullptr, nullptr);
    }
    rebuilt = true;
  } else if (found || (paraStart && styleChanged)) {
    // A run without exception, or a paragraph of another style where no
    // run starts, has the style's properties.
    *out = styleChp;
    if (!wfw6.complex) charStyleSwitch(c, WFW6_DEFAULT_CHAR_STYLE);
    rebuilt = true;
  }
  if (wfw6.complex && piece >= 0) {
    if (!rebuilt) *out = c->chp;
    wfw6.toggleBase = styleChp;
    Wfw6Chp before = *out;
    wfw6ApplyPiecePrm(piece, out, nullptr, nullptr, nullptr);
    if (out->charStyle != before.charStyle && out->charStyle != WFW6_DEFAULT_CHAR_STYLE)
      charStyleSwitch(c, out->charStyle);
    rebuilt = rebuilt || before != *out;
  }
  return rebuilt;
}

void paragraphStart(Wfw6Cursor* c) {
  if (c->kind == STORY_MAIN && wfw6.nextSection < wfw6.sections.count() &&
      c->pos == wfw6.sections.pos(wfw6.nextSection))
    wfw6SectionStart();
  Wfw6ParaEnd end = wfw6FindParaEnd(*c, c->pos);
  Wfw6Tap scratch = {};
  wfw6ParagraphProps(end, &c->para, &scratch);
  const Wfw6Style* style = wfw6StyleHandle(c->para.istd);
  c->paraStyle = style && style->kind != 0 ? *style : (wfw6StyleHandle(0) ? *wfw6StyleHandle(0) : wfw6.nullStyle);
  if (c->para.pap.inTable) {
    wfw6TableStructure(c);
  } else if (c->table.inTable) {
    wfw6CloseGroups(c);
  }
  recEmit(EMIT_PARA_BEGIN);
  if (c->pending == PENDING_PAGE_BREAK) {
    recEmit(EMIT_PAGE_BREAK);
    c->pending = PENDING_NONE;
  }
}

// The character set a byte of 128 or more is read in, or -1 when it is dropped.
int charsetOf(const Wfw6Chp& chp) {
  bool windows = wfw6.environment == WFW6_ENV_WINDOWS && wfw6.charset == WFW6_CHARSET_ANSI;
  bool mac = wfw6.environment == WFW6_ENV_MAC && wfw6.charset == WFW6_CHARSET_MAC;
  if (windows)
    return chp.charsetFlag == CHARSET_OVERRIDE && chp.charset == WFW6_CHARSET_MAC ? CHRSET_MAC_TO_ANSI : CHRSET_ANSI;
  if (mac)
    return chp.charsetFlag == CHARSET_OVERRIDE && chp.charset == WFW6_CHARSET_ANSI ? CHRSET_ANSI : CHRSET_MAC_TO_ANSI;
  return -1;
}

// The text table of a character set charsetOf chose.
const uint8_t* textTable(int set) { return set == CHRSET_MAC_TO_ANSI ? wfw6.macText : wfw6.ansiText; }

void makeTextTable(int set, uint8_t (&table)[CHRSET_TABLE_SIZE]) {
  chrByteTable(set, table);
  for (int b = 0; b < CH_UPPER_HALF; ++b) table[b] = static_cast<uint8_t>(b);
}

// The characters after the one at pos that the buffer holds and that are
// plain text, in one run: no code but tabs, none of the upper half when the
// character set drops it, inside the character run and the piece in force,
// before the next note reference and within what the cursor reads. Outside
// a field nothing else is looked at per character, so what the character at
// pos set up holds for them all.
void takeTextRun(Wfw6Cursor* c, int32_t pos) {
  if (c->fieldDepth > 0) return;
  int32_t fc = wfw6.complex ? wfw6.pieces.fcOf(c->runPiece, pos) : wordAdd(pos, wfw6.fcMin);
  if (fc < 0 || fc < c->runFirst) return;
  int64_t room = std::min<int64_t>(int64_t{c->runLim} - fc, int64_t{c->last} - pos + 1) - 1;
  if (wfw6.complex) room = std::min<int64_t>(room, int64_t{wfw6.pieces.positions[size_t(c->runPiece) + 1]} - pos - 1);
  if (c->kind == STORY_MAIN && wfw6.notesPresent)
    room = std::min<int64_t>(room, int64_t{wfw6NextNoteReference(pos)} - pos - 1);
  int set = charsetOf(c->chp);
  int32_t n = wordEmitTextRun(wfw6Text(), &c->text, room, set >= 0 ? textTable(set) : nullptr);
  c->pos += n;
  wfw6.charsRead += static_cast<uint32_t>(n);
}

}  // namespace

void wfw6EmitText(Wfw6Cursor* c, int ch) {
  if (ch < CH_UPPER_HALF) {
    recEmitChar(static_cast<int16_t>(ch));
    return;
  }
  int set = charsetOf(c->chp);
  if (set >= 0) recEmitChar(textTable(set)[ch]);
}

void wfw6StartText() {
  makeTextTable(CHRSET_ANSI, wfw6.ansiText);
  makeTextTable(CHRSET_MAC_TO_ANSI, wfw6.macText);
  for (Wfw6Cursor& c : wfw6.cursors) {
    if (!c.present) continue;
    wfw6PositionCursor(&c, c.pos);
    c.charStyleOn = WFW6_DEFAULT_CHAR_STYLE;
  }
}

// Ends what a story left open: its cell, row and table.
void wfw6CloseGroups(Wfw6Cursor* c) {
  Wfw6TableState& t = c->table;
  if (t.cellOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
  if (t.rowOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  if (t.inTable) recEmit(EMIT_GROUP_END, GROUP_TABLE);
  t = Wfw6TableState{};
}

int32_t wfw6Paragraph(Wfw6Cursor* c) {
  c->chp = c->markChp;
  if (c->pos > c->last) return 0;
  int32_t first = c->pos;
  paragraphStart(c);
  bool styleChanged = c->para.istd != c->previousIstd;
  c->previousIstd = c->para.istd;
  wordEmitStartingProperties(240, WFW6_FONT_BASE);
  recEmit(EMIT_PARA_STYLE, c->para.istd);
  c->chp = c->paraStyle.chp;
  wfw6.toggleBase = c->paraStyle.chp;
  wfw6EmitParaDiff(c->para, c->paraStyle, true);

  bool paraStart = true;
  bool ended = false;
  bool rowEnded = false, cellEnded = false;
  while (!ended && c->pos <= c->last) {
    int32_t pos = c->pos;
    Wfw6Chp run = c->chp;
    if (runProps(c, pos, paraStart, styleChanged, &run)) {
      wfw6EmitCharDiff(run, c->chp);
      c->chp = run;
    } else if (paraStart && !styleChanged) {
      wfw6EmitCharDiff(c->markChp, c->paraStyle.chp);
      c->chp = c->markChp;
    }
    paraStart = false;
    int ch = wfw6NextChar(pos, c);
    if (ch == CH_END_OF_DATA) {
      // The data ends inside the story: so does the story.
      c->pos = c->last + 1;
      break;
    }
    ++wfw6.charsRead;
    c->pos = pos + 1;
    if (ch == CH_COLUMN_BREAK) {
      if (wfw6.sep.columnsMinusOne > 0) recEmit(EMIT_COLUMN_BREAK);
      continue;
    }
    if ((ch == CH_FIELD_BEGIN || c->fieldDepth > 0) && wfw6FieldChar(c, ch, pos)) continue;
    if (c->kind == STORY_MAIN && wfw6.notesPresent) wfw6NoteReference(c, pos);
    bool special = (c->chp.attributes & CHP_SPECIAL) != 0 || c->chp.special != 0;
    // Inside a field only a kept result (a table of contents, a picture
    // field's picture) shows.
    if (c->fieldDepth > 0 && !wfw6FieldShows(*c)) continue;
    if (special && ch == CH_PICTURE) {
      wfw6InlinePicture(c, pos);
      continue;
    }
    if (special && ch == CH_NOTE_NUMBER) continue;
    switch (ch) {
      case CH_CELL:
        if (c->table.inTable) {
          ended = wfw6CellMark(c, &rowEnded);
          cellEnded = ended && !rowEnded;
        } else {
          recEmitChar(static_cast<int16_t>(ch));
        }
        break;
      case 6:
      case 8:
      case CH_FIELD_END:
      case CH_OPTIONAL_HYPHEN: break;
      case CH_LINE_BREAK: recEmit(EMIT_LINE_BREAK); break;
      case CH_NONBREAKING_HYPHEN: recEmitChar('-'); break;
      case CH_PAGE_BREAK:
        if (c->kind == STORY_MAIN && c->pos == wfw6.sectionEnd) {
          c->pending = PENDING_SECTION_MARK;
          c->paraPending = true;
          c->markChp = c->chp;
          recEmitChar(CH_PARA_END);
          ended = true;
        } else {
          recEmit(EMIT_PAGE_BREAK);
        }
        break;
      case CH_PARA_END:
        c->paraPending = true;
        c->markChp = c->chp;
        recEmitChar(CH_PARA_END);
        ended = true;
        break;
      default:
        wfw6EmitText(c, ch);
        takeTextRun(c, pos);
        break;
    }
  }
  if (rowEnded) {
    recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
    c->table.rowOpen = false;
    c->table.cellIndex = 0;
    c->table.cell = 0;
  } else {
    recEmit(EMIT_PARA_END);
    if (cellEnded) recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
  }
  return c->pos - first;
}
