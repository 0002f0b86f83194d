// The writer side: every cell becomes one field of the line of its row,
// holding the text the cell shows.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/sheet/formula.h"
#include "framework/sheet/macnumber.h"
#include "framework/sheet/values.h"
#include "sheets/lotus/dlmss/dlmss.h"

namespace {

constexpr const char* DLSS_ERROR_TEXT = "#N/A";

// Copies the text into the context's field buffer, cut to leave room for the closing NUL.
void setField(DlssContext* c, const std::string& text) {
  size_t n = text.size() < DLSS_FIELD_BUFFER - 1 ? text.size() : DLSS_FIELD_BUFFER - 1;
  std::memcpy(c->field, text.data(), n);
  c->field[n] = 0;
}

// The first byte of a Pascal string is its length, and the characters follow it without a NUL.
std::string pascalText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

bool hasDigit(const std::string& s) {
  for (char ch : s)
    if (ch >= '0' && ch <= '9') return true;
  return false;
}

std::string fixedText(double value, int decimals) {
  InterchangeNumber number{};
  dbNumberFromDouble(value, &number);
  MacNumberFormat format{1, static_cast<int16_t>(decimals)};
  uint8_t out[256];
  std::string text = pascalText(macDecimalToFixedText(&format, &number, out));
  // No decimals shown: no point either ("1125", not "1125.").
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A value that rounds away leaves no digit, which reads as no number.
  return hasDigit(text) ? text : "0";
}

// The text of a number as the cell shows it. An unformatted or general
// number is written exactly (the shortest text that reads back as the same
// value); a formatted one with its decimals, or in exponent form when it is
// very large or very small.
std::string numberText(const CellBlock* block, double value) {
  if (!std::isfinite(value)) return DLSS_ERROR_TEXT;
  int16_t format = block->format;
  if (format == SS_FORMAT_NONE || format == SS_FORMAT_GENERAL || format == SS_FORMAT_DEFAULT) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double. It
    // adds no NUL, so the end comes from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
  }
  double magnitude = std::fabs(value);
  // Zero is below the lower limit and takes the exponent form as well. Exactly 10000000 and 0.001
  // keep the fixed form.
  if (magnitude > 10000000.0 || magnitude < 0.001) {
    uint8_t out[256];
    return pascalText(macDoubleToSciText(value, out));
  }
  int decimals = block->decimals < 0 ? 0 : (block->decimals > 15 ? 15 : block->decimals);
  return fixedText(value, decimals);
}

// The cell's format applied to the text of its value.
std::string finishText(const CellBlock* block, const std::string& text) {
  int16_t format = block->format;
  // The sign is already part of the text, so -1125 becomes $-1125.
  if (format == SS_FORMAT_CURRENCY) return "$" + text;
  if (format == SS_FORMAT_PERCENT) {
    if (!std::isfinite(block->value)) return text;
    int decimals = block->decimals < 0 ? 0 : (block->decimals > 15 ? 15 : block->decimals);
    // Ignores the text passed in and formats the value again, times 100. The caller must therefore
    // have set block->value, even for an integer cell.
    return fixedText(block->value * 100, decimals) + "%";
  }
  if ((format >= SS_FORMAT_DATE_D1 && format <= SS_FORMAT_DATE_D3) ||
      (format >= SS_FORMAT_TIME_D6 && format <= SS_FORMAT_TIME_D9)) {
    char date[64];
    // A value that cannot be shown as a date or time falls through to its plain text.
    if (dlssDateText(format, block->value, date, sizeof date)) return date;
  }
  return text;
}

// Passes the text through the context's field buffer, where it is mapped to the output character
// set and quoted if needed.
std::string fieldText(DlssContext* c, const std::string& text) {
  setField(c, text);
  dlssFieldText(c, c->field, DLSS_FIELD_BUFFER, true);
  return c->field;
}

std::string cellText(const CellBlock* block) { return pascalText(block->text); }

}  // namespace

int16_t dlssWriteBegin(DlssContext* c) {
  fileSetMacType(c->file, DLSS_TYPE, DLSS_CREATOR);
  // The buffer is allocated and locked just once per context, so beginning again reuses it.
  if (!c->fieldHandle) {
    c->fieldHandle = memAlloc(DLSS_FIELD_BUFFER);
    errThrowNoMemory(c->fieldHandle, ssCatchPoint());
    c->field = static_cast<char*>(memLock(c->fieldHandle));
  }
  c->separator = dlssSeparator(c->variant);
  c->lineEnd = DLSS_CR;
  c->lastRow = 0;
  return 0;
}

// Cells must come in order of row, and of column within a row, because output is only appended. A
// cell from an earlier row would get no line end. Without a block or a field buffer the answer is
// ERR_IO.
int16_t dlssWriteNext(DlssContext* c, CellBlock* block) {
  if (!block || !c->field) return ERR_IO;
  c->charset = c->crlf ? CHRSET_ANSI : CHRSET_ANSI_TO_MAC;

  // One line end is written for each row passed, so going from row 0 to row 2 gives two and leaves
  // an empty line. The column state then starts afresh.
  if (block->row > c->lastRow) {
    for (int i = block->row - c->lastRow; i > 0; --i) {
      dlssWriteByte(c, DLSS_CR);
      if (c->crlf) dlssWriteByte(c, DLSS_LF);
    }
    c->lastRow = block->row;
    c->lastColumn = 0;
    c->rowFlag = 0;
  }
  // A blank returns after the line ends but before the column moves, so the next cell's gap still
  // counts its column.
  if (block->kind == CELL_BLANK) return 0;

  // A written cell has already closed its own column with a separator, so from column 0 to column
  // 3 two more are needed. At the start of a row nothing is closed yet, and a first cell in column
  // 2 needs two. The case of column 1 as the first cell is handled by itself.
  int gap = block->column - c->lastColumn;
  int separators = 0;
  if (gap > 1)
    separators = c->rowFlag ? gap - 1 : gap;
  else if (gap == 1 && block->column == 1 && !c->rowFlag)
    separators = 1;
  for (int i = 0; i < separators; ++i) dlssWriteByte(c, c->separator);
  c->lastColumn = block->column;

  std::string text;
  switch (block->kind) {
    case CELL_NUMBER: text = finishText(block, numberText(block, block->value)); break;
    case CELL_LABEL:
    case CELL_FORMULA_TEXT:
      text = fieldText(c, cellText(block));
      // The text is used up. A formula cell tests this length byte to see whether it has a text,
      // so a leftover would pass for its result if the block were used again.
      block->text[0] = 0;
      break;
    case CELL_INTEGER:
      // finishText takes percentages and dates from the value, so the integer must be there first.
      block->value = block->integer;
      text = finishText(block, std::to_string(block->integer));
      block->integer = 0;
      break;
    case CELL_FORMULA: {
      bool errorFunction =
          block->formulaLength > 0 && (block->formula[0] == FML_OP_NA || block->formula[0] == FML_OP_ERR);
      double value = block->value;
      // The order of the tests matters: errors and infinities first, then a NaN with its text or
      // an empty field, then a nonzero integer, then a text, and finally the plain value.
      if (errorFunction || ssIsNegInfinity(&value) || ssIsPosInfinity(&value)) {
        text = fieldText(c, DLSS_ERROR_TEXT);
      } else if (ssIsNaN(&value)) {
        if (block->text[0]) text = fieldText(c, cellText(block));
      } else if (block->integer != 0) {
        text = finishText(block, std::to_string(block->integer));
        block->integer = 0;
      } else if (block->text[0]) {
        text = finishText(block, fieldText(c, cellText(block)));
      } else {
        text = finishText(block, numberText(block, value));
      }
      break;
    }
    default: break;
  }
  // Tells the gap count that the separator for lastColumn has been written.
  if (block->kind >= CELL_NUMBER && block->kind <= CELL_INTEGER) c->rowFlag = 1;
  for (char ch : text) dlssWriteByte(c, static_cast<uint8_t>(ch));
  dlssWriteByte(c, c->separator);
  return 0;
}

int16_t dlssWriteEnd(DlssContext* c) {
  dlssFlush(c);
  return 0;
}

void dlssWriteByte(DlssContext* c, uint8_t byte) {
  // Flushes before storing, so a full buffer is written only when another byte arrives or at
  // dlssWriteEnd.
  if (c->writeFill >= DLSS_WRITE_BUFFER) dlssFlush(c);
  c->writeBuffer[c->writeFill++] = byte;
}

void dlssFlush(DlssContext* c) {
  if (c->writeFill <= 0) return;
  int16_t n = c->writeFill;
  // Emptied before the write, since the error check below may not return and the same bytes must
  // not go out again.
  c->writeFill = 0;
  fileWrite(c->file, c->writeBuffer, n);
  errThrowFileError(c->file, ssCatchPoint());  // a full disk ends the command
}
