// Works for Macintosh 3.0 database files built byte by byte, as the format
// lays them out, for the reader's tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct WmdbFieldSpec {
  std::string name;
  uint8_t kind = 0x00;   // type in the top bits, display code in the low four
  uint8_t flags = 0x00;  // decimals in bits 2 to 5
  int16_t x = -1;        // layout x of the field's start; -1: 8 + 80 per field
};

struct WmdbOptions {
  uint8_t fileFlags = 0;
  std::vector<std::string> optionalBlocks;  // after the file header, by the flags
  int fieldCount = -1;                      // -1: the fields given
  int recordCount = -1;                     // -1: the records given
  int descriptorEntries = 255;
  int16_t endX = -1;  // x after the last field; -1: 80 further
};

// The bytes of one value item: its length byte and the bytes.
std::string wmdbText(const std::string& text);
std::string wmdbExtended(double value);             // 0A and the ten bytes
std::string wmdbBlock(const std::string& content);  // the length, then the content

// A whole file; each record is the block's content (the builder adds no
// FF 00 of its own).
std::string wmdbFile(const std::vector<WmdbFieldSpec>& fields, const std::vector<std::string>& records,
                     const WmdbOptions& options = {});
