// A builder of the record streams LOTWK reads: the start record, then the
// records a test or a seed writer adds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::string word(uint16_t v);
std::string dbl(double v);

// A record stream: the start record, then what the test adds.
class Wk1Builder {
 public:
  explicit Wk1Builder(uint16_t version = 0x0406);
  Wk1Builder& record(uint16_t opcode, const std::string& body);
  Wk1Builder& range(uint16_t lastColumn, uint16_t lastRow);
  Wk1Builder& width(uint16_t column, uint8_t characters);
  // Cell records, each with the format byte and the cell's place.
  Wk1Builder& blank(int row, int column, uint8_t format = 0x71);
  Wk1Builder& integer(int row, int column, int16_t value, uint8_t format = 0x71);
  Wk1Builder& number(int row, int column, double value, uint8_t format = 0x71);
  Wk1Builder& label(int row, int column, const std::string& textWithPrefix, uint8_t format = 0x71);
  Wk1Builder& formula(int row, int column, double value, const std::string& code, uint8_t format = 0x71);
  Wk1Builder& formulaBits(int row, int column, uint64_t valueBits, const std::string& code);
  Wk1Builder& string(int row, int column, const std::string& text);
  // The stream with its end record, or without (cut short).
  std::string end() const;
  const std::string& bytes() const { return bytes_; }

 private:
  std::string head(int row, int column, uint8_t format) const;
  std::string bytes_;
};

// The records of a stream, in order.
struct Record {
  uint16_t opcode;
  std::string body;
};
std::vector<Record> recordsOf(const std::string& bytes);
