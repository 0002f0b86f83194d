// DLMSS loaded through the kernel's module loader, with helpers that read a
// text into cells and write cells into a text.
#pragma once
#include <string>
#include <vector>

#include "framework/sheet/tests/sheet_module_fixture.h"

using Cell = SheetCell;

// Option words: variant in the low word, a nonzero high word for CR LF.
inline constexpr int32_t DLSS_COMMA_MAC = 1;
inline constexpr int32_t DLSS_TAB_MAC = 3;
inline constexpr int32_t DLSS_COMMA_PC = 0x4D530001;
inline constexpr int32_t DLSS_TAB_PC = 0x4D530003;

class Dlmss : public SheetModuleTest {
 protected:
  Dlmss() : SheetModuleTest("DLMSS.DLL") {}

  // Runs the reader over the bytes through the conversion driver; the cells it
  // handed over and the driver's result.
  std::vector<Cell> read(const std::string& bytes, int32_t option = DLSS_COMMA_MAC, int16_t* result = nullptr,
                         CellBlock* begin = nullptr) {
    return readCells("source.csv", bytes, option, result, begin);
  }
  // Drives the writer directly with the cells; the bytes it wrote.
  std::string write(const std::vector<Cell>& cells, int32_t option = DLSS_COMMA_MAC, int16_t* result = nullptr) {
    return writeCells("written.csv", cells, option, result);
  }
};
