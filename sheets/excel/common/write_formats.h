// What the Excel writers share of a cell's format fields: the font a cell
// asks for and the font table, the format texts of FormatCodes and the
// FORMAT table, the fill colour of a shading code, the table of XF keys;
// and the FONT, FORMAT and STYLE records of those tables.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/number_format.h"
#include "sheets/excel/common/tables.h"
#include "sheets/excel/common/write_output.h"
#include "sheets/excel/common/xf_memo.h"

inline constexpr const char* XLS_DEFAULT_FONT = "Arial";
inline constexpr int16_t XLS_DEFAULT_FONT_HEIGHT = 200;  // twips
inline constexpr int XLS_DEFAULT_FONTS = 4;              // regular, bold, italic, bold italic
inline constexpr uint16_t XLS_AUTOMATIC_COLOR = 0x7FFF;

// The destination font table: the default font as 0, the Macintosh fonts
// by their number + 1.
void xlsDeclareFonts(CellBlock* block);
// The font of the block's current cell (an unknown size is the default),
// kept with the fields it was made of: cells of one font follow one
// another, and finding a font's name can take long.
#pragma pack(push, 2)
struct XlsLastFont {
  uint8_t known;
  uint8_t reserved;
  uint16_t sourceFonts;  // the bytes of the source font table then
  int16_t font, fontSize, style;
  uint32_t color;
  XlsFont made;
};
#pragma pack(pop)
XlsFont xlsFontOf(CellBlock* block, XlsLastFont& last);

// What a writer makes a cell's XF of: its format fields, and the bytes of
// the source font table its font is found in.
#pragma pack(push, 2)
struct XlsXfInputs {
  uint16_t sourceFonts;
  XlsFormatFields fields;
};
// The last cell's XF, with what it was made of and the fields as the
// making of the XF left them: a cell that comes as it came has its XF, and
// its fields are left the same way.
struct XlsLastXf {
  uint8_t known;
  uint8_t reserved;
  int32_t xf;
  XlsXfInputs came;
  XlsFormatFields left;
};
#pragma pack(pop)
XlsXfInputs xlsXfInputsOf(const CellBlock* block);
// The last cell's XF when the block's fields are those it came with (the
// fields then left as its were); -1 when they are not.
int32_t xlsRecallLastXf(const XlsLastXf& last, const XlsXfInputs& came, CellBlock* block);
// The XF made of came, which left the block as it is now.
void xlsKeepLastXf(XlsLastXf& last, const XlsXfInputs& came, const CellBlock* block, int32_t xf);
// The XF of the block's cell: the last cell's, else what makeXf() makes.
template <class MakeXf>
int32_t xlsCellXfOf(XlsLastXf& last, CellBlock* block, MakeXf makeXf) {
  XlsXfInputs came = xlsXfInputsOf(block);
  if (int32_t xf = xlsRecallLastXf(last, came, block); xf >= 0) return xf;
  int32_t xf = makeXf();
  xlsKeepLastXf(last, came, block, xf);
  return xf;
}
// The BIFF index of the font in the table (no index 4), added when new.
int16_t xlsAddFont(XlsTable* fonts, int16_t* count, const XlsFont& font);
// The default font of the default size: regular, bold, italic, bold italic.
void xlsAddDefaultFonts(XlsTable* fonts, int16_t* count);

// FORMAT tables hold each format as its number, a length byte and the text.
void xlsAddFormat(XlsTable* formats, int16_t* count, uint16_t number, std::string_view text);
// The number of a text the table holds, or -1.
int32_t xlsFindFormat(const XlsTable& formats, std::string_view text);
// The text of a FormatCode with its decimals: fixed, scientific, currency,
// percent, comma.
std::string xlsBuildFormatText(int16_t code, int16_t decimals);

// The built-in formats of a FormatCode of decimals: one for none and one
// for up to two (XLS_NO_BUILTIN where the format has none). Any other
// number of decimals builds a format text of its own.
inline constexpr int XLS_NO_BUILTIN = -1;
struct XlsDecimalFormats {
  int16_t code;
  int16_t whole, upToTwo;
};
// The row of the code, or null.
const XlsDecimalFormats* xlsDecimalFormatsOf(std::span<const XlsDecimalFormats> table, int16_t code);
// The built-in format for the decimals, or XLS_NO_BUILTIN.
int xlsBuiltinForDecimals(const XlsDecimalFormats& formats, int16_t decimals);

// The palette index of a solid fill for a shading code (0: none).
uint16_t xlsShadeColor(int16_t shading);

// The index of an XF key in a table of such keys (their bytes compared),
// the key added when new; -1 when the table already holds most.
template <class Key>
int xlsXfOfKey(XlsTable* xfs, int16_t* count, const Key& key, int most) {
  {
    XlsTableView view(*xfs);
    for (int i = 0; i < *count; ++i)
      if (std::memcmp(view.data() + i * sizeof key, &key, sizeof key) == 0) return i;
  }
  if (*count >= most) return -1;
  if (!xlsTableAppend(xfs, &key, sizeof key)) ssThrow(ERR_NO_MEMORY);
  return (*count)++;
}

// How a FONT record holds a font: its number and where the name's length
// byte lies; BIFF5's also gives a weight and an underline byte.
struct XlsFontRecord {
  uint16_t number;
  int nameAt;
  bool weighted;
};
inline constexpr XlsFontRecord BIFF4_FONT_RECORD = {BIFF4_FONT, 6, false};
inline constexpr XlsFontRecord BIFF5_FONT_RECORD = {BIFF5_FONT, 14, true};
inline constexpr int XLS_FONT_RECORD_SIZE = 15 + XLS_FONT_NAME_SIZE;
// The record of a font in body (XLS_FONT_RECORD_SIZE bytes); its length.
uint16_t xlsFontRecord(const XlsFont& font, const XlsFontRecord& record, uint8_t* body);

// One FONT record for each font of the table, in order.
template <class Writer>
void xlsPutFonts(Writer* c, const XlsTable& fonts, int count, const XlsFontRecord& record) {
  XlsTableView view(fonts);
  for (int i = 0; i < count; ++i) {
    XlsFont f;
    std::memcpy(&f, view.data() + i * sizeof f, sizeof f);
    uint8_t body[XLS_FONT_RECORD_SIZE];
    xlsPutRecord(c, record.number, body, xlsFontRecord(f, record, body));
  }
}

// One FORMAT record for each entry of a FORMAT table, as it is held.
template <class Writer>
void xlsPutFormats(Writer* c, const XlsTable& formats) {
  XlsTableView view(formats);
  const uint8_t* p = view.data();
  for (size_t at = 0; at + 3 <= view.size(); at += 3 + p[at + 2])
    xlsPutRecord(c, BIFF_FORMAT, p + at, static_cast<uint16_t>(3 + p[at + 2]));
}

// The STYLE records of the built-in styles over the default XF records:
// the XF with the built-in mark, the style's number, level 0xFF.
struct XlsStyle {
  uint16_t xf;
  uint8_t builtin;
};
template <class Writer>
void xlsPutStyles(Writer* c, std::span<const XlsStyle> styles) {
  constexpr uint16_t STYLE_BUILTIN = 0x8000;
  constexpr uint8_t STYLE_LEVEL = 0xFF;
  for (const XlsStyle& s : styles) {
    uint8_t style[4];
    putLe16(style, static_cast<uint16_t>(s.xf | STYLE_BUILTIN));
    style[2] = s.builtin;
    style[3] = STYLE_LEVEL;
    xlsPutRecord(c, BIFF_STYLE, style, sizeof style);
  }
}
