/*
 * Assembles WK3 and .FM3 files in memory as strings of records. Each builder starts with its start
 * record and appends one record per call in the order of the calls, so a chain of calls is the
 * layout of the file. Row, column and sheet numbers are narrowed to their field widths without a
 * check, and bodies passed in are taken as they are, which lets tests build damaged records too.
 */
#include "sheets/lotus/lotw3/tests/wk3_builder.h"

#include <cmath>
#include <cstring>

namespace {

// The body is 26 bytes, 30 with the record header; tests that spare the start record count on that
// size.
std::string bof(uint16_t version, uint16_t second) { return word(version) + word(second) + std::string(22, '\0'); }

}  // namespace

std::string ext(double v) {
  // Exact for every double: the 53 bits fill the top of the 64.
  std::string s(10, '\0');
  // Zero has no leading bit to normalise, so its bytes stay zero apart from the sign.
  if (v == 0) {
    if (std::signbit(v)) s[9] = '\x80';
    return s;
  }
  int e;
  // For 2.5, m is 0.625 and e is 2: the mantissa is 0xA000000000000000 and the exponent 2 - 1 +
  // 16383 = 0x4000. As m is at least 0.5, the top mantissa bit, which this format stores, is set.
  // The value must be finite.
  double m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
  uint16_t exponent = static_cast<uint16_t>(e - 1 + 16383) | (v < 0 ? 0x8000 : 0);
  std::memcpy(s.data(), &mantissa, 8);
  s[8] = static_cast<char>(exponent & 0xFF);
  s[9] = static_cast<char>(exponent >> 8);
  return s;
}

std::string wk3Address(int row, int column, int sheet) {
  // The sheet goes before the column, against the order of the parameters: row 5, column 2, sheet
  // 1 gives 05 00 01 02.
  return word(static_cast<uint16_t>(row)) + std::string(1, static_cast<char>(sheet)) +
         std::string(1, static_cast<char>(column));
}

std::string wk3Cell(uint8_t flags, int row, int column, int sheet) {
  // The braces make a string of these two characters; parentheses would take the first as a repeat
  // count.
  return std::string{'\x01', static_cast<char>(flags)} + wk3Address(row, column, sheet);
}

Wk3Builder::Wk3Builder(uint16_t version, uint16_t second) : LotusBuilder(bof(version, second)) {}

Wk3Builder& Wk3Builder::label(int row, int column, const std::string& text, char prefix, int sheet) {
  return record(22, wk3Address(row, column, sheet) + prefix + text + std::string(1, '\0'));
}

Wk3Builder& Wk3Builder::number(int row, int column, double value, int sheet) {
  return record(23, wk3Address(row, column, sheet) + ext(value));
}

Wk3Builder& Wk3Builder::small(int row, int column, uint16_t packed, int sheet) {
  return record(24, wk3Address(row, column, sheet) + word(packed));
}

Wk3Builder& Wk3Builder::formula(int row, int column, const std::string& value, const std::string& code, int sheet) {
  // The value has to be exactly 10 bytes, since the code has no length of its own and is expected
  // at offset 14.
  return record(25, wk3Address(row, column, sheet) + value + code);
}

Wk3Builder& Wk3Builder::formulaString(int row, int column, const std::string& text, int sheet) {
  // Belongs directly behind the formula of the same cell; the reader drops a string that follows
  // none.
  return record(26, wk3Address(row, column, sheet) + text + std::string(1, '\0'));
}

Wk3Builder& Wk3Builder::sheetRows(int sheet, const std::vector<uint16_t>& rows) {
  std::string body = std::string(1, static_cast<char>(sheet)) + std::string(3, '\0');
  // Each entry is a zero word and a row number; a last entry of 9 makes a sheet of 10 rows.
  for (uint16_t r : rows) body += word(0) + word(r);
  return record(31, body);
}

Wk3Builder& Wk3Builder::widths(const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
  std::string body(4, '\0');
  for (auto [column, width] : pairs) body += std::string{static_cast<char>(column), static_cast<char>(width)};
  return record(7, body);
}

Wk3Builder& Wk3Builder::namedRange(const std::string& name, int firstRow, int firstColumn, int lastRow,
                                   int lastColumn) {
  // Cut to 15 characters, the name leaves at least one NUL in its 16-byte field.
  std::string n = name.substr(0, 15);
  n.resize(16, '\0');
  return record(9, word(0) + n + wk3Address(firstRow, firstColumn) + wk3Address(lastRow, lastColumn));
}

Wk3Builder& Wk3Builder::formatRuns(int row, const std::string& entries, int sheet, uint8_t flag) {
  return record(
      19, std::string{static_cast<char>(sheet), static_cast<char>(flag)} + word(static_cast<uint16_t>(row)) + entries);
}

Fm3Builder::Fm3Builder() : Fm3Builder(0x8007) {}

Fm3Builder::Fm3Builder(uint16_t version) { record(0, word(version) + std::string(24, '\0')); }

Fm3Builder& Fm3Builder::record(uint16_t opcode, const std::string& body) {
  bytes_ += lotRecordBytes(opcode, body);
  return *this;
}

Fm3Builder& Fm3Builder::row(uint16_t r, uint8_t height, const std::vector<std::string>& runs) {
  std::string body = word(r) + std::string{static_cast<char>(height), '\0'};
  // Runs are joined as given, without a check that they cover the 256 columns.
  for (const std::string& run : runs) body += run;
  return record(197, body);
}

std::string fm3Run(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t count) {
  return std::string{static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                     static_cast<char>(count)};
}
