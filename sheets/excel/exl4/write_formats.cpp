// A cell's XF index from its format fields, collecting the font table, the
// FORMAT list and the XF combinations; and the records of those tables.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/write_formats.h"
#include "sheets/excel/exl4/writer.h"

namespace {

// The formats every file holds, numbered by their kind in the high byte.
struct Builtin {
  // Goes with the text into the format list, where an XF never refers to it: an XF names a format
  // by its position there. The four dates from 0x0003 to 0x0303 share a low byte and count up in
  // the high one.
  uint16_t number;
  const char* text;
};
// The order is fixed, because the FORMAT_ values and the indexes in BIFF4_DATE_FORMATS are
// positions here. A row put in the middle would shift every format after it.
constexpr Builtin BIFF4_FORMATS[BIFF4_BUILTIN_FORMATS] = {
    {0x0000, "General"},
    {0x0001, "0"},
    {0x0101, "0.00"},
    {0x0201, "#,##0"},
    {0x0301, "#,##0.00"},
    {0x0401, "#,##0_);\\(#,##0\\)"},
    {0x0501, "#,##0_);[Red]\\(#,##0\\)"},
    {0x0601, "#,##0.00_);(#,##0.00\\)"},
    {0x0701, "#,##0.00_);[Red]\\(#,##0.00\\)"},
    {0x0002, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
    {0x0102, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {0x0202, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
    {0x0302, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {0x0005, "0%"},
    {0x0105, "0.00%"},
    {0x0007, "0.00E+00"},
    {0x0006, "#\\ ?/?"},
    {0x0106, "#\\ \?\?/\?\?"},
    {0x0003, "m/d/yy"},
    {0x0103, "d\\-mmm\\-yy"},
    {0x0203, "d\\-mmm"},
    {0x0303, "mmm\\-yy"},
    {0x0004, "h:mm\\ AM/PM"},
    {0x0104, "h:mm:ss\\ AM/PM"},
    {0x0204, "h:mm"},
    {0x0304, "h:mm:ss"},
    {0x0404, "m/d/yy\\ h:mm"},
};

// The built-in formats a number format of few decimals takes, by index.
enum : uint8_t {
  FORMAT_GENERAL = 0,
  FORMAT_WHOLE = 1,
  FORMAT_TWO_PLACES = 2,
  FORMAT_COMMA = 3,
  FORMAT_COMMA_TWO_PLACES = 4,
  FORMAT_PERCENT = 13,
  FORMAT_PERCENT_TWO_PLACES = 14,
  FORMAT_SCIENTIFIC = 15,
};
// Ties four of the positions to their texts, so that a reordered table fails to compile instead of
// giving cells another format.
static_assert(std::string_view(BIFF4_FORMATS[FORMAT_TWO_PLACES].text) == "0.00" &&
              std::string_view(BIFF4_FORMATS[FORMAT_COMMA_TWO_PLACES].text) == "#,##0.00" &&
              std::string_view(BIFF4_FORMATS[FORMAT_PERCENT_TWO_PLACES].text) == "0.00%" &&
              std::string_view(BIFF4_FORMATS[FORMAT_SCIENTIFIC].text) == "0.00E+00");

// Each row holds a format code, then the built-in for no decimals and the one for two.
// XLS_NO_BUILTIN marks a gap, for which cellFormat builds a text.
constexpr XlsDecimalFormats BIFF4_DECIMAL_FORMATS[] = {
    {SS_FORMAT_FIXED, FORMAT_WHOLE, FORMAT_TWO_PLACES},
    {SS_FORMAT_SCIENTIFIC, XLS_NO_BUILTIN, FORMAT_SCIENTIFIC},
    {SS_FORMAT_PERCENT, FORMAT_PERCENT, FORMAT_PERCENT_TWO_PLACES},
    {SS_FORMAT_COMMA, FORMAT_COMMA, FORMAT_COMMA_TWO_PLACES},
    {SS_FORMAT_CURRENCY, XLS_NO_BUILTIN, XLS_NO_BUILTIN},
};

// Date and time FormatCodes: a built-in format's index, or a text.
struct DateFormat {
  int16_t code;
  // A position in BIFF4_FORMATS; code 25, for instance, takes 18, "m/d/yy".
  int index;  // -1: by its text
  const char* text;
};
constexpr DateFormat BIFF4_DATE_FORMATS[] = {
    // clang-format off
    {23, 23, nullptr}, {24, 22, nullptr}, {25, 18, nullptr}, {27, 25, nullptr}, {28, 24, nullptr},
    {38, 21, nullptr}, {53, 20, nullptr}, {56, 19, nullptr}, {105, 26, nullptr},
    {18, -1, "d/m/yy"}, {19, -1, "d\\ mmmm"}, {20, -1, "mm/yy"}, {26, -1, "mm/d"}, {30, -1, "mm\\-d\\-yy"},
    {31, -1, "mm/dd/yy"}, {32, -1, "mm/d/yyyy"}, {33, -1, "mmmm\\ d\\,\\ yy"}, {34, -1, "mmm\\ d\\,\\ yyyy"},
    {35, -1, "mmmm\\ d\\,\\ yyyy"}, {36, -1, "mmm\\ d"}, {37, -1, "mmm\\-d"}, {39, -1, "mmmm\\ d"},
    {40, -1, "mmm\\ yy"}, {41, -1, "mmm\\ yyyy"}, {42, -1, "mmmm\\ yyyy"},
    {43, -1, "ddd\\,\\ mmm\\ d\\,\\ yyyy"}, {44, -1, "dddd\\,\\ mmmm\\ d\\,\\ yyyy"}, {45, -1, "dddd"},
    {46, -1, "mmmm"}, {47, -1, "mmm"}, {48, -1, "yy"}, {49, -1, "yyyy"}, {50, -1, "yyyy\\-mm\\-dd"},
    {51, -1, "yyyymmdd"}, {52, -1, "d\\ mmm"}, {54, -1, "d/mm/yyyy"}, {55, -1, "d\\ mmm\\,\\ yy"},
    {57, -1, "d\\ mmmm\\,\\ yyyy"}, {102, -1, "m/d/yy\\ h:mm:ss\\ AM/PM"}, {103, -1, "m/d/yy\\ h:mm\\ AM/PM"},
    {104, -1, "mm/d/yy\\ h:mm:ss"}, {106, -1, "mmmm\\ d\\,\\ yyyy\\ h:mm:ss\\ AM/PM"},
    {107, -1, "mmmm\\ d\\,\\ yyyy\\ h:mm\\ AM/PM"}, {108, -1, "dddd\\,\\ mmmm\\ d\\,\\ yyyy\\ h:mm:ss\\ AM/PM"},
    // clang-format on
    {109, -1, "dddd\\,\\ mmmm\\ d\\,\\ yyyy\\ h:mm\\ AM/PM"},
};

// The XF records every file starts with, and the styles over them.
constexpr uint8_t BIFF4_DEFAULT_XF_RECORDS[BIFF4_DEFAULT_XFS][BIFF4_XF_SIZE] = {
    {0x00, 0x00, 0x05, 0x00, 0xF0, 0xFF, 0x00, 0xCE}, {0x01, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
    {0x01, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE}, {0x02, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
    {0x02, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE}, {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
    {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE}, {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
    {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE}, {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
    {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE}, {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
    {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE}, {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
    {0x00, 0x00, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE}, {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xCE},
    {0x05, 0x04, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE}, {0x05, 0x08, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
    {0x05, 0x09, 0x05, 0x0F, 0xF0, 0xFF, 0x00, 0xCE},
};
constexpr XlsStyle BIFF4_STYLES[] = {{16, 3}, {17, 4}, {0, 0}, {18, 5}};

// The CellBlock's alignment (default, left, right, centre, repeat) as the
// XF's.
constexpr uint32_t BIFF4_ALIGNMENTS[] = {0, 1, 3, 2, 4};
constexpr uint8_t CELLBLOCK_MEDIUM_LINE = 2, XF_MEDIUM_LINE = 6;
// A currency code some readers give: written as currency.
constexpr int16_t CURRENCY_VARIANT = 200;

// The key's fields.
constexpr int KEY_FONT = 8, KEY_TOP = 16, KEY_LEFT = 19, KEY_BOTTOM = 22, KEY_RIGHT = 25, KEY_ALIGNMENT = 28;
// The key uses all 32 bits: format in 0 to 7, font in 8 to 15, four borders of three bits each
// from 16, alignment in 28 to 30 and this flag on top. A wider field would run into its neighbour.
constexpr uint32_t KEY_LOCKED = 0x80000000u;
constexpr uint32_t KEY_LINE = 7;
// The 8-bit fields hold this many formats and fonts; the XF index this
// many combinations. Past them a cell takes the default.
constexpr int MOST_FORMATS = 256, MOST_FONT_NUMBER = 255;
constexpr int MOST_XFS = 4000;

constexpr uint8_t XF_USES = 0x0C, XF_USES_FILL = 0x40, XF_USES_BORDERS = 0x20;
// XF_FILL_BACKGROUND has its low three bits clear, which leaves room for the upper bits of the
// fill colour.
constexpr uint8_t XF_NO_FILL = 0xCE, XF_FILL_BACKGROUND = 0xC8, XF_SOLID = 0x01;
constexpr uint8_t XF_BORDER_COLOR = 0xC0;

// Walks the packed list, in which an entry is a two-byte number, a length byte and the text, and
// returns the entry's position, not its number. "General" takes 3 + 7 bytes, so "0" starts at byte
// 10 as index 1. findFormat calls this only for a text already found, so 0xFF is not expected.
uint8_t formatIndex(Biff4WriterContext* c, std::string_view text) {
  XlsTableView formats(c->formats);
  const uint8_t* p = formats.data();
  int i = 0;
  for (size_t at = 0; at + 3 <= formats.size(); at += 3 + p[at + 2], ++i)
    if (text == std::string_view(reinterpret_cast<const char*>(p + at + 3), p[at + 2])) return static_cast<uint8_t>(i);
  return 0xFF;
}

// The index of a format text, added when new (General when the table is
// full).
uint8_t findFormat(Biff4WriterContext* c, std::string_view text) {
  // Cut before the search, so that an overlong text is looked up in the same form in which it is
  // stored.
  text = text.substr(0, XLS_FORMAT_TEXT_MAX);
  if (xlsFindFormat(c->formats, text) >= 0) return formatIndex(c, text);
  if (c->formatCount >= MOST_FORMATS) return 0;
  // A new format's number is its own position: with the 27 built-ins in the list, the first added
  // text gets 27.
  int16_t index = c->formatCount;
  xlsAddFormat(&c->formats, &c->formatCount, static_cast<uint16_t>(index), text);
  return static_cast<uint8_t>(index);
}

uint8_t buildFormat(Biff4WriterContext* c, int16_t code, int16_t decimals) {
  return findFormat(c, xlsBuildFormatText(code, decimals));
}

// Code 50 has no built-in, so its text is searched for and added on first use. A code outside the
// table ends as 0, General.
uint8_t dateFormat(Biff4WriterContext* c, int16_t code) {
  for (const DateFormat& d : BIFF4_DATE_FORMATS) {
    if (d.code != code) continue;
    return d.index >= 0 ? static_cast<uint8_t>(d.index) : findFormat(c, d.text);
  }
  return 0;
}

// Picks the format in order of precedence: the cell's own text, then the codes that mean General,
// then the formats with decimals, and last the dates.
uint8_t cellFormat(Biff4WriterContext* c, CellBlock* b) {
  // The length byte is held to the array's size, so the view cannot reach past customFormat.
  if (uint8_t n = std::min<uint8_t>(b->customFormat[0], sizeof b->customFormat - 1)) {
    uint8_t index = findFormat(c, std::string_view(reinterpret_cast<const char*>(b->customFormat + 1), n));
    // The text serves once: a later call with this block goes by its format code unless a new text
    // is set. Only the length is cleared, and only after the search has read the text.
    b->customFormat[0] = 0;
    return index;
  }
  switch (b->format) {
    case SS_FORMAT_NONE:
    case SS_FORMAT_GENERAL:
    case SS_FORMAT_TEXT:
    case SS_FORMAT_HIDDEN: return FORMAT_GENERAL;
    // Changes the block itself, so that both the table search and the built text below see the
    // ordinary currency code.
    case CURRENCY_VARIANT: b->format = SS_FORMAT_CURRENCY; break;
    default: break;
  }
  if (const XlsDecimalFormats* f = xlsDecimalFormatsOf(BIFF4_DECIMAL_FORMATS, b->format)) {
    int builtin = xlsBuiltinForDecimals(*f, b->decimals);
    return builtin != XLS_NO_BUILTIN ? static_cast<uint8_t>(builtin) : buildFormat(c, b->format, b->decimals);
  }
  return dateFormat(c, b->format);
}

// Rewrites a medium line in the caller's block from 2 to 6. A second call finds 6 and leaves it,
// so repeating is harmless. The mask keeps the style inside its three key bits.
uint32_t line(uint8_t& border) {
  if (border == CELLBLOCK_MEDIUM_LINE) border = XF_MEDIUM_LINE;
  return border & KEY_LINE;
}

// The XF of the cell's format fields, added when new.
uint16_t makeXf(Biff4WriterContext* c, CellBlock* b) {
  // Format 2, font 1, locked, centred, with a medium top line, gives the key 0xA0060102.
  uint32_t key = cellFormat(c, b);
  int16_t font = xlsAddFont(&c->fonts, &c->fontCount, xlsFontOf(b, c->lastFont));
  // A larger number would spill into the border bits, so such a cell falls back to font 0.
  if (font > MOST_FONT_NUMBER) font = 0;
  key |= static_cast<uint32_t>(font) << KEY_FONT;
  if (b->locked) key |= KEY_LOCKED;
  // Zero and values outside the table leave the bits clear, which is the default alignment.
  if (b->alignment > 0 && b->alignment < static_cast<int16_t>(std::size(BIFF4_ALIGNMENTS)))
    key |= BIFF4_ALIGNMENTS[b->alignment] << KEY_ALIGNMENT;
  key |= line(b->borderTop) << KEY_TOP | line(b->borderLeft) << KEY_LEFT | line(b->borderBottom) << KEY_BOTTOM |
         line(b->borderRight) << KEY_RIGHT;
  // The shade colour travels beside the key, which has no bits left for it; both together identify
  // a combination.
  int xf = xlsXfOfKey(&c->xfs, &c->xfCount, Biff4Xf{key, xlsShadeColor(b->shading)}, MOST_XFS);
  // Collected XFs are numbered after the default ones, the order in which biff4PutXfs writes them.
  return xf < 0 ? XLS_DEFAULT_CELL_XF : static_cast<uint16_t>(BIFF4_DEFAULT_XFS + xf);
}

}  // namespace

// Has to run on an empty format list and before the first cell, or the built-ins would not land on
// the positions that the FORMAT_ values name.
void biff4StartFormats(Biff4WriterContext* c) {
  xlsAddDefaultFonts(&c->fonts, &c->fontCount);
  for (const Builtin& f : BIFF4_FORMATS) xlsAddFormat(&c->formats, &c->formatCount, f.number, f.text);
}

// makeXf is handed over as a callback, so the font, format and XF tables can grow only when
// xlsCellXfOf calls it. It may also change the block's format, customFormat and borders.
uint16_t biff4CellXf(Biff4WriterContext* c, CellBlock* b) {
  return static_cast<uint16_t>(xlsCellXfOf(c->lastXf, b, [&] { return makeXf(c, b); }));
}

void biff4PutFormats(Biff4WriterContext* c) {
  uint8_t count[2];
  putLe16(count, static_cast<uint16_t>(c->formatCount));
  xlsPutRecord(c, BIFF_BUILTINFMTCOUNT, count, sizeof count);
  xlsPutFormats(c, c->formats);
}

// Writes the default XFs first and the collected ones in table order, since the cell records
// already carry indexes counted that way.
void biff4PutXfs(Biff4WriterContext* c) {
  for (const auto& xf : BIFF4_DEFAULT_XF_RECORDS) xlsPutRecord(c, BIFF4_XF, xf, BIFF4_XF_SIZE);
  {
    XlsTableView xfs(c->xfs);
    for (int i = 0; i < c->xfCount; ++i) {
      Biff4Xf e;
      // Copied out because the table is plain bytes, with no promise of alignment for a Biff4Xf.
      std::memcpy(&e, xfs.data() + i * sizeof e, sizeof e);
      uint32_t k = e.key;
      uint8_t borders[4];
      for (int side = 0; side < 4; ++side) {
        // Relies on the border fields lying three bits apart in the order top, left, bottom,
        // right.
        uint8_t style = static_cast<uint8_t>(k >> (KEY_TOP + 3 * side) & KEY_LINE);
        // A medium line becomes 0xC6. A side without a line stays 0, which the test for any border
        // depends on.
        borders[side] = style ? static_cast<uint8_t>(style | XF_BORDER_COLOR) : 0;
      }
      bool anyBorder = borders[0] || borders[1] || borders[2] || borders[3];
      uint8_t xf[BIFF4_XF_SIZE] = {};
      // The casts cut off the higher fields. Key 0xA0060102 gives font 1, format 2, locked 1 and
      // alignment 2, and without a fill byte 5 becomes 0x2C.
      xf[0] = static_cast<uint8_t>(k >> KEY_FONT);
      xf[1] = static_cast<uint8_t>(k);
      xf[2] = (k & KEY_LOCKED) ? 1 : 0;
      xf[4] = static_cast<uint8_t>(k >> KEY_ALIGNMENT & 7);
      xf[5] = static_cast<uint8_t>(XF_USES | (e.fill ? XF_USES_FILL : 0) | (anyBorder ? XF_USES_BORDERS : 0));
      if (e.fill) {
        // The five-bit colour is split over two bytes, its low two bits on top of byte 6 and its
        // high three at the bottom of byte 7. Colour 22 gives 0x81 and 0xCD.
        uint16_t color = e.fill & 0x1F;
        xf[6] = static_cast<uint8_t>(((color << 6) & 0xC0) | XF_SOLID);
        xf[7] = static_cast<uint8_t>(((color >> 2) & 7) | XF_FILL_BACKGROUND);
      } else {
        xf[7] = XF_NO_FILL;
      }
      std::memcpy(xf + 8, borders, sizeof borders);
      xlsPutRecord(c, BIFF4_XF, xf, sizeof xf);
    }
  }
  xlsPutStyles(c, BIFF4_STYLES);
}
