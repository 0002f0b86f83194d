// QPRO loaded as the shell loads it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/sheet/tests/sheet_module_fixture.h"
#include "sheets/lotus/qpro/tests/wq1_builder.h"

using Cell = SheetCell;
using Cells = std::vector<Cell>;
using Words = std::vector<uint16_t>;

class Qpro : public SheetModuleTest {
 protected:
  Qpro() : SheetModuleTest("QPRO.DLL") {}
  Cells read(const std::string& bytes, int16_t* result = nullptr, CellBlock* begin = nullptr) {
    return readCells("source.wq1", bytes, 0, result, begin);
  }
  std::string write(const Cells& cells, int16_t* result = nullptr, const std::function<void(CellBlock*)>& prepare = {}) {
    return writeCells("written.wq1", cells, 0, result, prepare);
  }
};

inline uint16_t wordAt(const std::string& body, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(body[at]) | static_cast<uint8_t>(body[at + 1]) << 8);
}

inline std::vector<Record> only(const std::vector<Record>& records, uint16_t opcode) {
  std::vector<Record> out;
  for (const Record& r : records)
    if (r.opcode == opcode) out.push_back(r);
  return out;
}

// A sheet of the given size with every column 9 wide, before the cells.
inline std::function<void(CellBlock*)> sized(int columns, int rows, std::function<void(CellBlock*)> more = {}) {
  return [=](CellBlock* b) {
    b->columns = static_cast<int16_t>(columns);
    b->rows = static_cast<int16_t>(rows);
    for (int i = 0; i < SS_COLUMNS; ++i) b->colWidths[i] = 9;
    if (more) more(b);
  };
}
