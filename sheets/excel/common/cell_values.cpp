/*
 * Turns the fields of Excel cell records into CellBlock values, and maps fonts, borders,
 * alignment, paper sizes and code pages through small lookup tables. xlsReadValueCell picks a
 * conversion by record number, and the conversions write into the caller's block. The date
 * decisions look at the block's format, so that has to be in place before a number is converted. A
 * FORMULA takes two steps: xlsCachedResult stores the last result before the expression is
 * translated, and xlsFormulaCellDone settles the cell's kind afterwards from the answer of the
 * first.
 */
#include "sheets/excel/common/cell_values.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/protocol.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"

namespace {

constexpr uint32_t RK_DIVIDE_BY_100 = 0x01;
constexpr uint32_t RK_INTEGER = 0x02;

// One table serves both xlsFontStyle and xlsFontBits, so a pair added here works in both
// directions; bits with no entry are dropped.
struct StyleBit {
  uint16_t font;
  int16_t style;
};
constexpr StyleBit XLS_FONT_STYLES[] = {
    {0x01, SS_STYLE_BOLD},      {0x02, SS_STYLE_ITALIC},  {0x04, SS_STYLE_UNDERLINE},
    {0x08, SS_STYLE_STRIKEOUT}, {0x10, SS_STYLE_OUTLINE}, {0x20, SS_STYLE_SHADOW},
};

// By line style 0 to 7.
constexpr uint8_t XLS_BORDER_STYLES[] = {0, 1, 5, 3, 7, 5, 2, 4};
// By border byte 0 to 7: thin, double, dashed, hair, medium, thin, dotted.
constexpr uint8_t XLS_LINE_STYLES[] = {0, 1, 6, 3, 7, 2, 1, 4};

// By XF alignment 0 to 7 (general, left, centre, right, fill, justify,
// centre across the selection).
constexpr int16_t XLS_ALIGNMENTS[] = {SS_ALIGN_DEFAULT, SS_ALIGN_LEFT,    SS_ALIGN_CENTER,  SS_ALIGN_RIGHT,
                                      SS_ALIGN_REPEAT,  SS_ALIGN_DEFAULT, SS_ALIGN_DEFAULT, SS_ALIGN_DEFAULT};

struct Paper {
  int size;
  int16_t width, height;
};
constexpr Paper XLS_PAPERS[] = {
    {5, 12240, 20160},   // legal
    {9, 11880, 16820},   // A4
    {10, 11880, 16820},  // A4 small
    {13, 9980, 14160},   // B5
};

struct CodePage {
  uint16_t page;
  int16_t charset;
};
constexpr CodePage XLS_CODE_PAGES[] = {
    {437, CHRSET_PC437_TO_ANSI},
    {850, CHRSET_PC437_TO_ANSI},
    {1252, CHRSET_ANSI},
    {0x8001, CHRSET_ANSI},
    {XLS_CODEPAGE_MAC, CHRSET_MAC_TO_ANSI},
};

// Fails for a result of zero, below zero or above INT16_MAX, leaving *out alone. Multiplying
// before dividing keeps the precision: 792 units at 72 per inch give 792 * 1440 / 72 = 15840. The
// extents passed here are differences of two 16-bit words, so the product fits in 32 bits.
bool twips(int32_t extent, int32_t resolution, int16_t* out) {
  int32_t t = extent * XLS_TWIPS_PER_INCH / resolution;
  if (t <= 0 || t > INT16_MAX) return false;
  *out = static_cast<int16_t>(t);
  return true;
}

}  // namespace

// Red in the low byte: index 10 (entry 2) is red, 12 blue, 13 yellow and
// 15 cyan, as in Excel's own palette.
const uint32_t XLS_DEFAULT_PALETTE[XLS_DEFAULT_PALETTE_COUNT] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
    0x005FAF, 0x006500, 0x650000, 0x3A7190, 0xA50000, 0x808000, 0xBFBFBF, 0x7F7F7F,
};

XlsRk xlsRkValue(uint32_t rk) {
  XlsRk out{};
  out.value = ssDoubleFromRk(rk);
  // Only an undivided integer counts as whole: 0x0E gives whole 3, while 0x0F, the same 3 over
  // 100, is left to value as 0.03.
  if ((rk & RK_INTEGER) && !(rk & RK_DIVIDE_BY_100)) {
    out.integer = true;
    out.whole = static_cast<int32_t>(rk) >> 2;  // arithmetic: the sign stays
  }
  return out;
}

int16_t xlsFontStyle(uint16_t fontBits) {
  int16_t style = 0;
  for (const StyleBit& b : XLS_FONT_STYLES)
    if (fontBits & b.font) style = static_cast<int16_t>(style | b.style);
  return style;
}

uint16_t xlsFontBits(int16_t style) {
  uint16_t bits = 0;
  for (const StyleBit& b : XLS_FONT_STYLES)
    if (style & b.style) bits = static_cast<uint16_t>(bits | b.font);
  return bits;
}

// Not an exact inverse of xlsBorderStyle: line styles 2 and 5 both become border 5, which comes
// back as line style 2. A border byte past the table gives no line.
int xlsLineStyle(uint8_t border) { return border < std::size(XLS_LINE_STYLES) ? XLS_LINE_STYLES[border] : 0; }

uint8_t xlsBorderStyle(int lineStyle) {
  if (lineStyle < 0 || lineStyle >= static_cast<int>(sizeof XLS_BORDER_STYLES)) return 0;
  return XLS_BORDER_STYLES[lineStyle];
}

int16_t xlsAlignment(int xfAlignment) {
  if (xfAlignment < 0 || xfAlignment >= static_cast<int>(std::size(XLS_ALIGNMENTS))) return SS_ALIGN_DEFAULT;
  return XLS_ALIGNMENTS[xfAlignment];
}

bool xlsPaperSize(int paper, int16_t* width, int16_t* height) {
  for (const Paper& p : XLS_PAPERS) {
    if (p.size == paper) {
      *width = p.width;
      *height = p.height;
      return true;
    }
  }
  return false;
}

int16_t xlsCodePageCharset(uint16_t codePage, int16_t fallback) {
  for (const CodePage& c : XLS_CODE_PAGES)
    if (c.page == codePage) return c.charset;
  return fallback;
}

bool xlsMacPrintPage(const uint8_t* printRecord, int16_t* width, int16_t* height) {
  int32_t resolution = static_cast<int16_t>(be16(printRecord + XLS_MAC_PRINT_RESOLUTION));
  if (resolution <= 0) return false;
  auto word = [&](int at) { return static_cast<int32_t>(static_cast<int16_t>(be16(printRecord + at))); };
  // Held in locals until both conversions pass, so that a bad height leaves the caller's width
  // untouched too.
  int16_t w, h;
  if (!twips(word(XLS_MAC_PAPER_RIGHT) - word(XLS_MAC_PAPER_LEFT), resolution, &w)) return false;
  if (!twips(word(XLS_MAC_PAPER_BOTTOM) - word(XLS_MAC_PAPER_TOP), resolution, &h)) return false;
  *width = w;
  *height = h;
  return true;
}

void xlsTranslateText(int16_t charset, uint8_t* text, int length) {
  if (charset == CHRSET_ANSI) return;
  for (int i = 0; i < length; ++i) text[i] = static_cast<uint8_t>(ssCharsetMap(text[i], charset));
}

void xlsPlainValue(CellBlock* b, int16_t kind) {
  b->kind = kind;
  b->formulaLength = 0;
  b->text[0] = 0;
}

void xlsSetFormula(CellBlock* b, std::initializer_list<uint16_t> words) {
  // The length is reset first so that the words replace an earlier formula.
  b->formulaLength = 0;
  for (uint16_t w : words) fmlPutWord(b, w);
}

void xlsCellText(const XlsRecord& r, int16_t charset, CellBlock* b, int lengthAt, int textAt) {
  // The record's length word is capped at SS_PSTR_MAX; the steps below go by the size of the part
  // obtained, not by that word.
  ByteCursor text = xlsRecordPart(r, textAt, std::min<size_t>(xlsWord(r, lengthAt), SS_PSTR_MAX));
  ssSetCellText(b, reinterpret_cast<const char*>(text.data()), text.size());
  // text[0] is the length byte, so translation begins one byte further on.
  xlsTranslateText(charset, b->text + 1, static_cast<int>(text.size()));
}

void xlsBoolErr(const XlsRecord& r, CellBlock* b) {
  uint8_t value = xlsByte(r, BIFF_CELL_VALUE);
  if (xlsByte(r, BIFF_BOOLERR_IS_ERROR)) {
    // Error codes shrink to two: BIFF_ERROR_NA becomes negative infinity with FML_OP_NA, and any
    // other code positive infinity with FML_OP_ERR.
    bool na = value == BIFF_ERROR_NA;
    b->value = ssDoubleFromBits(na ? SS_NEG_INFINITY : SS_POS_INFINITY);
    xlsSetFormula(b, {static_cast<uint16_t>(na ? FML_OP_NA : FML_OP_ERR), FML_OP_END});
  } else {
    b->value = value ? 1.0 : 0.0;
    xlsSetFormula(b, {static_cast<uint16_t>(value ? FML_OP_TRUE : FML_OP_FALSE), FML_OP_END});
  }
  b->kind = CELL_FORMULA;
  b->logic = SS_LOGIC_EXCEL;
  b->text[0] = 0;
}

void xlsDefaultCellFormat(CellBlock* b) {
  b->alignment = SS_ALIGN_DEFAULT;
  b->locked = 0;
  b->format = SS_FORMAT_GENERAL;
  b->decimals = 2;
  b->customFormat[0] = 0;
  b->style = 0;
  b->fontSize = 0;
  b->font = 0;
  b->color = 0;
  b->borderLeft = b->borderRight = b->borderTop = b->borderBottom = 0;
}

void xlsDateValue(CellBlock* b, bool date1904) {
  // The shift is added on each call, so a value may pass through here only once.
  if (date1904 && ssIsDateFormat(b)) b->value += XLS_1904_DAYS;
}

void xlsRkCell(CellBlock* b, uint32_t rk, bool date1904) {
  XlsRk v = xlsRkValue(rk);
  xlsPlainValue(b, CELL_NUMBER);
  b->value = v.value;
  // Whole numbers outside 16 bits stay doubles: 3 becomes an integer cell, 40000 a number cell. A
  // date also stays a double, however small, because the 1904 shift below is applied to b->value
  // and not to b->integer.
  if (v.integer && v.whole >= INT16_MIN && v.whole <= INT16_MAX && !ssIsDateFormat(b)) {
    b->kind = CELL_INTEGER;
    b->integer = static_cast<int16_t>(v.whole);
    return;
  }
  xlsDateValue(b, date1904);
}

bool xlsReadValueCell(const XlsRecord& r, int16_t charset, bool date1904, CellBlock* b) {
  switch (r.number) {
    case BIFF_NUMBER:
      xlsPlainValue(b, CELL_NUMBER);
      b->value = xlsDouble(r, BIFF_CELL_VALUE);
      xlsDateValue(b, date1904);
      return true;
    case BIFF_LABEL:
    case BIFF_RSTRING:
      xlsPlainValue(b, CELL_LABEL);
      xlsCellText(r, charset, b, BIFF_LABEL_LENGTH, BIFF_LABEL_TEXT);
      return true;
    case BIFF_BOOLERR: xlsBoolErr(r, b); return true;
    case BIFF_RK: xlsRkCell(b, xlsLong(r, BIFF_CELL_VALUE), date1904); return true;
    default: return false;
  }
}

XlsCached xlsCachedResult(const XlsRecord& r, CellBlock* b) {
  // Stored as a number before its type is known; a logical value or an error replaces it below.
  // For a text it is no meaningful number, and the STRING record brings the real result.
  b->value = xlsDouble(r, BIFF_CELL_VALUE);
  if (xlsWord(r, BIFF_RESULT_TOP) != BIFF_RESULT_SPECIAL) return XlsCached::NUMBER;
  uint8_t value = xlsByte(r, BIFF_RESULT_VALUE);
  switch (xlsByte(r, BIFF_RESULT_KIND)) {
    case BIFF_RESULT_TEXT: return XlsCached::TEXT;
    case BIFF_RESULT_BOOLEAN: b->value = value ? 1.0 : 0.0; break;
    case BIFF_RESULT_ERROR:
      b->value = ssDoubleFromBits(value == BIFF_ERROR_NA ? uint64_t{SS_NEG_INFINITY} : uint64_t{SS_POS_INFINITY});
      break;
    default: break;
  }
  return XlsCached::OTHER;
}

int16_t xlsFormulaCellDone(CellBlock* b, XlsCached cached, bool failed, bool date1904) {
  int16_t kind = cached == XlsCached::TEXT ? int16_t{CELL_FORMULA_TEXT} : int16_t{CELL_FORMULA};
  if (failed) {
    kind = ssKeepCachedResult(b, kind);
    // Only a number kept in place of a failed formula is shifted; xlsCachedResult left it as the
    // file had it.
    if (cached == XlsCached::NUMBER) xlsDateValue(b, date1904);
  }
  if (cached != XlsCached::TEXT) {
    b->kind = kind;
    return 0;
  }
  // The block stays without a kind until the STRING arrives; the caller has to hold on to the
  // returned kind and set it then.
  b->kind = CELL_NONE;
  return kind;
}

void xlsCellFont(const XlsReaderTables& t, int index, CellBlock* b) {
  // Font index 4 does not exist, so higher indexes lie one entry lower in the table: index 5 is
  // entry 4.
  if (index >= XLS_NO_FONT_INDEX) --index;
  if (index < 0 || index >= t.fontCount) index = 0;
  b->font = static_cast<int16_t>(index);
  // With no fonts at all, only the font number is set; size, style and colour keep what the block
  // had.
  if (t.fontCount == 0) return;
  XlsFont f;
  {
    // The font is copied out so that this view can end with its scope before the palette's view is
    // opened.
    XlsTableView view(t.fonts);
    if (static_cast<size_t>(index + 1) * sizeof f > view.size()) return;
    std::memcpy(&f, view.data() + index * sizeof f, sizeof f);
  }
  b->fontSize = f.height;
  b->style = xlsFontStyle(f.bits);
  // Colour index 10 is palette entry 2; an index outside the palette falls back to entry 0.
  int entry = f.color - XLS_FIRST_PALETTE_INDEX;
  if (entry < 0 || entry >= t.paletteCount) entry = 0;
  XlsTableView colors(t.palette);
  if (static_cast<size_t>(entry + 1) * 4 <= colors.size())
    b->color = le32(colors.data() + 4 * static_cast<size_t>(entry)) & 0xFFFFFF;
}
