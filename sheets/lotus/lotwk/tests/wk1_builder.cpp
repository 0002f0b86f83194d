#include "sheets/lotus/lotwk/tests/wk1_builder.h"

#include <cstring>

std::string word(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string dbl(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}

Wk1Builder::Wk1Builder(uint16_t version) { record(0, word(version)); }

Wk1Builder& Wk1Builder::record(uint16_t opcode, const std::string& body) {
  bytes_ += word(opcode) + word(static_cast<uint16_t>(body.size())) + body;
  return *this;
}

Wk1Builder& Wk1Builder::range(uint16_t lastColumn, uint16_t lastRow) {
  return record(6, word(0) + word(0) + word(lastColumn) + word(lastRow));
}

Wk1Builder& Wk1Builder::width(uint16_t column, uint8_t characters) {
  return record(8, word(column) + std::string(1, static_cast<char>(characters)));
}

std::string Wk1Builder::head(int row, int column, uint8_t format) const {
  return std::string(1, static_cast<char>(format)) + word(static_cast<uint16_t>(column)) +
         word(static_cast<uint16_t>(row));
}

Wk1Builder& Wk1Builder::blank(int row, int column, uint8_t format) { return record(12, head(row, column, format)); }

Wk1Builder& Wk1Builder::integer(int row, int column, int16_t value, uint8_t format) {
  return record(13, head(row, column, format) + word(static_cast<uint16_t>(value)));
}

Wk1Builder& Wk1Builder::number(int row, int column, double value, uint8_t format) {
  return record(14, head(row, column, format) + dbl(value));
}

Wk1Builder& Wk1Builder::label(int row, int column, const std::string& textWithPrefix, uint8_t format) {
  return record(15, head(row, column, format) + textWithPrefix + std::string(1, '\0'));
}

Wk1Builder& Wk1Builder::formula(int row, int column, double value, const std::string& code, uint8_t format) {
  return record(16, head(row, column, format) + dbl(value) + word(static_cast<uint16_t>(code.size())) + code);
}

Wk1Builder& Wk1Builder::formulaBits(int row, int column, uint64_t valueBits, const std::string& code) {
  double v;
  std::memcpy(&v, &valueBits, sizeof v);
  return formula(row, column, v, code);
}

Wk1Builder& Wk1Builder::string(int row, int column, const std::string& text) {
  return record(51, head(row, column, 0x71) + text + std::string(1, '\0'));
}

std::string Wk1Builder::end() const { return bytes_ + word(1) + word(0); }

std::vector<Record> recordsOf(const std::string& bytes) {
  std::vector<Record> out;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    auto u16 = [&](size_t i) { return static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8); };
    uint16_t opcode = u16(at), length = u16(at + 2);
    out.push_back({opcode, bytes.substr(at + 4, length)});
    at += 4 + length;
  }
  return out;
}
