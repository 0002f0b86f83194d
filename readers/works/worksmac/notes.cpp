// Notes: the note records after the main text, each note's text found by
// the number of the note reference at its start and converted where the
// main text refers to it.
#include <algorithm>
#include <vector>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/common/wpm3_shared.h"
#include "readers/works/worksmac/worksmac.h"

namespace {

WksmState& st() { return wksm; }

constexpr int16_t DEFAULT_FONT = 4;
constexpr int32_t TWIPS_PER_POINT = 20;
constexpr uint8_t FIXED_LINE_BIT = 0x80;
constexpr int16_t FIXED_LINE_HEIGHT = 240;
// A tab word below 0x4000 is a left tab, one from 0x4000 to 0x7FFF a decimal tab, and one from
// 0x8000 up is dropped. The low 12 bits are points: 0x4048 is a decimal tab at 72 points, sent as
// 1440 twips.
constexpr uint16_t TAB_DECIMAL_FROM = 0x4000, TAB_NONE_FROM = 0x8000;
constexpr uint16_t TAB_POSITION_BITS = 0x0FFF;
enum : uint8_t { NOTE_CODE_SKIP_A = 16, NOTE_CODE_SKIP_B = 17 };

// One note record, read whole.
struct NoteRecord {
  int64_t start = 0;
  uint8_t kind = 0;
  // Filled for format records too; for other kinds it stays empty, as readRecord passes over their
  // data.
  std::vector<uint8_t> text;  // a text record's bytes
};

// Expects the position at a record's kind byte and leaves it at the next record, so callers can
// walk the notes by calling it repeatedly. A length reaching past the file gives a shortened text,
// not an error.
NoteRecord readRecord() {
  WksmState& s = st();
  NoteRecord r;
  r.start = wksmTell();
  r.kind = static_cast<uint8_t>(wksmNextByte() & WKSM_KIND_MASK);
  int32_t n = wksmRecordLength();
  // With 100 bytes declared and 30 left in the file, only 30 are stored; a position already past
  // the end gives 0.
  int32_t inside = static_cast<int32_t>(std::clamp<int64_t>(s.fileSize - s.position, 0, n));
  // The budget is shared by all note references of the document and is charged the declared
  // length, plus 3 for the kind byte and length word, even when the data is skipped. This bounds
  // the repeated searches that note2 makes.
  s.noteBudget -= n + WKSM_RECORD_HEAD + 3;
  if (s.noteBudget < 0) rdrThrow(ERR_DAMAGED);
  bool text = r.kind == WKSM_TEXT || r.kind == WKSM_TEXT_PARA_END || r.kind == WKSM_FORMAT;
  if (text) {
    r.text.resize(static_cast<size_t>(inside));
    wksmReadBytes(r.text.data(), inside);
    wksmSkipLong(n - inside);
  } else {
    wksmSkipLong(n);
  }
  return r;
}

bool isText(const NoteRecord& r) { return r.kind == WKSM_TEXT || r.kind == WKSM_TEXT_PARA_END; }

// The number of the first note reference among a text record's bytes, 0
// when there is none.
int16_t noteNumberOf(const NoteRecord& r) {
  const std::vector<uint8_t>& t = r.text;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == WKSM_CODE_NOTE) {
      // A reference cut off by the record's end has no full number and counts as none.
      if (i + 2 >= t.size()) return 0;
      return static_cast<int16_t>(be16(&t[i + 1]));
    }
    // Steps over the parameters, so that a parameter byte equal to the note code is not taken for
    // a reference.
    if (t[i] < WKSM_CODE_FIRST_CHAR) i += static_cast<size_t>(wksmEscapeLength(t[i]));
  }
  return 0;
}

// A field is replaced only when the record is long enough to hold it, so a short record keeps the
// earlier values. Tabs are replaced as a whole list, and an odd last byte is ignored.
void readFormat(const NoteRecord& r, WksmNoteFormat* f) {
  const std::vector<uint8_t>& b = r.text;
  size_t n = b.size();
  auto word = [&](int at) { return static_cast<int16_t>(be16(&b[size_t(at)])); };
  if (n > WKSM_FMT_ALIGN) f->align = b[WKSM_FMT_ALIGN];
  if (n > WKSM_FMT_SPACING) f->spacing = b[WKSM_FMT_SPACING];
  if (n > WKSM_FMT_RIGHT + 1) f->right = word(WKSM_FMT_RIGHT);
  if (n > WKSM_FMT_LEFT + 1) f->left = word(WKSM_FMT_LEFT);
  if (n > WKSM_FMT_FIRST + 1) f->first = word(WKSM_FMT_FIRST);
  if (n > WKSM_FMT_TABS) {
    f->tabCount = 0;
    for (size_t at = WKSM_FMT_TABS; at + 1 < n && f->tabCount < WKSM_NOTE_TABS; at += 2)
      f->tabs[f->tabCount++] = be16(&b[at]);
  }
}

void emitNoteParaProps(const WksmNoteFormat& f) {
  const WksmPage& page = st().page;
  int16_t align = f.align == 'C'   ? ALIGN_CENTER
                  : f.align == 'F' ? ALIGN_JUSTIFY
                  : f.align == 'R' ? ALIGN_RIGHT
                                   : ALIGN_LEFT;
  // The top bit asks for the fixed line height and the rest selects the spacing: 0x82 gives height
  // 240 and spacing 1500.
  int spacing = f.spacing & ~FIXED_LINE_BIT;
  recEmit(EMIT_ALIGN, align);
  recEmit(EMIT_FIRST_INDENT, f.first * TWIPS_PER_POINT);
  recEmit(EMIT_LEFT_INDENT, f.left * TWIPS_PER_POINT);
  // The file measures the right edge from the left margin, but the record wants the distance from
  // the right margin. For a 12240 page with margins of 1440, 432 points gives 12240 - 2880 - 8640
  // = 720.
  recEmit(EMIT_RIGHT_INDENT, page.width - page.marginRight - page.marginLeft - f.right * TWIPS_PER_POINT);
  recEmit(EMIT_LINE_HEIGHT, f.spacing & FIXED_LINE_BIT ? FIXED_LINE_HEIGHT : 0);
  recEmit(EMIT_LINE_SPACING, spacing == 2 ? 1500 : spacing == 3 ? 2000 : 1000);
  recEmit(EMIT_TABS_CLEAR);
  for (int i = 0; i < f.tabCount; ++i) {
    uint16_t w = f.tabs[i];
    if (w >= TAB_NONE_FROM) continue;
    int16_t kind = w >= TAB_DECIMAL_FROM ? TAB_DECIMAL : TAB_LEFT;
    recEmitTab(static_cast<int16_t>((w & TAB_POSITION_BITS) * TWIPS_PER_POINT), kind, 0, 0);
  }
}

void beginNoteParagraph(const WksmNoteFormat& f) {
  recEmit(EMIT_PARA_BEGIN);
  wpm3EmitDefaultProps(DEFAULT_FONT);
  emitNoteParaProps(f);
}

// A text record of a note: its characters with their format changes.
// Whether it put out any text.
bool noteText(const NoteRecord& r, const WksmNoteFormat& f, bool* paraOpen) {
  const std::vector<uint8_t>& t = r.text;
  // The open flag belongs to the caller, so one paragraph can run over several records. The format
  // is put out only here, so a format record met in mid-paragraph acts from the next paragraph on.
  if (!*paraOpen) {
    beginNoteParagraph(f);
    *paraOpen = true;
  }
  bool any = false;
  for (size_t i = 0; i < t.size(); ++i) {
    uint8_t c = t[i];
    if (c >= WKSM_CODE_FIRST_CHAR) {
      wksmEmitChar(c);
      any = true;
      continue;
    }
    // Cut to the bytes left in the record; the branches below demand the full count before they
    // read parameters.
    size_t extra = std::min<size_t>(static_cast<size_t>(wksmEscapeLength(c)), t.size() - i - 1);
    if (c == WKSM_CODE_FORMAT && extra == 5) {
      recEmit(EMIT_FONT, static_cast<int16_t>(be16(&t[i + 1]) + 1));
      recEmit(EMIT_SIZE, t[i + 3] * TWIPS_PER_POINT);
      // All attributes go off first, because the code gives the complete new set and not a change
      // to the old one.
      recEmit(EMIT_ATTR_OFF, -1);
      uint32_t bits = wksmAttributes(t[i + 4]);
      for (uint32_t bit = 1; bit != 0 && bit <= bits; bit <<= 1)
        if (bits & bit) recEmit(EMIT_ATTR_ON, static_cast<int32_t>(bit));
    } else if ((c == WKSM_CODE_MERGE || c == WKSM_CODE_MERGE_LONG) && extra == size_t(wksmEscapeLength(c))) {
      wksmEmitMergeName(&t[i + 1 + size_t(wksmMergeFieldAt(c))], wksmMergeFieldSize(c));
      any = true;
    } else if (c == WKSM_CODE_TAB) {
      recEmitChar('\t');
      any = true;
    }
    // Codes without a branch above are dropped here together with their parameters.
    i += extra;
  }
  if (r.kind == WKSM_TEXT_PARA_END) {
    recEmitChar('\r');
    recEmit(EMIT_PARA_END);
    *paraOpen = false;
    // An empty paragraph counts as text too, which keeps note3 from adding another.
    any = true;
  }
  return any;
}

// Works 2.0: the note's first record found among all note records.
void note2(int16_t number) {
  WksmState& s = st();
  // Each reference searches from the first note record, so references may come in any order.
  wksmSeek(s.notesStart);
  WksmNoteFormat format;
  int32_t i = 0;
  bool found = false;
  NoteRecord r;
  for (; i < s.noteRecords && !wksmAtEnd(); ++i) {
    r = readRecord();
    // Formats passed on the way, other notes' included, stay in force for the note that is found.
    if (r.kind == WKSM_FORMAT) readFormat(r, &format);
    if (isText(r) && noteNumberOf(r) == number) {
      found = true;
      break;
    }
  }
  // Returns before the group begins, so a missing note leaves no trace in the output.
  if (!found) return;
  recEmit(EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
  bool paraOpen = false;
  while (true) {
    if (r.kind == WKSM_FORMAT) readFormat(r, &format);
    if (isText(r)) {
      int16_t other = noteNumberOf(r);
      // Number 0 means the record has no reference and continues this note; only a different
      // number ends it.
      if (other != 0 && other != number) break;
      noteText(r, format, &paraOpen);
    }
    if (++i >= s.noteRecords || wksmAtEnd()) break;
    r = readRecord();
  }
  if (paraOpen) recEmit(EMIT_PARA_END);
  recEmit(EMIT_GROUP_END, GROUP_FOOTNOTE);
}

// Works 3.0: the notes in the order of their references, each read from
// where the previous one stopped to the next record of another note.
void note3(int16_t number) {
  WksmState& s = st();
  // nextNote and noteRecordsRead move together and carry over from one reference to the next.
  wksmSeek(s.nextNote);
  WksmNoteFormat format;
  recEmit(EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
  bool paraOpen = false, any = false;
  for (; s.noteRecordsRead < s.noteRecords && !wksmAtEnd(); ++s.noteRecordsRead) {
    NoteRecord r = readRecord();
    if (r.kind == WKSM_FORMAT) readFormat(r, &format);
    if (!isText(r)) continue;
    int16_t other = noteNumberOf(r);
    if (other != 0 && other != number) {
      // Goes back to the start of the other note's record; leaving the loop by break also keeps it
      // uncounted, so the next call reads it again.
      wksmSeek(r.start);
      break;
    }
    any |= noteText(r, format, &paraOpen);
  }
  s.nextNote = wksmTell();
  if (!any) {
    // A note without text still holds one empty paragraph.
    if (!paraOpen) beginNoteParagraph(format);
    recEmitChar('\r');
    paraOpen = true;
  }
  if (paraOpen) recEmit(EMIT_PARA_END);
  recEmit(EMIT_GROUP_END, GROUP_FOOTNOTE);
}

}  // namespace

void wksmNote(int16_t number) {
  WksmState& s = st();
  // Notes and main text share one buffer and position, so the place in the text must be restored
  // afterwards.
  int64_t back = wksmTell();
  int64_t fileSize = s.fileSize;
  s.fileSize = s.fileLength;  // a section's reference reads past its end
  if (wksmDialect.notesInSequence)
    note3(number);
  else
    note2(number);
  s.fileSize = fileSize;
  wksmSeek(back);
}
