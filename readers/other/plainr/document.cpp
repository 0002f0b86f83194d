// The convert command: progress, then one line as one paragraph.
#include <array>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/other/plainr/plainr.h"

namespace {

constexpr int PLAIN_TAB_COUNT = 12;
constexpr int16_t PLAIN_TAB_STEP = 720;  // half an inch

// Courier 10 points, plain, black.
constexpr CharProps PLAIN_CHARS = {0, 200, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t PLAIN_BACK_COLOR = 0x00FFFFFF;
// Left-aligned single lines of 12 points with a left tab every half inch.
constexpr ParaProps plainParaTemplate() {
  ParaProps p{};
  p.alignment = ALIGN_LEFT;
  p.lineHeight = 240;
  p.lineSpacing = 1000;
  p.tabCount = PLAIN_TAB_COUNT;
  for (int i = 0; i < PLAIN_TAB_COUNT; ++i)
    p.tabs[i] = TabStop{static_cast<int16_t>(PLAIN_TAB_STEP * (i + 1)), TAB_LEFT, 0, 0};
  return p;
}
constexpr ParaProps PLAIN_PARA = plainParaTemplate();
// The attributes a plain paragraph clears.
constexpr int32_t PLAIN_ATTR_CLEAR = 0x0000FFFF;

// The record writer carries a paragraph's properties to the next, and its
// character properties too: after the first paragraph every one begins in
// the fixed format already, and sending it again would change nothing in
// the records.
void paraBegin(PlainState& s) {
  recEmit(EMIT_PARA_BEGIN);
  s.para = PLAIN_PARA;
  s.paraOpen = 1;
  if (s.formatSent != 0) return;
  s.formatSent = 1;
  const ParaProps& p = s.para;
  recEmit(EMIT_ALIGN, p.alignment);
  recEmit(EMIT_FIRST_INDENT, p.firstIndent);
  recEmit(EMIT_LEFT_INDENT, p.leftIndent);
  recEmit(EMIT_RIGHT_INDENT, p.rightIndent);
  recEmit(EMIT_LINE_HEIGHT, p.lineHeight);
  recEmit(EMIT_LINE_SPACING, p.lineSpacing);
  recEmitStruct(EMIT_BORDERS, &p.borders);
  recEmit(EMIT_TABS_CLEAR);
  for (int i = 0; i < p.tabCount; ++i)
    recEmitTab(p.tabs[i].position, p.tabs[i].kind, p.tabs[i].alignChar, p.tabs[i].leader);
  recEmit(EMIT_SIZE, s.chars.size);
  recEmit(EMIT_FONT, s.chars.font);
  recEmit(EMIT_ATTR_OFF, PLAIN_ATTR_CLEAR);
  recEmit(EMIT_COLOR, s.chars.color);
  recEmit(EMIT_BACK_COLOR, PLAIN_BACK_COLOR);
}

// Bytes taken against the source's size. An empty source (or one whose size
// could not be read) is all read at once; a source that grew while being
// read stops at 100.
int16_t progressPercent(const PlainState& s) {
  if (s.sourceSize <= 0) return 100;
  double percent = double(s.consumed) * 100.0 / double(s.sourceSize);
  if (percent <= 0) return 0;
  if (percent >= 100) return 100;
  return static_cast<int16_t>(percent);
}

}  // namespace

void plainEmitLine(const PlainLine& line) {
  if (line.length <= 0) return;
  PlainState& s = plainState();
  if (s.paraOpen != 0) {
    recEmit(EMIT_PARA_END);
    s.paraOpen = 0;
  }
  paraBegin(s);
  // Runs of text between the bytes that are not text (the line reader
  // leaves no line feed in a line, but one would be skipped), each through
  // the byte table in one call.
  const uint8_t* text = line.text;
  int length = line.length;
  for (int i = 0; i < length;) {
    int run = i + plainBytesBefore(text + i, length - i, PLAIN_FF, PLAIN_LF);
    if (run > i) recEmitText(text + i, run - i, s.textTable);
    if (run == length) break;
    if (text[run] == PLAIN_FF) recEmit(EMIT_PAGE_BREAK);
    i = run + 1;
  }
  recEmit(EMIT_PARA_END);
  s.paraOpen = 0;
}

int16_t plainReadNext(void*) {
  PlainState& s = plainState();
  s.chars = PLAIN_CHARS;
  if (rdrProgressCallback() != nullptr) rdrReportProgress(progressPercent(s));
  if (s.endOfInput != 0 && s.pushCount == 0) {
    recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
    return 0;
  }
  PlainLine line;
  plainReadLine(&line);
  // Nothing read: the input ended right at a line end; the next call ends
  // the document.
  plainEmitLine(line);
  return 0;
}
