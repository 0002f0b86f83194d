// WKSMS loaded as the shell loads it.
#pragma once
#include <string>
#include <vector>

#include "framework/sheet/tests/sheet_module_fixture.h"
#include "sheets/lotus/wksms/tests/wmss_builder.h"

using Cell = SheetCell;
using Cells = std::vector<Cell>;
using Words = std::vector<uint16_t>;

// Binds the shared module fixture to WKSMS.DLL and adds a read helper that presents bytes as
// source.wks, returning the cells and, when asked, result code and opening block.
class Wksms : public SheetModuleTest {
 protected:
  Wksms() : SheetModuleTest("WKSMS.DLL") {}
  Cells read(const std::string& bytes, int16_t* result = nullptr, CellBlock* begin = nullptr) {
    return readCells("source.wks", bytes, 0, result, begin);
  }
};
