// The text loop: one paragraph of a story at a time, its properties, its
// runs and its characters. Notes and headers re-enter it on their own
// stories.
#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

enum : int {
  CH_PICTURE = 1,
  CH_NOTE_MARK = 5,
  CH_HIDDEN_MARK = 6,
  CH_CELL = 7,
  CH_LINE_BREAK = 11,
  CH_PAGE_BREAK = 12,
  CH_PARA_END = 13,
  CH_NONBREAKING_HYPHEN = 30,
  CH_OPTIONAL_HYPHEN = 31,
};
constexpr int CH_END_OF_DATA = -1;
constexpr int CH_FIRST_UPPER = 128;  // from here on a Macintosh character is translated

// Where a paragraph's reading ended.
enum class End { Story, Mark, Cell, Row };

// Special characters (with the CHP's special bit) that stand for a field.
bool isFieldCharacter(int ch) {
  switch (ch) {
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
    case 11:
    case 29: return true;
    default: return false;
  }
}
// Special characters shown as a blank.
bool isBlankCharacter(int ch) { return ch == 12 || (ch >= 14 && ch <= 21); }

// The run's properties before the character at pos, into run; true when
// they changed. Inside the run found last nothing changes; a run counts
// only where it starts (non-complex documents), or by range at the first
// character of a paragraph of another style.
bool runProps(Mwd4Cursor* c, int32_t pos, bool paraStart, bool styleChange, const Mwd4Chp& styleChp, Mwd4Chp* run) {
  int32_t fc = mwd4PosToFc(pos);
  int32_t piece = mwd4.complex ? mwd4.pieces.find(pos) : -1;
  bool inside = mwd4.complex ? fc >= c->runFirst : fc > c->runFirst;
  if (!paraStart && piece == c->runPiece && inside && fc < c->runLim) return false;
  WordFkpRun found;
  int r = mwd4FindChpx(fc, styleChange, &found);
  c->runFirst = found.fcFirst;
  c->runLim = found.fcLim;
  c->runPiece = piece;
  bool changed = false;
  *run = c->chp;
  if (r >= 0) {
    *run = styleChp;
    if (r > 0) mwd4ApplyChpx(run, found.exception, found.length);
    changed = true;
  }
  if (piece >= 0) {
    Mwd4Chp before = *run;
    mwd4ApplyPiecePrm(piece, run, nullptr, nullptr, nullptr);
    changed = changed || !(before == *run);
  }
  return changed;
}

void endParagraphMark(Mwd4Cursor* c) {
  c->paraEnded = true;
  c->savedChp = c->chp;
}

// A section starts at the paragraph that begins at its first position (or
// has passed it).
void beginSections(Mwd4Cursor* c) {
  while (mwd4.nextSection < mwd4.sections.count() && mwd4.sections.pos(mwd4.nextSection) <= c->pos) mwd4BeginSection(c);
}

// A page break mid-paragraph; at the section's end it is the section mark,
// which ends the paragraph.
bool pageBreak(Mwd4Cursor* c) {
  bool sectionMark = c->kind == STORY_MAIN && c->pos == mwd4.sectionEnd;
  if (sectionMark) {
    c->pendingBreak = true;
    endParagraphMark(c);
    recEmitChar(CH_PARA_END);
    return true;
  }
  recEmit(mwd4.sep.columnsMinusOne > 0 ? EMIT_COLUMN_BREAK : EMIT_PAGE_BREAK);
  return false;
}

// The characters of the paragraph up to its end.
End readCharacters(Mwd4Cursor* c, bool styleChange, const Mwd4Style& style, bool* paraOpen) {
  bool paraStart = true;
  while (c->pos <= c->last) {
    int32_t pos = c->pos;
    Mwd4Chp run;
    if (runProps(c, pos, paraStart, styleChange, style.chp, &run)) {
      mwd4EmitCharDiff(run, c->chp);
      c->chp = run;
    } else if (c->paraEnded && !styleChange) {
      // A run that crosses the last paragraph mark goes on here.
      mwd4EmitCharDiff(c->savedChp, style.chp);
      c->chp = c->savedChp;
    }
    paraStart = styleChange = c->paraEnded = false;
    int ch = mwd4NextChar(pos, c);
    if (ch == CH_END_OF_DATA) {
      c->pos = c->last + 1;
      return End::Story;
    }
    c->pos = pos + 1;
    if (c->kind == STORY_MAIN && !mwd4.noteRefs.empty()) mwd4EmitNote(pos);
    // An auto-numbered reference mark stands neither in the text nor at the
    // start of its note.
    if (mwd4.autoReference && mwd4.superscript && (mwd4.noteSeen || !mwd4.noteReading)) continue;
    if (c->chp.attributes & CHP_SPECIAL) {
      if (ch == CH_PICTURE) {
        mwd4InlinePicture(c);
        continue;
      }
      if (ch == CH_NOTE_MARK) continue;
      if (isFieldCharacter(ch)) {
        mwd4EmitField(ch);
        continue;
      }
      if (isBlankCharacter(ch)) {
        mwd4EmitText(' ');
        continue;
      }
    }
    switch (ch) {
      case CH_CELL:
        if (!c->table.open) {
          mwd4EmitText(ch);
          break;
        }
        switch (mwd4CellMark(c)) {
          case Mwd4CellMark::Dropped: break;
          case Mwd4CellMark::ReadOn: *paraOpen = false; break;
          case Mwd4CellMark::ParagraphEnds: endParagraphMark(c); return End::Cell;
          case Mwd4CellMark::RowEnds: endParagraphMark(c); return End::Row;
          case Mwd4CellMark::Character: mwd4EmitText(ch); break;
        }
        break;
      case CH_PARA_END:
        endParagraphMark(c);
        recEmitChar(CH_PARA_END);
        return End::Mark;
      case CH_LINE_BREAK: recEmit(EMIT_LINE_BREAK); break;
      case CH_HIDDEN_MARK:
      case CH_OPTIONAL_HYPHEN: break;
      case CH_PAGE_BREAK:
        if (pageBreak(c)) return End::Mark;
        break;
      case CH_NONBREAKING_HYPHEN: mwd4EmitText('-'); break;
      default: mwd4EmitText(ch); break;
    }
  }
  return End::Story;
}

}  // namespace

void mwd4EmitText(int ch) {
  if (ch >= CH_FIRST_UPPER) ch = static_cast<int>(chrTranslate(ch, CHRSET_MAC_TO_ANSI));
  recEmitChar(static_cast<int16_t>(ch));
}

void mwd4EmitField(int ch) {
  FieldHeader field = {FIELD_PAGE_NUMBER, 1, 0};
  switch (ch) {
    case 2: {
      uint8_t format = mwd4.pageNumberFormat;
      field = {FIELD_PAGE_NUMBER, static_cast<int16_t>(format >= 1 && format <= 4 ? format + 1 : 1), 0};
      break;
    }
    case 3: field = {FIELD_DATE, 4, 0}; break;
    case 4: field = {FIELD_TIME, 3, 0}; break;
    case 9: field = {FIELD_DATE, 1, 0}; break;
    case 10:
    case 29: field = {FIELD_DATE, 2, 0}; break;
    case 11: field = {FIELD_TIME, 1, 0}; break;
    default: return;
  }
  recEmitField(&field, nullptr);
}

int32_t mwd4Paragraph(Mwd4Cursor* c) {
  c->chp = c->savedChp;
  if (c->pos > c->last) return 0;
  int32_t first = c->pos;
  if (c->kind == STORY_MAIN) beginSections(c);
  Mwd4ParaRun para = mwd4FindPapx(*c, c->pos);
  int32_t code = para.found && para.papx.length >= 1 ? para.papx.exception[0] : 0;
  if (!mwd4StyleExists(code)) code = 0;
  const Mwd4Style& style = mwd4StyleHandle(code);
  Mwd4Pap pap = style.pap;
  Mwd4Tap scratch;
  mwd4ParagraphProps(para, &pap, &scratch);
  mwd4TableStructure(c, pap);
  recEmit(EMIT_PARA_BEGIN);
  bool styleChange = code != c->previousStyle;
  c->previousStyle = static_cast<int16_t>(code);
  recEmit(EMIT_ALIGN, 1);
  recEmit(EMIT_LINE_HEIGHT, 240);
  recEmit(EMIT_ATTR_OFF, -1);
  recEmit(EMIT_SIZE, 240);
  recEmit(EMIT_FONT, 3);
  recEmit(EMIT_PARA_STYLE, code);
  c->chp = style.chp;
  mwd4.paraStyleChp = style.chp;
  // The section mark's paragraph carries the section's properties, not its own.
  if (c->kind != STORY_MAIN || c->pos != mwd4.sectionEnd - 1) mwd4EmitParaDiff(pap, style.pap, Mwd4DiffFor::Paragraph);
  bool paraOpen = true;
  End end = readCharacters(c, styleChange, style, &paraOpen);
  if (end == End::Row) {
    // The row's last cell closed its paragraph already.
    if (paraOpen) recEmit(EMIT_PARA_END);
    recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  } else {
    if (paraOpen) recEmit(EMIT_PARA_END);
    if (end == End::Cell) {
      recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
      c->table.cellOpen = false;
    }
  }
  return c->pos - first;
}
