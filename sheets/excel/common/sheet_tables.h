// The records ahead of a sheet's cells that both Excel readers take alike:
// fonts, XF records, names, palette and notes into the reader's tables,
// the page and the page breaks into the CellBlock.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/formula_in.h"
#include "sheets/excel/common/record.h"
#include "sheets/excel/common/tables.h"

// How a reader's format keeps what the readers take alike: the number and
// layout of its FONT, XF and NAME records, and its page defaults.
struct XlsSheetReading {
  uint16_t fontRecord;
  int fontNameAt;       // the name's length byte
  int fontUnderlineAt;  // a byte whose low two bits underline the font; 0: none
  uint16_t xfRecord;
  int xfSize;
  uint16_t nameRecord;
  int nameTextAt;
  bool builtinNames;  // a built-in name holds a code in place of its text
  bool keepPage;      // a SETUP of a paper size with no entry keeps the page the block has
  int16_t zeroWidth;  // what a COLINFO's width of 0 becomes
};

// The most bytes an XF record keeps.
inline constexpr int XLS_XF_SIZE_MAX = BIFF5_XF_SIZE;

// A record of the page, the fonts, XF records, names, palette or notes into
// the tables and the block. A FILEPASS tells the user the file is locked
// and answers ERR_FILE_LOCKED; any other record answers 0 (those of no
// such kind are passed over).
int16_t xlsReadSheetRecord(const XlsRecord& r, const XlsSheetReading& how, int16_t charset, XlsReaderTables& tables,
                           CellBlock* block);
// No PALETTE read: the default colours.
void xlsUseDefaultPalette(XlsReaderTables& tables);
// NOTE: row, column, a length word and the text, in the reader's code page.
void xlsKeepNote(const XlsRecord& r, int16_t charset, XlsReaderTables& tables);
// HORIZONTALPAGEBREAKS and VERTICALPAGEBREAKS in place of those before.
void xlsReplaceBreaks(const XlsRecord& r, CellBlock* block);

// The k-th name (from 1): its text and its expression; false when there is
// none.
bool xlsFindName(const XlsTableView& texts, const XlsTableView& expressions, int count, int k, const uint8_t** text,
                 const uint8_t** expression, int* size);

// tName (the cursor past the token byte: the name's number, then skip
// bytes): the name's expression translated in place through one, as one
// operand. Translation is the reader's XlsFmlIn with its context, whose
// tables this reads; references in the name count rows from rowOffset.
template <class Translation>
bool xlsFmlNameToken(Translation& t, size_t skip, int32_t rowOffset, bool (*one)(XlsFmlIn&, uint8_t)) {
  uint16_t number = t.in.u16le();
  t.in.skip(skip);
  const XlsReaderTables& tables = t.context->tables;
  XlsTableView texts(tables.nameTexts), expressions(tables.nameExpressions);
  const uint8_t *text, *expression;
  int size;
  if (!xlsFindName(texts, expressions, tables.nameCount, number, &text, &expression, &size)) return false;
  Translation name{
      {t.block, ByteCursor(expression, static_cast<size_t>(size)), t.operands, t.functions, rowOffset, t.y}, t.context};
  return xlsFmlName(t, name, std::string_view(reinterpret_cast<const char*>(text + 1), text[0]), one);
}
