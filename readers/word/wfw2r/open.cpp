// Open and close: the FIB and the document properties, the tables they
// name (the paragraph bin table rebuilt from its pages where it lists too
// few), the fonts and the styles.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_headers.h"
#include "readers/word/wfw2r/wfw2r.h"

Wfw2State wfw2;

namespace {

constexpr int32_t SECTION_ENTRY_SIZE = 6;
constexpr int32_t FIELD_ENTRY_SIZE = 2;
constexpr int32_t BIN_ENTRY_SIZE = 2;
// A footnote text table has two positions more than there are notes.
constexpr int32_t NOTE_TEXT_EXTRA = 2;
// A font entry: its length byte, two bytes, then the name.
constexpr size_t FONT_ENTRY_HEAD = 3;
constexpr int16_t FOOTNOTE_FONT = 0, FOOTNOTE_SIZE = 18;

int32_t fibLong(int offset) { return static_cast<int32_t>(le32(wfw2.fib + offset)); }
bool fibHasTable(int offset) { return le16(wfw2.fib + offset + FIB_TABLE_LENGTH) != 0; }

void setStory(WordStoryKind kind, int32_t base, int32_t length, int16_t font, int16_t size) {
  Wfw2Cursor& c = wfw2.cursors[kind];
  c.kind = kind;
  c.present = true;
  c.base = base;
  c.pos = base;
  c.last = base + length - 1;
  c.storyLast = c.last;
  c.startChp = Wfw2Chp{};
  c.startChp.font = font;
  c.startChp.size = size;
  c.chp = c.markChp = c.startChp;
}

// The story ranges from the FIB's text lengths; a length that is negative,
// or a sum past the 32-bit positions, is damage.
void setStories() {
  int32_t lengths[] = {fibLong(FIB_CCP_TEXT), fibLong(FIB_CCP_FTN), fibLong(FIB_CCP_HDD)};
  wordCheckStoryLengths(lengths);
  wfw2.ccpText = lengths[0];
  wfw2.ccpFtn = lengths[1];
  wfw2.ccpHdd = lengths[2];
  setStory(STORY_MAIN, 0, wfw2.ccpText, WFW2_NULL_FONT, WFW2_NULL_SIZE);
  if (fibHasTable(FIB_FOOTNOTE_REF)) setStory(STORY_FOOTNOTE, wfw2.ccpText, wfw2.ccpFtn, FOOTNOTE_FONT, FOOTNOTE_SIZE);
  if (fibHasTable(FIB_HEADERS))
    setStory(STORY_HEADER, wfw2.ccpText + wfw2.ccpFtn, wfw2.ccpHdd, WFW2_NULL_FONT, WFW2_NULL_SIZE);
}

void loadNotes() {
  if (!fibHasTable(FIB_FOOTNOTE_REF)) return;
  // The references' table is read for its positions only.
  wfw2.noteRefs = wfw2LoadPlc(FIB_FOOTNOTE_REF, 0);
  std::vector<uint8_t> texts = wfw2LoadTable(FIB_FOOTNOTE_TEXT);
  wfw2.noteCount = std::max<int32_t>(0, static_cast<int32_t>(texts.size() / 4) - NOTE_TEXT_EXTRA);
  wfw2.noteTexts = wordParsePlc(texts, 0, WordOrder::Little);
  wfw2.nextNote = 0;
  if (fibHasTable(FIB_FIELDS_FOOTNOTE))
    wfw2.cursors[STORY_FOOTNOTE].fields = wfw2LoadPlc(FIB_FIELDS_FOOTNOTE, FIELD_ENTRY_SIZE);
}

// A paragraph bin table that lists fewer pages than the document uses is
// made again from the pages, which follow one another from its first: each
// page's first offset starts its run. Pages past the file are not the
// document's.
void rebuildParagraphBins() {
  const WordPlc& old = wfw2.binPapx;
  int32_t pages = le16(wfw2.fib + FIB_PAPX_PAGES);
  if (old.empty() || pages == old.count()) return;
  int32_t first = le16(old.entry(0));
  int32_t inFile = static_cast<int32_t>(wfw2.source.size >> WORD_PAGE_SHIFT) - first;
  pages = std::min(pages, std::max(inFile, 0));
  if (pages == 0) return;
  std::vector<uint8_t> table;
  auto put = [&](uint32_t v, int width) {
    for (int i = 0; i < width; ++i) table.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (int32_t i = 0; i < pages; ++i) {
    uint8_t fc[4];
    wordReadAt(wfw2.source, static_cast<uint32_t>(first + i) << WORD_PAGE_SHIFT, fc, 4);
    put(le32(fc), 4);
  }
  put(static_cast<uint32_t>(old.pos(old.count())), 4);
  for (int32_t i = 0; i < pages; ++i) put(static_cast<uint32_t>(first + i), BIN_ENTRY_SIZE);
  wfw2.binPapx = wordParsePlc(table, BIN_ENTRY_SIZE, WordOrder::Little);
}

void readDop() {
  wordReadAt(wfw2.source, static_cast<uint32_t>(fibLong(FIB_DOP)), wfw2.dop, WFW2_DOP_SIZE);
  wfw2.facingPages = (wfw2.dop[DOP_FLAGS] & DOP_FACING_PAGES) != 0;
  wfw2.defaultTabWidth = static_cast<int16_t>(le16(wfw2.dop + DOP_TAB_WIDTH));
  // Zero means the usual; a negative width would step backwards.
  if (wfw2.defaultTabWidth <= 0) wfw2.defaultTabWidth = WORD_DEFAULT_TAB_WIDTH;
}

void loadSections() {
  wfw2.sections = wfw2LoadPlc(FIB_SECTIONS, SECTION_ENTRY_SIZE);
  // Without a section table there is no section end to meet.
  wfw2.sectionEnd = wfw2.sections.count() >= 1 ? wfw2.sections.pos(1) : -1;
  if (!fibHasTable(FIB_HEADERS)) return;
  wfw2.headers = wfw2LoadPlc(FIB_HEADERS, 0);
  wfw2.headerIndex = std::popcount(static_cast<unsigned>(wfw2.dop[DOP_SEPARATORS] & WORD_SEPARATOR_STORY_BITS));
  if (fibHasTable(FIB_FIELDS_HEADER))
    wfw2.cursors[STORY_HEADER].fields = wfw2LoadPlc(FIB_FIELDS_HEADER, FIELD_ENTRY_SIZE);
}

}  // namespace

void wfw2ReadFib(uint8_t* block) {
  // A file shorter than its FIB is no whole document.
  if (wordReadAt(wfw2.source, 0, block, WFW2_FIB_SIZE) != WFW2_FIB_SIZE) rdrThrow(ERR_DAMAGED);
}

void wfw2EmitFonts(const std::vector<uint8_t>& table) {
  int16_t id = wordEmitBuiltInFonts();
  size_t end = table.size();
  for (size_t at = 2; at + FONT_ENTRY_HEAD < end && id < INT16_MAX; at += table[at] + 1u) {
    // An entry too short for a name holds none.
    if (table[at] + 1u <= FONT_ENTRY_HEAD) continue;
    const char* name = reinterpret_cast<const char*>(table.data() + at + FONT_ENTRY_HEAD);
    size_t length = strnlen(name, end - at - FONT_ENTRY_HEAD);
    std::string face(name, std::min<size_t>(length, FONT_NAME_MAX));
    recEmitFontDef(id++, face.c_str());
  }
}

int16_t wfw2Open(SizedHandle file, void* /*pointer*/, int16_t topLevel) {
  wfw2 = Wfw2State{};
  if (topLevel == 1) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  wfw2.file = file;
  int32_t size = fileSize(file);
  wfw2.source = {&wfw2, wfw2FileRead, size > 0 ? static_cast<uint32_t>(size) : 0};
  wfw2ReadFib(wfw2.fib);
  // A file of another format is not read as this one.
  if (le16(wfw2.fib + FIB_IDENT) != WFW2_IDENT) rdrThrow(ERR_DAMAGED);
  wfw2.fcMin = fibLong(FIB_FC_MIN);
  setStories();
  wfw2.complex = (le16(wfw2.fib + FIB_FLAGS) & FIB_FLAG_COMPLEX) != 0;
  wfw2.text = {&wfw2.source, wfw2.fcMin, wfw2.complex ? &wfw2.pieces : nullptr};
  for (int ch = 0; ch < 256; ++ch) wfw2.charset[ch] = static_cast<uint8_t>(chrTranslate(ch, CHRSET_ANSI));
  if (wfw2.complex) wfw2LoadPieceTable();
  wfw2.stsh = wfw2LoadTable(FIB_STSH);
  if (fibHasTable(FIB_FIELDS_MAIN)) wfw2.cursors[STORY_MAIN].fields = wfw2LoadPlc(FIB_FIELDS_MAIN, FIELD_ENTRY_SIZE);
  loadNotes();
  wfw2.binPapx = wfw2LoadPlc(FIB_BIN_PAPX, BIN_ENTRY_SIZE);
  if (!wfw2.complex) rebuildParagraphBins();
  wfw2.binChpx = wfw2LoadPlc(FIB_BIN_CHPX, BIN_ENTRY_SIZE);
  readDop();
  loadSections();
  std::vector<uint8_t> fonts = wfw2LoadTable(FIB_FONTS);

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  wfw2EmitFonts(fonts);
  wfw2BuildStyles();
  wfw2EmitStyles();
  return 0;
}

int16_t wfw2Close(int16_t topLevel) {
  SizedHandle file = wfw2.file;
  wfw2 = Wfw2State{};
  if (topLevel == 1 && file != 0) {
    if (ResultCode r = fileClose(file)) rdrThrow(r);
  }
  return 0;
}
