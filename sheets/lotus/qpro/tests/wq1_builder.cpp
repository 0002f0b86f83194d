/*
 * Lays out record bodies from plain arguments and passes each to record(), whose result the
 * builder methods return so that calls can be chained. Sizes and offsets are worked out here from
 * the lengths of the code, lists and texts given. Formula bytes are assembled by a free function,
 * so they can also be had without a record around them.
 */
#include "sheets/lotus/qpro/tests/wq1_builder.h"

#include <cstring>

namespace {

std::string words(const std::vector<uint16_t>& values) {
  std::string s;
  for (uint16_t v : values) s += word(v);
  return s;
}

// The typeface has its high byte first, unlike the flags, points and colour around it.
std::string bigEndian(uint16_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

std::string styleFields(uint16_t flags, uint16_t typeface, uint16_t points, uint16_t colour) {
  return word(flags) + bigEndian(typeface) + word(points) + word(colour);
}

}  // namespace

// C and R are offsets from the C word itself, hence the 4 for those two words, and S counts all
// that follows it. With 3 bytes of code and one cell (two words), C is 7 and both R and S are 11.
std::string wq1Formula(const std::string& code, const std::vector<uint16_t>& cells,
                       const std::vector<uint16_t>& ranges) {
  std::string lists = words(cells) + words(ranges);
  uint16_t c = static_cast<uint16_t>(code.size() + 4);
  return word(static_cast<uint16_t>(c + lists.size())) + word(c) + word(static_cast<uint16_t>(c + 2 * cells.size())) +
         code + lists;
}

Wq1Builder& Wq1Builder::label(int row, int column, const std::string& text, char prefix, uint8_t format) {
  // The length byte leaves out the closing NUL.
  return record(15, lotCellHeadBytes(row, column, format) + prefix + static_cast<char>(text.size()) + text +
                        std::string(1, '\0'));
}

Wq1Builder& Wq1Builder::formula(int row, int column, double value, const std::string& code,
                                const std::vector<uint16_t>& cells, const std::vector<uint16_t>& ranges,
                                uint8_t format) {
  return record(16, lotCellHeadBytes(row, column, format) + dbl(value) + wq1Formula(code, cells, ranges));
}

// Copies the bits, so that a pattern such as a NaN with a chosen payload can be asked for.
Wq1Builder& Wq1Builder::formulaBits(int row, int column, uint64_t valueBits, const std::string& code) {
  double v;
  std::memcpy(&v, &valueBits, sizeof v);
  return formula(row, column, v, code);
}

Wq1Builder& Wq1Builder::string(int row, int column, const std::string& text) {
  return record(51, lotCellHeadBytes(row, column, 0x71) + text + std::string(1, '\0'));
}

Wq1Builder& Wq1Builder::window(uint8_t defaultFormat, uint16_t width) {
  // The format byte is at offset 4 and the width at 6 of 38 bytes; the rest is zero.
  return record(7, word(0) + word(0) + std::string(1, static_cast<char>(defaultFormat)) + std::string(1, '\0') +
                       word(width) + std::string(30, '\0'));
}

Wq1Builder& Wq1Builder::extents(uint16_t opcode, const std::vector<Wq1Extent>& columns) {
  std::string body;
  for (const Wq1Extent& e : columns) body += word(e.column) + word(e.firstRow) + word(e.lastRow);
  return record(opcode, body);
}

Wq1Builder& Wq1Builder::attribute(int row, int column, uint16_t value, uint8_t format) {
  return record(157, lotCellHeadBytes(row, column, format) + word(value));
}

Wq1Builder& Wq1Builder::fonts(const std::vector<std::vector<uint16_t>>& fonts) {
  std::string body;
  // Each inner list must have four numbers, as they are read by index.
  for (const auto& f : fonts) body += styleFields(f[0], f[1], f[2], f[3]);
  return record(155, body);
}

Wq1Builder& Wq1Builder::styles(const std::vector<std::vector<uint16_t>>& styles) {
  std::string body;
  // A style takes 12 bytes and needs five numbers, the index first.
  for (const auto& s : styles) body += word(s[0]) + styleFields(s[1], s[2], s[3], s[4]) + "\xFF\xFF";
  return record(216, body);
}
