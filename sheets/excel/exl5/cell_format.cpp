// A cell's XF record as the CellBlock's format fields: number format,
// font, colour, alignment, protection, borders, row height and note.
#include <cstring>

#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/number_format.h"
#include "sheets/excel/common/xf_memo.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

constexpr int XF_FONT = 0, XF_FORMAT = 2, XF_PROTECTION = 4, XF_ALIGNMENT = 6;
constexpr uint8_t XF_LOCKED = 0x01;
constexpr uint8_t XF_ALIGNMENT_BITS = 0x07;
constexpr int16_t LARGE_FONT = 240;
constexpr int16_t LARGE_FONT_LEADING = 100;

// The number formats Excel builds in, by index, as the reader maps them;
// the others are looked up in the file's FORMAT records.
struct BuiltinFormat {
  uint16_t index;
  int16_t format, decimals;
};
constexpr BuiltinFormat BIFF5_BUILTIN_FORMATS[] = {
    {0, SS_FORMAT_GENERAL, 2},  {1, SS_FORMAT_FIXED, 0},    {2, SS_FORMAT_FIXED, 2},    {3, SS_FORMAT_COMMA, 0},
    {4, SS_FORMAT_COMMA, 2},    {9, SS_FORMAT_PERCENT, 0},  {10, SS_FORMAT_PERCENT, 2}, {11, SS_FORMAT_SCIENTIFIC, 2},
    {12, SS_FORMAT_GENERAL, 2}, {13, SS_FORMAT_GENERAL, 2}, {14, SS_FORMAT_DATE_D4, 2}, {15, SS_FORMAT_DATE_D1, 2},
    {16, SS_FORMAT_DATE_D2, 2}, {17, SS_FORMAT_DATE_D3, 2}, {18, SS_FORMAT_TIME_D7, 2}, {19, SS_FORMAT_TIME_D6, 2},
    {20, SS_FORMAT_TIME_D9, 2}, {21, SS_FORMAT_TIME_D8, 2}, {22, SS_FORMAT_DATE_D4, 2}, {39, SS_FORMAT_COMMA, 2},
    {40, SS_FORMAT_COMMA, 2},   {45, SS_FORMAT_TIME_D8, 2}, {46, SS_FORMAT_TIME_D8, 2}, {47, SS_FORMAT_TIME_D8, 2},
    {49, SS_FORMAT_TEXT, 2},
};

// The texts of Excel's built-in formats that a file normally brings as
// FORMAT records, for a file that does not.
struct BuiltinText {
  uint16_t index;
  const char* text;
};
constexpr BuiltinText BIFF5_BUILTIN_TEXTS[] = {
    {5, "$#,##0_);($#,##0)"},
    {6, "$#,##0_);[Red]($#,##0)"},
    {7, "$#,##0.00_);($#,##0.00)"},
    {8, "$#,##0.00_);[Red]($#,##0.00)"},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {42, "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
    {44, "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)"},
    {48, "##0.0E+0"},
};

// A format of the file's FORMAT records (each its number, a length byte
// and the text), else of the built-in texts, else General.
void fileFormat(const Biff5ReaderContext* c, CellBlock* b, uint16_t index) {
  XlsTableView formats(c->formats);
  const uint8_t* p = formats.data();
  for (size_t at = 0; at + 3 <= formats.size();) {
    size_t n = p[at + 2];
    if (at + 3 + n > formats.size()) break;
    if (le16(p + at) == index) {
      xlsSetCustomFormat(b, p + at + 3, n);
      return;
    }
    at += 3 + n;
  }
  for (const BuiltinText& t : BIFF5_BUILTIN_TEXTS) {
    if (t.index == index) {
      xlsSetCustomFormat(b, reinterpret_cast<const uint8_t*>(t.text), std::strlen(t.text));
      return;
    }
  }
}

void numberFormat(const Biff5ReaderContext* c, CellBlock* b, uint16_t index) {
  for (const BuiltinFormat& f : BIFF5_BUILTIN_FORMATS) {
    if (f.index == index) {
      b->format = f.format;
      b->decimals = f.decimals;
      return;
    }
  }
  fileFormat(c, b, index);
}

void borders(const uint8_t* xf, CellBlock* b) {
  b->borderBottom = xlsBorderStyle((xf[10] >> 6) | (xf[11] & 1) << 2);
  b->borderTop = xlsBorderStyle(xf[12] & 7);
  b->borderLeft = xlsBorderStyle((xf[12] >> 3) & 7);
  b->borderRight = xlsBorderStyle((xf[12] >> 6) | (xf[13] & 1) << 2);
}

// What the XF alone gives: number format, font, style, colour, alignment,
// protection and borders. False for an XF past the table.
bool xfFields(const Biff5ReaderContext* c, CellBlock* b, uint16_t xfIndex) {
  xlsDefaultCellFormat(b);
  uint8_t xf[BIFF5_XF_SIZE];
  if (!xlsFindXf(c->tables, xfIndex, sizeof xf, xf)) return false;
  b->locked = c->protect && (xf[XF_PROTECTION] & XF_LOCKED) ? 1 : 0;
  xlsCellFont(c->tables, le16(xf + XF_FONT), b);
  numberFormat(c, b, le16(xf + XF_FORMAT));
  b->alignment = xlsAlignment(xf[XF_ALIGNMENT] & XF_ALIGNMENT_BITS);
  borders(xf, b);
  return true;
}

}  // namespace

void biff5CellFormat(Biff5ReaderContext* c, CellBlock* b, uint16_t xfIndex, bool blank) {
  b->shading = 0;
  b->rowHeight = 0;
  if (!xlsRecallXf(c->xfMemo, xfIndex, b)) {
    if (!xfFields(c, b, xfIndex)) return;
    xlsKeepXf(c->xfMemo, xfIndex, b);
  }
  // A blank cell has no text for its font's style.
  if (blank) b->style = 0;
  XlsRowEntry row;
  if (xlsReaderRowFind(c->tables, b->row, &row)) b->rowHeight = row.height;
  if (b->fontSize > LARGE_FONT) b->rowHeight = static_cast<int16_t>(b->fontSize + LARGE_FONT_LEADING);
  // Notes are the first sheet's.
  if (c->tables.noteCount > 0 && c->sheetIndex == 0) xlsFindNote(c->tables.notes, b->row, b->column, b->note);
}
