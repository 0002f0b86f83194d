// Text streams: the five tables at a stream's start (text length, pieces,
// format runs, ruler runs, object runs), and the paragraph loop that turns
// the pieces' characters into paragraphs with their properties, character
// styles and objects.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mwp1r/mwp1r.h"

namespace {

constexpr int PIECE_ENTRY = 6;
constexpr int RUN_ENTRY = 6;
constexpr int OBJECT_ENTRY = 10;

void readPieces(MwpStream* s) {
  // The pieces are parts of the file: together they hold no more characters
  // than it does. A piece outside the file is found missing when it is
  // read; one that runs past the end is cut there.
  int64_t total = 0;
  mwp1StreamEntries(s, PIECE_ENTRY, [&](const uint8_t* e, int32_t) {
    int64_t offset = mwp1BlockOffset(static_cast<int32_t>(be32(e)));
    int32_t characters = be16(e + 4);
    if (offset < 0 || offset >= mwp1.fileSize) {
      s->pieces.push_back({-1, characters});
      return;
    }
    characters = static_cast<int32_t>(std::min<int64_t>(characters, mwp1.fileSize - offset));
    total += characters;
    if (total > mwp1.fileSize) rdrThrow(ERR_DAMAGED);
    s->pieces.push_back({static_cast<int32_t>(offset), characters});
  });
}

void readRuns(MwpStream* s) {
  mwp1StreamEntries(s, RUN_ENTRY, [&](const uint8_t* e, int32_t) {
    s->formatRuns.push_back({static_cast<int16_t>(be16(e)), static_cast<int32_t>(be32(e + 2))});
  });
  mwp1StreamEntries(s, RUN_ENTRY,
                    [&](const uint8_t* e, int32_t) { s->rulerRuns.push_back(static_cast<int16_t>(be16(e))); });
  mwp1StreamEntries(s, OBJECT_ENTRY, [&](const uint8_t* e, int32_t) {
    s->objectRuns.push_back({e[0], static_cast<int32_t>(be32(e + 6))});
  });
}

// ---- Character styles and formats ----

void styleOn(int16_t style) {
  int32_t id = style + mwp1.paraStyleCount;
  if (mwp1CharStyleUsed(id)) recEmit(EMIT_CHAR_STYLE_ON, id);
}

void styleOff(int16_t style) {
  int32_t id = style + mwp1.paraStyleCount;
  if (mwp1CharStyleUsed(id)) recEmit(EMIT_CHAR_STYLE_OFF, id);
}

// At a paragraph's first character: its style and properties again.
void reapply(MwpStream* s) {
  if (!s->reapply) return;
  if (s->charStyleOpen && s->charStyle != -1) styleOn(s->charStyle);
  s->reapply = false;
  if (s->format >= 0) mwp1ApplyCharFormat(mwp1.formats[size_t(s->format)].chars);
}

// Makes the format run of the next character current: the characters the
// run still covers, which keep the format in force when the runs are used
// up or name a format that is not there.
int32_t formatRunLeft(MwpStream* s) {
  if (s->runRead < s->runLength || s->formatsExhausted) {
    reapply(s);
    return s->formatsExhausted ? INT32_MAX : s->runLength - s->runRead;
  }
  const std::vector<MwpFormatRun>& runs = s->formatRuns;
  while (s->formatRunIndex < runs.size() && runs[s->formatRunIndex].length <= 0) ++s->formatRunIndex;
  if (s->formatRunIndex >= runs.size()) {
    s->formatsExhausted = true;
    reapply(s);
    return INT32_MAX;
  }
  const MwpFormatRun& run = runs[s->formatRunIndex++];
  s->runLength = run.length;
  s->runRead = 0;
  if (run.format < 0 || size_t(run.format) >= mwp1.formats.size()) {
    reapply(s);
    return s->runLength;
  }
  int16_t next = mwp1.formats[size_t(run.format)].styleNumber;
  int16_t current = s->charStyle;
  if (next == current) {
    if (s->reapply && s->charStyleOpen && next != -1) styleOn(next);
  } else if (next == -1) {
    if (s->charStyleOpen && !s->reapply) styleOff(current);
    s->charStyleOpen = false;
    s->charStyle = -1;
  } else {
    if (s->charStyleOpen && !s->reapply) styleOff(current);
    s->charStyle = next;
    styleOn(next);
    s->charStyleOpen = true;
  }
  s->format = run.format;
  mwp1ApplyCharFormat(mwp1.formats[size_t(run.format)].chars);
  s->reapply = false;
  return s->runLength;
}

// ---- Paragraphs ----

void openParagraph(MwpStream* s) {
  s->paraOpen = true;
  recEmit(EMIT_PARA_BEGIN);
  size_t index = 0;
  if (s->paragraphIndex < s->rulerRuns.size()) {
    int16_t r = s->rulerRuns[s->paragraphIndex];
    if (r >= 0 && size_t(r) < mwp1.rulers.size()) index = size_t(r);
  }
  mwp1DefaultProps();
  if (index < mwp1.rulers.size()) {
    const MwpRuler& ruler = mwp1.rulers[index];
    if (ruler.paraStyle != -1) {
      s->paraStyle = ruler.paraStyle;
      recEmit(EMIT_PARA_STYLE, ruler.paraStyle);
    }
    mwp1ApplyRuler(ruler);
  }
  s->reapply = true;
}

bool hasOwnMeaning(uint8_t c) {
  switch (c) {
    case MWP1_CH_OBJECT:
    case MWP1_CH_BELL_BREAK:
    case MWP1_CH_LINE_BREAK:
    case MWP1_CH_COLUMN_BREAK:
    case MWP1_CH_PAGE_BREAK:
    case MWP1_CH_RETURN:
    case MWP1_CH_SECTION_BREAK: return true;
    default: return false;
  }
}

// Character 14: the next section starts; a new-page section after a page
// break, which also ends the paragraph loop. In the last section there is
// nothing to start.
bool sectionBreak(MwpStream* s) {
  mwp1ParagraphEnd(s, false);
  size_t next = size_t(mwp1.sectionIndex) + 1;
  if (next >= mwp1.sections.size()) return false;
  bool newPage = mwp1.sections[next].startKind == MWP1_START_NEW_PAGE;
  if (newPage) recEmit(EMIT_PAGE_BREAK);
  ++mwp1.sectionIndex;
  mwp1StartSection();
  return newPage;
}

// One character with a meaning of its own; true when the paragraph loop
// stops after it.
bool meaningfulChar(uint8_t c, MwpStream* s) {
  switch (c) {
    case MWP1_CH_OBJECT: mwp1ObjectChar(s); return false;
    case MWP1_CH_BELL_BREAK:
    case MWP1_CH_LINE_BREAK: recEmit(EMIT_LINE_BREAK); return false;
    case MWP1_CH_COLUMN_BREAK:
      mwp1ParagraphEnd(s, false);
      recEmit(EMIT_COLUMN_BREAK);
      return true;
    case MWP1_CH_PAGE_BREAK:
      mwp1ParagraphEnd(s, false);
      recEmit(EMIT_PAGE_BREAK);
      return true;
    case MWP1_CH_RETURN: mwp1ParagraphEnd(s, true); return true;
    case MWP1_CH_SECTION_BREAK: return sectionBreak(s);
    default: return false;
  }
}

// The characters of the current piece until the paragraph loop stops
// (true) or the piece is used up (false); plain characters go out in runs.
bool paragraphChars(MwpStream* s) {
  const MwpPiece& piece = s->pieces[s->pieceIndex];
  while (s->pieceRead < piece.length) {
    if (!s->paraOpen) openParagraph(s);
    int32_t runLeft = formatRunLeft(s);
    if (s->textPos >= s->textEnd && !mwp1FillText(s)) rdrThrow(ERR_EOF);
    int32_t span = std::min({s->textEnd - s->textPos, runLeft, piece.length - s->pieceRead});
    const uint8_t* text = s->text + s->textPos;
    int32_t plain = 0;
    while (plain < span && !hasOwnMeaning(text[plain])) ++plain;
    int32_t taken = plain < span ? plain + 1 : plain;
    s->textPos += taken;
    s->pieceRead += taken;
    s->runRead += taken;
    if (s->main) mwp1.progressDone += taken;
    if (plain > 0) {
      mwp1EmitText(text, plain);
      s->lastChar = text[plain - 1];
    }
    if (plain < span) {
      uint8_t c = text[plain];
      s->lastChar = c;
      if (meaningfulChar(c, s)) return true;
    }
  }
  return false;
}

}  // namespace

void mwp1StreamInit(MwpStream* s) { *s = MwpStream{}; }

void mwp1StreamStart(int32_t block, MwpStream* s) { mwp1StreamSeek(mwp1BlockOffset(block), s); }

void mwp1StreamReadTables(MwpStream* s) {
  s->textLength = static_cast<int32_t>(mwp1StreamLong(s));
  readPieces(s);
  readRuns(s);
}

bool mwp1StreamDone(const MwpStream& s) { return s.pieceIndex >= s.pieces.size(); }

void mwp1CloseCharStyle(MwpStream* s) {
  // The style stays marked open: the next paragraph opens it again.
  if (s->charStyleOpen && s->charStyle != -1) styleOff(s->charStyle);
}

void mwp1ParagraphEnd(MwpStream* s, bool withReturn) {
  if (withReturn) mwp1EmitChar(MWP1_CH_RETURN);
  s->paraOpen = false;
  mwp1CloseCharStyle(s);
  recEmit(EMIT_PARA_END);
  ++s->paragraphIndex;
  mwp1FlushPending(s);
}

void mwp1StreamParagraph(MwpStream* s) {
  bool stop = false;
  while (!stop && !mwp1StreamDone(*s)) {
    if (s->needPiece) {
      s->pieceRead = 0;
      s->pieceFetched = 0;
      s->textPos = s->textEnd = 0;
      s->needPiece = false;
    }
    stop = paragraphChars(s);
    if (s->pieceRead >= s->pieces[s->pieceIndex].length) {
      ++s->pieceIndex;
      s->needPiece = true;
    }
  }
  if (!mwp1StreamDone(*s)) return;
  if (s->paraOpen) {
    if (s->main || s->endsWithReturn) mwp1EmitChar(MWP1_CH_RETURN);
    s->paraOpen = false;
    mwp1CloseCharStyle(s);
    recEmit(EMIT_PARA_END);
  }
  mwp1FlushPending(s);
  s->pieces.clear();
  s->formatRuns.clear();
  s->rulerRuns.clear();
  s->objectRuns.clear();
}

void mwp1StreamFree(MwpStream* s) {
  s->pendingFrames.clear();
  s->pendingTables.clear();
  s->anchorOrder.clear();
}

bool mwp1StreamRoom() { return mwp1.streamDepth < MWP1_MAX_NESTED_STREAMS; }

bool mwp1EnterStream() {
  if (!mwp1StreamRoom()) return false;
  ++mwp1.streamDepth;
  return true;
}

void mwp1LeaveStream() { --mwp1.streamDepth; }

void mwp1EmitStream(int32_t block, bool endsWithReturn) {
  MwpNested nested;
  if (!nested.entered()) return;
  MwpStream s;
  mwp1StreamInit(&s);
  s.endsWithReturn = endsWithReturn;
  mwp1StreamStart(block, &s);
  mwp1StreamReadTables(&s);
  while (!mwp1StreamDone(s)) mwp1StreamParagraph(&s);
  mwp1StreamFree(&s);
}
