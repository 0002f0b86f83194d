// The records of a sheet's fonts, names, palette and notes kept in the
// Excel readers' tables, and its page breaks in the CellBlock.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "sheets/excel/common/formula_in.h"
#include "sheets/excel/common/record.h"
#include "sheets/excel/common/tables.h"

// A FONT record whose name (a length byte and the characters) lies at
// nameAt: font, with the name cut to what the table holds, joins the
// table and the block's source fonts.
void xlsKeepFont(const XlsRecord& r, int nameAt, XlsFont font, XlsTable* fonts, int16_t* count, CellBlock* block);
// A name's text (length-prefixed) and its expression go in together, or
// neither does, so that a name's number finds both.
void xlsKeepName(const uint8_t* text, const uint8_t* expression, int size, XlsTable* texts, XlsTable* expressions,
                 int16_t* count);
// The k-th name (from 1): its text and its expression; false when there is
// none.
bool xlsFindName(const XlsTableView& texts, const XlsTableView& expressions, int count, int k, const uint8_t** text,
                 const uint8_t** expression, int* size);
// PALETTE: the table holds its colours.
void xlsReadPalette(const XlsRecord& r, XlsTable* palette, int16_t* count);
// NOTE: row, column, a length word and the text, in the reader's code page.
void xlsKeepNote(const XlsRecord& r, int16_t charset, XlsTable* notes, int16_t* count);
// HORIZONTALPAGEBREAKS and VERTICALPAGEBREAKS in place of those before.
void xlsReplaceBreaks(const XlsRecord& r, CellBlock* block);

// tName (the cursor past the token byte: the name's number, then skip
// bytes): the name's expression translated in place through one, as one
// operand. Translation is the reader's XlsFmlIn with its context, whose
// name tables this reads; references in the name count rows from
// rowOffset.
template <class Translation>
bool xlsFmlNameToken(Translation& t, size_t skip, int32_t rowOffset, bool (*one)(XlsFmlIn&, uint8_t)) {
  uint16_t number = t.in.u16le();
  t.in.skip(skip);
  const auto* c = t.context;
  XlsTableView texts(c->nameTexts), expressions(c->nameExpressions);
  const uint8_t *text, *expression;
  int size;
  if (!xlsFindName(texts, expressions, c->nameCount, number, &text, &expression, &size)) return false;
  Translation name{
      {t.block, ByteCursor(expression, static_cast<size_t>(size)), t.operands, t.functions, rowOffset, t.y}, t.context};
  return xlsFmlName(t, name, std::string_view(reinterpret_cast<const char*>(text + 1), text[0]), one);
}
