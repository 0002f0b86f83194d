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

// Both helpers use fixed names, source.wq1 and written.wq1; tests look for those files on the host
// afterwards, so a rename here must reach them too.
class Qpro : public SheetModuleTest {
 protected:
  Qpro() : SheetModuleTest("QPRO.DLL") {}
  Cells read(const std::string& bytes, int16_t* result = nullptr, CellBlock* begin = nullptr) {
    return readCells("source.wq1", bytes, 0, result, begin);
  }
  std::string write(const Cells& cells, int16_t* result = nullptr,
                    const std::function<void(CellBlock*)>& prepare = {}) {
    return writeCells("written.wq1", cells, 0, result, prepare);
  }
};

// A sheet of the given size with every column 9 wide, before the cells.
inline std::function<void(CellBlock*)> sized(int columns, int rows, std::function<void(CellBlock*)> more = {}) {
  // Captured by value, because the returned function runs after sized() has returned. The caller's
  // `more` comes last, so it can override the sizes and widths set here.
  return [=](CellBlock* b) {
    b->columns = static_cast<int16_t>(columns);
    b->rows = static_cast<int16_t>(rows);
    for (int i = 0; i < SS_COLUMNS; ++i) b->colWidths[i] = 9;
    if (more) more(b);
  };
}
