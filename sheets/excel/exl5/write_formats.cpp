// A cell's XF index from its format fields: number format, font, alignment,
// protection, borders and shading, collecting the font table, the FORMAT
// list and the XF table that the globals then hold; and the records of
// those tables.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "framework/reader/fonttable.h"
#include "framework/sheet/colors.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/write_formats.h"
#include "sheets/excel/exl5/writer.h"

namespace {

struct FormatText {
  uint16_t number;
  const char* text;
};

// The FORMAT records every workbook holds, in order.
constexpr FormatText BIFF5_FORMAT_RECORDS[] = {
    {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
    {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
    {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
};

// Texts of formats Excel has built in: recognised, never written.
constexpr FormatText BIFF5_BUILTIN_TEXTS[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {3, "#,##0_);\\(#,##0\\)"},
    {3, "#,##0_);[Red]\\(#,##0\\)"},
    {4, "#,##0.00_);(#,##0.00\\)"},
    {4, "#,##0.00_);[Red]\\(#,##0.00\\)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "#\\ ?/?"},
    {13, "#\\ \?\?/\?\?"},
    {14, "m/d/yy"},
    {15, "d\\-mmm\\-yy"},
    {16, "d\\-mmm"},
    {17, "mmm\\-yy"},
    {18, "h:mm\\ AM/PM"},
    {19, "h:mm:ss\\ AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy\\ h:mm"},
};

// Excel's numbers of the built-in formats a number format of few decimals
// takes.
enum : uint16_t {
  FORMAT_WHOLE = 1,
  FORMAT_TWO_PLACES = 2,
  FORMAT_COMMA = 3,
  FORMAT_COMMA_TWO_PLACES = 4,
  FORMAT_PERCENT = 9,
  FORMAT_PERCENT_TWO_PLACES = 10,
  FORMAT_SCIENTIFIC = 11,
};
constexpr std::string_view builtinText(uint16_t number) {
  for (const FormatText& f : BIFF5_BUILTIN_TEXTS)
    if (f.number == number) return f.text;
  return {};
}
static_assert(builtinText(FORMAT_WHOLE) == "0" && builtinText(FORMAT_TWO_PLACES) == "0.00" &&
              builtinText(FORMAT_COMMA) == "#,##0" && builtinText(FORMAT_COMMA_TWO_PLACES) == "#,##0.00" &&
              builtinText(FORMAT_PERCENT) == "0%" && builtinText(FORMAT_PERCENT_TWO_PLACES) == "0.00%" &&
              builtinText(FORMAT_SCIENTIFIC) == "0.00E+00");

constexpr XlsDecimalFormats BIFF5_DECIMAL_FORMATS[] = {
    {SS_FORMAT_FIXED, FORMAT_WHOLE, FORMAT_TWO_PLACES},
    {SS_FORMAT_SCIENTIFIC, XLS_NO_BUILTIN, FORMAT_SCIENTIFIC},
    {SS_FORMAT_CURRENCY, XLS_NO_BUILTIN, XLS_NO_BUILTIN},
    {SS_FORMAT_PERCENT, FORMAT_PERCENT, FORMAT_PERCENT_TWO_PLACES},
    {SS_FORMAT_COMMA, FORMAT_COMMA, FORMAT_COMMA_TWO_PLACES},
};

// The built-in format of a FormatCode, when it has one for every number
// of decimals.
struct CodeFormat {
  int16_t code;
  uint16_t number;
};
constexpr CodeFormat BIFF5_CODE_FORMATS[] = {
    {SS_FORMAT_DATE_D1, 15}, {SS_FORMAT_DATE_D2, 16}, {SS_FORMAT_DATE_D3, 17},
    {SS_FORMAT_TIME_D6, 19}, {SS_FORMAT_TIME_D7, 18}, {SS_FORMAT_DATE_D4, 14},
    {SS_FORMAT_DATE_D5, 14}, {SS_FORMAT_TIME_D8, 21}, {SS_FORMAT_TIME_D9, 20},
};

// The CellBlock's alignment (default, left, right, centre, repeat) as the
// XF's.
constexpr uint8_t BIFF5_ALIGNMENTS[] = {0, 1, 3, 2, 4};

// The XF records every workbook starts with: the style XFs (Normal, the
// outline levels, Comma, Currency, Percent and their kin) and the cell XF
// 15.
struct DefaultXf {
  uint16_t font, format, protection, alignment;
};
constexpr DefaultXf BIFF5_DEFAULT_XF_RECORDS[BIFF5_DEFAULT_XFS] = {
    {0, 0, 0xFFF5, 0x0020},  {1, 0, 0xFFF5, 0xF420},  {1, 0, 0xFFF5, 0xF420},  {2, 0, 0xFFF5, 0xF420},
    {2, 0, 0xFFF5, 0xF420},  {0, 0, 0xFFF5, 0xF420},  {0, 0, 0xFFF5, 0xF420},  {0, 0, 0xFFF5, 0xF420},
    {0, 0, 0xFFF5, 0xF420},  {0, 0, 0xFFF5, 0xF420},  {0, 0, 0xFFF5, 0xF420},  {0, 0, 0xFFF5, 0xF420},
    {0, 0, 0xFFF5, 0xF420},  {0, 0, 0xFFF5, 0xF420},  {0, 0, 0xFFF5, 0xF420},  {0, 0, 0x0001, 0x0020},
    {5, 43, 0xFFF5, 0xF820}, {5, 41, 0xFFF5, 0xF820}, {5, 44, 0xFFF5, 0xF820}, {5, 9, 0xFFF5, 0xF820},
};
constexpr uint32_t BIFF5_DEFAULT_PATTERN = 0x20C0;  // automatic colours, no fill

constexpr XlsStyle BIFF5_DEFAULT_STYLES[] = {
    {0x10, 3}, {0x11, 6}, {0x12, 4}, {0x13, 7}, {0x00, 0}, {0x14, 5},
};

constexpr uint8_t XF_USES_FORMAT_AND_FONT = 0x0C, XF_USES_BORDERS = 0x20, XF_USES_PATTERN = 0x40;
constexpr uint8_t XF_AUTOMATIC_PATTERN = 0xC0, XF_PATTERN_COLORS = 0x20, XF_SOLID = 0x01;
// A line's colour, automatic (64), where each border's colour starts.
constexpr uint8_t XF_BOTTOM_COLOR = 0x80, XF_TOP_COLOR = 0x80, XF_LEFT_COLOR = 0x40, XF_RIGHT_COLOR = 0x20;

uint16_t addFormat(Biff5WriterContext* c, uint16_t number, std::string_view text) {
  xlsAddFormat(&c->formats, &c->formatCount, number, text);
  return number;
}

// The number of a format text: one the workbook has, one Excel has built
// in, or a new one.
uint16_t findFormat(Biff5WriterContext* c, std::string_view text) {
  if (int32_t number = xlsFindFormat(c->formats, text); number >= 0) return static_cast<uint16_t>(number);
  for (const FormatText& f : BIFF5_BUILTIN_TEXTS)
    if (text == f.text) return f.number;
  return addFormat(c, static_cast<uint16_t>(c->formatCount + BIFF5_FORMAT_BASE), text.substr(0, XLS_FORMAT_TEXT_MAX));
}

uint16_t buildFormat(Biff5WriterContext* c, int16_t code, int16_t decimals) {
  return findFormat(c, xlsBuildFormatText(code, decimals));
}

uint16_t formatNumber(Biff5WriterContext* c, CellBlock* b) {
  if (uint8_t n = std::min<uint8_t>(b->customFormat[0], sizeof b->customFormat - 1)) {
    uint16_t number = findFormat(c, std::string_view(reinterpret_cast<const char*>(b->customFormat + 1), n));
    b->customFormat[0] = 0;
    return number;
  }
  if (const XlsDecimalFormats* f = xlsDecimalFormatsOf(BIFF5_DECIMAL_FORMATS, b->format)) {
    int builtin = xlsBuiltinForDecimals(*f, b->decimals);
    return builtin != XLS_NO_BUILTIN ? static_cast<uint16_t>(builtin) : buildFormat(c, b->format, b->decimals);
  }
  for (const CodeFormat& f : BIFF5_CODE_FORMATS)
    if (f.code == b->format) return f.number;
  return 0;
}

// ---- XF records ----

Biff5XfKey keyOf(Biff5WriterContext* c, CellBlock* b) {
  Biff5XfKey k{};
  k.format = formatNumber(c, b);
  k.font = static_cast<uint16_t>(xlsAddFont(&c->fonts, &c->fontCount, xlsFontOf(b, c->lastFont)));
  k.alignment = b->alignment >= 0 && b->alignment < static_cast<int16_t>(std::size(BIFF5_ALIGNMENTS))
                    ? BIFF5_ALIGNMENTS[b->alignment]
                    : 0;
  k.locked = b->locked != 0;
  k.top = b->borderTop, k.left = b->borderLeft, k.bottom = b->borderBottom, k.right = b->borderRight;
  k.shading = xlsShadeColor(b->shading);
  b->shading = 0;
  return k;
}

// The table is bounded by its block alone.
int16_t addXf(Biff5WriterContext* c, const Biff5XfKey& key) {
  return static_cast<int16_t>(BIFF5_DEFAULT_XFS + xlsXfOfKey(&c->xfs, &c->xfCount, key, INT16_MAX));
}

// A line style in the XF's three bits, and whether it is there at all.
uint8_t line(uint8_t border) { return static_cast<uint8_t>(xlsLineStyle(border)); }

void xfRecord(Biff5WriterContext* c, const Biff5XfKey& k) {
  uint8_t xf[BIFF5_XF_SIZE] = {};
  uint8_t top = line(k.top), left = line(k.left), bottom = line(k.bottom), right = line(k.right);
  putLe16(xf, k.font);
  putLe16(xf + 2, k.format);
  putLe16(xf + 4, k.locked ? 1 : 0);
  xf[6] = k.alignment;
  xf[7] = static_cast<uint8_t>(XF_USES_FORMAT_AND_FONT | (top || left || bottom || right ? XF_USES_BORDERS : 0) |
                               (k.shading ? XF_USES_PATTERN : 0));
  xf[8] = k.shading ? static_cast<uint8_t>(k.shading) : XF_AUTOMATIC_PATTERN;
  xf[9] = XF_PATTERN_COLORS;
  xf[10] = static_cast<uint8_t>((k.shading ? XF_SOLID : 0) | (bottom & 3) << 6);
  xf[11] = static_cast<uint8_t>((bottom >> 2) | (bottom ? XF_BOTTOM_COLOR : 0));
  xf[12] = static_cast<uint8_t>(top | left << 3 | (right & 3) << 6);
  xf[13] = static_cast<uint8_t>((right >> 2) | (top ? XF_TOP_COLOR : 0));
  xf[14] = left ? XF_LEFT_COLOR : 0;
  xf[15] = right ? XF_RIGHT_COLOR : 0;
  xlsPutRecord(c, BIFF5_XF, xf, sizeof xf);
}

}  // namespace

void biff5DeclareFonts(CellBlock* b) { xlsDeclareFonts(b); }

void biff5DefaultFonts(Biff5WriterContext* c) { xlsAddDefaultFonts(&c->fonts, &c->fontCount); }

void biff5DefaultFormats(Biff5WriterContext* c) {
  for (const FormatText& f : BIFF5_FORMAT_RECORDS) addFormat(c, f.number, f.text);
}

int16_t biff5CellXf(Biff5WriterContext* c, CellBlock* b) {
  return static_cast<int16_t>(xlsCellXfOf(c->lastXf, b, [&] { return addXf(c, keyOf(c, b)); }));
}

void biff5PutFormatRecords(Biff5WriterContext* c) {
  // The default XFs name a fifth font: the first font a cell brought, or
  // the default font once more.
  if (c->fontCount <= XLS_DEFAULT_FONTS) {
    XlsFont first;
    {
      XlsTableView fonts(c->fonts);
      std::memcpy(&first, fonts.data(), sizeof first);
    }
    if (!xlsTableAppend(&c->fonts, &first, sizeof first)) ssThrow(ERR_NO_MEMORY);
    ++c->fontCount;
  }
  xlsPutFonts(c, c->fonts, c->fontCount, BIFF5_FONT_RECORD);
  xlsPutFormats(c, c->formats);
  for (const DefaultXf& d : BIFF5_DEFAULT_XF_RECORDS) {
    uint8_t xf[BIFF5_XF_SIZE] = {};
    putLe16(xf, d.font);
    putLe16(xf + 2, d.format);
    putLe16(xf + 4, d.protection);
    putLe16(xf + 6, d.alignment);
    putLe32(xf + 8, BIFF5_DEFAULT_PATTERN);
    xlsPutRecord(c, BIFF5_XF, xf, sizeof xf);
  }
  {
    XlsTableView xfs(c->xfs);
    for (int i = 0; i < c->xfCount; ++i) {
      Biff5XfKey k;
      std::memcpy(&k, xfs.data() + i * sizeof k, sizeof k);
      xfRecord(c, k);
    }
  }
  xlsPutStyles(c, BIFF5_DEFAULT_STYLES);
}
