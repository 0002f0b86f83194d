// The section table (SETB), each section's properties (SEP), the page
// values and columns they give, and the division mark that ends a section.
#include <algorithm>
#include <cstring>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/dwd5r/dwd5r.h"

namespace {

constexpr int SED_SIZE = 10;
constexpr int SED_FIRST = 4;  // the count word and a word not read
// What fits on a page after the two words.
constexpr int MAX_SEDS = (DWD5_PAGE_SIZE - SED_FIRST) / SED_SIZE;
constexpr int SEP_READ = 40;
constexpr uint8_t NO_PAGE_FILL = 0xFF;

enum : int {
  SEP_BREAK = 1,
  SEP_HEIGHT = 2,
  SEP_WIDTH = 4,
  SEP_TOP = 8,
  SEP_TEXT_HEIGHT = 10,
  SEP_LEFT = 12,
  SEP_TEXT_WIDTH = 14,
  SEP_COLUMNS = 17,
  SEP_COLUMN_GAP = 22,
  SEP_WORD7 = 24,
};
constexpr uint8_t BREAK_KIND = 0x03;
constexpr uint8_t BREAK_PAGE = 0x02;
constexpr uint8_t COLUMN_ROW_FLAGS = 1;

int16_t sepWord(int offset) { return static_cast<int16_t>(le16(dwd5.r.sep + offset)); }

// The descriptors on the page, bounded by what the page holds; a negative
// count holds none.
int32_t sedCount() { return std::clamp<int32_t>(static_cast<int16_t>(le16(dwd5.r.setb)), 0, MAX_SEDS); }

void buildColumns(int n) {
  Dwd5Reading& r = dwd5.r;
  int16_t width = sepWord(SEP_TEXT_WIDTH);
  int16_t half = static_cast<int16_t>(sepWord(SEP_COLUMN_GAP) / 2);
  r.columnCount = static_cast<int16_t>(std::min(n, DWD5_MAX_COLUMNS));
  for (TableColumn& c : r.columns) c = TableColumn{};
  for (int i = 0; i < r.columnCount; ++i) {
    r.columns[i].width = width;
    r.columns[i].spaceBefore = i == 0 ? int16_t{0} : half;
    r.columns[i].spaceAfter = i == r.columnCount - 1 ? int16_t{0} : half;
  }
}

}  // namespace

void dwd5ReadSetbPage() {
  Dwd5Reading& r = dwd5.r;
  if (r.nextSetbPage < dwd5HeaderWord(DWD5_H_SETB_END)) {
    dwd5ReadPage(dwd5.source, r.nextSetbPage, r.setb);
    ++r.nextSetbPage;
  } else {
    std::memset(r.setb, NO_PAGE_FILL, sizeof r.setb);
  }
  r.sedIndex = 0;
}

void dwd5NextSection() {
  Dwd5Reading& r = dwd5.r;
  if (r.sedIndex >= sedCount()) dwd5ReadSetbPage();
  dwd5SetDefaults();
  r.sectionEnd = r.textEnd + 1;
  // A page without descriptors, or a descriptor without properties: the
  // section keeps the defaults and lasts to the end, and no later one starts.
  if (r.sedIndex >= sedCount()) return;
  const uint8_t* sed = r.setb + SED_FIRST + SED_SIZE * static_cast<size_t>(r.sedIndex);
  int32_t sepAt = static_cast<int32_t>(le32(sed + 6));
  if (sepAt <= 0) return;
  uint8_t raw[SEP_READ] = {};
  int32_t got = dwd5ReadAt(dwd5.source, sepAt, raw, SEP_READ);
  // The bytes after the count byte, as far as the image and the file reach.
  int32_t n = std::min<int32_t>({raw[0], DWD5_SEP_SIZE, got - 1});
  if (n > 0) std::memcpy(r.sep, raw + 1, static_cast<size_t>(n));

  Dwd5Page& p = r.page;
  p.width = sepWord(SEP_WIDTH);
  p.height = sepWord(SEP_HEIGHT);
  p.top = sepWord(SEP_TOP);
  p.bottom = static_cast<int16_t>(p.height - p.top - sepWord(SEP_TEXT_HEIGHT));
  p.left = sepWord(SEP_LEFT);
  p.right = static_cast<int16_t>(p.width - p.left - sepWord(SEP_TEXT_WIDTH));
  p.word7 = sepWord(SEP_WORD7);
  p.landscape = p.width > p.height;
  p.dirty = true;
  int64_t end = int64_t{static_cast<int32_t>(le32(sed))} + DWD5_TEXT_START;
  r.sectionEnd = static_cast<int32_t>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
  int columns = r.sep[SEP_COLUMNS];
  if (columns != 1) {
    buildColumns(columns);
    r.columnState = static_cast<int16_t>(columns >= 2 ? columns : 1);
  }
  ++r.sedIndex;
}

void dwd5DivisionMark() {
  Dwd5Reading& r = dwd5.r;
  if (r.columnState != 0) {
    if (r.sep[SEP_COLUMNS] > 1) {
      recEmitTableRow(COLUMN_ROW_FLAGS, r.columnCount, r.columns);
    } else {
      recEmit(EMIT_SECTION_BREAK);
      r.columnState = 0;
    }
  }
  uint8_t kind = r.sep[SEP_BREAK] & BREAK_KIND;
  if (kind != 0) {
    if (kind & BREAK_PAGE) {
      recEmit(EMIT_PAGE_BREAK);
      ++r.pageBreaks;
      recEmit(EMIT_PARA_END);
      recEmit(EMIT_PARA_BEGIN);
    } else {
      recEmit(EMIT_COLUMN_BREAK);
    }
  } else {
    // The next mark in this section breaks the page.
    r.sep[SEP_BREAK] |= BREAK_PAGE;
  }
  if (r.page.dirty) dwd5EmitPageSetup();
}
