// Builds small dBase files byte by byte for the tests.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DbfSpec {
  std::string name;
  char letter;
  int width;
  int decimals = 0;
};

// What a test may set differently from a well-formed file.
struct DbfLayout {
  uint8_t version = 3;
  std::optional<uint32_t> count = std::nullopt;         // default: the number of records
  std::optional<uint16_t> headerLength = std::nullopt;  // default: 32 x fields + 33
  std::optional<uint16_t> recordLength = std::nullopt;  // default: 1 + the widths
  bool endMark = true;                                  // 0x1A after the records
};

// One record: the flag byte, then each value padded to its field's width
// (numbers right-aligned, the rest left-aligned) or cut to it.
std::string dbfRecord(const std::vector<DbfSpec>& fields, const std::vector<std::string>& values, char flag = ' ');
std::string dbf3(const std::vector<DbfSpec>& fields, const std::vector<std::string>& records, DbfLayout layout = {});
std::string dbf2(const std::vector<DbfSpec>& fields, const std::vector<std::string>& records, bool endMark = true);
