// Footnotes and running heads, both read where they stand: a footnote at
// its reference with the whole reading state saved and restored around it,
// a running head in place of the paragraphs that hold it.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/dwd5r/dwd5r.h"
#include "readers/wordperfect/common/wpm3_shared.h"

namespace {

constexpr int32_t PIECE_HEAD = 4;
constexpr int32_t NOTE_ENTRY = 8;
constexpr int PAP_HEAD_FLAGS = 16;  // the PAP byte of the running-head flags
constexpr uint8_t HEAD_FLAGS = 0x0F;
constexpr uint8_t HEAD_FOOTER = 0x01;
constexpr uint8_t HEAD_ODD = 0x02;
constexpr uint8_t HEAD_EVEN = 0x04;
constexpr uint8_t HEAD_FIRST = 0x08;
enum : int16_t { PAGES_ALL = 1, PAGES_EVEN = 2, PAGES_ODD = 3, PAGES_FIRST = 6 };

int32_t entryWord(const Dwd5Notes& n, int32_t index, int field) {
  return static_cast<int32_t>(le32(n.piece.data() + NOTE_ENTRY * static_cast<size_t>(index) + field));
}
int64_t referenceFc(const Dwd5Notes& n, int32_t index) { return int64_t{entryWord(n, index, 0)} + DWD5_TEXT_START; }
int64_t textFc(const Dwd5Notes& n, int32_t index) { return int64_t{entryWord(n, index, 4)} + DWD5_TEXT_START; }

// The next piece, or false when the table has no more: a piece must lie in
// the table's pages and in the file.
bool nextPiece() {
  Dwd5Notes& n = dwd5.r.notes;
  int32_t end = dwd5HeaderWord(DWD5_H_NOTE_END);
  if (n.page >= end) return false;
  int32_t room = std::min((end - n.page) * DWD5_PAGE_SIZE, dwd5.fileSize - n.page * DWD5_PAGE_SIZE);
  uint8_t head[PIECE_HEAD];
  if (room < PIECE_HEAD || dwd5ReadAt(dwd5.source, n.page * DWD5_PAGE_SIZE, head, PIECE_HEAD) != PIECE_HEAD)
    return false;
  int32_t count = static_cast<int16_t>(le16(head));
  if (count < 0 || PIECE_HEAD + NOTE_ENTRY * count > room) return false;
  n.n = count;
  n.m = static_cast<int16_t>(le16(head + 2));
  int32_t bytes = NOTE_ENTRY * count;
  n.piece.assign(static_cast<size_t>(bytes), 0);
  if (dwd5ReadAt(dwd5.source, n.page * DWD5_PAGE_SIZE + PIECE_HEAD, n.piece.data(), bytes) != bytes) return false;
  n.page += (bytes + PIECE_HEAD + DWD5_PAGE_SIZE - 1) / DWD5_PAGE_SIZE;
  n.index = 0;
  return true;
}

// The entry at the index, reading the next piece when this one is done;
// false when there is none.
bool entryAtIndex() {
  Dwd5Notes& n = dwd5.r.notes;
  while (n.index >= n.n)
    if (!nextPiece()) return false;
  return true;
}

int16_t pagesOf(uint8_t flags) {
  uint8_t pages = flags & (HEAD_ODD | HEAD_EVEN | HEAD_FIRST);
  if (pages == (HEAD_ODD | HEAD_EVEN | HEAD_FIRST)) return PAGES_ALL;
  if (flags & HEAD_ODD) return PAGES_ODD;
  if (flags & HEAD_EVEN) return PAGES_EVEN;
  if (flags & HEAD_FIRST) return PAGES_FIRST;
  // No pages named: the running head is taken for every page.
  return PAGES_ALL;
}

bool belongsToHead(const Dwd5Fod& fod, uint8_t flags) {
  return fod.prop != nullptr && fod.length > PAP_HEAD_FLAGS && (fod.prop[PAP_HEAD_FLAGS] & HEAD_FLAGS) == flags;
}

// The reference of the entry at the index is the next one looked for;
// none past the table's end.
void nextReference() {
  Dwd5Notes& n = dwd5.r.notes;
  n.nextReference = dwd5.r.textEnd + 1;
  if (n.index < n.n) {
    int64_t next = referenceFc(n, n.index);
    n.nextReference = static_cast<int32_t>(std::clamp<int64_t>(next, 0, INT32_MAX));
  }
}

}  // namespace

void dwd5FootnoteTable() {
  Dwd5Notes& n = dwd5.r.notes;
  if (!nextPiece()) n.n = n.m = 0;
}

bool dwd5Footnote() {
  Dwd5Reading& r = dwd5.r;
  // No footnote starts inside one: a reference in a note's text is not
  // followed.
  if (r.insideNote) return false;
  // The whole reading state, and the file position the buffer reads from.
  Dwd5Reading saved = r;
  int32_t position = fileTell(dwd5.source);
  if (position < 0) rdrThrow(ERR_IO);

  Dwd5Notes& n = r.notes;
  int64_t here = r.fc - 1;  // the FC of the byte just read
  bool found = false;
  int64_t start = 0;
  int64_t end = r.textEnd;
  while (n.passed < n.m && entryAtIndex()) {
    if (referenceFc(n, n.index) == here) {
      found = true;
      // The first character of the footnote's text is passed over.
      start = textFc(n, n.index) + 1;
      ++n.index;
      end = entryAtIndex() ? textFc(n, n.index) : start;
      break;
    }
    ++n.index;
    ++n.passed;
  }
  Dwd5Notes after = n;
  r.para = ParaProps{};
  r.para.alignment = ALIGN_LEFT;
  r.paraStyle = 0;
  r.charStyle = 0;
  // The text must lie after the reference, in the document's text.
  end = std::min<int64_t>(end, dwd5.fcMac);
  if (found && start > here && start < end) {
    // Straight to the text: the bytes between are not the note's.
    if (ResultCode e = fileSeek(dwd5.source, static_cast<int32_t>(start), FILE_SEEK_START)) rdrThrow(e);
    r.fc = static_cast<int32_t>(start);
    r.count = r.index = 0;
    r.textEnd = static_cast<int32_t>(end);
    while (r.fc > r.chp.runEnd) dwd5NextChp();
    while (r.fc > r.pap.runEnd) dwd5NextPap();
    while (r.fc >= r.sectionEnd) dwd5NextSection();
    recEmit(EMIT_GROUP_BEGIN, GROUP_ENDNOTE);
    wpm3EmitDefaultProps(0);
    r.insideNote = true;
    while (!dwd5AtEnd())
      if (dwd5Paragraph() < 0) break;
    recEmit(EMIT_GROUP_END, GROUP_ENDNOTE);
  }
  if (ResultCode e = fileSeek(dwd5.source, position, FILE_SEEK_START)) rdrThrow(e);
  r = saved;
  if (!found) return false;
  after.passed = saved.notes.passed + 1;
  r.notes = after;
  nextReference();
  return true;
}

void dwd5SkipReference() {
  Dwd5Notes& n = dwd5.r.notes;
  if (entryAtIndex()) {
    ++n.index;
    ++n.passed;
  }
  nextReference();
}

void dwd5RunningHead() {
  Dwd5Reading& r = dwd5.r;
  int32_t textEnd = r.textEnd;
  Dwd5Fkp pap = r.pap;
  uint8_t flags = r.headFlags;
  // The FODs from the one just taken that carry the same flags; a page that
  // is not in the file ends the walk.
  int32_t end = r.pap.runEnd;
  int32_t index = r.pap.index;
  for (;;) {
    if (index >= dwd5FodCount(r.pap.page)) {
      if (r.pap.pageNumber * DWD5_PAGE_SIZE + DWD5_PAGE_SIZE > dwd5.fileSize) break;
      dwd5ReadPage(dwd5.source, r.pap.pageNumber, r.pap.page);
      ++r.pap.pageNumber;
      index = 0;
      if (dwd5FodCount(r.pap.page) == 0) break;
    }
    Dwd5Fod fod = dwd5FodAt(r.pap.page, index);
    if (!belongsToHead(fod, flags)) break;
    end = fod.fcLim;
    ++index;
  }
  r.pap = pap;
  r.textEnd = std::min(end, textEnd);

  int16_t kind = (flags & HEAD_FOOTER) ? GROUP_FOOTER : GROUP_HEADER;
  int16_t pages[2] = {pagesOf(flags), static_cast<int16_t>(r.pageBreaks)};
  r.insideHead = true;
  recEmit(EMIT_GROUP_BEGIN, kind);
  recEmitWords(EMIT_HF_PAGES, pages);
  while (!dwd5AtEnd())
    if (dwd5Paragraph() < 0) break;
  recEmit(EMIT_GROUP_END, kind);
  recEmit(EMIT_ATTR_OFF, -1);
  r.insideHead = false;
  r.headFlags = 0;
  r.textEnd = textEnd;
}
