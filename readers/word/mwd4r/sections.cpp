// Sections: the section table, each section's properties from its
// exception (and the pieces' PRMs), the page break between sections, the
// headers and footers read in place from the header story, and the column
// layout as a table row.
#include <algorithm>
#include <bit>

#include "framework/reader/clamp16.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

// Each entry is six bytes; the code here reads just bytes 2 to 5, the big-endian file offset of
// the section's exception.
constexpr int32_t SECTION_ENTRY_SIZE = 6;
constexpr int SEPX_FC_OFFSET = 2;
constexpr uint32_t NO_SEPX = 0xFFFFFFFF;
constexpr int16_t DEFAULT_COLUMN_SPACING = 720;

// Whether a section's slot is emitted, and for which pages.
struct SlotKind {
  int16_t group;
  bool needsFacingPages;
  bool needsTitlePage;
};
// Indexed by slot number, which is also the bit number in headerBits, so the rows must keep the
// order of the SLOT_ constants.
constexpr SlotKind SLOT_KINDS[MWD4_HEADER_SLOTS] = {
    {GROUP_HEADER, true, false},  {GROUP_HEADER, false, false}, {GROUP_FOOTER, true, false},
    {GROUP_FOOTER, false, false}, {GROUP_HEADER, false, true},  {GROUP_FOOTER, false, true},
};

// An odd header or footer serves all pages until its even partner has an entry, then just the
// right-hand ones. The answer depends on other slots, so assignSlots must have filled them all
// before the first group is emitted.
int16_t slotPages(int slot) {
  switch (slot) {
    case SLOT_EVEN_HEADER:
    case SLOT_EVEN_FOOTER: return HF_LEFT;
    case SLOT_ODD_HEADER: return mwd4.slots[SLOT_EVEN_HEADER] != 0 ? HF_RIGHT : HF_ALL;
    case SLOT_ODD_FOOTER: return mwd4.slots[SLOT_EVEN_FOOTER] != 0 ? HF_RIGHT : HF_ALL;
    default: return HF_FIRST;
  }
}

// The PRMs of the pieces from the main text's current one to the one
// holding the section's last position.
void sectionPrms(const Mwd4Cursor& main) {
  if (!mwd4.complex || mwd4.pieces.count() == 0) return;
  int32_t from = wordPieceAt(mwd4.pieces, main.pos);
  // The max keeps the range from running backwards when the section ends at or before the cursor:
  // the cursor's own piece is still applied. Pieces go in order, so a later PRM overrides an
  // earlier one.
  int32_t to = wordPieceAt(mwd4.pieces, std::max(main.pos, mwd4.sectionEnd - 1));
  for (int32_t k = from; k <= to; ++k) mwd4ApplyPiecePrm(k, nullptr, nullptr, nullptr, &mwd4.sep);
}

void readSepx(uint32_t fc) {
  // An offset beyond the file stops the reading with an error, unlike NO_SEPX, which the caller
  // sorts out first.
  if (fc >= static_cast<uint32_t>(mwd4.fileSize)) rdrThrow(ERR_DAMAGED);
  uint8_t length = 0;
  wordReadAt(mwd4.source, fc, &length, 1);
  uint8_t sprms[256];
  int32_t n = wordReadAt(mwd4.source, fc + 1, sprms, length);
  mwd4ApplySprms(sprms, n, nullptr, nullptr, nullptr, &mwd4.sep);
}

// Entry k (from 1) of the header story: from p(k - 1) to p(k) - 1, the last
// character being the entry's closing mark, passed over.
void emitEntry(int16_t group, int16_t pages, int32_t k) {
  Mwd4Cursor& h = mwd4.cursors[STORY_HEADER];
  // The presence bits can ask for more entries than the table holds; such a number emits nothing.
  if (k < 1 || k > mwd4.headers.count() || !h.present) return;
  // With the story starting at 500 and table positions 0, 12, 30, entry 2 runs from 512 and stops
  // before 529.
  int32_t first = wordAdd(h.start, mwd4.headers.pos(k - 1));
  int32_t last = std::min(wordAdd(h.start, int64_t{mwd4.headers.pos(k)} - 1), h.last);
  // nextSection still holds the current section's index here, because mwd4BeginSection advances it
  // last.
  int16_t words[2] = {pages, static_cast<int16_t>(std::min<int32_t>(mwd4.nextSection, INT16_MAX))};
  recEmit(EMIT_GROUP_BEGIN, group);
  recEmitWords(EMIT_HF_PAGES, words);
  mwd4PositionCursor(&h, first);
  while (h.pos < last)
    if (mwd4Paragraph(&h) == 0) break;
  mwd4CloseTable(&h);
  recEmit(EMIT_GROUP_END, group);
}

// Gives a title page without a first-page entry a group holding one empty paragraph, so the other
// pages' header or footer is not its only choice.
void emptyFirstPage(int16_t group) {
  int16_t words[2] = {HF_FIRST, static_cast<int16_t>(std::min<int32_t>(mwd4.nextSection, INT16_MAX))};
  recEmit(EMIT_GROUP_BEGIN, group);
  recEmitWords(EMIT_HF_PAGES, words);
  recEmit(EMIT_PARA_BEGIN);
  recEmit(EMIT_ALIGN, 1);
  recEmit(EMIT_LINE_HEIGHT, 240);
  recEmit(EMIT_PARA_STYLE, 0);
  recEmitChar(13);
  recEmit(EMIT_PARA_END);
  recEmit(EMIT_GROUP_END, group);
}

void emitHeaders() {
  if (mwd4.pageRestart) {
    FieldHeader header = {FIELD_PAGE_RESTART, 0, 2};
    uint8_t one[2];
    // The emitted field takes its number little-endian, although the document's own numbers are
    // big-endian.
    putLe16(one, 1);
    recEmitField(&header, one);
  }
  bool facing = (mwd4.dop.flags & DOP_FACING_PAGES) != 0;
  for (int slot = 0; slot < MWD4_HEADER_SLOTS; ++slot) {
    const SlotKind& kind = SLOT_KINDS[slot];
    if (mwd4.slots[slot] != 0) {
      // An entry not shown is passed over.
      if ((!kind.needsFacingPages || facing) && (!kind.needsTitlePage || mwd4.titlePage))
        emitEntry(kind.group, slotPages(slot), mwd4.slots[slot]);
    } else if (kind.needsTitlePage && mwd4.titlePage && mwd4.breakKind > 1) {
      emptyFirstPage(kind.group);
    }
  }
}

// Each presence bit takes the next entry of the header story.
void assignSlots() {
  // headerEntries runs on across sections, and a slot uses up its entry even if emitHeaders then
  // hides it; otherwise later sections would take the wrong text. With 3 entries used and bits 1
  // and 3 set, slot 1 gets 4 and slot 3 gets 5.
  for (int slot = 0; slot < MWD4_HEADER_SLOTS; ++slot)
    if (mwd4.sep.headerBits & (1 << slot)) mwd4.slots[slot] = ++mwd4.headerEntries;
}

void emitColumns() {
  int32_t n = std::min<int32_t>(int32_t{mwd4.sep.columnsMinusOne} + 1, MWD4_MAX_COLUMNS);
  if (mwd4.columnsActive && mwd4.breakKind == 1) recEmit(EMIT_COLUMN_BREAK);
  if (mwd4.columnsActive) {
    // An unchanged column count continues the open layout; a different one must close it with a
    // section break first.
    if (n == mwd4.columnCount) return;
    recEmit(EMIT_SECTION_BREAK);
    mwd4.columnsActive = false;
  }
  if (mwd4.sep.columnsMinusOne == 0) {
    mwd4.columnCount = 0;
    return;
  }
  mwd4.columnCount = n;
  int32_t spacing = mwd4.sep.columnSpacing != 0 ? mwd4.sep.columnSpacing : DEFAULT_COLUMN_SPACING;
  const Mwd4Dop& d = mwd4.dop;
  int32_t usable = int32_t{d.pageWidth} - d.marginLeft - d.marginRight;
  // The gaps come off before the division. For a 12240 page with 1800 margins, three columns and
  // 720 spacing: (8640 - 1440) / 3 = 2400. Each gap is then split in half between its two
  // neighbours, and the outer edges get none.
  int32_t width = (usable - std::min<int32_t>(mwd4.sep.columnsMinusOne, MWD4_MAX_COLUMNS) * spacing) / n;
  TableColumn columns[MWD4_MAX_COLUMNS] = {};
  for (int32_t i = 0; i < n; ++i) {
    columns[i].width = clamp16(width);
    columns[i].spaceBefore = static_cast<int16_t>(i == 0 ? 0 : spacing / 2);
    columns[i].spaceAfter = static_cast<int16_t>(i == n - 1 ? 0 : spacing / 2);
  }
  recEmitTableRow(1, static_cast<int16_t>(n), columns);
  mwd4.columnsActive = true;
}

}  // namespace

void mwd4LoadSections() {
  mwd4.sections = mwd4LoadPlc(MFIB_SECTIONS, SECTION_ENTRY_SIZE);
  if (mwd4.sections.empty()) {
    // One section over the whole main text, without an exception.
    mwd4.sections.positions = {0, mwd4.ccpText};
    // All 0xFF bytes make the entry's offset read as NO_SEPX, so mwd4BeginSection looks for no
    // exception.
    mwd4.sections.entries.assign(SECTION_ENTRY_SIZE, 0xFF);
  }
  mwd4.sectionEnd = mwd4.sections.pos(1);
  if (le16(mwd4.fib + MFIB_HEADERS + 4) != 0) mwd4.headers = mwd4LoadPlc(MFIB_HEADERS, 0);
  // The separator stories come first in the header story, one per set bit, so with three present
  // the first section's entries start at 4.
  mwd4.headerEntries = std::popcount(static_cast<unsigned>(mwd4.dop.separators & DOP_SEPARATOR_STORIES));
}

void mwd4BeginSection(Mwd4Cursor* main) {
  int32_t index = mwd4.nextSection;
  mwd4.sep = Mwd4Sep{};
  // Must precede sectionPrms, which uses this end to find the section's last piece.
  mwd4.sectionEnd = mwd4.sections.pos(index + 1);
  uint32_t fc = be32(mwd4.sections.entry(index) + SEPX_FC_OFFSET);
  bool sepx = fc != NO_SEPX;
  if (sepx) {
    readSepx(fc);
    // These two live outside the SEP, so a section without an exception keeps the previous
    // section's values.
    mwd4.titlePage = mwd4.sep.titlePage != 0;
    mwd4.pageRestart = mwd4.sep.pageNumberRestart != 0;
  }
  sectionPrms(*main);
  if (sepx || mwd4.complex) mwd4.pageNumberFormat = mwd4.sep.pageNumberFormat;
  // The PRMs may have changed the SEP since the first copy, so both values are taken again.
  if (sepx && mwd4.complex) {
    mwd4.titlePage = mwd4.sep.titlePage != 0;
    mwd4.pageRestart = mwd4.sep.pageNumberRestart != 0;
  }
  mwd4.breakKind = mwd4.sep.breakKind;
  // The pending break is used up whatever the kind; kinds below 2 give no page break, and kind 1
  // is left to emitColumns.
  if (main->pendingBreak) {
    main->pendingBreak = false;
    if (mwd4.breakKind >= 2) {
      recEmit(EMIT_PARA_BEGIN);
      recEmit(EMIT_PAGE_BREAK);
      recEmit(EMIT_PARA_END);
    }
  }
  if (sepx || (mwd4.complex && mwd4.sep.headerBits != 0)) {
    assignSlots();
    if (!mwd4.headers.empty()) emitHeaders();
  }
  emitColumns();
  // Zero means no entry, so a leftover number would make the next section repeat these headers.
  std::fill(std::begin(mwd4.slots), std::end(mwd4.slots), 0);
  mwd4.nextSection = index + 1;
}
