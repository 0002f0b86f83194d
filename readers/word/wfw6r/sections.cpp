// Sections: the section table, each section's properties from defaults and
// its exceptions, the page setup, the headers and footers read in place from
// the header story, and the column layout.
#include <algorithm>
#include <bit>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_headers.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

// Header table entries carry no data of their own; only the positions are used, and a story runs
// from its own position up to the next one.
constexpr int32_t HEADER_ENTRY_SIZE = 0;
constexpr int32_t FIELD_ENTRY_SIZE = 2;
constexpr uint32_t NO_SEPX = 0xFFFFFFFF;
constexpr int SEPX_FC_OFFSET = 2;
constexpr uint8_t HF_STORY_BITS = 0x7F;

void sepDefaults(Wfw6Sep* sep) {
  wordSepDefaults(sep);
  sep->evenlySpaced = 1;
}

void emitPageSetup(const Wfw6Sep& sep) {
  wordEmitPageSetup({sep.pageHeight, sep.pageWidth, sep.marginTop, sep.marginBottom, sep.marginLeft, sep.marginRight,
                     sep.gutter, sep.orientation != 0});
}

// The PRM of the piece that holds the section's last position.
void sectionPrm(Wfw6Sep* sep) {
  // Only a complex file has a piece table to look the section's end up in.
  if (!wfw6.complex) return;
  // sectionEnd is the first position after the section, so one less is its last. The other targets
  // are null, so only the PRM's section sprms take effect.
  wfw6ApplyPiecePrm(wfw6.pieces.find(wfw6.sectionEnd - 1), nullptr, nullptr, nullptr, sep);
}

void headerStory(int16_t group, int16_t pages, int32_t first, int32_t end) {
  Wfw6Cursor& h = wfw6.cursors[STORY_HEADER];
  // nextSection still holds the index of the section being started, because wfw6SectionStart
  // advances it as its last step.
  int16_t words[2] = {pages, static_cast<int16_t>(std::max(0, wfw6.nextSection))};
  recEmit(EMIT_GROUP_BEGIN, group);
  recEmitWords(EMIT_HF_PAGES, words);
  wfw6PositionCursor(&h, first);
  // The end is inclusive and is cut to the header story, so a bad table position can't run the
  // loop past it.
  h.last = std::min(end, h.storyLast);
  // Each story starts from fresh character properties, so nothing carries over from the story read
  // before it. Sizes are in half-points: 24 is 12 points.
  wfw6InitChp(&h.chp);
  h.chp.font = 2;
  h.chp.size = 24;
  h.markChp = h.chp;
  ++wfw6.depth;
  while (h.pos <= h.last) {
    wfw6Progress();
    // A paragraph that returns 0 ends the story even if positions are left, which keeps the loop
    // from spinning.
    if (wfw6Paragraph(&h) == 0) break;
  }
  wfw6CloseGroups(&h);
  --wfw6.depth;
  recEmit(EMIT_GROUP_END, group);
}

void emitHeaders(uint8_t s, uint8_t t) {
  Wfw6Cursor& h = wfw6.cursors[STORY_HEADER];
  // Flags from the piece's PRM replace the section's own, they are not merged: s = 0x03 with t =
  // 0x04 gives 0x04, and with t = 0 gives 0x03.
  uint8_t flags = (t != 0 ? t : s) & HF_STORY_BITS;
  // Each story needs the position after it in the header table.
  int stories = std::popcount(static_cast<unsigned>(flags));
  // All stories are checked before the first is emitted. With headerIndex 6, two flags set and 7
  // positions, 8 > 7 drops both stories and leaves headerIndex at 6.
  if (wfw6.headerIndex + stories > wfw6.headerStories || !h.present || wfw6.depth >= WFW6_MAX_DEPTH) flags = 0;
  for (const WordHfStory& story : WORD_HF_STORIES) {
    if ((flags & story.bit) == 0) continue;
    // The index runs on from section to section and moves only for a flagged story, so sections
    // must be started in file order.
    int32_t k = wfw6.headerIndex++;
    headerStory(story.group, wordHfPages(story.bit, flags, wfw6.facingPages), wordAdd(h.start, wfw6.headers.pos(k)),
                wordAdd(h.start, int64_t{wfw6.headers.pos(k + 1)} - 1));
  }
}

void emitColumns() {
  const Wfw6Sep& sep = wfw6.sep;
  // The break closes the columns of the section before, so it is due even when the new section has
  // a single column.
  if (wfw6.columnsEmitted) recEmit(EMIT_SECTION_BREAK);
  int32_t count = static_cast<int32_t>(sep.columnsMinusOne) + 1;
  if (count == 1) {
    wfw6.columnsEmitted = false;
    return;
  }
  // A table row of the record file holds 32 columns.
  int n = std::min<int32_t>(count, WFW6_MAX_COLUMNS);
  TableColumn columns[WFW6_MAX_COLUMNS] = {};
  if (sep.evenlySpaced) {
    // A spacing of zero counts as not given and takes the default gap.
    int32_t spacing = sep.columnSpacing != 0 ? sep.columnSpacing : WORD_DEFAULT_COLUMN_GAP;
    wordEvenColumns(n, sep.pageWidth - sep.marginLeft - sep.marginRight, spacing, columns);
  } else {
    for (int i = 0; i < n; ++i) {
      columns[i].width = sep.columnWidths[i];
      columns[i].spaceAfter = sep.columnSpacings[i];
    }
  }
  recEmitTableRow(1, static_cast<int16_t>(n), columns);
  wfw6.columnsEmitted = true;
}

}  // namespace

void wfw6LoadHeaders() {
  // Without a section table there is no section end to meet.
  wfw6.sectionEnd = wfw6.sections.count() >= 1 ? wfw6.sections.pos(1) : -1;
  if (le32(wfw6.fib + FIB_HEADERS + 4) == 0) return;
  wfw6.headers = wfw6LoadPlc(FIB_HEADERS, HEADER_ENTRY_SIZE);
  wfw6.headerStories = wfw6.headers.count();
  // The separator stories come first in the table, one for each bit set, so the first section's
  // stories begin after them: with two bits set, at index 2.
  wfw6.headerIndex = std::popcount(static_cast<unsigned>(wfw6.headerStoryFlags & WORD_SEPARATOR_STORY_BITS));
  wfw6.cursors[STORY_HEADER].fields = wfw6LoadPlc(FIB_FIELDS_HEADER, FIELD_ENTRY_SIZE);
}

void wfw6SectionStart() {
  int32_t index = wfw6.nextSection;
  wfw6.sectionEnd = wfw6.sections.pos(index + 1);
  // Defaults are laid down anew for each section, so no property survives from the one before.
  sepDefaults(&wfw6.sep);
  uint32_t fc = le32(wfw6.sections.entry(index) + SEPX_FC_OFFSET);
  if (fc == NO_SEPX) {
    if (wfw6.complex) {
      sectionPrm(&wfw6.sep);
      emitPageSetup(wfw6.sep);
      if (wfw6.sep.headerFlags != 0) emitHeaders(wfw6.sep.headerFlags, 0);
    } else {
      emitPageSetup(wfw6.sep);
    }
  } else {
    uint8_t head[2];
    wordReadAt(wfw6.source, fc, head, 2);
    uint8_t sprms[256];
    // The length is a single byte, at most 255, so it fits the buffer. The read's own result then
    // replaces it as the length that is applied.
    int32_t n = head[0];
    n = wordReadAt(wfw6.source, fc + 2, sprms, n);
    wfw6ApplySprms(sprms, n, nullptr, nullptr, nullptr, &wfw6.sep);
    if (wfw6.sep.restartNumbering) {
      FieldHeader header = {FIELD_PAGE_RESTART, 0, 2};
      uint8_t start[2];
      putLe16(start, static_cast<uint16_t>(wfw6.sep.pageNumberStart));
      recEmitField(&header, start);
    }
    uint8_t s = wfw6.sep.headerFlags;
    if (wfw6.complex) {
      // Clearing the flags before the PRM shows whether the PRM set any. Afterwards the field gets
      // the PRM's value, or the section's own if that stayed 0.
      wfw6.sep.headerFlags = 0;
      sectionPrm(&wfw6.sep);
      uint8_t t = wfw6.sep.headerFlags;
      wfw6.sep.headerFlags = t != 0 ? t : s;
      emitPageSetup(wfw6.sep);
      emitHeaders(s, t);
    } else {
      emitPageSetup(wfw6.sep);
      emitHeaders(s, 0);
    }
  }
  Wfw6Cursor& main = wfw6.cursors[STORY_MAIN];
  // A section mark waiting in the main text can be settled only now that the break code is known:
  // 2 and up becomes a page break, 0 and 1 become nothing.
  if (main.pending == PENDING_SECTION_MARK) main.pending = wfw6.sep.breakCode > 1 ? PENDING_PAGE_BREAK : PENDING_NONE;
  emitColumns();
  // This comes last because headerStory writes nextSection into the header groups as the current
  // section's index.
  wfw6.nextSection = index + 1;
}
