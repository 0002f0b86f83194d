// Open and close: the FIB and document properties, the tables they name,
// the page, the fonts and the styles.
#include <cstdlib>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_emit.h"
#include "readers/word/common/word_unpack.h"
#include "readers/word/mwd4r/mwd4r.h"

Mwd4State mwd4;

namespace {

// Ten words, eleven longs, twenty pairs of a long and a word, two words:
// the first 188 bytes, each field at its own offset.
// clang-format off
constexpr uint8_t FIB_TEMPLATE[] = {10,  UNPACK_WORD_BE, 11, UNPACK_LONG_BE, 20, UNPACK_GROUP_BEGIN, UNPACK_LONG_BE,
                                    UNPACK_WORD_BE, UNPACK_GROUP_END, 2, UNPACK_WORD_BE, UNPACK_END};
// Eight words, two bytes, seven words.
constexpr uint8_t DOP_TEMPLATE[] = {8, UNPACK_WORD_BE, 2, UNPACK_BYTE, 7, UNPACK_WORD_BE, UNPACK_END};
enum : int {
  DOP_PAGE_HEIGHT = 0, DOP_PAGE_WIDTH = 2, DOP_MARGIN_TOP = 4, DOP_MARGIN_LEFT = 6, DOP_MARGIN_BOTTOM = 8,
  DOP_MARGIN_RIGHT = 10, DOP_GUTTER = 12, DOP_TAB_WIDTH = 14, DOP_FLAGS = 16, DOP_SEPARATORS = 17, DOP_FIRST_PAGE = 22,
  // clang-format on
};

constexpr int32_t NOTE_REF_ENTRY_SIZE = 2;
constexpr int32_t BIN_ENTRY_SIZE = 2;
constexpr char NEW_YORK_FONT[] = "NewYork";

int32_t fibLong(int offset) { return static_cast<int32_t>(le32(mwd4.fib + offset)); }
uint16_t fibWord(int offset) { return le16(mwd4.fib + offset); }
bool fibHasTable(int offset) { return fibWord(offset + 4) != 0; }
int16_t dopWord(const uint8_t* d, int offset) { return static_cast<int16_t>(le16(d + offset)); }

void setStory(WordStoryKind kind, int32_t start, int32_t length, uint8_t size) {
  Mwd4Cursor& c = mwd4.cursors[kind];
  c = Mwd4Cursor{};
  c.kind = kind;
  c.present = true;
  c.start = c.pos = start;
  c.last = start + length - 1;
  c.savedChp.font = MWD4_DEFAULT_FONT;
  c.savedChp.size = size;
}

// The story ranges from the text lengths; a negative length, or lengths
// past the 32-bit positions, are damage.
void setStories() {
  int32_t lengths[] = {fibLong(MFIB_CCP_TEXT), fibLong(MFIB_CCP_FTN), fibLong(MFIB_CCP_HDD)};
  wordCheckStoryLengths(lengths);
  mwd4.ccpText = lengths[0];
  mwd4.ccpFtn = lengths[1];
  mwd4.ccpHdd = lengths[2];
  setStory(STORY_MAIN, 0, mwd4.ccpText, MWD4_DEFAULT_SIZE);
  if (fibHasTable(MFIB_FOOTNOTE_REF)) setStory(STORY_FOOTNOTE, mwd4.ccpText, mwd4.ccpFtn, MWD4_NOTE_SIZE);
  if (fibHasTable(MFIB_HEADERS)) setStory(STORY_HEADER, mwd4.ccpText + mwd4.ccpFtn, mwd4.ccpHdd, MWD4_DEFAULT_SIZE);
}

void loadNotes() {
  if (!fibHasTable(MFIB_FOOTNOTE_REF)) return;
  mwd4.noteRefs = mwd4LoadPlc(MFIB_FOOTNOTE_REF, NOTE_REF_ENTRY_SIZE);
  mwd4.noteTexts = mwd4LoadPlc(MFIB_FOOTNOTE_TEXT, 0);
  // The text table ends with the position after the story's last note.
  mwd4.noteCount = mwd4.noteTexts.count() > 1 ? mwd4.noteTexts.count() - 1 : 0;
  mwd4.nextNote = 0;
}

// A non-complex document whose paragraph bin table names fewer pages than
// the FIB counts is read through a table built from the pages themselves:
// consecutive pages from the table's first, each entered at its first FC.
// Pages past the file, or whose first FC falls, end the table.
void rebuildParagraphBins() {
  int32_t pages = fibWord(MFIB_PAPX_PAGES);
  WordPlc& bin = mwd4.binPapx;
  if (mwd4.complex || bin.empty() || pages == bin.count()) return;
  int32_t firstPage = be16(bin.entry(0));
  WordPlc rebuilt;
  rebuilt.entrySize = BIN_ENTRY_SIZE;
  uint8_t page[WORD_PAGE_SIZE];
  for (int32_t i = 0; i < pages; ++i) {
    int64_t at = int64_t{firstPage + i} << WORD_PAGE_SHIFT;
    if (at + WORD_PAGE_SIZE > mwd4.fileSize) break;
    wordReadAt(mwd4.source, static_cast<uint32_t>(at), page, WORD_PAGE_SIZE);
    int32_t fc = static_cast<int32_t>(be32(page));
    if (!rebuilt.positions.empty() && fc < rebuilt.positions.back()) break;
    rebuilt.positions.push_back(fc);
    uint8_t number[2];
    putBe16(number, static_cast<uint16_t>(firstPage + i));
    rebuilt.entries.insert(rebuilt.entries.end(), number, number + 2);
  }
  if (rebuilt.positions.empty() || bin.positions.back() < rebuilt.positions.back()) return;
  rebuilt.positions.push_back(bin.positions.back());
  bin = rebuilt;
}

void readDop() {
  uint8_t raw[MWD4_DOP_SIZE];
  wordReadAt(mwd4.source, static_cast<uint32_t>(fibLong(MFIB_DOP)), raw, MWD4_DOP_SIZE);
  mwd4.dop = mwd4UnpackDop(raw);
  if (mwd4.dop.tabWidth == 0) mwd4.dop.tabWidth = WORD_DEFAULT_TAB_WIDTH;
}

void emitPage() {
  const Mwd4Dop& d = mwd4.dop;
  recEmit(EMIT_PAGE_HEIGHT, d.pageHeight);
  recEmit(EMIT_PAGE_WIDTH, d.pageWidth);
  recEmit(EMIT_MARGIN_TOP, std::abs(int32_t{d.marginTop}));
  recEmit(EMIT_MARGIN_BOTTOM, std::abs(int32_t{d.marginBottom}));
  recEmit(EMIT_MARGIN_LEFT, d.marginLeft);
  recEmit(EMIT_MARGIN_RIGHT, d.marginRight);
  recEmit(EMIT_PAGE_WORD7, d.gutter);
  if (d.firstPage > 1) {
    FieldHeader header = {FIELD_PAGE_RESTART, 0, 2};
    uint8_t number[2];
    putLe16(number, static_cast<uint16_t>(d.firstPage));
    recEmitField(&header, number);
  }
}

}  // namespace

void mwd4ReadFib(const uint8_t* raw, uint8_t* fib) {
  std::memset(fib, 0, MWD4_FIB_SIZE);
  wordUnpackRecord(FIB_TEMPLATE, raw, MWD4_FIB_SIZE, fib, MWD4_FIB_SIZE);
}

Mwd4Dop mwd4UnpackDop(const uint8_t* raw) {
  uint8_t d[MWD4_DOP_SIZE] = {};
  wordUnpackRecord(DOP_TEMPLATE, raw, MWD4_DOP_SIZE, d, MWD4_DOP_SIZE);
  Mwd4Dop dop;
  dop.pageHeight = dopWord(d, DOP_PAGE_HEIGHT);
  dop.pageWidth = dopWord(d, DOP_PAGE_WIDTH);
  dop.marginTop = dopWord(d, DOP_MARGIN_TOP);
  dop.marginLeft = dopWord(d, DOP_MARGIN_LEFT);
  dop.marginBottom = dopWord(d, DOP_MARGIN_BOTTOM);
  dop.marginRight = dopWord(d, DOP_MARGIN_RIGHT);
  dop.gutter = dopWord(d, DOP_GUTTER);
  dop.tabWidth = dopWord(d, DOP_TAB_WIDTH);
  dop.flags = d[DOP_FLAGS];
  dop.separators = d[DOP_SEPARATORS];
  dop.firstPage = dopWord(d, DOP_FIRST_PAGE);
  return dop;
}

int16_t mwd4Open(SizedHandle file, void* pointer, int16_t topLevel) {
  // Cleared before anything can fail, so that the close after a failed open
  // finds nothing of an earlier conversion.
  mwd4 = Mwd4State{};
  mwd4.openPointer = pointer;
  if (topLevel != 0) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  mwd4.file = file;
  mwd4.fileSize = fileSize(file);
  if (mwd4.fileSize < 0) rdrThrow(ERR_IO);
  mwd4.source = {&mwd4, mwd4FileRead, static_cast<uint32_t>(mwd4.fileSize)};
  mwd4.pictureBytesLeft = mwd4.fileSize;

  uint8_t raw[MWD4_FIB_SIZE] = {};
  // A file cut inside its FIB has lost the places of its text and tables:
  // what is missing would read as zeros and name the file's first byte.
  if (wordReadAt(mwd4.source, 0, raw, MWD4_FIB_SIZE) != MWD4_FIB_SIZE) rdrThrow(ERR_DAMAGED);
  mwd4ReadFib(raw, mwd4.fib);
  if (fibWord(MFIB_IDENT) != MWD4_IDENT) rdrThrow(ERR_DAMAGED);
  mwd4.word5 = fibWord(MFIB_VERSION) != MWD4_VERSION_WORD4;
  mwd4.fcMin = fibLong(MFIB_FC_MIN);
  if (mwd4.fcMin == 0) rdrThrow(ERR_TEXT_OFFSET);
  setStories();

  mwd4.complex = (fibWord(MFIB_FLAGS) & MFIB_FLAG_COMPLEX) != 0;
  if (mwd4.complex) mwd4LoadPieceTable();
  mwd4.stsh = mwd4LoadTable(MFIB_STSH);
  loadNotes();
  mwd4.binPapx = mwd4LoadPlc(MFIB_BIN_PAPX, BIN_ENTRY_SIZE);
  rebuildParagraphBins();
  mwd4.binChpx = mwd4LoadPlc(MFIB_BIN_CHPX, BIN_ENTRY_SIZE);
  readDop();
  mwd4LoadSections();

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  emitPage();
  recEmitFontDef(0, NEW_YORK_FONT);
  macFontEmitAll();
  mwd4LoadStyles();
  mwd4EmitStyles();
  for (Mwd4Cursor& c : mwd4.cursors)
    if (c.present) mwd4PositionCursor(&c, c.pos);
  return 0;
}

int16_t mwd4Close(int16_t topLevel) {
  SizedHandle file = mwd4.file;
  // Everything is let go before the file, whose close may fail.
  mwd4 = Mwd4State{};
  return topLevel != 0 && file != 0 ? fileClose(file) : int16_t{0};
}
