// The character and paragraph runs: the FODs of the formatted disk pages,
// taken one by one as the reading position passes their ends, and the CHP
// and PAP images they give decoded into the properties in force.
#include <algorithm>
#include <cstring>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_emit.h"
#include "readers/word/dwd5r/dwd5r.h"

namespace {

constexpr int FOD_FIRST = 4;
constexpr int FOD_SIZE = 6;
constexpr int CFOD = DWD5_PAGE_SIZE - 1;
// The FODs a page has room for before its count byte.
constexpr int MAX_FODS = (CFOD - FOD_FIRST) / FOD_SIZE;
constexpr int16_t AUTO_SPACING = -80;
constexpr int16_t SINGLE_SPACING = 1000;
constexpr uint8_t DEFAULT_HALF_POINTS = 24;
constexpr int TWIPS_PER_HALF_POINT = 10;

enum : int {
  CHP_STYLE = 0,
  CHP_FONT = 1,
  CHP_SIZE = 2,
  CHP_LINES = 3,
  CHP_POSITION = 5,
  CHP_COLOR = 6,
};
enum : int {
  // clang-format off
  PAP_STYLE = 0, PAP_ALIGN = 1, PAP_RIGHT = 4, PAP_LEFT = 6, PAP_FIRST = 8, PAP_SPACING = 10, PAP_BEFORE = 12,
  PAP_AFTER = 14, PAP_FLAGS = 16, PAP_SIDES = 17, PAP_BORDER_VALUE = 18, PAP_TABS = 22,
  // clang-format on
};
constexpr int TAB_SIZE = 4;
constexpr uint8_t HEAD_FLAGS = 0x0F;
constexpr uint8_t HAS_BORDERS = 0x20;
constexpr int BORDER_LINE_SHIFT = 6;
// Border line codes 0 to 3 as border kinds.
constexpr uint8_t BORDER_KINDS[] = {1, 1, 2, 5};
// Bordered sides (left, right, top, bottom) as the block's kinds (top,
// left, bottom, right).
constexpr int SIDE_SLOTS[] = {1, 3, 0, 2};
constexpr int8_t LEADERS[] = {0, '.', '-', '_'};

void readPage(Dwd5Fkp* k) {
  dwd5ReadPage(dwd5.source, k->pageNumber, k->page);
  ++k->pageNumber;
  k->index = 0;
}

// The next FOD of the kind, reading the next page when this one is done
// (the first call finds the empty image done and reads the first page).
Dwd5Fod takeFod(Dwd5Fkp* k) {
  if (k->index >= dwd5FodCount(k->page)) readPage(k);
  Dwd5Fod fod = dwd5FodAt(k->page, k->index);
  k->runEnd = fod.fcLim;
  ++k->index;
  return fod;
}

int16_t word(const uint8_t* image, int offset) { return static_cast<int16_t>(le16(image + offset)); }

int32_t colorOf(uint8_t code, int32_t now) {
  switch (code & 0x07) {
    case 0: return 0x000000;
    case 4: return 0x3F3F3F;
    case 5: return 0x7F7F7F;
    case 6: return 0xBFBFBF;
    case 7: return 0xFFFFFF;
    default: return now;
  }
}

}  // namespace

int32_t dwd5FodCount(const uint8_t* page) { return std::min<int32_t>(page[CFOD], MAX_FODS); }

Dwd5Fod dwd5FodAt(const uint8_t* page, int32_t index) {
  Dwd5Fod fod;
  if (index < 0 || index >= MAX_FODS) return fod;
  const uint8_t* f = page + FOD_FIRST + FOD_SIZE * static_cast<size_t>(index);
  fod.fcLim = static_cast<int32_t>(le32(f));
  uint16_t bfprop = le16(f + 4);
  // The FPROP's count byte and its bytes must lie on the page.
  int32_t at = FOD_FIRST + int32_t{bfprop};
  if (bfprop == DWD5_NO_FPROP || at >= CFOD) return fod;
  fod.prop = page + at + 1;
  fod.length = std::min<int32_t>(page[at], CFOD - at - 1);
  return fod;
}

void dwd5NextChp() {
  Dwd5Reading& r = dwd5.r;
  Dwd5Fod fod = takeFod(&r.chp);
  r.chars.attributes = 0;
  r.chars.font = 0;
  r.chars.size = CHAR_PROPS_DEFAULT.size;
  r.charStyle = 0;
  uint8_t image[DWD5_CHP_SIZE];
  if (r.paraStyle != 0 && dwd5SheetHasChar(r.paraStyle)) {
    dwd5StyleChp(r.paraStyle, image);
    dwd5DecodeChp(image);
  }
  if (fod.prop == nullptr) return;
  std::memset(image, 0, sizeof image);
  image[CHP_SIZE] = DEFAULT_HALF_POINTS;
  std::memcpy(image, fod.prop, static_cast<size_t>(std::min<int32_t>(fod.length, DWD5_CHP_SIZE)));
  if ((image[CHP_STYLE] & 1) && !dwd5.styles.chars.empty()) {
    auto code = static_cast<int16_t>(image[CHP_STYLE] >> 1);
    // The footnote reference's code is read as direct formatting.
    if (code != 0 && code != DWD5_STYLE_NOTE_REF) r.charStyle = dwd5StyleChp(code, image);
  }
  dwd5DecodeChp(image);
}

void dwd5NextPap() {
  Dwd5Reading& r = dwd5.r;
  Dwd5Fod fod = takeFod(&r.pap);
  r.paraStyle = 0;
  if (fod.prop == nullptr) {
    r.para = ParaProps{};
    r.para.alignment = ALIGN_LEFT;
    r.para.lineSpacing = SINGLE_SPACING;
    r.headFlags = 0;
    return;
  }
  uint8_t image[DWD5_PAP_SIZE] = {};
  putLe16(image + PAP_SPACING, static_cast<uint16_t>(AUTO_SPACING));
  int32_t count = std::min<int32_t>(fod.length, DWD5_PAP_SIZE);
  std::memcpy(image, fod.prop, static_cast<size_t>(count));
  if ((image[PAP_STYLE] & 1) && !dwd5.styles.paras.empty()) {
    auto code = static_cast<int16_t>(image[PAP_STYLE] >> 1);
    if (code == DWD5_STYLE_NORMAL) {
      r.paraStyle = code;
    } else if (code != 0 && dwd5StylePap(code, image) != 0) {
      r.paraStyle = code;
      count = DWD5_PAP_SIZE;
    }
  }
  dwd5DecodePap(image, count);
}

void dwd5DecodeChp(const uint8_t* chp) {
  CharProps& c = dwd5.r.chars;
  c.font = static_cast<int16_t>(chp[CHP_FONT] >> 2);
  c.size = static_cast<int16_t>(chp[CHP_SIZE] * TWIPS_PER_HALF_POINT);
  uint32_t a = 0;
  uint8_t position = chp[CHP_POSITION];
  if (position >= 1 && position <= 127) a |= ATTR_SUPERSCRIPT;
  if (position >= 129 && position <= 254) a |= ATTR_SUBSCRIPT;
  if (chp[CHP_FONT] & 0x01) a |= ATTR_BOLD;
  if (chp[CHP_FONT] & 0x02) a |= ATTR_ITALIC;
  uint8_t lines = chp[CHP_LINES];
  if (lines & 0x01) a |= ATTR_UNDERLINE;
  if (lines & 0x02) a |= ATTR_STRIKETHROUGH;
  if (lines & 0x04) a |= ATTR_DOUBLE_UNDERLINE;
  if (lines & 0x80) a |= ATTR_HIDDEN;
  if (lines & 0x20)
    a |= ATTR_SMALL_CAPS;
  else if (lines & 0x10)
    a |= ATTR_CAPS;
  c.attributes = a;
  c.color = colorOf(chp[CHP_COLOR], c.color);
}

void dwd5DecodePap(const uint8_t* pap, int32_t count) {
  Dwd5Reading& r = dwd5.r;
  ParaProps& p = r.para;
  p.alignment = static_cast<int16_t>(wordAlignment(pap[PAP_ALIGN] & 0x03));
  p.spaceBefore = word(pap, PAP_BEFORE);
  p.spaceAfter = word(pap, PAP_AFTER);
  p.leftIndent = word(pap, PAP_LEFT);
  p.firstIndent = static_cast<int16_t>(word(pap, PAP_FIRST) + p.leftIndent);
  p.rightIndent = word(pap, PAP_RIGHT);
  p.lineHeight = 0;
  int32_t v = word(pap, PAP_SPACING);
  int32_t spacing = v == AUTO_SPACING ? SINGLE_SPACING : v * 25 / 6;
  p.lineSpacing = static_cast<int16_t>(std::max<int32_t>(spacing, SINGLE_SPACING));
  r.headFlags = pap[PAP_FLAGS] & HEAD_FLAGS;

  p.borders = BorderBlock{};
  if (pap[PAP_FLAGS] & HAS_BORDERS) {
    uint8_t kind = BORDER_KINDS[pap[PAP_FLAGS] >> BORDER_LINE_SHIFT];
    for (int side = 0; side < 4; ++side)
      if (pap[PAP_SIDES] & (1 << side)) p.borders.kinds[SIDE_SLOTS[side]] = kind;
    p.borders.shading = pap[PAP_BORDER_VALUE];
  }

  p.tabCount = 0;
  for (int at = PAP_TABS; at < count && at + TAB_SIZE <= DWD5_PAP_SIZE; at += TAB_SIZE) {
    const uint8_t* e = pap + at;
    if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0) break;
    TabStop t = {};
    t.position = word(e, 0);
    t.kind = static_cast<int16_t>((e[2] & 0x03) + 1);
    t.leader = LEADERS[(e[2] >> 3) & 0x03];
    paraInsertTab(&t, &p);
  }
}
