// Paragraph format records, document records (page setup, and in Works 2.0
// the header and footer texts) and pictures.
#include <algorithm>
#include <vector>

#include "framework/common/util.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/works/worksmac/worksmac.h"

namespace {

WksmState& st() { return wksm; }

constexpr int16_t TWIPS_PER_INCH = 1440;
constexpr int32_t TWIPS_PER_POINT = 20;
constexpr int32_t TWIPS_PER_MARGIN_UNIT = 12;  // margins are in 1/120 inch
constexpr int32_t SPACING_STEP = 500;
constexpr int PICTURE_PIECE = 256;
constexpr char PICTURE_TEXT[] = "[QuickDraw]";

// Bits 6-7 of a tab's first byte.
constexpr int16_t TAB_KINDS[4] = {TAB_LEFT, TAB_DECIMAL, TAB_RIGHT, TAB_CENTER};
constexpr uint8_t TAB_HIGH_BITS = 0x0F;

// An unknown letter keeps the alignment passed in, which is the paragraph's current one.
int16_t alignOf(uint8_t letter, int16_t otherwise) {
  switch (letter) {
    case 'C': return ALIGN_CENTER;
    case 'F': return ALIGN_JUSTIFY;
    case 'L': return ALIGN_LEFT;
    case 'R': return ALIGN_RIGHT;
    default: return otherwise;
  }
}

// dots / dots per inch in twips, rounded, in 16.16 fixed point.
int32_t dotsToTwips(int16_t dots, int16_t resolution, int32_t otherwise) {
  // A missing resolution or an empty extent keeps the size already set. Otherwise 612 dots at 72
  // per inch are 8.5 inches, or 12240 twips.
  if (resolution <= 0 || dots <= 0) return otherwise;
  Fixed inches = utilFixRatio(dots, static_cast<uint16_t>(resolution));
  return utilFixRound(utilFixMul(inches, Fixed{TWIPS_PER_INCH} << 16));
}

// Reads at fixed offsets without checking, so the caller must supply a full document record. The
// paper is a rectangle of top, left, bottom and right in dots, hence the differences below.
void readPageSetup(const uint8_t* b) {
  WksmPage& p = st().page;
  auto word = [&](int at) { return static_cast<int16_t>(be16(b + at)); };
  int16_t vres = word(WKSM_DOC_VRES), hres = word(WKSM_DOC_HRES);
  int16_t top = word(WKSM_DOC_PAPER), left = word(WKSM_DOC_PAPER + 2);
  int16_t bottom = word(WKSM_DOC_PAPER + 4), right = word(WKSM_DOC_PAPER + 6);
  p.height = dotsToTwips(static_cast<int16_t>(bottom - top), vres, p.height);
  p.width = dotsToTwips(static_cast<int16_t>(right - left), hres, p.width);
  p.marginLeft = word(WKSM_DOC_MARGINS) * TWIPS_PER_MARGIN_UNIT;
  p.marginTop = word(WKSM_DOC_MARGINS + 2) * TWIPS_PER_MARGIN_UNIT;
  p.marginRight = word(WKSM_DOC_MARGINS + 4) * TWIPS_PER_MARGIN_UNIT;
  p.marginBottom = word(WKSM_DOC_MARGINS + 6) * TWIPS_PER_MARGIN_UNIT;
}

// A header or footer text of a document record, as a group of its own.
void headerFooterText(const uint8_t* b, int at, int32_t groupKind) {
  WksmState& s = st();
  // The text starts with its length byte; the cap keeps the loop below inside the field when that
  // byte is too large.
  int length = std::min<int>(b[at], WKSM_DOC_TEXT_FIELD - 1);
  if (length == 0) return;
  // The document record can come in the middle of the main text, so its character, paragraph and
  // open state are set aside here and put back at the end.
  WksmChars chars = s.chars;
  WksmPara para = s.para;
  bool paraOpen = s.paraOpen, inHeaderFooter = s.inHeaderFooter;
  s.chars.font = static_cast<int16_t>(be16(b + WKSM_DOC_HF_FONT) + 1);
  s.chars.size = static_cast<int16_t>(static_cast<int16_t>(be16(b + WKSM_DOC_HF_SIZE)) * TWIPS_PER_POINT);
  s.chars.color = wksmQuickDrawColor(static_cast<int16_t>(be16(b + WKSM_DOC_HF_COLOR)));
  // Marked closed so that the group gets a paragraph of its own, whatever the main text has open.
  s.paraOpen = false;
  s.inHeaderFooter = true;
  recEmit(EMIT_GROUP_BEGIN, groupKind);
  int16_t pages[2] = {1, static_cast<int16_t>(std::min<int32_t>(s.pageBreaks, INT16_MAX))};
  recEmitWords(EMIT_HF_PAGES, pages);
  wksmOpenParagraph();
  for (int i = 1; i <= length; ++i) wksmEmitChar(b[at + i]);
  recEmitChar('\r');
  recEmit(EMIT_PARA_END);
  recEmit(EMIT_GROUP_END, groupKind);
  s.chars = chars;
  s.para = para;
  s.paraOpen = paraOpen;
  s.inHeaderFooter = inHeaderFooter;
}

}  // namespace

// Puts nothing out itself: it updates the current paragraph state in place, and fields beyond a
// short record's end keep their previous values.
int16_t wksmFormatRecord() {
  WksmState& s = st();
  int32_t n = wksmRecordLength();
  int32_t inside = static_cast<int32_t>(std::clamp<int64_t>(s.fileSize - s.position, 0, n));
  std::vector<uint8_t> b(static_cast<size_t>(inside));
  wksmReadBytes(b.data(), inside);
  wksmSkipLong(n - inside);
  // From here on the length is what was really read, so the tests below guard against a cut file
  // as well as a short record.
  n = inside;
  auto word = [&](int at) { return static_cast<int16_t>(be16(b.data() + at)); };
  WksmPara& p = s.para;
  if (n > WKSM_FMT_ALIGN) p.align = alignOf(b[WKSM_FMT_ALIGN], p.align);
  // A byte of 1 gives 1000, 2 gives 1500 and 3 gives 2000, the same scale the notes use.
  if (n > WKSM_FMT_SPACING) p.spacing = static_cast<int16_t>(SPACING_STEP + SPACING_STEP * b[WKSM_FMT_SPACING]);
  if (n > WKSM_FMT_RIGHT + 1)
    p.right = s.page.width - s.page.marginRight - s.page.marginLeft - word(WKSM_FMT_RIGHT) * TWIPS_PER_POINT;
  if (n > WKSM_FMT_LEFT + 1) p.left = word(WKSM_FMT_LEFT) * TWIPS_PER_POINT;
  if (n > WKSM_FMT_FIRST + 1) {
    int16_t first = word(WKSM_FMT_FIRST);
    // The left indent must already be updated here, since it may be copied. With the dialect flag
    // set, -18 takes the left indent and 0 stays 0; without it, 0 takes the left indent and -18
    // becomes -360 twips.
    bool takesLeft = wksmDialect.firstIndentWhenNegative ? first < 0 : first == 0;
    p.first = takesLeft ? p.left : first * TWIPS_PER_POINT;
  }
  if (n > WKSM_FMT_TABS) {
    p.tabCount = 0;
    for (int at = WKSM_FMT_TABS; at + 1 < n && p.tabCount < WKSM_MAX_TABS; at += 2) {
      // The position is 12 bits over two bytes, with the kind in the top two bits: 0x81 0x20 is a
      // right tab at 0x120 = 288 points, or 5760 twips.
      int32_t points = (b[size_t(at)] & TAB_HIGH_BITS) << 8 | b[size_t(at) + 1];
      p.tabs[p.tabCount++] = {static_cast<int16_t>(points * TWIPS_PER_POINT), TAB_KINDS[b[size_t(at)] >> 6]};
    }
  }
  return 0;
}

// Runs from findPageSetup with false, before the page setup is put out, and again from the record
// loop, where the texts may be converted.
int16_t wksmDocumentRecord(bool convertTexts) {
  int32_t n = wksmRecordLength();
  // Capped at the size of the local buffer that the record is read into.
  int size = std::min<int>(wksmDialect.documentRecordSize, WKSM_DOC_SIZE_2);
  // A record too short for its version is passed over whole, leaving the page as it was.
  if (n < size) {
    wksmSkipLong(n);
    return 0;
  }
  uint8_t b[WKSM_DOC_SIZE_2] = {};
  wksmReadBytes(b, size);
  wksmSkipLong(n - size);
  readPageSetup(b);
  if (convertTexts) {
    headerFooterText(b, WKSM_DOC_HEADER, GROUP_HEADER);
    headerFooterText(b, WKSM_DOC_FOOTER, GROUP_FOOTER);
  }
  return 0;
}

// Puts a fixed text in the picture's place, opening a paragraph if needed. The record loop does
// not count pictures against the records left.
int16_t wksmPicture() {
  int32_t n = wksmRecordLength();
  wksmOpenParagraph();
  recEmitString(PICTURE_TEXT);
  // The picture data is not kept: passed over a piece at a time.
  for (int32_t left = n; left > 0; left -= PICTURE_PIECE) wksmSkipLong(std::min(left, PICTURE_PIECE));
  // Zero lets wksmRecordLoop go on to the next record; any other value would end its loop.
  return 0;
}
