// A builder of the WQ1 record streams QPRO reads: the start record, then the
// records a test or a seed writer adds, with the label, formula and
// formatting records laid out as Quattro Pro lays them out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sheets/lotus/common/tests/lotus_builder.h"

// A formula's bytes from its size word on: S, C, R, the byte code, the
// cell list (column and row words) and the range list (four words each).
std::string wq1Formula(const std::string& code, const std::vector<uint16_t>& cells = {},
                       const std::vector<uint16_t>& ranges = {});

struct Wq1Extent {
  uint16_t column, firstRow, lastRow;
};

class Wq1Builder : public LotusBuilder<Wq1Builder> {
 public:
  explicit Wq1Builder(uint16_t version = 0x5120) : LotusBuilder(version) {}
  // A label: its prefix, its length byte, its text and a NUL.
  Wq1Builder& label(int row, int column, const std::string& text, char prefix = '\'', uint8_t format = 0x71);
  Wq1Builder& formula(int row, int column, double value, const std::string& code,
                      const std::vector<uint16_t>& cells = {}, const std::vector<uint16_t>& ranges = {},
                      uint8_t format = 0x71);
  Wq1Builder& formulaBits(int row, int column, uint64_t valueBits, const std::string& code);
  Wq1Builder& string(int row, int column, const std::string& text);
  // WINDOW1: the sheet's default format byte and column width.
  Wq1Builder& window(uint8_t defaultFormat, uint16_t width);
  // Records 150 and 156.
  Wq1Builder& extents(uint16_t opcode, const std::vector<Wq1Extent>& columns);
  // Record 157: a cell's attribute word.
  Wq1Builder& attribute(int row, int column, uint16_t word, uint8_t format = 0x71);
  // Record 155: eight fonts {flags, typeface, points, colour}.
  Wq1Builder& fonts(const std::vector<std::vector<uint16_t>>& fonts);
  // Record 216: styles {index, flags, typeface, points, colour}.
  Wq1Builder& styles(const std::vector<std::vector<uint16_t>>& styles);
};
