// The text loop: one paragraph of a story at a time, its properties, its
// runs and its characters. Footnotes and headers re-enter it on their own
// stories.
#include <algorithm>

#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "readers/word/common/word_chars.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

constexpr int CH_DROPPED_6 = 6;
constexpr int CH_TAB = 9;
constexpr int FIRST_PRINTED = 32;

// The run's properties before the character at pos; true when they were
// rebuilt or a piece's PRM changed them.
bool runProps(Wfw2Cursor* c, int32_t pos, bool paraStart, bool styleChanged, Wfw2Chp* out) {
  int32_t fc = wfw2FcFromPos(pos);
  int32_t piece = wfw2.complex ? wfw2.pieces.find(pos) : -1;
  // Inside the run in force nothing changes.
  if (!paraStart && fc > c->runFirst && fc < c->runLim && piece == c->runPiece) return false;
  const Wfw2Chp& styleChp = c->paraStyle.chp;
  WordFkpRun run;
  bool rebuilt = false;
  if (wfw2FindChpx(fc, &run)) {
    c->runFirst = run.fcFirst;
    c->runLim = run.fcLim;
    *out = styleChp;
    wfw2ApplyChpx(out, run.exception, run.length);
    c->runFound = true;
    c->runHadException = run.offsetByte != 0;
    rebuilt = true;
  } else {
    c->runFirst = c->runLim = fc;
    // Where no run says otherwise, the style's properties hold at the
    // paragraph's start and after a run without exception.
    if (!c->runFound || !c->runHadException || (paraStart && styleChanged)) {
      *out = styleChp;
      rebuilt = true;
    }
  }
  c->runPiece = piece;
  if (wfw2.complex) {
    wfw2.toggleBase = styleChp;
    rebuilt = wfw2ApplyPiecePrm(piece, out, nullptr, nullptr) || rebuilt;
  }
  return rebuilt;
}

void paragraphStart(Wfw2Cursor* c) {
  // Section 0 starts with the text, each later one where its table says.
  if (c->kind == STORY_MAIN && wfw2.nextSection < wfw2.sections.count() &&
      (wfw2.nextSection == 0 || c->pos == wfw2.sections.pos(wfw2.nextSection)))
    wfw2StartSection();
  Wfw2ParaEnd end = wfw2FindParaEnd(c->pos);
  Wfw2Tap scratch;
  wfw2ParagraphProps(end, &c->para, &scratch);
  const Wfw2Style* style = wfw2StyleHandle(c->para.pap.istd);
  c->paraStyle = style ? *style : wfw2.nullStyle;
  if (c->para.pap.inTable) {
    wfw2TableStructure(c);
  } else if (c->table.inTable) {
    wfw2CloseGroups(c);
  }
  recEmit(EMIT_PARA_BEGIN);
  if (c->pending == PENDING_PAGE_BREAK) {
    recEmit(EMIT_PAGE_BREAK);
    c->pending = PENDING_NONE;
  }
}

// The paragraph mark ends the paragraph, its properties kept for the next.
void paragraphMark(Wfw2Cursor* c) {
  c->paraPending = true;
  c->markChp = c->chp;
  wfw2EmitChar(CH_PARA_END);
}

// A 13 pairs with the character after it: 10 makes a paragraph mark, 7 a
// cell mark; any other takes the 13's place. A 13 with nothing after it in
// the story is a mark.
int pairMark(Wfw2Cursor* c, int32_t pos) {
  if (pos + 1 > c->last) return CH_PARA_END;
  int after = wfw2NextChar(pos + 1, c);
  if (after == CH_LINE_FEED || after == CH_CELL) {
    c->pos = pos + 2;
    return after == CH_LINE_FEED ? CH_PARA_END : CH_CELL;
  }
  if (after == CH_END_OF_DATA) return CH_PARA_END;
  c->pushback = after;
  return CH_END_OF_DATA;
}

// The next footnote reference's position, where the main story has one.
int32_t nextReference(const Wfw2Cursor& c) {
  if (c.kind != STORY_MAIN || wfw2.inNote || wfw2.nextNote >= wfw2.noteRefs.count()) return INT32_MAX;
  return wfw2.noteRefs.pos(wfw2.nextNote);
}

// Characters of text that need nothing but their run's properties: outside
// a field and before the next footnote reference.
bool plainText(const Wfw2Cursor& c, int ch, int32_t pos, int32_t reference) {
  return (ch >= FIRST_PRINTED || ch == CH_TAB) && !c.field.inside && pos < reference;
}

// After a plain character, the ones that follow it in its run (and in a
// complex document, its piece), as long as they are plain too, go out with
// it. The first other one is kept for the loop.
void plainRun(Wfw2Cursor* c, int ch) {
  wfw2EmitChar(ch);
  if (c->pushback >= 0) return;
  int32_t pos = c->pos - 1;
  int64_t runEnd = wordAdd(c->runLim, -int64_t{wfw2.fcMin});
  int64_t pieceEnd = INT64_MAX;
  if (wfw2.complex) {
    int32_t fc = wfw2.pieces.fcOf(c->runPiece, pos);
    if (fc < 0 || fc < c->runFirst) return;
    runEnd = int64_t{pos} + c->runLim - fc;
    pieceEnd = wfw2.pieces.positions[static_cast<size_t>(c->runPiece) + 1];
  }
  int64_t room = std::min({c->last + int64_t{1}, runEnd, pieceEnd, int64_t{nextReference(*c)}}) - c->pos;
  c->pos += wordEmitTextRun(wfw2.text, &c->text, room, wfw2.charset);
}

bool isFootnoteReference(Wfw2Cursor* c, int32_t pos) {
  if (c->kind != STORY_MAIN || wfw2.inNote || !wfw2.cursors[STORY_FOOTNOTE].present) return false;
  const WordPlc& refs = wfw2.noteRefs;
  while (wfw2.nextNote < refs.count() && refs.pos(wfw2.nextNote) < pos) ++wfw2.nextNote;
  return wfw2.nextNote < refs.count() && refs.pos(wfw2.nextNote) == pos;
}

}  // namespace

void wfw2EmitChar(int ch) { recEmitChar(wfw2.charset[static_cast<uint8_t>(ch)]); }

// Ends what a story left open: its cell, row and table.
void wfw2CloseGroups(Wfw2Cursor* c) {
  Wfw2TableState& t = c->table;
  if (t.cellOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
  if (t.rowOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  if (t.inTable) recEmit(EMIT_GROUP_END, GROUP_TABLE);
  t = Wfw2TableState{};
}

int32_t wfw2Paragraph(Wfw2Cursor* c) {
  c->chp = c->markChp;
  if (c->pos > c->last) return 0;
  int32_t first = c->pos;
  paragraphStart(c);
  int istd = c->para.pap.istd;
  bool styleChanged = istd != c->previousIstd;
  c->previousIstd = istd;
  wordEmitStartingProperties(240, WORD_FONT_BASE);
  recEmit(EMIT_PARA_STYLE, istd);
  c->chp = c->paraStyle.chp;
  wfw2.toggleBase = c->paraStyle.chp;
  wfw2EmitParaDiff(c->para.pap, c->paraStyle.pap, true);

  c->runFound = c->runHadException = false;
  bool paraStart = true;
  bool ended = false, rowEnded = false, cellEnded = false;
  while (!ended && c->pos <= c->last) {
    int32_t pos = c->pos;
    Wfw2Chp run = c->chp;
    if (runProps(c, pos, paraStart, styleChanged, &run)) {
      wfw2EmitCharDiff(run, c->chp);
      c->chp = run;
    } else if (c->paraPending && !styleChanged) {
      c->chp = c->markChp;
      wfw2EmitCharDiff(c->markChp, c->paraStyle.chp);
    }
    c->paraPending = false;
    paraStart = false;
    int ch = wfw2NextChar(pos, c);
    if (ch == CH_END_OF_DATA) {
      // The text ends inside the story: so does the story.
      c->pos = c->last + 1;
      break;
    }
    c->pos = pos + 1;
    if (plainText(*c, ch, pos, nextReference(*c))) {
      plainRun(c, ch);
      continue;
    }
    if (ch == CH_PARA_END && (ch = pairMark(c, pos)) == CH_END_OF_DATA) continue;
    if (ch == CH_COLUMN_BREAK) {
      if (wfw2.columnsActive) recEmit(EMIT_COLUMN_BREAK);
      continue;
    }
    if (ch == CH_FIELD_BEGIN) {
      wfw2FieldBegin(c, pos);
      continue;
    }
    if (isFootnoteReference(c, pos)) wfw2Footnote(c, pos);
    if (c->chp.attributes & CHP_SPECIAL) {
      if (ch == CH_PICTURE) {
        recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
        wfw2InlinePicture(*c);
        recEmit(EMIT_GROUP_END, GROUP_PICTURE);
        continue;
      }
      if (ch == CH_NOTE_NUMBER) continue;
    }
    if (c->field.inside && wfw2FieldChar(c, ch)) continue;
    switch (ch) {
      case CH_CELL:
        if (c->table.inTable) {
          ended = wfw2CellMark(c, &rowEnded);
          cellEnded = ended && !rowEnded;
        } else {
          wfw2EmitChar(ch);
        }
        break;
      case CH_PARA_END:
        paragraphMark(c);
        ended = true;
        break;
      case CH_LINE_BREAK: recEmit(EMIT_LINE_BREAK); break;
      // Field marks outside a field belong to no field: they are not text.
      case CH_DROPPED_6:
      case CH_OPTIONAL_HYPHEN:
      case CH_FIELD_SEPARATOR:
      case CH_FIELD_END: break;
      case CH_PAGE_BREAK:
        if (c->kind == STORY_MAIN && c->pos == wfw2.sectionEnd) {
          c->pending = PENDING_SECTION_MARK;
          paragraphMark(c);
          ended = true;
        } else {
          recEmit(EMIT_PAGE_BREAK);
        }
        break;
      case CH_NONBREAKING_HYPHEN: wfw2EmitChar('-'); break;
      default: wfw2EmitChar(ch); break;
    }
  }
  if (rowEnded) {
    recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
    c->table.rowOpen = false;
    c->table.cellIndex = 0;
  } else {
    recEmit(EMIT_PARA_END);
    if (cellEnded) {
      recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
      c->table.cellOpen = false;
    }
  }
  return c->pos - first;
}
