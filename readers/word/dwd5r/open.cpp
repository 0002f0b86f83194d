// Open, close, the defaults, the fixed fonts, the page setup, the
// conversion loop and progress.
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_progress.h"
#include "readers/word/dwd5r/dwd5r.h"

// Runs a conversion from open to close over one global state, dwd5, which the reader's other
// functions share. dwd5Open checks the header, emits the document group, fonts, page setup and
// styles, and leaves the file at the start of the text. After that each dwd5ReadNext converts at
// most one paragraph, and the document group is closed once the text is used up. dwd5Close resets
// the state, also after an open that failed.
Dwd5State dwd5;

namespace {

constexpr int16_t DEFAULT_WIDTH = 12240;
constexpr int16_t DEFAULT_HEIGHT = 15840;
constexpr int16_t DEFAULT_SIDE_MARGIN = 1800;
constexpr int16_t DEFAULT_TOP_MARGIN = 1440;
constexpr int16_t SINGLE_SPACING = 1000;
constexpr uint16_t CODE_PAGE_DEFAULT = 0;
constexpr uint16_t CODE_PAGE_437 = 437;
constexpr uint16_t CODE_PAGE_850 = 850;
constexpr int CHRSET_PC850 = 8;

struct FixedFont {
  int16_t id;
  const char* name;
};
// The ids are the numbers dwd5DecodeChp gets by shifting a run's font byte right by two: byte 0x61
// gives 24, Times Roman, with its low bit meaning bold.
constexpr FixedFont FONTS[] = {
    {0, "Courier"},
    {8, "Helvetica"},
    {9, "Avant Garde"},
    {10, "Helvetica Narrow"},
    {16, "Bookman"},
    {24, "Times Roman"},
    {25, "New Century Schoolbook"},
    {26, "Palatino"},
    {50, "Zapf Chancery"},
    {56, "Symbol"},
    {57, "Line Draw"},
    {60, "Zapf Dingbats"},
};

void putSepWord(int offset, int16_t value) { putLe16(dwd5.r.sep + offset, static_cast<uint16_t>(value)); }

int charSetOf(uint16_t codePage) {
  if (codePage == CODE_PAGE_DEFAULT || codePage == CODE_PAGE_437) return CHRSET_PC437_TO_ANSI;
  if (codePage == CODE_PAGE_850) return CHRSET_PC850;
  return CHRSET_ANSI;
}

}  // namespace

void dwd5DefaultProps() {
  Dwd5Reading& r = dwd5.r;
  r.para = ParaProps{};
  r.para.alignment = ALIGN_LEFT;
  r.para.lineSpacing = SINGLE_SPACING;
  r.chars = CHAR_PROPS_DEFAULT;
}

// dwd5NextSection calls this before copying a section's bytes over r.sep, so a short image keeps
// defaults in its tail. The page fields and r.sep must therefore agree.
void dwd5SetDefaults() {
  Dwd5Reading& r = dwd5.r;
  dwd5DefaultProps();
  r.page.left = r.page.right = DEFAULT_SIDE_MARGIN;
  r.page.top = r.page.bottom = DEFAULT_TOP_MARGIN;
  r.page.width = DEFAULT_WIDTH;
  r.page.height = DEFAULT_HEIGHT;
  putSepWord(2, DEFAULT_HEIGHT);
  putSepWord(4, DEFAULT_WIDTH);
  putSepWord(8, DEFAULT_TOP_MARGIN);
  // The image holds the text height, not the bottom margin: 15840 - 2 * 1440 = 12960, from which
  // dwd5NextSection gets back 15840 - 1440 - 12960 = 1440.
  putSepWord(10, DEFAULT_HEIGHT - 2 * DEFAULT_TOP_MARGIN);
  putSepWord(12, DEFAULT_SIDE_MARGIN);
  putSepWord(14, DEFAULT_WIDTH - 2 * DEFAULT_SIDE_MARGIN);
  r.sep[17] = 1;
}

void dwd5EmitPageSetup() {
  Dwd5Page& p = dwd5.r.page;
  recEmit(EMIT_PAGE_HEIGHT, p.height);
  recEmit(EMIT_PAGE_WIDTH, p.width);
  recEmit(EMIT_MARGIN_LEFT, p.left);
  recEmit(EMIT_MARGIN_TOP, p.top);
  recEmit(EMIT_MARGIN_BOTTOM, p.bottom);
  recEmit(EMIT_PAGE_WORD7, p.word7);
  if (dwd5.r.columnState == 0) recEmit(EMIT_MARGIN_RIGHT, p.right);
  recEmit(p.landscape ? EMIT_PAGE_FLAG_B_ON : EMIT_PAGE_FLAG_B_OFF);
  p.dirty = false;
}

int16_t dwd5Open(SizedHandle file, [[maybe_unused]] int16_t zero1, [[maybe_unused]] int16_t zero2, int16_t topLevel) {
  // Cleared before anything can fail, so that the close after a failed open
  // finds nothing of an earlier conversion.
  dwd5 = Dwd5State{};
  if (topLevel != 0) {
    if (ResultCode e = fileOpen(file, FILE_OPEN_READ)) rdrThrow(e);
  }
  // Set only after a successful open, so dwd5Close has no file to close when fileOpen failed.
  dwd5.source = file;
  dwd5.fileSize = fileSize(file);
  if (dwd5.fileSize < 0) rdrThrow(ERR_IO);
  int16_t got = fileRead(file, dwd5.header, DWD5_PAGE_SIZE);
  // An end-of-file result passes here and is reported as damage by the length test below.
  if (got < 0 && got != ERR_EOF) rdrThrow(got);
  if (got != DWD5_PAGE_SIZE) rdrThrow(ERR_DAMAGED);
  // The text lies between the header and the end of the file.
  dwd5.fcMac = static_cast<int32_t>(le32(dwd5.header + DWD5_H_FC_MAC));
  if (dwd5.fcMac < DWD5_TEXT_START || dwd5.fcMac > dwd5.fileSize) rdrThrow(ERR_DAMAGED);

  // Needs the header for the sheet's name and dwd5.source for its directory, and must come before
  // dwd5EmitStyles.
  dwd5OpenStyleSheet();
  Dwd5Reading& r = dwd5.r;
  r.textEnd = dwd5.fcMac;
  // A position past the text's end means no reference is pending.
  r.notes.nextReference = r.textEnd + 1;
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  dwd5SetDefaults();
  for (const FixedFont& f : FONTS) recEmitFontDef(f.id, f.name);

  // The character pages start at the first page boundary at or after the text: a text ending
  // exactly at three pages gives page 3, one byte more gives page 4.
  r.chp.pageNumber = (dwd5.fcMac + DWD5_PAGE_SIZE - 1) / DWD5_PAGE_SIZE;
  r.pap.pageNumber = dwd5HeaderWord(DWD5_H_PARA_PAGE);
  if (dwd5HeaderWord(DWD5_H_SETB_PAGE) != dwd5HeaderWord(DWD5_H_SETB_END)) {
    r.nextSetbPage = dwd5HeaderWord(DWD5_H_SETB_PAGE);
    dwd5ReadSetbPage();
    dwd5NextSection();
  }
  dwd5.charSet = charSetOf(dwd5HeaderWord(DWD5_H_CODE_PAGE));
  chrByteTable(dwd5.charSet, dwd5.charTable);
  if (dwd5HeaderWord(DWD5_H_NOTE_PAGE) != dwd5HeaderWord(DWD5_H_NOTE_END)) {
    r.notes.page = dwd5HeaderWord(DWD5_H_NOTE_PAGE);
    dwd5FootnoteTable();
    if (r.notes.n > 0) {
      // The main text ends where the footnote texts begin.
      const uint8_t* first = r.notes.piece.data();
      r.notes.nextReference = static_cast<int32_t>(le32(first)) + DWD5_TEXT_START;
      // Added in 64 bits so that a large offset cannot wrap; one outside the text leaves textEnd
      // as it was.
      int64_t texts = int64_t{static_cast<int32_t>(le32(first + 4))} + DWD5_TEXT_START;
      if (texts >= DWD5_TEXT_START && texts < r.textEnd) r.textEnd = static_cast<int32_t>(texts);
    }
  }
  dwd5EmitPageSetup();
  dwd5EmitStyles();
  // The styles changed the properties in force; the first section's page
  // and columns stay.
  dwd5DefaultProps();
  r.fc = DWD5_TEXT_START;
  // The file position and r.fc must start out equal, whatever was read above.
  if (ResultCode e = fileSeek(file, DWD5_TEXT_START, FILE_SEEK_START)) rdrThrow(e);
  return 0;
}

// topLevel must match the value given to dwd5Open. The sheet's handle is freed here, the
// document's is only closed.
int16_t dwd5Close(int16_t topLevel) {
  SizedHandle file = dwd5.source;
  SizedHandle sheet = dwd5.sheet;
  // Everything is let go before the files, whose close may fail.
  dwd5 = Dwd5State{};
  if (sheet != 0) {
    fileClose(sheet);
    memFree(sheet);
  }
  return topLevel != 0 && file != 0 ? fileClose(file) : int16_t{0};
}

void dwd5Progress() {
  const Dwd5Reading& r = dwd5.r;
  int32_t at = fileTell(dwd5.source);
  if (at < 0) return;
  // Takes off the buffered bytes not yet consumed: a file position of 1000 with count 512 and
  // index 100 gives 588.
  int64_t position = int64_t{at} - r.count + r.index;
  // Bounded to 0..100 and safe for an empty text.
  wordReportProgress(static_cast<uint32_t>(std::max<int64_t>(position, 0)), static_cast<uint32_t>(r.textEnd));
}

int16_t dwd5ReadNext([[maybe_unused]] void* pointer) {
  dwd5Progress();
  int16_t result = 0;
  if (!dwd5AtEnd()) result = dwd5Paragraph();
  // Tested again because the paragraph just read may have reached the end; the end of a running
  // head or footnote does not end the document.
  if (dwd5AtEnd() && !dwd5.r.insideHead && !dwd5.r.insideNote) recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  return result < 0 ? result : int16_t{0};
}
