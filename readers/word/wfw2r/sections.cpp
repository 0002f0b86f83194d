// Sections: each section's properties from defaults, its exception and, in
// a complex document, a piece's PRM; the page setup; the headers and
// footers read in place from the header story; newspaper columns.
#include <algorithm>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_headers.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

constexpr uint32_t NO_SEPX = 0xFFFFFFFF;
constexpr int SEPX_FC_OFFSET = 2;
constexpr int32_t SEPX_MOST = 255;
// A header story's last two characters, its final paragraph mark, are not read.
constexpr int32_t HEADER_MARK = 2;
constexpr uint8_t COLUMNS_ROW = 1;

void emitPageSetup(const Wfw2Sep& sep) {
  wordEmitPageSetup({sep.pageHeight, sep.pageWidth, sep.marginTop, sep.marginBottom, sep.marginLeft, sep.marginRight,
                     sep.word7, sep.orientation != 0});
}

// The PRM of the piece that holds the section's last position.
void sectionPrm(Wfw2Sep* sep) {
  if (wfw2.complex) wfw2ApplyPiecePrm(wfw2.pieces.find(wfw2.sectionEnd - 1), nullptr, nullptr, sep);
}

void headerStory(int16_t group, int16_t pages, int32_t first, int32_t end) {
  Wfw2Cursor& h = wfw2.cursors[STORY_HEADER];
  int16_t words[2] = {pages, static_cast<int16_t>(wfw2.nextSection)};
  recEmit(EMIT_GROUP_BEGIN, group);
  recEmitWords(EMIT_HF_PAGES, words);
  wfw2PositionCursor(&h, first);
  h.last = std::min(end - 1, h.storyLast);
  h.chp = h.markChp = h.startChp;
  h.paraPending = false;
  h.previousIstd = -1;
  h.field = Wfw2Field{};
  ++wfw2.depth;
  while (h.pos <= h.last && h.pos < h.storyLast) {
    wfw2Progress();
    if (wfw2Paragraph(&h) == 0) break;
  }
  wfw2CloseGroups(&h);
  --wfw2.depth;
  recEmit(EMIT_GROUP_END, group);
}

void emitHeaders(uint8_t flags) {
  const Wfw2Cursor& h = wfw2.cursors[STORY_HEADER];
  if (!h.present || wfw2.headers.empty() || wfw2.depth >= WFW2_MAX_DEPTH) return;
  for (const WordHfStory& story : WORD_HF_STORIES) {
    if ((flags & story.bit) == 0) continue;
    int32_t k = wfw2.headerIndex++;
    // Each story ends where the next begins: both are in the table.
    if (k + 1 > wfw2.headers.count()) return;
    headerStory(story.group, wordHfPages(story.bit, flags, wfw2.facingPages), wordAdd(h.base, wfw2.headers.pos(k)),
                wordAdd(h.base, int64_t{wfw2.headers.pos(k + 1)} - HEADER_MARK));
  }
}

void emitColumns() {
  Wfw2Sep& sep = wfw2.sep;
  if (wfw2.columnsActive) recEmit(EMIT_SECTION_BREAK);
  wfw2.columnsActive = false;
  if (sep.columnsMinusOne == 0) return;
  if (sep.columnGap == 0) sep.columnGap = WORD_DEFAULT_COLUMN_GAP;
  // A table row of the record file holds 32 columns.
  int n = std::min<int32_t>(int32_t{sep.columnsMinusOne} + 1, TABLE_MAX_COLUMNS);
  TableColumn columns[TABLE_MAX_COLUMNS] = {};
  wordEvenColumns(n, sep.pageWidth - sep.marginLeft - sep.marginRight, sep.columnGap, columns);
  recEmitTableRow(COLUMNS_ROW, static_cast<int16_t>(n), columns);
  wfw2.columnsActive = true;
}

}  // namespace

void wfw2StartSection() {
  int32_t index = wfw2.nextSection;
  wfw2.sectionEnd = wfw2.sections.pos(index + 1);
  wordSepDefaults(&wfw2.sep);
  Wfw2Sep& sep = wfw2.sep;
  uint32_t fc = le32(wfw2.sections.entry(index) + SEPX_FC_OFFSET);
  if (fc == NO_SEPX) {
    if (wfw2.complex) {
      sectionPrm(&sep);
      emitPageSetup(sep);
      if (sep.headerFlags != 0) emitHeaders(sep.headerFlags);
    } else {
      emitPageSetup(sep);
    }
  } else {
    uint8_t count = 0;
    wordReadAt(wfw2.source, fc, &count, 1);
    uint8_t sprms[SEPX_MOST];
    int32_t n = wordReadAt(wfw2.source, fc + 1, sprms, count);
    wfw2ApplySprms(sprms, n, nullptr, nullptr, nullptr, &sep);
    if (sep.firstPage > 1) {
      FieldHeader header = {FIELD_PAGE_RESTART, 0, 2};
      uint8_t start[2];
      putLe16(start, sep.firstPage);
      recEmitField(&header, start);
    }
    uint8_t fromSepx = sep.headerFlags;
    if (wfw2.complex) {
      sep.headerFlags = 0;
      sectionPrm(&sep);
      if (sep.headerFlags == 0) sep.headerFlags = fromSepx;
    }
    emitPageSetup(sep);
    emitHeaders(sep.headerFlags);
  }
  Wfw2Cursor& main = wfw2.cursors[STORY_MAIN];
  if (main.pending == PENDING_SECTION_MARK) main.pending = sep.breakCode > 1 ? PENDING_PAGE_BREAK : PENDING_NONE;
  emitColumns();
  wfw2.nextSection = index + 1;
}
