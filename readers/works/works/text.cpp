// The text loop: the text between two positions, a paragraph run per call,
// with the runs' properties where they begin, the footnotes at their
// references and the objects at their characters. Plain characters go out
// in runs, straight from the text window.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/works/works/works.h"

namespace {

// The window's bytes from the position on; 0 when the document has none.
int32_t windowAt(int32_t pos, const uint8_t** at) {
  if (works.windowCount < 0 || pos < works.windowStart || pos >= works.windowStart + works.windowCount) {
    works.windowStart = pos;
    works.windowCount = works.read(pos, works.window, worksDialect.window);
  }
  int32_t offset = pos - works.windowStart;
  *at = works.window + offset;
  return works.windowCount - offset;
}

// The byte at the text position, which then advances; -1 when the
// document ends before it.
int nextByte() {
  const uint8_t* at;
  if (windowAt(works.pos, &at) <= 0) return -1;
  ++works.pos;
  return *at;
}

bool noteAhead() { return works.noteCount > 0 && !works.inNote && works.noteIndex < works.noteCount; }

int32_t noteReference() { return works.textStart + works.noteRefs[static_cast<size_t>(works.noteIndex)]; }

// The footnote whose reference is at the position, read whole; the
// reference's own character is read after it.
void footnote() {
  size_t i = static_cast<size_t>(works.noteIndex);
  works.pos = works.textStart + works.noteTexts[i];
  works.textEnd = works.textStart + works.noteTexts[i + 1];
  worksLocate(&works.paras, works.pos);
  worksLocate(&works.chars, works.pos);
  works.inNote = true;
  recEmit(EMIT_GROUP_BEGIN, GROUP_ENDNOTE);
  while (worksTextLoop() == 0) {
  }
  works.pos = works.textStart + works.noteRefs[i];
  ++works.noteIndex;
  works.textEnd = works.bodyEnd;
  worksLocate(&works.paras, works.pos);
  worksLocate(&works.chars, works.pos);
  recEmit(EMIT_GROUP_END, GROUP_ENDNOTE);
  works.inNote = false;
}

// Where the plain characters from the position on must stop: at the end of
// either run, of the text, or at the next footnote reference.
int32_t plainLimit() {
  int32_t limit = std::min({worksRunEnd(works.paras), worksRunEnd(works.chars), works.textEnd});
  if (noteAhead() && noteReference() > works.pos) limit = std::min(limit, noteReference());
  return limit;
}

// Characters from 32 up, as many as follow one another before the limit.
void plainRun() {
  const uint8_t* at;
  int32_t n = std::min(windowAt(works.pos, &at), plainLimit() - works.pos);
  int32_t k = 1;
  while (k < n && at[k] >= WC_FIRST_TEXT) ++k;
  recEmitText(at, k, works.textTable);
  works.pos += k;
}

// A 13 and the byte after it, read even past the text's end.
void carriageReturn() {
  if (nextByte() == WC_LINE_BREAK)
    recEmit(EMIT_LINE_BREAK);
  else
    recEmitChar(WC_RETURN);
}

// A character below 32; true when it counts as text emitted.
bool controlChar(int c) {
  switch (c) {
    case WC_TAB: recEmitChar(WC_TAB); return true;
    case WC_RETURN: carriageReturn(); return true;
    case WC_OBJECT: worksDialect.emitObject(); return false;
    case WC_PAGE_NUMBER: worksEmitField(FIELD_PAGE_NUMBER, 0); return false;
    case WC_DATE: worksEmitField(FIELD_DATE, works.longDate ? 1 : 2); return false;
    case WC_TIME: worksEmitField(FIELD_TIME, 0); return false;
    case WC_FILE_NAME:
      if (worksDialect.fileNameField) worksEmitField(FIELD_FILE_NAME, 0);
      return false;
    case WC_LINE_BREAK: recEmit(EMIT_LINE_BREAK); return false;
    case WC_PAGE_BREAK: recEmit(EMIT_PAGE_BREAK); return false;
    default: return false;
  }
}

// The run changes before the character at the position; false when the
// runs are used up, which ends the call.
bool runsAt(bool* begun) {
  if (!worksRunValid(works.paras)) return false;
  if (works.pos >= worksRunEnd(works.paras)) {
    worksNextRun(&works.paras);
    return false;
  }
  if (works.pos == worksRunFirst(works.paras)) {
    recEmit(EMIT_PARA_BEGIN);
    worksParaFormat();
    *begun = true;
  }
  if (!worksRunValid(works.chars)) return false;
  if (works.pos >= worksRunEnd(works.chars) && !worksNextRun(&works.chars)) return false;
  if (!worksRunValid(works.chars)) return false;
  if (works.pos == worksRunFirst(works.chars)) {
    worksCharFormat();
  } else if (works.reapply) {
    worksCharFormat();
    works.reapply = false;
  }
  return true;
}

}  // namespace

int16_t worksTextLoop() {
  bool begun = false, emitted = false;
  while (works.pos < works.textEnd) {
    if (!runsAt(&begun)) break;
    if (noteAhead() && works.pos == noteReference()) {
      footnote();
      // Found again from the positions, the runs may have run out.
      if (!worksRunValid(works.paras) || !worksRunValid(works.chars)) break;
    }
    const uint8_t* at;
    if (windowAt(works.pos, &at) <= 0) rdrThrow(ERR_DAMAGED);
    if (*at >= WC_FIRST_TEXT) {
      plainRun();
      emitted = true;
      continue;
    }
    if (controlChar(nextByte())) emitted = true;
  }
  if (begun) recEmit(EMIT_PARA_END);
  return emitted ? 0 : 1;
}

void worksProgress() {
  if (rdrProgressCallback() == nullptr) return;
  int32_t span = works.bodyEnd - works.textStart;
  double done = span > 0 ? double(works.pos - works.textStart) * 100.0 / span : 100.0;
  rdrReportProgress(static_cast<int16_t>(std::clamp(done, 0.0, 100.0)));
}

int16_t worksReadNext(void* /*pointer*/) {
  worksProgress();
  if (worksTextLoop() != 0) recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  return 0;
}
