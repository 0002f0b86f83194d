// Builders of the WK3 record streams LOTW3 reads and of the .FM3 files
// beside them, for its tests and its seed writer: the start record, then
// the records a test adds, laid out as Lotus 1-2-3 release 3 lays them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sheets/lotus/common/tests/lotus_builder.h"

// An 80-bit real, least significant byte first.
std::string ext(double v);
// A cell address: row, sheet, column.
std::string wk3Address(int row, int column, int sheet = 0);

class Wk3Builder : public LotusBuilder<Wk3Builder> {
 public:
  // The BOF body: version, the second word (at least 4 for WK3), zeros.
  explicit Wk3Builder(uint16_t version = 0x1000, uint16_t second = 4);
  Wk3Builder& label(int row, int column, const std::string& text, char prefix = '\'', int sheet = 0);
  Wk3Builder& number(int row, int column, double value, int sheet = 0);
  Wk3Builder& small(int row, int column, uint16_t packed, int sheet = 0);
  // A formula: its 10 value bytes and its byte code (RETURN included).
  Wk3Builder& formula(int row, int column, const std::string& value, const std::string& code, int sheet = 0);
  Wk3Builder& formulaString(int row, int column, const std::string& text, int sheet = 0);
  // Record 31: the sheet's rows, as entries naming row numbers.
  Wk3Builder& sheetRows(int sheet, const std::vector<uint16_t>& rows);
  Wk3Builder& widths(const std::vector<std::pair<uint8_t, uint8_t>>& pairs);
  Wk3Builder& namedRange(const std::string& name, int firstRow, int firstColumn, int lastRow, int lastColumn);
  // Record 19: a row's cell entries (4 bytes each, a count byte behind an
  // entry whose last byte has bit 7).
  Wk3Builder& formatRuns(int row, const std::string& entries, int sheet = 0, uint8_t flag = 0);
  Wk3Builder& style(const std::string& body) { return record(27, body); }
};

// A byte code token: a reference to a cell (flags, row, sheet, column).
std::string wk3Cell(uint8_t flags, int row, int column, int sheet = 0);

class Fm3Builder {
 public:
  Fm3Builder();  // the header record of version 0x8007
  explicit Fm3Builder(uint16_t version);
  Fm3Builder& record(uint16_t opcode, const std::string& body);
  Fm3Builder& sheet(uint16_t sheet) { return record(195, word(sheet) + std::string(32, '\0')); }
  // Record 197: row, height, then runs {b0, b1, b2, b3, count}.
  Fm3Builder& row(uint16_t row, uint8_t height, const std::vector<std::string>& runs);
  std::string end() const { return bytes_ + lotRecordBytes(1, ""); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};
// A run of the .FM3: four attribute bytes and a count.
std::string fm3Run(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t count);
