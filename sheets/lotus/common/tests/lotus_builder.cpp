#include "sheets/lotus/common/tests/lotus_builder.h"

#include <cstring>

std::string word(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string dbl(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}

std::string lotRecordBytes(uint16_t opcode, const std::string& body) {
  return word(opcode) + word(static_cast<uint16_t>(body.size())) + body;
}

std::string lotCellHeadBytes(int row, int column, uint8_t format) {
  return std::string(1, static_cast<char>(format)) + word(static_cast<uint16_t>(column)) +
         word(static_cast<uint16_t>(row));
}

std::vector<Record> recordsOf(const std::string& bytes) {
  std::vector<Record> out;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    uint16_t opcode = wordAt(bytes, at), length = wordAt(bytes, at + 2);
    out.push_back({opcode, bytes.substr(at + 4, length)});
    at += 4 + length;
  }
  return out;
}

std::vector<Record> only(const std::vector<Record>& records, uint16_t opcode) {
  std::vector<Record> out;
  for (const Record& r : records)
    if (r.opcode == opcode) out.push_back(r);
  return out;
}

uint16_t wordAt(const std::string& body, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(body[at]) | static_cast<uint8_t>(body[at + 1]) << 8);
}
