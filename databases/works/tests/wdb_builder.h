// Works database record streams for the tests, record by record.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace wdb {

inline std::string word(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string words(std::initializer_list<uint16_t> ws) {
  std::string s;
  for (uint16_t w : ws) s += word(w);
  return s;
}
inline std::string lng(uint32_t v) {
  return word(static_cast<uint16_t>(v & 0xFFFF)) + word(static_cast<uint16_t>(v >> 16));
}
inline std::string dbl(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}
// A record as its header says it: the length may differ from the data's.
inline std::string recordAs(uint16_t type, uint16_t length, const std::string& data) {
  return word(type) + word(length) + data;
}
inline std::string record(uint16_t type, const std::string& data = "") {
  return recordAs(type, static_cast<uint16_t>(data.size()), data);
}
// A field-name record: the name in 16 bytes, then column, 0, column, 0x0FFF.
inline std::string fieldName(const std::string& name, uint16_t column) {
  std::string area = name.substr(0, 15);
  area.resize(16, '\0');
  return record(0x0B, area + words({column, 0, column, 0x0FFF}));
}
inline std::string dimensions(uint16_t lastColumn, uint16_t lastRow) {
  return record(6, words({0, 0, lastColumn, lastRow}));
}
inline std::string end() { return record(1); }

// A stream cut short in each way a reader's header pass must see, each
// with what it is: fields are its records up to the cells, cells end with
// a cell, and longCell is a cell record that says it runs past the end.
struct CutStream {
  const char* what;
  std::string bytes;
};
inline std::vector<CutStream> cutStreams(const std::string& fields, const std::string& cells,
                                         const std::string& longCell) {
  std::string good = fields + cells + end();
  return {
      {"cut inside the last cell", good.substr(0, good.size() - 9)},
      {"cut inside a record's header", good.substr(0, fields.size() + 2)},
      {"cut before the end record", fields + cells},
      {"a record longer than the stream", fields + longCell + end()},
      {"a long record counting past the end", fields + record(0x5464, lng(100)) + end()},
      {"a long record with a negative count", fields + record(0x5464, lng(0x80000000)) + cells + end()},
  };
}

// Cells of a Works for Windows 3.0 stream: column, row, format index.
namespace w3 {
inline std::string head() { return record(0x54FF, word(0)) + record(0x5405, std::string("\x3C\x4D", 2)); }
inline std::string number(uint16_t c, uint16_t r, uint16_t f, double v) {
  return record(14, words({c, r, f}) + dbl(v));
}
inline std::string label(uint16_t c, uint16_t r, uint16_t f, const std::string& t) {
  return record(15, words({c, r, f}) + t + std::string(1, '\0'));
}
inline std::string rk(uint16_t c, uint16_t r, uint16_t f, uint32_t v) {
  return record(0x545B, words({c, r, f}) + lng(v));
}
inline std::string blank(uint16_t c, uint16_t r, uint16_t f) { return record(12, words({c, r, f})); }
inline std::string format(uint16_t w) { return record(0x545A, words({w, 0, 1, 0, 0})); }
inline std::string fieldFormat(uint16_t c, uint16_t index) {
  return record(0x545D, words({c, static_cast<uint16_t>(index * 32)}));
}
}  // namespace w3

// Cells of a Works for DOS stream: format byte, column, row.
namespace pc {
inline std::string head(uint16_t characters = 0) { return record(0x5420, word(0)) + record(0x5405, word(characters)); }
inline std::string number(uint16_t c, uint16_t r, double v) { return record(14, "\xF2" + words({c, r}) + dbl(v)); }
inline std::string integer(uint16_t c, uint16_t r, int16_t v) {
  return record(13, "\xF2" + words({c, r, static_cast<uint16_t>(v)}));
}
inline std::string label(uint16_t c, uint16_t r, const std::string& t) {
  return record(15, "\xF1" + words({c, r}) + "'" + t + std::string(1, '\0'));
}
inline std::string fieldFormat(uint16_t c, uint16_t w) { return record(0x5406, words({c, w})); }
inline std::string width(uint16_t c, uint8_t w) { return record(8, word(c) + std::string(1, static_cast<char>(w))); }
// One 0x5409 entry: in use, field, field, width, width valid.
inline std::string formEntry(uint16_t c, uint16_t w) { return words({1, c, 0, c, w, 1}); }
}  // namespace pc

}  // namespace wdb
