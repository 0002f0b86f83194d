// Open and close: the header's page values, the page tables, one pass over
// the text that stores the header and footer definitions, and the page
// setup.
#include <algorithm>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/records.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mmt4r/mmt4r.h"

Mmt4State mmt4;

namespace {

constexpr int16_t PAGE_WIDTH = 12240;  // 8.5 inches
constexpr int16_t INCH = 1440;
constexpr int16_t DEFAULT_PAGE_LENGTH = 66;
constexpr int16_t DEFAULT_TEXT_LINES = 55;
constexpr uint8_t FEWEST_TEXT_LINES = 40;
constexpr uint8_t DENSE_LINES_PER_INCH = 8;

struct Pitch {
  uint8_t code;
  int16_t charWidth;
  int16_t fontSize;
};

// Character width and font size of each pitch, in twips; another code is
// ten to the inch.
constexpr Pitch PITCHES[] = {{1, 288, 480}, {2, 240, 360}, {3, 169, 280}, {4, 144, 240}, {5, 120, 200},
                             {6, 109, 180}, {7, 96, 180},  {8, 87, 180},  {9, 81, 180}};
constexpr Pitch PITCH_OTHERWISE = {0, 144, 240};

Pitch pitchOf(uint8_t code) {
  for (const Pitch& p : PITCHES)
    if (p.code == code) return p;
  return PITCH_OTHERWISE;
}

void headerValues(const uint8_t* h) {
  Mmt4State& s = mmt4;
  s.v40 = h[MM_HEADER_VERSION] == MM_VERSION_40;
  Pitch pitch = pitchOf(h[MM_HEADER_PITCH]);
  s.charWidth = pitch.charWidth;
  s.pitchSize = s.fontSize = pitch.fontSize;
  s.lineHeight = h[MM_HEADER_LINES_PER_INCH] >= DENSE_LINES_PER_INCH ? int16_t(180) : int16_t(240);
  s.decimalChar = h[MM_HEADER_DECIMAL] != 0 ? h[MM_HEADER_DECIMAL] : uint8_t('.');
  s.firstPage = static_cast<int16_t>(le16(h + MM_HEADER_FIRST_PAGE));
  if (s.firstPage == 0) s.firstPage = 1;
  s.leftMargin = static_cast<int16_t>(le16(h + MM_HEADER_LEFT_MARGIN));
  if (s.leftMargin == 0) s.leftMargin = static_cast<int16_t>(INCH / s.charWidth);
  s.topMargin = static_cast<int16_t>(le16(h + MM_HEADER_TOP_MARGIN));
  if (s.topMargin == 0) s.topMargin = static_cast<int16_t>(INCH / s.lineHeight);
  s.textLines =
      static_cast<int16_t>(h[MM_HEADER_TEXT_LINES] >= FEWEST_TEXT_LINES ? h[MM_HEADER_TEXT_LINES] : DEFAULT_TEXT_LINES);
  s.pageLength = static_cast<int16_t>(le16(h + MM_HEADER_PAGE_LENGTH));
  if (s.pageLength == 0) s.pageLength = DEFAULT_PAGE_LENGTH;
  if (s.pageLength < s.textLines + s.topMargin) {
    s.textLines = static_cast<int16_t>(s.pageLength - s.topMargin);
    s.bottomMargin = 0;
  } else {
    s.bottomMargin = static_cast<int16_t>(s.pageLength - s.textLines - s.topMargin);
  }
  // Every page takes a block of its own at least: a count beyond the
  // file's blocks cannot be the document's.
  s.pageCount = std::min<int32_t>(le16(h + MM_HEADER_PAGE_COUNT), s.fileBlocks);
  s.rightLimit = static_cast<int16_t>(PAGE_WIDTH / s.charWidth - s.leftMargin);
}

void emitPage() {
  const Mmt4State& s = mmt4;
  recEmit(EMIT_PAGE_HEIGHT, int32_t{s.pageLength} * s.lineHeight);
  recEmit(EMIT_PAGE_WIDTH, PAGE_WIDTH);
  recEmit(EMIT_MARGIN_TOP, int32_t{s.topMargin} * s.lineHeight);
  recEmit(EMIT_MARGIN_BOTTOM, int32_t{s.bottomMargin} * s.lineHeight);
  recEmit(EMIT_MARGIN_LEFT, int32_t{s.leftMargin} * s.charWidth);
  recEmit(EMIT_MARGIN_RIGHT, 0);
  recEmit(EMIT_PAGE_WORD7, 0);
  recEmit(EMIT_LEFT_INDENT, 0);
  recEmit(EMIT_FIRST_INDENT, 0);
  recEmit(EMIT_RIGHT_INDENT, 0);
}

void mmt4ReadHeader() {
  Mmt4State& s = mmt4;
  for (SizedHandle* h : {&s.headers, &s.footers, &s.content}) {
    *h = memAlloc(0);
    mmt4CheckAlloc(*h);
  }
  int32_t size = fileSize(s.source);
  if (size < 0) rdrThrow(ERR_IO);
  s.fileBlocks = (size + MMT4_BLOCK_SIZE - 1) / MMT4_BLOCK_SIZE;
  uint8_t header[MMT4_BLOCK_SIZE];
  mmt4ReadAt(0, header, MMT4_BLOCK_SIZE);
  headerValues(header);

  mmt4ResetReading();
  mmt4ReadPageTables();
  mmt4ScanBlockDefs();
  mmt4ResetReading();
  mmt4ReadPageTables();

  mmt4EmitBoundary(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  emitPage();
  recEmitFontDef(0, "Courier");
  mmt4DefaultFormatLine();
}

}  // namespace

int16_t mmt4Open(SizedHandle file, [[maybe_unused]] int16_t zero1, [[maybe_unused]] int16_t zero2, int16_t topLevel) {
  mmt4FreeState();
  mmt4 = Mmt4State{};
  if (topLevel != 0) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  mmt4.source = file;
  mmt4ReadHeader();
  return 0;
}

int16_t mmt4Close(int16_t topLevel) {
  ResultCode r = 0;
  if (topLevel != 0 && mmt4.source != 0) r = fileClose(mmt4.source);
  mmt4FreeState();
  if (r != 0) rdrThrow(r);
  return 0;
}
