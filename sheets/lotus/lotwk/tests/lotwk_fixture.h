// LOTWK loaded as the shell loads it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/sheet/tests/sheet_module_fixture.h"
#include "sheets/lotus/lotwk/tests/wk1_builder.h"

using Cell = SheetCell;
using Cells = std::vector<Cell>;
using Words = std::vector<uint16_t>;

// The writer's modes (the option's low word).
inline constexpr int32_t MODE_MAC = 1;
inline constexpr int32_t MODE_LOTUS = 2;
inline constexpr int32_t MODE_WORKS_WIN2 = 3;
inline constexpr int32_t MODE_WORKS_DOS = 4;

class Lotwk : public SheetModuleTest {
 protected:
  Lotwk() : SheetModuleTest("LOTWK.DLL") {}
  Cells read(const std::string& bytes, int16_t* result = nullptr, CellBlock* begin = nullptr) {
    return readCells("source.wk1", bytes, 0, result, begin);
  }
  std::string write(const Cells& cells, int32_t option = MODE_LOTUS, int16_t* result = nullptr,
                    const std::function<void(CellBlock*)>& prepare = {}) {
    return writeCells("written.wk1", cells, option, result, prepare);
  }
};
