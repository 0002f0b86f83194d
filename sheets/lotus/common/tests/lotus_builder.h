// The record streams of the Lotus-family sheets, for the tests and seed
// writers of their converters: a start record, then what a test adds, each
// record framed as opcode, length and body. A converter's own builder adds
// the records its format lays out its own way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string word(uint16_t v);
std::string dbl(double v);
std::string lotRecordBytes(uint16_t opcode, const std::string& body);
// The cell head: format byte, column word, row word.
std::string lotCellHeadBytes(int row, int column, uint8_t format);

template <class Self>
class LotusBuilder {
 public:
  Self& record(uint16_t opcode, const std::string& body) {
    bytes_ += lotRecordBytes(opcode, body);
    return static_cast<Self&>(*this);
  }
  Self& range(uint16_t lastColumn, uint16_t lastRow) {
    return record(6, word(0) + word(0) + word(lastColumn) + word(lastRow));
  }
  Self& width(uint16_t column, uint8_t characters) {
    return record(8, word(column) + std::string(1, static_cast<char>(characters)));
  }
  // Cell records, each with the format byte and the cell's place.
  Self& blank(int row, int column, uint8_t format = 0x71) { return record(12, lotCellHeadBytes(row, column, format)); }
  Self& integer(int row, int column, int16_t value, uint8_t format = 0x71) {
    return record(13, lotCellHeadBytes(row, column, format) + word(static_cast<uint16_t>(value)));
  }
  Self& number(int row, int column, double value, uint8_t format = 0x71) {
    return record(14, lotCellHeadBytes(row, column, format) + dbl(value));
  }
  // The stream with its end record, or without (cut short).
  std::string end() const { return bytes_ + lotRecordBytes(1, ""); }
  const std::string& bytes() const { return bytes_; }

 protected:
  explicit LotusBuilder(uint16_t version) : bytes_(lotRecordBytes(0, word(version))) {}
  // A start record of a longer body.
  explicit LotusBuilder(const std::string& startBody) : bytes_(lotRecordBytes(0, startBody)) {}

 private:
  std::string bytes_;
};

// The records of a stream, in order.
struct Record {
  uint16_t opcode;
  std::string body;
};
std::vector<Record> recordsOf(const std::string& bytes);
// The records of one opcode, in order.
std::vector<Record> only(const std::vector<Record>& records, uint16_t opcode);
// The little-endian word at a body's offset.
uint16_t wordAt(const std::string& body, size_t at);
