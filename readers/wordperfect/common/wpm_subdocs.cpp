// Headers, footers and notes, whose text lies inside their code and is read
// in place with the input's byte limit, and newspaper and parallel columns.
#include <algorithm>

#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wpm3_shared.h"
#include "readers/wordperfect/common/wpm_reader.h"

namespace {

// clang-format off
enum : int16_t { PAGES_OFF = 0, PAGES_ALL = 1, PAGES_LEFT = 2, PAGES_RIGHT = 3, PAGES_OFF_LEFT = 4, PAGES_OFF_RIGHT = 5 };
// clang-format on

constexpr int HF_HEAD_BYTES = 14;
constexpr int HF_KIND_BYTES = 5;
constexpr int NOTE_HEAD_BYTES = 25;
// The text's length is what stays of the code's length after these bytes and the two lists are
// taken off.
constexpr int NOTE_FIXED_BYTES = 33;  // all a note's bytes but its text and lists
constexpr int COLUMN_ENTRY_SIZE = 6;
// A column's share of the width is a fraction of this: 32768 of a width of 9360 gives 4680.
constexpr uint16_t COLUMN_SHARE_WHOLE = 65535;

// The state as it was before a sub-document, and where the input was.
struct Saved {
  WpmState state;
  uint32_t start;
};

// Saves the whole state before anything is changed. The depth raised here has no matching
// decrement: endSubDocument brings the old value back with the rest of the state.
void beginSubDocument(Saved* saved, uint32_t limit) {
  saved->state = wpm;
  saved->start = wpm.in.position;
  wpmResetParagraphState();
  wpm.in.subDocument = true;
  wpm.in.subLimit = limit;
  wpm.in.subTaken = 0;
  wpm.tabsPending = true;
  wpm.indentsByCodes = true;
  ++wpm.subDepth;
}

// The input keeps the place it reached; an enclosing sub-document counts the
// bytes the inner one took.
void endSubDocument(const Saved& saved, bool keepSlots) {
  // The copy is needed because the next line overwrites wpm, while the place the input reached
  // must survive.
  WpmState now = wpm;
  wpm = saved.state;
  wpm.in.position = now.in.position;
  // Buffer, index, count and position go together; the saved buffer may hold bytes from before a
  // refill.
  std::copy(now.in.buffer, now.in.buffer + WPM_BUFFER_SIZE, wpm.in.buffer);
  wpm.in.index = now.in.index;
  wpm.in.count = now.in.count;
  // After the restore this flag is the enclosing text's. With a limit of 100, 20 taken and 30 read
  // inside, subTaken becomes 50.
  if (wpm.in.subDocument)
    wpm.in.subTaken = std::min(wpm.in.subLimit, wpm.in.subTaken + (now.in.position - saved.start));
  // Headers and footers change the slots after the state was saved, so the restore alone would
  // lose the change.
  if (keepSlots) std::copy(now.hfSlots, now.hfSlots + 4, wpm.hfSlots);
}

// The text of a sub-document, until its limit or the end of the input.
void readSubText(uint32_t limit) {
  while (wpm.in.subDocument && wpm.in.subTaken < limit) {
    uint32_t before = wpm.in.position;
    wpmTextRun();
    // A run that moves nothing, as at the end of the input, would otherwise repeat forever.
    if (wpm.in.position == before) break;
  }
}

// Bytes of the code still unread, against the end it must stop at.
uint32_t remainingTo(uint32_t end) { return end > wpm.in.position ? end - wpm.in.position : 0; }

// Does nothing when the input is already at or past the end.
void skipTo(uint32_t end) {
  uint32_t n = remainingTo(end);
  wpmSkipBytes(static_cast<int32_t>(std::min<uint32_t>(n, INT32_MAX)));
}

void emptyHeaderFooter(int16_t group, int16_t pages) {
  recEmit(EMIT_GROUP_BEGIN, group);
  int16_t words[2] = {pages, wpm.lineCounter};
  recEmitWords(EMIT_HF_PAGES, words);
  recEmit(EMIT_GROUP_END, group);
}

bool coversNothing(int16_t slot) { return slot == PAGES_OFF || slot == PAGES_OFF_LEFT || slot == PAGES_OFF_RIGHT; }

}  // namespace

// Subs 0 and 1 are headers, 2 and 3 footers. Whatever is read or refused in between, the code
// finishes by skipping to its stated end.
void wpmHeaderFooterCode() {
  WpmState& s = wpm;
  int sub = wpmNextByte();
  uint16_t length = wpmReadWord();
  uint32_t end = s.in.position + length;
  if (s.suppressed || sub < 0 || sub > 3 || s.subDepth >= WPM_MAX_SUBDOC_DEPTH) {
    skipTo(end);
    return;
  }
  bool header = sub <= 1;
  // Counted before the state is saved, so that the count outlives endSubDocument.
  if (header)
    ++s.headers;
  else
    ++s.footers;
  wpmSkipBytes(HF_HEAD_BYTES);
  wpmSkipBytes(static_cast<int32_t>(std::min<uint32_t>(wpmReadWord(), remainingTo(end))));
  int kindByte = wpmNextByte();
  wpmSkipBytes(HF_KIND_BYTES - 1);
  uint16_t m = wpmReadWord();
  uint32_t limit = std::min<uint32_t>(m < length ? m : 0, remainingTo(end));

  Saved saved;
  beginSubDocument(&saved, limit);
  int16_t k = kindByte == 1 ? PAGES_LEFT : kindByte == 2 ? PAGES_RIGHT : kindByte == 3 ? PAGES_ALL : PAGES_OFF;
  // The lowest bit picks the partner: 0 goes with 1, 2 with 3.
  int slot = sub, partner = sub ^ 1;
  int16_t was = s.hfSlots[slot];
  int16_t group = header ? GROUP_HEADER : GROUP_FOOTER;
  bool discard = false;
  if (k == PAGES_OFF) {
    // Turning off a slot that held one side's pages names that side; otherwise k stays PAGES_OFF.
    if (was == PAGES_LEFT)
      k = PAGES_OFF_LEFT;
    else if (was == PAGES_RIGHT)
      k = PAGES_OFF_RIGHT;
    discard = !s.v2 && s.hfSlots[partner] == PAGES_ALL;
  } else if (!s.v2 && was == PAGES_ALL && coversNothing(s.hfSlots[partner])) {
    // A slot for all pages now narrows to one side, so the other side is first switched off by an
    // empty group.
    if (k == PAGES_RIGHT)
      emptyHeaderFooter(group, PAGES_OFF_LEFT);
    else if (k == PAGES_LEFT)
      emptyHeaderFooter(group, PAGES_OFF_RIGHT);
  }
  // Recorded even when the text is discarded, since later codes compare against it.
  s.hfSlots[slot] = k;
  if (discard) {
    wpmSkipBytes(static_cast<int32_t>(limit));
  } else {
    recEmit(EMIT_GROUP_BEGIN, group);
    int16_t words[2] = {k, s.lineCounter};
    recEmitWords(EMIT_HF_PAGES, words);
    recEmit(EMIT_FONT, s.defaultFont);
    readSubText(limit);
    if (s.columnKind != 0) {
      recEmit(EMIT_SECTION_BREAK);
      s.columnBreakPending = false;
    }
    recEmit(EMIT_GROUP_END, group);
  }
  endSubDocument(saved, true);
  skipTo(end);
}

void wpmNoteCode() {
  WpmState& s = wpm;
  int sub = wpmNextByte();
  uint16_t length = wpmReadWord();
  uint32_t end = s.in.position + length;
  if (sub < 0 || sub > 1 || s.subDepth >= WPM_MAX_SUBDOC_DEPTH) {
    skipTo(end);
    return;
  }
  wpmSkipBytes(NOTE_HEAD_BYTES);
  uint16_t a = wpmReadWord();
  // The list has four bytes an entry, the next one six; a count too large for the code stops at
  // its end.
  wpmSkipBytes(static_cast<int32_t>(std::min<uint32_t>(4u * a, remainingTo(end))));
  uint16_t b = wpmReadWord();
  wpmSkipBytes(static_cast<int32_t>(std::min<uint32_t>(6u * b, remainingTo(end))));
  // The text's length as the code gives it may be negative in a damaged one.
  int32_t stated = int32_t{length} - 4 * int32_t{a} - 6 * int32_t{b} - NOTE_FIXED_BYTES;
  // With length 100, a = 2 and b = 3 the text has 100 - 8 - 18 - 33 = 41 bytes; a negative result
  // becomes 0.
  uint32_t limit = std::min<uint32_t>(static_cast<uint32_t>(std::max<int32_t>(stated, 0)), remainingTo(end));

  int16_t group = sub == 0 ? GROUP_FOOTNOTE : GROUP_ENDNOTE;
  Saved saved;
  beginSubDocument(&saved, limit);
  recEmit(EMIT_GROUP_BEGIN, group);
  wpm3EmitDefaultProps(s.defaultFont);
  readSubText(limit);
  recEmit(EMIT_GROUP_END, group);
  endSubDocument(saved, false);
  skipTo(end);
  // The attributes are the saved ones again, but the note's text put out its own records, so they
  // are stated anew.
  recEmit(EMIT_ATTR_OFF, -1);
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(s.attributes));
}

void wpmColumnCode(const WpmCode& code) {
  WpmState& s = wpm;
  if (code.sub != 1 || s.suppressed || wpmAtEnd()) return;
  if (!s.v2) wpmCloseParagraph();
  // When byte 0 is not zero, a definition of byte 1 columns comes first and is stepped over. For 3
  // columns that is 2 * 6 + 4 = 16: two head bytes, two whole entries and the last column's share,
  // which has no gap.
  int32_t i = code.byteAt(0) == 0 ? 1 : (code.byteAt(1) - 1) * COLUMN_ENTRY_SIZE + 4;
  int kind = code.byteAt(i);
  bool wasOn = s.columnKind != 0;
  // An unknown kind leaves the columns in force as they are, so this comes before the section
  // break.
  if (kind < 0 || kind > 3) return;
  if (wasOn) recEmit(EMIT_SECTION_BREAK);
  if (kind == 0) {
    s.columnKind = 0;
    s.columnBreakPending = false;
    return;
  }
  s.columnKind = static_cast<int16_t>(kind);
  int count = std::min<int>(code.byteAt(i + 1), WPM_MAX_COLUMNS);
  s.columnCount = static_cast<uint8_t>(count);
  int32_t at = i + 2;
  int32_t width = s.page.width - s.page.marginLeft - s.page.marginRight - s.rightIndent - s.leftIndent;
  // The shares apply to what the gaps leave over, and the last column has no gap after it.
  for (int k = 0; k + 1 < count; ++k) width -= code.twipsAt(at + COLUMN_ENTRY_SIZE * k + 2);
  for (TableColumn& c : s.columnCells) c = TableColumn{};
  for (int k = 0; k < count; ++k) {
    int32_t entry = at + COLUMN_ENTRY_SIZE * k;
    TableColumn& c = s.columnCells[k];
    // 64 bits, because a width above 32768 times a full share would overflow 32.
    c.width = clamp16(int64_t{width} * code.wordAt(entry) / COLUMN_SHARE_WHOLE);
    if (k + 1 < count) {
      int32_t points = static_cast<int16_t>(code.wordAt(entry + 2));
      // Each gap is split between its two neighbours, so the outer edges of the first and last
      // column get no space.
      int16_t half = clamp16(points * WPM_POINT / 2);
      c.spaceAfter = half;
      s.columnCells[k + 1].spaceBefore = half;
    }
  }
  wpmApplyCellBorder();
  s.columnsSent = false;
  // Version 2 sends the row at once; otherwise columnsSent stays false.
  if (s.v2) {
    recEmitTableRow(static_cast<uint8_t>(kind), s.columnCount, s.columnCells);
    s.columnsSent = true;
  }
}
