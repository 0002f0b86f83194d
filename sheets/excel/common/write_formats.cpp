/*
 * Turns a cell's format fields into what the Excel writers store: fonts, format texts, fill
 * colours and the font record. Fonts and formats are gathered in growing tables where a lookup
 * gives an entry's number, and a table that cannot grow throws ERR_NO_MEMORY. Two memos, one for
 * the last font and one for the last XF, spare the work when a cell has the same fields as the one
 * before.
 */
#include "sheets/excel/common/write_formats.h"

#include <algorithm>
#include <cstring>

#include "framework/reader/fonttable.h"
#include "framework/sheet/colors.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/hooks.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/cell_values.h"

namespace {

// In twips, as the default height is: 180 is 9 points, and smaller sizes are raised to it.
constexpr int16_t XLS_LEAST_FONT_HEIGHT = 180;
// A BIFF5 FONT's weight, and the bytes of an underlined font.
constexpr int FONT_WEIGHT = 6, FONT_UNDERLINE = 10, FONT_FAMILY = 11;
constexpr uint16_t FONT_BOLD_WEIGHT = 700, FONT_NORMAL_WEIGHT = 400;

struct FontRename {
  const char* from;
  const char* to;
};
// The Macintosh names Windows knows written together.
constexpr FontRename XLS_FONT_RENAMES[] = {{"Zapf Dingbats", "ZapfDingbats"}, {"Zapf Chancery", "ZapfChancery"}};

struct Shade {
  int16_t shading;
  uint16_t color;
};
// The CellBlock's shading codes as palette indexes of a solid fill.
constexpr Shade XLS_SHADES[] = {
    {20, 21}, {90, 21}, {25, 13}, {30, 11}, {35, 10}, {38, 22}, {40, 15}, {54, 19},
    {58, 19}, {60, 14}, {64, 14}, {62, 12}, {66, 17}, {68, 16}, {80, 18}, {100, 8},
};
// The fill of a shading code that is neither 0 nor in the table.
constexpr uint16_t XLS_OTHER_SHADE = 23;

// Skips the index that BIFF leaves out: positions 0 to 3 keep their number, and position 4 becomes
// 5.
int16_t fontIndex(int position) { return static_cast<int16_t>(position < XLS_NO_FONT_INDEX ? position : position + 1); }

// A name cut to what a FONT record holds, the field zeroed past it.
void setName(char (&name)[XLS_FONT_NAME_SIZE], const char* text) {
  std::memset(name, 0, sizeof name);
  std::memcpy(name, text, strnlen(text, sizeof name - 1));
}

// The default name is set first and stays when the font maps to destination 0 or its mapped name
// is empty. The renames come last, so they apply to the mapped name.
void fontName(CellBlock* b, char (&name)[XLS_FONT_NAME_SIZE]) {
  setName(name, XLS_DEFAULT_FONT);
  int16_t dest = ssMapFont(b, b->font);
  if (dest > 0) {
    char mapped[sizeof(FontTableEntry::name)];
    ssDestFontName(b, dest, mapped, sizeof mapped);
    if (mapped[0]) setName(name, mapped);
  }
  for (const FontRename& r : XLS_FONT_RENAMES)
    if (std::strcmp(name, r.from) == 0) setName(name, r.to);
}

bool sameFont(const XlsFont& a, const XlsFont& b) {
  return a.height == b.height && a.bits == b.bits && a.color == b.color && std::strcmp(a.name, b.name) == 0;
}

XlsFont fontOf(CellBlock* b) {
  XlsFont f{};
  f.height = b->fontSize <= 0 ? XLS_DEFAULT_FONT_HEIGHT : std::max(b->fontSize, XLS_LEAST_FONT_HEIGHT);
  f.bits = xlsFontBits(b->style);
  // Only a colour of exactly 0 is automatic. One with bits above the low 24 goes to the palette
  // search, which sees just the low 24.
  if (b->color == 0) {
    f.color = XLS_AUTOMATIC_COLOR;
  } else {
    // The search needs a list closed by SS_PALETTE_END, hence a copy with one more place. It gives
    // a position in the list, which is then moved up to the palette's first BIFF index.
    uint32_t palette[XLS_DEFAULT_PALETTE_COUNT + 1];
    std::copy(XLS_DEFAULT_PALETTE, XLS_DEFAULT_PALETTE + XLS_DEFAULT_PALETTE_COUNT, palette);
    palette[XLS_DEFAULT_PALETTE_COUNT] = SS_PALETTE_END;
    f.color = static_cast<uint16_t>(ssNearestColor(b->color & 0xFFFFFF, palette) + XLS_FIRST_PALETTE_INDEX);
  }
  fontName(b, f.name);
  return f;
}

}  // namespace

void xlsDeclareFonts(CellBlock* b) {
  if (!ssAddDestFont(b, 0, XLS_DEFAULT_FONT)) ssThrow(ERR_NO_MEMORY);
  // The + 1 keeps a font numbered 0 from taking the place of the default font.
  for (const MacFontEntry& f : MAC_FONT_TABLE)
    if (!ssAddDestFont(b, static_cast<int16_t>(f.number + 1), f.name)) ssThrow(ERR_NO_MEMORY);
}

XlsFont xlsFontOf(CellBlock* b, XlsLastFont& last) {
  uint16_t sourceFonts = memSize(b->sourceFonts);
  // The size of the source font table is compared too, because the same font number may find
  // another name once the table has grown.
  if (!last.known || last.sourceFonts != sourceFonts || last.font != b->font || last.fontSize != b->fontSize ||
      last.style != b->style || last.color != b->color) {
    last.made = fontOf(b);
    last.known = 1;
    last.sourceFonts = sourceFonts;
    last.font = b->font, last.fontSize = b->fontSize, last.style = b->style, last.color = b->color;
  }
  return last.made;
}

XlsXfInputs xlsXfInputsOf(const CellBlock* b) { return {memSize(b->sourceFonts), xlsFormatFieldsOf(b)}; }

// On a match the block also gets the fields that making the XF left behind, so later code sees the
// same block whether the XF was made or recalled. As -1 means no match, a kept XF must not be
// negative.
int32_t xlsRecallLastXf(const XlsLastXf& last, const XlsXfInputs& came, CellBlock* b) {
  if (!last.known || std::memcmp(&came, &last.came, sizeof came) != 0) return -1;
  xlsSetFormatFields(b, last.left);
  return last.xf;
}

// Here came has to be taken before the XF is made and this called after it, since b is read for
// the fields as they were left.
void xlsKeepLastXf(XlsLastXf& last, const XlsXfInputs& came, const CellBlock* b, int32_t xf) {
  last.known = 1;
  last.xf = xf;
  last.came = came;
  last.left = xlsFormatFieldsOf(b);
}

int16_t xlsAddFont(XlsTable* fonts, int16_t* count, const XlsFont& font) {
  {
    // The view ends with this inner block, before the append below changes the table.
    XlsTableView view(*fonts);
    for (int i = 0; i < *count; ++i) {
      XlsFont f;
      std::memcpy(&f, view.data() + i * sizeof f, sizeof f);
      if (sameFont(f, font)) return fontIndex(i);
    }
  }
  if (!xlsTableAppend(fonts, &font, sizeof font)) ssThrow(ERR_NO_MEMORY);
  // The count rises only once the append has succeeded, so it matches the entries held.
  return fontIndex((*count)++);
}

void xlsAddDefaultFonts(XlsTable* fonts, int16_t* count) {
  // The loop value serves as the style bits: 0 to 3 run through the combinations of the two lowest
  // bits. In an empty table these fonts get indexes 0 to 3.
  for (uint16_t bits = 0; bits < XLS_DEFAULT_FONTS; ++bits) {
    XlsFont f{};
    f.height = XLS_DEFAULT_FONT_HEIGHT;
    f.bits = bits;
    f.color = XLS_AUTOMATIC_COLOR;
    setName(f.name, XLS_DEFAULT_FONT);
    xlsAddFont(fonts, count, f);
  }
}

// Entries vary in length: "0.00" takes 7 bytes, two for the number, one for the length and four of
// text. Longer texts are cut to XLS_FORMAT_TEXT_MAX.
void xlsAddFormat(XlsTable* formats, int16_t* count, uint16_t number, std::string_view text) {
  uint8_t entry[3 + XLS_FORMAT_TEXT_MAX];
  size_t n = std::min<size_t>(text.size(), XLS_FORMAT_TEXT_MAX);
  putLe16(entry, number);
  entry[2] = static_cast<uint8_t>(n);
  std::memcpy(entry + 3, text.data(), n);
  if (!xlsTableAppend(formats, entry, static_cast<int>(3 + n))) ssThrow(ERR_NO_MEMORY);
  ++*count;
}

int32_t xlsFindFormat(const XlsTable& formats, std::string_view text) {
  XlsTableView view(formats);
  const uint8_t* p = view.data();
  // Each step adds the entry's own length byte to the 3 bytes before the text. A text over the
  // maximum is not found, as it was cut when stored.
  for (size_t at = 0; at + 3 <= view.size(); at += 3 + p[at + 2])
    if (text == std::string_view(reinterpret_cast<const char*>(p + at + 3), p[at + 2])) return le16(p + at);
  return -1;
}

// With 2 decimals, fixed gives 0.00, percent #,##0.00%, scientific 0.00E+00 and comma
// #,##0.00_);[RED](#,##0.00). A negative count of decimals is taken as none.
std::string xlsBuildFormatText(int16_t code, int16_t decimals) {
  std::string text;
  if (code == SS_FORMAT_CURRENCY) text += "\"$\"";
  if (code != SS_FORMAT_FIXED && code != SS_FORMAT_SCIENTIFIC) text += "#,##";
  text += "0";
  int places = std::clamp<int>(decimals, 0, XLS_FORMAT_TEXT_MAX);
  if (places > 0) text += "." + std::string(static_cast<size_t>(places), '0');
  if (code == SS_FORMAT_PERCENT) text += "%";
  if (code == SS_FORMAT_SCIENTIFIC) text += "E+00";
  if (code == SS_FORMAT_CURRENCY || code == SS_FORMAT_COMMA) text = text + "_);[RED](" + text + ")";
  return text.substr(0, XLS_FORMAT_TEXT_MAX);
}

uint16_t xlsFontRecord(const XlsFont& f, const XlsFontRecord& record, uint8_t* body) {
  std::memset(body, 0, XLS_FONT_RECORD_SIZE);
  // Leaves room for the length byte: at most sizeof f.name - 1 characters follow it, which keeps
  // the BIFF5 layout within XLS_FONT_RECORD_SIZE.
  size_t n = strnlen(f.name, sizeof f.name - 1);
  putLe16(body, static_cast<uint16_t>(f.height));
  putLe16(body + 2, f.bits);
  putLe16(body + 4, f.color);
  if (record.weighted) {
    putLe16(body + FONT_WEIGHT, (f.bits & XLS_FONT_BOLD) ? FONT_BOLD_WEIGHT : FONT_NORMAL_WEIGHT);
    if (f.bits & XLS_FONT_UNDERLINE) body[FONT_UNDERLINE] = 1, body[FONT_FAMILY] = 2;
  }
  body[record.nameAt] = static_cast<uint8_t>(n);
  std::memcpy(body + record.nameAt + 1, f.name, n);
  // The length follows the name: "Arial" gives 12 bytes for BIFF4 and 20 for BIFF5.
  return static_cast<uint16_t>(record.nameAt + 1 + n);
}

const XlsDecimalFormats* xlsDecimalFormatsOf(std::span<const XlsDecimalFormats> table, int16_t code) {
  for (const XlsDecimalFormats& f : table)
    if (f.code == code) return &f;
  return nullptr;
}

// With no decimals a format lacking a whole variant falls through to upToTwo; 1 and 2 decimals
// share upToTwo, and 3 gives XLS_NO_BUILTIN.
int xlsBuiltinForDecimals(const XlsDecimalFormats& f, int16_t decimals) {
  if (decimals <= 0 && f.whole != XLS_NO_BUILTIN) return f.whole;
  return decimals <= 2 ? f.upToTwo : XLS_NO_BUILTIN;
}

uint16_t xlsShadeColor(int16_t shading) {
  if (shading == 0) return 0;
  for (const Shade& s : XLS_SHADES)
    if (s.shading == shading) return s.color;
  return XLS_OTHER_SHADE;
}
