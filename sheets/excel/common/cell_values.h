// What the Excel readers share of turning record fields into CellBlock
// values: RK numbers, the default palette, font attributes, line styles,
// alignment, paper sizes, code pages and the Macintosh print record.
#pragma once
#include <cstdint>

#include <initializer_list>

#include "framework/sheet/cellblock.h"
#include "sheets/excel/common/print_records.h"
#include "sheets/excel/common/record.h"
#include "sheets/excel/common/tables.h"

// Texts of the file through the CHRSET_ translation of its code page (none
// for CHRSET_ANSI), in place.
void xlsTranslateText(int16_t charset, uint8_t* text, int length);

// Margins are kept in inches.
inline constexpr int32_t XLS_TWIPS_PER_INCH = 1440;

// An RK value: a 30-bit integer or the high half of a double, either of
// them possibly to be divided by 100 (its two low bits say which).
struct XlsRk {
  bool integer;  // a whole number, in whole
  int32_t whole;
  double value;  // the number in every case
};
XlsRk xlsRkValue(uint32_t rk);

// Excel's palette when a file brings none: colour index 8 + i is entry i,
// red in the low byte.
inline constexpr int XLS_DEFAULT_PALETTE_COUNT = 16;
extern const uint32_t XLS_DEFAULT_PALETTE[XLS_DEFAULT_PALETTE_COUNT];
// Font colour indexes start at this one (the first palette entry).
inline constexpr int XLS_FIRST_PALETTE_INDEX = 8;

// A FONT record's option bits (1 bold, 2 italic, 4 underline, 8 strike-out,
// 0x10 outline, 0x20 shadow) as the CellBlock's style bits.
int16_t xlsFontStyle(uint16_t fontBits);
// The same bits back: the CellBlock's style as a FONT record's options.
uint16_t xlsFontBits(int16_t style);
inline constexpr uint16_t XLS_FONT_BOLD = 0x01;
inline constexpr uint16_t XLS_FONT_UNDERLINE = 0x04;

// An XF line style (0 none, 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick,
// 6 double, 7 hair) as the CellBlock's border byte.
uint8_t xlsBorderStyle(int lineStyle);
// A border byte of the CellBlock as the XF line style the writers give it.
int xlsLineStyle(uint8_t border);
// An XF's horizontal alignment as the CellBlock's alignment.
int16_t xlsAlignment(int xfAlignment);

// The page of a paper size, in twips, portrait; false for a size with no
// entry.
bool xlsPaperSize(int paper, int16_t* width, int16_t* height);

// The character set of a CODEPAGE record's code page: 437 and 850 are the
// PC's, 1252 and 0x8001 need no translation, 0x8000 is the Macintosh's; any
// other gives fallback.
int16_t xlsCodePageCharset(uint16_t codePage, int16_t fallback);
inline constexpr uint16_t XLS_CODEPAGE_MAC = 0x8000;

// The page of a PLS record's Macintosh print record (120 bytes, big-endian
// words): the paper rectangle at the print record's vertical resolution, in
// twips. False (nothing set) when the resolution is not positive or the
// page would be empty or wider than a word holds.
bool xlsMacPrintPage(const uint8_t* printRecord, int16_t* width, int16_t* height);

// A cell of a plain value: of that kind, with no formula and no text.
void xlsPlainValue(CellBlock* block, int16_t kind);
// The words as the block's formula.
void xlsSetFormula(CellBlock* block, std::initializer_list<uint16_t> words);
// A text of a cell record (a length word at lengthAt, the characters at
// textAt) as the block's text, in the reader's code page.
void xlsCellText(const XlsRecord& r, int16_t charset, CellBlock* block, int lengthAt, int textAt);
// A BOOLERR's value, an error or a logical value, as a formula cell (of
// Excel's logic).
void xlsBoolErr(const XlsRecord& r, CellBlock* block);
// A cell's format fields before its XF: General, default alignment and
// font, no borders, unlocked.
void xlsDefaultCellFormat(CellBlock* block);
// Dates count from 1900 in the intermediate form: a date of a 1904 file
// moves on.
void xlsDateValue(CellBlock* block, bool date1904);
// An RK cell: an integer cell when it is a small whole number of no date
// format, else a number cell.
void xlsRkCell(CellBlock* block, uint32_t rk, bool date1904);
// The value of a cell record both formats have (NUMBER, LABEL or RSTRING,
// BOOLERR, RK), the cell's place and format set; false for any other
// record.
bool xlsReadValueCell(const XlsRecord& r, int16_t charset, bool date1904, CellBlock* block);
// What a FORMULA's cached result is.
enum class XlsCached : uint8_t { NUMBER, TEXT, OTHER };
// A FORMULA's cached result as the block's value: its number, a logical
// value as 1 or 0, an error as the infinity of errors; a text comes in the
// STRING that follows. Read before the expression is translated: a shared
// formula's translation reads records past the FORMULA.
XlsCached xlsCachedResult(const XlsRecord& r, CellBlock* block);
// The FORMULA's cell once its expression is translated or has failed. One
// that does not translate keeps what Excel last calculated, as a value of
// no formula (ssKeepCachedResult): a number cell (a date of a 1904 file
// moved on) or, for a text, a label. A text result waits for its STRING:
// the cell is none yet, and the answer is the kind the STRING gives it;
// else 0.
int16_t xlsFormulaCellDone(CellBlock* block, XlsCached cached, bool failed, bool date1904);
// The font of the tables' entry (its BIFF index: there is no 4) as the
// block's font, size, style and colour from the palette.
void xlsCellFont(const XlsReaderTables& tables, int index, CellBlock* block);
