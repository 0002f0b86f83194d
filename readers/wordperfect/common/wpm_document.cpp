// The document loop: every byte of the document area is a character or a
// function code. A convert step reads until a paragraph has ended; codes
// that change properties emit their change as they are met.
#include <algorithm>
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wp_progress.h"
#include "readers/wordperfect/common/wpm_reader.h"

namespace {

constexpr uint8_t TEXT_FIRST = 0x20;
constexpr uint8_t TEXT_LAST = 0x7E;
constexpr int16_t CHAR_SPACE = 32;
constexpr int16_t CHAR_HYPHEN = 45;
constexpr int16_t CHAR_HARD_SPACE = 31;

// Single-byte codes.
enum : int {
  CODE_HARD_RETURN = 0x80,
  CODE_HARD_PAGE = 0x81,
  CODE_TAB_A = 0x82,
  CODE_TAB_B = 0x83,
  CODE_SOFT_RETURN = 0x8C,
  CODE_HARD_HYPHEN = 0x96,
  CODE_HARD_SPACE = 0xA0,
  CODE_PAGE_NUMBER = 0xA1,
  CODE_IGNORED_A = 0xAA,
  CODE_IGNORED_B = 0xAB,
};

// End-of-line subfunctions.
enum : int {
  EOL_SOFT = 0,
  EOL_SOFT_PAGE = 1,
  EOL_HARD = 2,
  EOL_HARD_SOFT_PAGE = 3,
  EOL_HARD_PAGE = 7,
  EOL_COLUMN = 8,
  EOL_COLUMN_SOFT_PAGE = 9,
  EOL_HARD_NOT_COLUMNS = 10,
  EOL_HYPHEN = 12,
};

// Character sets of the extended character code.
enum : int {
  SET_MAC = 0,
  SET_MULTINATIONAL = 1,
  SET_TYPOGRAPHIC = 4,
  SET_ICONIC = 5,
  SET_MATH = 6,
  SET_MAC_B = 8,
  SET_MAC_C = 255,
};

constexpr int16_t DATE_OPTION_START = 2;
constexpr int16_t TIME_OPTION_START = 3;
constexpr int DATE_PART_LAST = 9;
constexpr int TIME_PART_FIRST = 10;
constexpr int TIME_PART_LAST = 14;

void emitChar(int16_t c) { recEmitChar(c); }

// The document group ends, unless the file ended inside a code: a file cut
// short is damaged.
void finishDocument() {
  if (wpmCutShort()) rdrThrow(ERR_DAMAGED);
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  // From here on wpmDocumentStep returns at once, so the group end is not sent again by a further
  // step.
  wpm.finished = true;
}

// The order keeps the output nested: first any sub-document is left, then the open paragraph is
// closed, and only then does the document group end.
void endDocument() {
  wpmLeaveSubDocument();
  wpmCloseParagraph();
  finishDocument();
}

void extendedChar() {
  int c = wpmNextByte() & 0xFF;
  int set = wpmNextByte() & 0xFF;
  int k = wpmNextByte() & 0xFF;
  // The fourth byte is consumed before the suppression test, so hidden characters do not upset the
  // reading of what follows.
  wpmNextByte();
  if (wpm.suppressed) return;
  // Stands in for sets that are not handled, and in version 2 also for the iconic and math sets.
  uint16_t out = '_';
  switch (set) {
    case SET_MAC:
    case SET_MAC_B:
    case SET_MAC_C: out = chrTranslate(c, CHRSET_MAC_TO_ANSI); break;
    // The index in the code starts at 0 and is passed on plus one, as in the other WordPerfect
    // sets; the Mac sets pass c unchanged.
    case SET_MULTINATIONAL: out = chrTranslate(k + 1, CHRSET_WP_SET1); break;
    case SET_TYPOGRAPHIC: out = chrTranslate(k + 1, CHRSET_WP_SET4); break;
    case SET_ICONIC:
      if (!wpm.v2) out = chrTranslate(k + 1, CHRSET_WP_SET6);
      break;
    case SET_MATH:
      if (!wpm.v2) out = chrTranslate(k + 1, CHRSET_WP_SET7);
      break;
    default: break;
  }
  emitChar(static_cast<int16_t>(out & 0xFF));
}

void suppressCode() {
  int sub = wpmNextByte();
  int16_t id = static_cast<int16_t>(wpmReadWord());
  wpmSkipBytes(5);
  if (wpm.v2) {
    wpm.suppressed = sub == 0;
    return;
  }
  // The first start owns the suppression. After starts 5 and 7, an end with id 7 changes nothing
  // and an end with id 5 lifts it; subfunctions 2 and 3 lift it whatever the id.
  if (sub == 0) {
    if (!wpm.suppressed) wpm.suppressId = id;
    wpm.suppressed = true;
  } else if ((sub == 1 && id == wpm.suppressId) || sub == 2 || sub == 3) {
    wpm.suppressed = false;
  }
}

void fieldOptionsCode() {
  WpmCode code;
  wpmReadCode(WPM_FIELD_OPTIONS, &code);
  if (code.sub == 1) {
    // Emits nothing: the choice takes effect the next time the underline attribute is switched on.
    wpm.underline = (code.byteAt(1) & 1) ? ATTR_UNDERLINE : ATTR_WORD_UNDERLINE;
  } else if (code.sub == 4 && !wpm.v2) {
    wpm.pageNumberOption = code.byteAt(3) != 0 ? 3 : 1;
    int16_t start = static_cast<int16_t>(code.wordAt(4));
    // Only a positive number restarts the numbering; it travels as the field's two-byte payload.
    if (start > 0) {
      FieldHeader h = {FIELD_PAGE_RESTART, wpm.pageNumberOption, sizeof start};
      recEmitField(&h, &start);
    }
  }
}

void pageNumberField() { wpmEmitField(FIELD_PAGE_NUMBER, wpm.v2 ? int16_t{0} : wpm.pageNumberOption); }

void dateCode() {
  WpmCode code;
  wpmReadCode(WPM_DATE_GROUP, &code);
  if (wpm.suppressed) return;
  if (code.sub == 6) {
    pageNumberField();
    return;
  }
  if (code.sub != 0) return;
  // With a string of 5 bytes the part count is at offset 6 and the parts begin at 7.
  int32_t at = 1 + code.byteAt(0);  // past the length-prefixed string
  int count = code.byteAt(at++);
  bool date = false, time = false;
  int16_t dateOption = DATE_OPTION_START, timeOption = TIME_OPTION_START;
  // The length test also ends the loop when the count promises more parts than the code holds.
  for (int i = 0; i < count && at < code.length(); ++i) {
    int b = code.byteAt(at++);
    // Any number of date parts makes a single date field, and likewise for the time. If both 2 and
    // 4 occur, the later one sets the date option.
    if (b >= 1 && b <= DATE_PART_LAST) {
      date = true;
      if (b == 2)
        dateOption = 1;
      else if (b == 4)
        dateOption = 4;
    } else if (b >= TIME_PART_FIRST && b <= TIME_PART_LAST) {
      time = true;
      if (b == 11) timeOption = 1;
    }
  }
  if (date) wpmEmitField(FIELD_DATE, dateOption);
  // Version 2 separates the two fields with a space; version 3 emits them side by side.
  if (date && time && wpm.v2) emitChar(CHAR_SPACE);
  if (time) wpmEmitField(FIELD_TIME, timeOption);
}

// Reads a code whose lead was read and hands it to its handler.
void runCode(int lead, void (*handler)(const WpmCode&)) {
  WpmCode code;
  wpmReadCode(lead, &code);
  handler(code);
}

void styleCode(const WpmCode& code) {
  // runCode has already consumed the code, so suppression drops only its effect; the two handlers
  // below rely on this as well.
  if (!wpm.suppressed) wpmStyleCode(code);
}

void tableCode(const WpmCode& code) {
  if (!wpm.suppressed && wpmHooks.tableCode) wpmHooks.tableCode(code);
}

void boxCode(const WpmCode& code) {
  if (!wpm.suppressed && wpmHooks.boxCode) wpmHooks.boxCode(code);
}

void attributeCode() {
  int attribute = wpmNextByte();
  int flags = wpmNextByte();
  wpmNextByte();
  wpmAttributeCode(attribute, flags);
}

void sendPendingTabs() {
  if (wpm.tabsPending) wpmEmitTabs();
}

// The characters that follow in the input while they are plain text: one
// run, handed over at once. The count taken.
int16_t takeText() {
  const uint8_t* at;
  // Peeking consumes nothing, so the byte that ends the run stays in the input. A run longer than
  // the buffered part is simply continued by the next call of runByte.
  int32_t n = wpmPeekBuffered(&at);
  int32_t k = 0;
  while (k < n && at[k] >= TEXT_FIRST && at[k] <= TEXT_LAST) ++k;
  if (k == 0) return 0;
  recEmitText(at, k);
  wpmTakeBuffered(k);
  return static_cast<int16_t>(k);
}

// The byte while text is suppressed in version 2: only its suppression code
// acts, other codes are skipped by their lengths.
void skipWhileSuppressed(int b) {
  if (b == WPM_SUPPRESS)
    suppressCode();
  else if (b >= WPM_FIXED_FIRST)
    wpmSkipCode(b);
}

// One byte of a text run. True when it ends the run.
bool runByte(int b, int16_t* count) {
  WpmState& s = wpm;
  if (s.v2 && s.suppressed) {
    skipWhileSuppressed(b);
    return false;
  }
  if (b < TEXT_FIRST) {
    wpmOpenParagraph();
    if (s.v2) sendPendingTabs();
    switch (b) {
        // clang-format off
      case WPM_TAB: emitChar(WPM_TAB); ++*count; return false;
      // Ends the run but leaves the paragraph open; wpmTextRun closes it afterwards.
      case 0x0A: emitChar(WPM_CR); ++*count; return true;
      case 0x0B: ++s.lineCounter; emitChar(CHAR_SPACE); ++*count; return false;
      case 0x0C: ++s.lineCounter; recEmit(EMIT_PAGE_BREAK); return false;
        // clang-format on
      case 0x0D: emitChar(CHAR_SPACE); return false;
      default: return false;
    }
  }
  if (b <= TEXT_LAST) {
    if (s.suppressed) return false;
    wpmOpenParagraph();
    // Must come after the paragraph is opened, which may itself send or discard the tabs, and
    // before the first character that could depend on them.
    sendPendingTabs();
    emitChar(static_cast<int16_t>(b));
    *count = static_cast<int16_t>(*count + 1 + takeText());
    return false;
  }
  bool quiet = s.suppressed;  // version 3: codes that do nothing while suppressed
  switch (b) {
    case CODE_SOFT_RETURN:
      ++s.lineCounter;
      emitChar(WPM_CR);
      ++*count;
      return true;
    case CODE_HARD_RETURN:
      wpmOpenParagraph();
      emitChar(WPM_CR);
      // Closing here makes the close at the end of wpmTextRun do nothing.
      wpmCloseParagraph();
      ++*count;
      return true;
    case CODE_HARD_PAGE:
      if (s.v2) {
        wpmOpenParagraph();
        ++s.lineCounter;
      }
      recEmit(EMIT_PAGE_BREAK);
      return false;
    case CODE_TAB_A:
    case CODE_TAB_B:
      if (s.v2) {
        wpmOpenParagraph();
        // In a packet version 2 drops the tab, though the paragraph has been opened.
        if (s.in.packet != nullptr) return false;
        sendPendingTabs();
        ++*count;
      }
      emitChar(WPM_TAB);
      return false;
      // clang-format off
    case CODE_HARD_HYPHEN: wpmOpenParagraph(); emitChar(CHAR_HYPHEN); ++*count; return false;
    case CODE_HARD_SPACE: wpmOpenParagraph(); emitChar(CHAR_HARD_SPACE); ++*count; return false;
    case CODE_PAGE_NUMBER: wpmOpenParagraph(); pageNumberField(); return false;
      // clang-format on
    case WPM_EXTENDED_CHAR:
      // Hidden content must not start a paragraph, yet the code is still read in full below to
      // keep the input in step.
      if (!quiet) wpmOpenParagraph();
      extendedChar();
      if (!quiet) ++*count;
      return false;
    case WPM_TAB_INDENT:
      if (!quiet) wpmOpenParagraph();
      wpmTabIndentCode(count);
      return false;
    case WPM_INDENT:
      if (!quiet) wpmOpenParagraph();
      wpmIndentCode(count);
      return false;
    case WPM_ATTRIBUTE:
      if (!quiet) wpmOpenParagraph();
      attributeCode();
      return false;
    case 0xC7:
      wpmOpenParagraph();
      wpmSkipCode(b);
      return false;
    case WPM_SUPPRESS: suppressCode(); return false;
    case WPM_FORMAT_GROUP:
      // Under a style the paragraph is opened first, so that the change follows the style record
      // and acts on top of it.
      if (s.styleId != 0 && !quiet) wpmOpenParagraph();
      runCode(b, wpmFormatCode);
      return false;
    case WPM_FONT_GROUP:
      if (s.styleId != 0 && !quiet) wpmOpenParagraph();
      runCode(b, wpmFontCode);
      return false;
    case WPM_COLUMN_GROUP: runCode(b, wpmColumnCode); return false;
    case WPM_FIELD_OPTIONS: fieldOptionsCode(); return false;
    case 0xD4:
      if (s.styleId != 0) wpmOpenParagraph();
      wpmSkipCode(b);
      return false;
    case WPM_HEADER_FOOTER: wpmHeaderFooterCode(); return false;
    case WPM_NOTE_GROUP: wpmNoteCode(); return false;
    case WPM_DATE_GROUP:
      if (!quiet) wpmOpenParagraph();
      dateCode();
      return false;
    case WPM_BOX_GROUP:
      if (!quiet) wpmOpenParagraph();
      runCode(b, boxCode);
      return false;
    case WPM_STYLE_GROUP: runCode(b, styleCode); return false;
    case WPM_EOL_GROUP:
    case WPM_EOL_GROUP_2:
      // A hard line end inside a table is reported as false, so the run goes on there.
      if (wpmLineEndCode(b)) {
        ++*count;
        return true;
      }
      return false;
    case WPM_BORDER_GROUP: runCode(b, wpmBorderCode); return false;
    case WPM_TABLE_GROUP:
      if (s.v2)
        wpmSkipCode(b);
      else
        runCode(b, tableCode);
      return false;
    default:
      // Other single-byte codes are ignored; longer codes are skipped.
      if (b >= WPM_FIXED_FIRST) wpmSkipCode(b);
      return false;
  }
}

}  // namespace

namespace {

// The byte starts a text run: it is read again by the run.
bool textRunStep(int b) {
  wpmUnreadByte(b);
  // A negative result means the input ran out with nothing counted, so the document is finished
  // here and not in a further step.
  if (wpmTextRun() < 0 && !wpm.finished) finishDocument();
  return true;
}

}  // namespace

void wpmEmitField(int16_t kind, int16_t option) {
  FieldHeader h = {kind, option, 0};
  recEmitField(&h, nullptr);
}

void wpmEmitString(const char* text) {
  // The cast keeps characters above 127 from turning negative where char is signed.
  for (const char* p = text; *p; ++p) emitChar(static_cast<uint8_t>(*p));
}

void wpmReportProgress() {
  if (rdrProgressCallback() == nullptr) return;
  const WpmInput& in = wpm.in;
  // The document start does not count in version 2's rule.
  uint32_t start = wpm.v2 ? 0 : in.documentStart;
  rdrReportProgress(wpProgressPercent(in.position, start, in.fileSize));
}

int16_t wpmTextRun() {
  // At the end of the input any sub-document is left and 0 returned, which textRunStep does not
  // take as the end of the document.
  if (wpmAtEnd()) {
    wpmLeaveSubDocument();
    return 0;
  }
  int16_t count = 0;
  int last = 0;
  for (;;) {
    last = wpmNextLead();
    if (last < 0) break;
    if (runByte(last, &count)) break;
  }
  // Also reached when the input runs out, so a last paragraph without a return is still closed.
  wpmCloseParagraph();
  if (count > 0) return count;
  // Tells an empty run apart from input that ended with nothing counted, which gives -1.
  return last > 0 ? 0 : -1;
}

// Handles the codes that may stand between paragraphs itself and leaves everything else to a text
// run. The loop continues until a paragraph or run has ended, so one step may pass over many
// codes.
void wpmDocumentStep() {
  WpmState& s = wpm;
  if (s.finished) return;
  for (;;) {
    int b = wpmNextLead();
    if (b < 0) {
      endDocument();
      return;
    }
    if (s.v2 && s.suppressed) {
      skipWhileSuppressed(b);
      continue;
    }
    bool stepEnds = false;
    switch (b) {
      case CODE_HARD_RETURN:
        wpmOpenParagraph();
        emitChar(WPM_CR);
        wpmCloseParagraph();
        stepEnds = true;
        break;
      case CODE_IGNORED_A:
      case CODE_IGNORED_B: break;
      case 0xC6:
      case 0xC7:
      case 0xCC:
      case 0xCE:
      case 0xDE: wpmSkipCode(b); break;
      case WPM_SUPPRESS: suppressCode(); break;
      case WPM_HEADER_FOOTER: wpmHeaderFooterCode(); break;
      case WPM_STYLE_GROUP: runCode(b, styleCode); break;
      case WPM_EOL_GROUP: stepEnds = wpmLineEndCode(b); break;
      case WPM_BORDER_GROUP: runCode(b, wpmBorderCode); break;
      // Version 2 reads these two inside a text run.
      case WPM_FIELD_OPTIONS:
        if (s.v2)
          stepEnds = textRunStep(b);
        else
          fieldOptionsCode();
        break;
      case WPM_TABLE_GROUP:
        if (s.v2)
          stepEnds = textRunStep(b);
        else
          runCode(b, tableCode);
        break;
      default: stepEnds = textRunStep(b); break;
    }
    if (stepEnds) break;
  }
  // Does nothing if the paragraph was already closed above.
  wpmCloseParagraph();
}

void wpmOpenParagraph() {
  WpmState& s = wpm;
  // Comes before the paraOpen test, so a waiting column break, column row or table action happens
  // even inside an open paragraph.
  if (!s.v2) {
    if (s.columnBreakPending) {
      recEmit(EMIT_COLUMN_BREAK);
      s.columnBreakPending = false;
    }
    if (s.columnKind != 0 && !s.columnsSent) {
      recEmitTableRow(static_cast<uint8_t>(s.columnKind), s.columnCount, s.columnCells);
      s.columnsSent = true;
    }
    if (s.table.inTable && wpmHooks.tableOpenParagraph) wpmHooks.tableOpenParagraph();
  }
  if (s.paraOpen) return;
  // Page setup has to precede the first paragraph that uses it.
  if (!s.pageSent) wpmEmitPageSetup();
  s.paraOpen = true;
  recEmit(EMIT_PARA_BEGIN);
  if (s.styleId != 0) {
    recEmit(EMIT_PARA_STYLE, s.styleId);
    // Tabs waiting from outside are dropped in a styled paragraph; changes made locally under the
    // style are then made again on top of it.
    s.tabsPending = false;
    wpmReplayStyleChanges();
    return;
  }
  recEmit(EMIT_ALIGN, s.align);
  bool inCell = !s.v2 && s.table.cellOpen;
  // Inside a cell the insets take the place of the paragraph indents.
  if (inCell) {
    if (s.sizeBits == 0) recEmit(EMIT_SIZE, s.size);
    recEmit(EMIT_ATTR_ON, static_cast<int32_t>(s.attributes));
    recEmit(EMIT_FIRST_INDENT, s.table.leftInset);
    recEmit(EMIT_LEFT_INDENT, s.table.leftInset);
    recEmit(EMIT_RIGHT_INDENT, s.table.rightInset);
  } else if (s.indentsByCodes) {
    recEmit(EMIT_FIRST_INDENT, s.firstIndent);
    recEmit(EMIT_LEFT_INDENT, s.leftIndent);
    recEmit(EMIT_RIGHT_INDENT, s.rightIndent);
  }
  recEmit(EMIT_SPACE_BEFORE, s.spaceBefore);
  recEmit(EMIT_SPACE_AFTER, s.spaceAfter);
  recEmitStruct(EMIT_BORDERS, &s.paraBorder);
  if (!s.v2) {
    // Relative tabs are sent again for each unstyled paragraph in a cell, even if none are
    // waiting.
    if (s.tabsPending || (inCell && s.tabsRelative)) wpmEmitTabs();
  }
  recEmit(EMIT_SIZE, wpmEmittedSize());
  recEmit(EMIT_FONT, s.font);
  recEmit(EMIT_COLOR, s.color);
}

void wpmCloseParagraph() {
  WpmState& s = wpm;
  if (!s.paraOpen) return;
  recEmit(EMIT_PARA_END);
  s.paraOpen = false;
  // Version 3 leaves the size alone while a relative size is active, since the plain size would
  // cancel it.
  if (s.v2 || s.sizeBits == 0) recEmit(EMIT_SIZE, s.size);
  recEmit(EMIT_FONT, s.font);
  recEmit(EMIT_COLOR, s.color);
  // Tab and indent codes shift only the current paragraph, so the running indents fall back to the
  // base values.
  s.curFirst = s.firstIndent;
  s.curLeft = s.leftIndent;
  s.curRight = s.rightIndent;
}

bool wpmLineEndCode(int lead) {
  WpmCode code;
  wpmReadCode(lead, &code);
  WpmState& s = wpm;
  if (s.suppressed) return false;
  bool end = false;
  switch (code.sub) {
    case EOL_SOFT:
    case EOL_SOFT_PAGE:
      wpmOpenParagraph();
      // A line wrapped by the program becomes a space, which keeps the words on either side apart.
      emitChar(CHAR_SPACE);
      break;
    case EOL_HARD:
    case EOL_HARD_SOFT_PAGE:
    case EOL_HARD_NOT_COLUMNS:
      wpmOpenParagraph();
      emitChar(WPM_CR);
      wpmCloseParagraph();
      end = true;
      break;
    case EOL_HARD_PAGE:
      wpmOpenParagraph();
      ++s.lineCounter;
      recEmit(EMIT_PAGE_BREAK);
      break;
    case EOL_COLUMN:
    case EOL_COLUMN_SOFT_PAGE:
      // Outside columns the code does nothing. Version 3 holds the break back until
      // wpmOpenParagraph, so none is sent unless more content follows.
      if (s.columnKind != 0) {
        if (s.v2)
          recEmit(EMIT_COLUMN_BREAK);
        else
          s.columnBreakPending = true;
      }
      break;
    case EOL_HYPHEN:
      wpmOpenParagraph();
      emitChar(CHAR_HYPHEN);
      break;
    default:
      // The remaining subfunctions are left to the table hook, if there is one.
      if (!s.v2 && wpmHooks.tableLineEnd) wpmHooks.tableLineEnd(code.sub);
      break;
  }
  // In a table the paragraph has been closed, but the caller must keep reading.
  return end && !s.table.inTable;
}
