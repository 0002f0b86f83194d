// WKSWS3 loaded as the shell loads it, and a builder of Works for Windows
// 3.0 sheets: the start record, the Works version, then what a test adds.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/sheet/tests/sheet_module_fixture.h"
#include "sheets/lotus/common/tests/lotus_builder.h"

using Cell = SheetCell;
using Cells = std::vector<Cell>;

// Has bit 0 and both version bits, 11 and 14, so identification accepts it.
inline constexpr uint16_t WORKS_3_FLAGS = 0x4C01;

// Records are laid down in the order of the calls, and that order matters to the reader: styles
// and fonts are numbered from 0 as they come. The values are not checked, so a test can also build
// damaged or out-of-range sheets.
class WwssBuilder {
 public:
  explicit WwssBuilder(uint16_t flags = WORKS_3_FLAGS)
      : bytes_(lotRecordBytes(0xFF, word(0x0404)) + lotRecordBytes(0x5405, word(flags))) {}
  WwssBuilder& record(uint16_t opcode, const std::string& body) {
    bytes_ += lotRecordBytes(opcode, body);
    return *this;
  }
  // Both ends are inclusive and the first cell is always 0, 0: range(5, 30) describes 6 columns
  // and 31 rows.
  WwssBuilder& range(uint16_t lastColumn, uint16_t lastRow) {
    return record(6, word(0) + word(0) + word(lastColumn) + word(lastRow));
  }
  // A font record: flags (attributes, colour in bits 4 to 7), the name in
  // its 32 bytes, the size in points.
  WwssBuilder& font(uint16_t flags, const std::string& name, uint16_t points) {
    // The resize pads with NULs or cuts to exactly 32 bytes, which puts the last word at offset
    // 36, where the reader takes the size and multiplies it by 10: 24 is read as 240.
    std::string n = name;
    n.resize(32, '\0');
    return record(0x5456, word(flags) + n + word(0x20) + word(points));
  }
  // The reader uses the first three words; the fourth fills the record to 8 bytes.
  WwssBuilder& style(uint16_t a, uint16_t b, uint16_t font) {
    return record(0x545A, word(a) + word(b) + word(font) + word(0));
  }
  // The arguments are row, then column, but the record holds the column first.
  static std::string head(int row, int column, uint16_t style) {
    return word(static_cast<uint16_t>(column)) + word(static_cast<uint16_t>(row)) + word(style);
  }
  WwssBuilder& blank(int row, int column, uint16_t style = 0) { return record(12, head(row, column, style)); }
  WwssBuilder& number(int row, int column, double v, uint16_t style = 0) {
    return record(14, head(row, column, style) + dbl(v));
  }
  // The low word goes first, so the four bytes are v in little-endian order.
  WwssBuilder& rk(int row, int column, uint32_t v, uint16_t style = 0) {
    return record(0x545B,
                  head(row, column, style) + word(static_cast<uint16_t>(v)) + word(static_cast<uint16_t>(v >> 16)));
  }
  WwssBuilder& label(int row, int column, const std::string& t, uint16_t style = 0) {
    return record(15, head(row, column, style) + t + std::string(1, '\0'));
  }
  // The code's length in bytes is written before it. Code containing a zero byte must be passed
  // with an explicit length, or the string ends there.
  WwssBuilder& formula(int row, int column, const std::string& code, double value = 0) {
    return record(16, head(row, column, 0) + dbl(value) + word(static_cast<uint16_t>(code.size())) + code);
  }
  // Returns a copy with the end record added; the builder itself stays open for more records.
  std::string end() const { return bytes_ + lotRecordBytes(1, ""); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Reads go through source.wks and writes through written.wks, the name a test looks for when it
// checks what a write left behind.
class Wwss : public SheetModuleTest {
 protected:
  Wwss() : SheetModuleTest("WKSWS3.DLL") {}
  Cells read(const std::string& bytes, int16_t* result = nullptr, CellBlock* begin = nullptr) {
    return readCells("source.wks", bytes, 0, result, begin);
  }
  std::string write(const Cells& cells, int16_t* result = nullptr,
                    const std::function<void(CellBlock*)>& prepare = {}) {
    return writeCells("written.wks", cells, 0, result, prepare);
  }
};
